// Shared arguments of the path commands: loading the play copy of a level and parsing cells.
#include "cli/path_args.h"

#include "cli/level_input.h"

#include <charconv>
#include <ostream>

namespace tek::cli {

namespace {
bool parseInt(std::string_view text, int& value) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // from_chars accepts a leading minus but no plus sign or spaces, and the whole text must be
    // consumed. So "3x", " 3" and "" fail, and so does a number too large for int.
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}
} // namespace

int loadPathLevel(const std::string& file, const std::string& number, PathLevel& out,
                  std::ostream& err) {
    int index = 0;
    // Levels are numbered from 1 on the command line. "0", "-2" and "abc" are rejected before the
    // file is read.
    if (!parseInt(number, index) || index < 1) {
        err << "tekamora-cli: LEVEL must be a level number from 1, not '" << number << "'\n";
        return 1;
    }
    if (int status = readLevelFile(file, false, out.list, err); status != 0)
        return status;
    // A null entry counts as a missing level, like index 4 in a list of three.
    if (static_cast<std::size_t>(index) > out.list.levels.size() ||
        !out.list.levels[static_cast<std::size_t>(index - 1)]) {
        err << "tekamora-cli: there is no level " << index << " in <" << file << ">\n";
        return 1;
    }
    Level& level = *out.list.levels[static_cast<std::size_t>(index - 1)];
    const std::string problem = levelProblem(level, index, false);
    if (!problem.empty()) {
        err << problem << "\n";
        return 1;
    }
    // The play copy is made last, so `out.play` is untouched on every failure, though `out.list`
    // may already be filled.
    out.play = level.makePlayCopy();
    return 0;
}

int parseCell(const std::string& text, const Level& level) {
    const std::size_t comma = text.find(',');
    int column = 0;
    int row = 0;
    if (comma == std::string::npos || !parseInt(std::string_view(text).substr(0, comma), column) ||
        !parseInt(std::string_view(text).substr(comma + 1), row)) {
        return -1;
    }
    // Only inner cells pass. For a level 7 wide and 5 high, columns 1-5 and rows 1-3 are accepted,
    // so "2,3" gives 3 * 7 + 2 = 23.
    if (column < 1 || row < 1 || column > level.width() - 2 || row > level.height() - 2) {
        return -1;
    }
    return row * level.width() + column;
}

} // namespace tek::cli
