// The board writer: prints a cell array as level text, with labels, frame and detail lines.
#pragma once

#include "core/level/level.h"

#include <span>

namespace tek {

class ByteStream;

// Writes `cells` (width x height, row-major) to `writer` under the writer flags kWrite*.
// levelNumber < 0 writes "; Level n" before the board, > 0 after it, 0 none. `level` supplies
// title, author, mouse mode and line numbers for the detail lines. No cells (or fewer than
// width x height) writes "*** Empty level" and nothing else. Every line ends with CR LF.
void writeBoardText(ByteStream& writer, std::span<const Cell> cells, int width, int height,
                    int flags, int levelNumber, const Level& level);

// The character the writer prints for a cell byte (default or tag set).
char boardCharacter(Cell cell, bool tagCharacters);

} // namespace tek
