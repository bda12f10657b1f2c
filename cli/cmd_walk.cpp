// tekamora-cli walk FILE LEVEL TO: the man's shortest walk to a cell (manPath) as move letters.
#include "cli/commands.h"

#include "cli/path_args.h"
#include "core/paths/path_planning.h"

#include <ostream>

namespace tek::cli {

namespace {

// Needs exactly FILE, LEVEL and TO. A loading error keeps loadPathLevel's exit code, so walk
// shares push's exit codes.
int runWalk(const Args& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 3) {
        err << "usage: tekamora-cli walk FILE LEVEL TO\n";
        return 64;
    }
    PathLevel level;
    if (const int code = loadPathLevel(args[0], args[1], level, err); code != 0) {
        return code;
    }
    const int to = parseCell(args[2], *level.play);
    if (to < 0) {
        err << "tekamora-cli: cells are column,row inside the board, from 1,1 at the top left\n";
        return 64;
    }
    std::string moves;
    // The walk starts at the man's current cell on the playable board. The step count is printed
    // even when it is negative, with the moves string as manPath left it.
    const int steps = level.level().manPath(level.play->manCell(), to, moves, 0);
    out << steps << '\t' << moves << '\n';
    return 0;
}

} // namespace

Command walkCommand() {
    return {"walk", "walk FILE LEVEL TO",
            "On level LEVEL (from 1) of FILE walks the man to TO (column,row from 1,1 at the "
            "top-left inner cell) and prints the steps (-1 when unreachable), a tab and the walk. "
            "Exit codes as for push.",
            runWalk};
}

} // namespace tek::cli
