// keepSolvedGame: hands a solved game to the player's database and, when the database cannot
// take it, to the pending file beside it, so that no solved game is kept only in memory.
#pragma once

#include "core/prompter.h"
#include "persist/database/solution_database.h"
#include "persist/files/file_failure.h"

#include <string>

namespace tek {

class Level;
class Player;

struct SolvedGameOutcome {
    SaveResult result = SaveResult::Ignored; // what the database made of it
    FileFailure cause = FileFailure::None;   // why the database failed (result Failed)
    bool pending = false;                    // the game is in the pending file now
    std::string pendingPath;                 // that file (set whenever the game went there)
    Status pendingStatus;                    // why it could not go there either (Io)

    // True when the game is safe: in the database, not worth keeping, or in the pending file.
    bool isSafe() const { return isSettled(result) || pending; }
};

// Player::saveSolution; on Failed (a damaged or read-only file, a full disk, the file size
// limit) the solution goes to the pending file of the player's database. Locked is returned
// as it is: the caller tries again later and, when it gives up, calls keepPending().
SolvedGameOutcome keepSolvedGame(Player& player, Level& level, const std::string& moves,
                                 bool noSingleBox, bool noIncorrect, Prompter& prompter);

// Puts the game into the pending file without trying the database (a lock held too long).
SolvedGameOutcome keepPending(Player& player, Level& level, const std::string& moves,
                              Prompter& prompter);

} // namespace tek
