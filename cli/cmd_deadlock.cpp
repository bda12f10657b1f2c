// tekamora-cli deadlock FILE: judges the position of every level of a file as dead or open.
#include "cli/commands.h"
#include "cli/level_input.h"

#include "core/deadlock/deadlock_detector.h"
#include "core/text/level_list_reader.h"

#include <ostream>

namespace tek::cli {

namespace {

// Reads FILE without solutions and writes one line per level, numbered from 1 in file order. Every
// level is judged; levelProblem is not consulted here.
int runDeadlock(const Args& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 1) {
        err << "usage: tekamora-cli deadlock FILE\n";
        return 64;
    }
    LevelList list;
    if (const int status = readLevelFile(args[0], false, list, err); status != 0)
        return status;
    DeadlockDetector detector;
    for (std::size_t i = 0; i < list.levels.size(); ++i) {
        const Level& level = *list.levels[i];
        out << i + 1 << '\t';
        DeadlockVerdict verdict;
        // When prepare refuses the board, judge is skipped and the default-constructed verdict is
        // printed.
        if (detector.prepare(level.cells(), level.width(), level.height())) {
            // A level with no man is judged with man cell -1.
            const int man = level.manCount() > 0 ? level.manCell() : -1;
            verdict = detector.judge(level.cells(), man);
        }
        out << (verdict.deadlocked() ? "deadlock" : "open") << '\t'
            << deadlockKindName(verdict.kind) << '\t';
        if (verdict.boxes.empty())
            out << '-';
        // Cell numbers run row by row over the full board width: with width 7, cell 15 prints as
        // 1,2. Pairs are separated by single spaces, with none before the first pair.
        for (std::size_t k = 0; k < verdict.boxes.size(); ++k) {
            const int cell = verdict.boxes[k];
            // the ring is column and row 0, so the board text's first character is 1,1
            out << (k > 0 ? " " : "") << cell % level.width() << ',' << cell / level.width();
        }
        out << '\n';
    }
    return 0;
}

} // namespace

// Registers the deadlock command with its synopsis, help text and runDeadlock as the handler.
Command deadlockCommand() {
    return {"deadlock", "deadlock FILE",
            "For each level of FILE, taken as the position to judge (boxes, targets and man as "
            "written), prints one tab-separated line: level number (from 1), \"deadlock\" or "
            "\"open\", the kind (\"dead-square\", \"freeze\", \"corral\", \"bipartite\", "
            "\"closed-diagonal\", or \"-\" when open), and the cells of the boxes involved as "
            "\"column,row\" pairs separated by spaces (from 1,1 at the top-left character of the "
            "level's board text) or \"-\". Exit 0 when every level was judged, 1 for a file "
            "without levels, 2 when the file cannot be opened.",
            runDeadlock};
}

} // namespace tek::cli
