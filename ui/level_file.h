// LevelFile: the levels of one level file, opened, read and checked the way a collection loads
// them. The window's seed of the collection; the collection of the persistence layer takes over.
#pragma once

#include "core/level_list_reader.h"
#include "core/status.h"

#include <string>
#include <string_view>

namespace tek {

class Prompter;

struct LevelFile {
    // The display name: the bare file name, then the name as given in parentheses.
    std::string title;
    // The levels in file order; a slot is null when its level failed the checks.
    LevelList list;
};

// The display name of a level file named `name`: `name` without everything up to its last '/',
// then its last '\', then its last ':', followed by " (", `name` and ")".
std::string levelFileDisplayName(std::string_view name);

// Opens `fileName` (read only, others may read and write) and reads all its levels. A file
// that cannot be opened gives "Can not open file <name>" and a NotFound status; a file without
// any level gives "Invalid file with sokoban levels!" and an Invalid status. Each level with no
// man or more than one man is reported (last to first) and its slot left empty; the file still
// loads, even when every slot ends up empty.
Result<LevelFile> loadLevelFile(const std::string& fileName, Prompter& prompter);

} // namespace tek
