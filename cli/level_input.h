// Reading the level file a command works on, with the command-line messages and exit codes.
#pragma once

#include "core/text/level_list_reader.h"

#include <iosfwd>
#include <string>

namespace tek::cli {

// Reads every level of `path` (solutions picked up in solutions mode). Returns 0 with the levels
// in `list`; 2 with "Can not open file <path>" on `err` when the file cannot be opened; 1 with
// "Invalid file with sokoban levels!" when it holds no level.
int readLevelFile(const std::string& path, bool solutionsMode, LevelList& list, std::ostream& err);

} // namespace tek::cli
