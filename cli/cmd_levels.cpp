// tekamora-cli levels FILE: reads a level file as a collection is loaded and lists its levels.
#include "cli/commands.h"
#include "cli/level_input.h"

#include "core/level/level_messages.h"
#include "core/text/level_list_reader.h"

#include <ostream>

namespace tek::cli {

namespace {

// Mode word used to open level files: open existing, read, others may read and write.

// A status column must stay on one line: line breaks of a message are written as "\n".
std::string oneLine(const std::string& text) {
    std::string result;
    for (char c : text) {
        if (c == '\n') {
            result += "\\n";
        } else if (c != '\r') {
            result.push_back(c);
        }
    }
    return result;
}

int runLevels(const Args& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 1) {
        err << "usage: tekamora-cli levels FILE\n";
        return 64;
    }
    LevelList list;
    if (int status = readLevelFile(args[0], false, list, err); status != 0)
        return status;
    for (std::size_t i = 0; i < list.levels.size(); ++i) {
        const Level& level = *list.levels[i];
        const int number = static_cast<int>(i + 1);
        const std::string problem = levelProblem(level, number, false);
        const int width = level.width() >= 2 ? level.width() - 2 : 0;
        const int height = level.height() >= 2 ? level.height() - 2 : 0;
        out << number << '\t' << level.firstLine() << '-' << level.lastLine() << '\t' << width
            << 'x' << height << '\t' << level.boxCount() << '\t' << level.targetCount() << '\t'
            << (problem.empty() ? std::string("ok") : oneLine(problem)) << '\t'
            << oneLine(level.title()) << '\n';
    }
    return 0;
}

} // namespace

Command levelsCommand() {
    return {"levels", "levels FILE",
            "Reads a level file as a collection is loaded and prints one tab-separated line per "
            "level: number, first-last line, inner WxH, boxes, targets, status (ok or the check "
            "message), title. Exit 0 when a level was read, 1 for a file without levels, 2 when "
            "the file cannot be opened.",
            runLevels};
}

} // namespace tek::cli
