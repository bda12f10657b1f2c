// tekamora-cli hash FILE: the web hash, level key, canonical size and boxes of every valid level.
#include "cli/commands.h"
#include "cli/level_input.h"

#include "core/level/level_messages.h"
#include "core/text/level_list_reader.h"

#include <cstdio>
#include <ostream>

namespace tek::cli {

namespace {

// Formats a 32-bit key as exactly eight lowercase hex digits with leading zeros, e.g. 0x1a2b gives
// 00001a2b; the buffer holds the eight digits and the terminator.
std::string hex8(std::uint32_t value) {
    char text[9];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(value));
    return text;
}

int runHash(const Args& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 1) {
        err << "usage: tekamora-cli hash FILE\n";
        return 64;
    }
    LevelList list;
    if (int status = readLevelFile(args[0], false, list, err); status != 0)
        return status;
    for (std::size_t i = 0; i < list.levels.size(); ++i) {
        Level& level = *list.levels[i];
        const int number = static_cast<int>(i + 1);
        // Levels with a problem are skipped without a line, but numbers still count every level
        // read, so they match the file's level order.
        if (!levelProblem(level, number, false).empty())
            continue;
        const std::uint32_t key = level.levelKey();
        // Width, height and box count are printed from the canonical board, not from the board as
        // written.
        out << number << '\t' << level.webHashCode() << '\t' << hex8(key) << '\t'
            << level.canonicalWidth() << 'x' << level.canonicalHeight() << '\t'
            << level.canonicalBoxCountField() << '\n';
    }
    return 0;
}

} // namespace

Command hashCommand() {
    return {"hash", "hash FILE",
            "Prints one tab-separated line per valid level of a level file: number, web hash "
            "code, level key (8 hex digits), canonical WxH, boxes of the canonical board. Exit 0 "
            "when a level was read, 1 for a file without levels, 2 when the file cannot be "
            "opened.",
            runHash};
}

} // namespace tek::cli
