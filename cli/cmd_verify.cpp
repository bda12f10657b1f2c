// tekamora-cli verify FILE: replays every solution of a level file on its level and counts them.
#include "cli/commands.h"
#include "cli/level_input.h"

#include "core/level/level_messages.h"
#include "core/moves/step_rule.h"
#include "core/text/level_list_reader.h"

#include <ostream>

namespace tek::cli {

namespace {

int runVerify(const Args& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 1) {
        err << "usage: tekamora-cli verify FILE\n";
        return 64;
    }
    LevelList list;
    // The true argument asks readLevelFile to keep each level's solutions, which readSolutions
    // returns below.
    if (int status = readLevelFile(args[0], true, list, err); status != 0)
        return status;
    int solved = 0;
    int unsolved = 0;
    int illegal = 0;
    for (std::size_t i = 0; i < list.levels.size(); ++i) {
        Level& level = *list.levels[i];
        const std::vector<std::string>& solutions = level.readSolutions();
        for (std::size_t k = 0; k < solutions.size(); ++k) {
            std::string moves = solutions[k];
            SolutionNumbers numbers{};
            const char* status = "solved";
            // A replay that ends solved counts as solved. Otherwise movesAreLegal, given the
            // level's cells, width and man cell, separates a legal but unfinished solution
            // (unsolved) from an illegal one.
            if (level.replay(moves, &numbers, 0)) {
                ++solved;
            } else if (movesAreLegal(level.cells(), level.width(), level.manCell(), solutions[k])) {
                status = "unsolved";
                ++unsolved;
            } else {
                status = "illegal";
                ++illegal;
            }
            // This is the file line of the solution, or 0 when no line was recorded for index k.
            const int line =
                k < level.readSolutionLines().size() ? level.readSolutionLines()[k] : 0;
            // The printed counts are what replay wrote into numbers, which starts at zero for each
            // solution.
            out << i + 1 << '\t' << line << '\t' << status << '\t' << numbers[kPushes] << '\t'
                << numbers[kMoves] << '\t' << numbers[kInlines] << '\t' << numbers[kChanges] << '\t'
                << numbers[kSteps] << '\t' << level.webHashCode() << '\n';
        }
    }
    out << "verified: " << solved << " solved, " << unsolved << " unsolved, " << illegal
        << " illegal\n";
    // Exit 1 when any solution is unsolved or illegal; a file whose levels have no solutions gives
    // exit 0.
    return unsolved == 0 && illegal == 0 ? 0 : 1;
}

} // namespace

Command verifyCommand() {
    return {"verify", "verify FILE",
            "Reads a level file with its solutions and replays every solution on its level; "
            "prints one tab-separated line per solution: level, line, solved|unsolved|illegal, "
            "pushes, moves, inlines, changes, steps, web hash code; then \"verified: N solved, N "
            "unsolved, N illegal\". Exit 0 when every solution solves its level, 1 otherwise or "
            "for a file without levels, 2 when the file cannot be opened.",
            runVerify};
}

} // namespace tek::cli
