// The simplification steps of the canonical form, over a bordered cell array (W x H, ring
// included).
#pragma once

#include "core/level/level.h"

#include <span>
#include <string>
#include <vector>

namespace tek {

// Seals what the man can never reach: on a copy without boxes and men (rows 1 to H-2), floods
// from every man cell; each cell of those rows left unreached that is not wall-like becomes 29
// (its box and target vanish). A board without a man is sealed completely.
void sealUnreachable(std::span<Cell> cells, int width, int height);

// Fills dead ends (a non-target inner cell with three wall-like inner neighbours) with 28, pass
// after pass, as long as filling makes an already passed cell a dead end. Works only when the
// board has exactly one man. When `manMayMove`, a man standing in a dead end is walked out
// (left, right, up, down, pushing a box when it can move) and each step's letter, lower case,
// is appended to `forcedMoves`; otherwise his cell is left open. `man` receives the man's cell.
// Returns true when any cell was filled.
bool fillDeadEnds(std::span<Cell> cells, int width, int height, int& man, bool manMayMove,
                  std::string& forcedMoves);

// Turns boxes that can never move into 27: a box with a wall-like cell on both axes, and every
// group of boxes that block each other against walls on both axes. Repeats until nothing new is
// frozen; returns true when any box was frozen.
bool freezeStuckBoxes(std::span<Cell> cells, int width, int height);

// The smallest rectangle holding every cell without the wall bit (rows and columns from 1).
// When there is none, the inner area without the border ring.
struct CropRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};
CropRect findCrop(std::span<const Cell> cells, int width, int height);

// Copies the rectangle out of the board; every wall-like cell becomes 16.
std::vector<Cell> cropBoard(std::span<const Cell> cells, int width, const CropRect& rect);

// Clears the man bits of `cells` and returns the cells that had them, in row-major order.
std::vector<int> takeMen(std::span<Cell> cells);

} // namespace tek
