// Plain 4-neighbour flood fill over a cell array with a border ring.
#pragma once

#include <cstdint>
#include <span>

namespace tek {

// Marks with 1 every cell reachable from `start` through left, right, up and down steps over
// cells whose low seven bits are 0 (free for walking). Does nothing when `start` is out of
// range or not free. Cells outside [0, cells.size()) are never touched, so a board without a
// proper border ring cannot make it run off the array. Returns the number of cells marked.
int floodFillReached(std::span<std::uint8_t> cells, int width, int start);

} // namespace tek
