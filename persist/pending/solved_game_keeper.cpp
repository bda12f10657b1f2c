// keepSolvedGame: the database first, the pending file when the database fails.
#include "persist/pending/solved_game_keeper.h"

#include "core/level/level.h"
#include "persist/pending/pending_solutions.h"
#include "persist/players/player.h"

namespace tek {

namespace {

// With no player file name there is no pending path, and with no packed moves there is nothing to
// keep. Both cases leave pending false and pendingStatus untouched.
void toPending(Player& player, Level& level, const Solution& solution, SolvedGameOutcome& kept) {
    if (player.fileName().empty() || solution.packedMoves.empty())
        return;
    kept.pendingPath = pendingFilePath(player.fileName());
    kept.pendingStatus = addPendingSolution(player.fileName(), level, solution);
    kept.pending = kept.pendingStatus.isOk();
}

} // namespace

SolvedGameOutcome keepSolvedGame(Player& player, Level& level, const std::string& moves,
                                 bool noSingleBox, bool noIncorrect, Prompter& prompter) {
    SolvedGameOutcome kept;
    // Only Failed goes on to the pending file; Saved, NotKept, Ignored and Locked are returned as
    // they are.
    kept.result = player.saveSolution(level, moves, noSingleBox, noIncorrect, prompter);
    if (kept.result != SaveResult::Failed)
        return kept;
    kept.cause = player.saveFailure();
    // Uses the Solution that saveSolution built (lastSolution), so the moves are not turned into a
    // solution again.
    toPending(player, level, player.lastSolution(), kept);
    return kept;
}

SolvedGameOutcome keepPending(Player& player, Level& level, const std::string& moves,
                              Prompter& prompter) {
    SolvedGameOutcome kept;
    // Preset as Locked. If storeSolution rejects the moves, the outcome returns with pending
    // false, so isSafe() is false.
    kept.result = SaveResult::Locked;
    kept.cause = FileFailure::Locked;
    Solution solution;
    if (!level.origin()->storeSolution(solution, moves, 0, true, prompter))
        return kept;
    toPending(player, level, solution, kept);
    return kept;
}

} // namespace tek
