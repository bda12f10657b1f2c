// Reading the level file of a command.
#include "cli/level_input.h"

#include "core/level/level_messages.h"
#include "persist/files/file_stream.h"

#include <ostream>

namespace tek::cli {

// A file that opens but yields no level returns 1, so callers can tell it apart from a file that
// cannot be opened, which returns 2.
int readLevelFile(const std::string& path, bool solutionsMode, LevelList& list, std::ostream& err) {
    FileStream stream;
    if (!stream.open(path, FileStream::kOpenExisting | FileStream::kRead)) {
        err << "Can not open file <" << path << ">\n";
        return 2;
    }
    // `list` is overwritten before the emptiness check, so on exit code 1 it holds the empty
    // result of the reader.
    list = readLevelList(stream, solutionsMode);
    if (list.levels.empty()) {
        err << defaultLevelText(kTextInvalidFile) << "\n";
        return 1;
    }
    return 0;
}

} // namespace tek::cli
