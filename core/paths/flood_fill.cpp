// Plain 4-neighbour flood fill over a cell array with a border ring.
#include "core/paths/flood_fill.h"

#include <vector>

namespace tek {

namespace {
bool isFree(std::uint8_t c) {
    return (c & 0x7F) == 0;
}
} // namespace

int floodFillReached(std::span<std::uint8_t> cells, int width, int start) {
    const long size = static_cast<long>(cells.size());
    // A non-positive width, an out-of-range start or a start that is not free returns 0 and marks
    // nothing.
    if (width <= 0 || start < 0 || start >= size || !isFree(cells[start])) {
        return 0;
    }
    std::vector<int> todo;
    todo.push_back(start);
    // Cells are marked when pushed rather than when popped. Since 1 has a nonzero low bit, a
    // marked cell is no longer free, so no cell is pushed twice and `marked` counts each cell
    // once.
    cells[start] = 1;
    int marked = 1;
    while (!todo.empty()) {
        const int cell = todo.back();
        todo.pop_back();
        const int column = cell % width;
        // Left and right neighbours are kept within the row by the column test. Up and down need
        // no column test, and the range check below drops them at the array's ends.
        const long neighbours[4] = {column > 0 ? cell - 1L : -1L,
                                    column + 1 < width ? cell + 1L : -1L, cell - 1L * width,
                                    cell + 1L * width};
        for (long next : neighbours) {
            if (next >= 0 && next < size && isFree(cells[next])) {
                cells[next] = 1;
                todo.push_back(static_cast<int>(next));
                ++marked;
            }
        }
    }
    return marked;
}

} // namespace tek
