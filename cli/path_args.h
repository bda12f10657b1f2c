// Shared arguments of the path commands (push, walk): the play copy of a level and board cells.
#pragma once

#include "core/level/level.h"
#include "core/text/level_list_reader.h"

#include <iosfwd>
#include <memory>
#include <string>

namespace tek::cli {

// The level LEVEL (1-based text) of FILE as a play copy; the list keeps its parent alive.
struct PathLevel {
    LevelList list;
    std::unique_ptr<Level> play;

    SokobanLevel& level() const { return static_cast<SokobanLevel&>(*play); }
};

// Reads FILE and makes the play copy of level `number`. On failure writes the reason to `err`
// and returns the exit code (2 file not readable, 1 no such or no valid level); 0 on success.
int loadPathLevel(const std::string& file, const std::string& number, PathLevel& out,
                  std::ostream& err);

// Parses "column,row" (1-based, the top-left inner cell is 1,1) into a cell index of `level`;
// -1 when the text is not two numbers or the cell is not an inner cell.
int parseCell(const std::string& text, const Level& level);

} // namespace tek::cli
