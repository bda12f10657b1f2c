// BoardSnapshot: copying a level's board for painting.
#include "ui/render/board_snapshot.h"

#include <algorithm>

namespace tek {

// Returns a default snapshot with no cells when the level is narrower or shorter than 3 or its
// cell array does not hold width times height entries, so callers test isEmpty rather than the
// size.
BoardSnapshot BoardSnapshot::of(const Level& level) {
    BoardSnapshot snapshot;
    // Negative dimensions count as 0 before multiplying, so a width of 5 and height of -1 give a
    // size of 0 instead of a wrapped huge value.
    const std::size_t size =
        static_cast<std::size_t>(std::max(level.width(), 0)) * std::max(level.height(), 0);
    if (level.width() < 3 || level.height() < 3 || level.cells().size() != size)
        return snapshot;
    snapshot.width = level.width();
    snapshot.height = level.height();
    snapshot.cells = level.cells();
    if (level.wallShapes().size() == size)
        snapshot.wallShapes = level.wallShapes();
    // The corner arrays are taken only when all four have one entry per cell; one mismatched array
    // leaves all four empty.
    bool corners = true;
    for (const auto& corner : level.corners())
        corners = corners && corner.size() == size;
    if (corners)
        snapshot.corners = level.corners();
    const int man = level.manCell();
    // A man index outside the board is stored as -1.
    snapshot.manCell = man >= 0 && static_cast<std::size_t>(man) < size ? man : -1;
    return snapshot;
}

// Indices in `changed` that lie outside the cells are skipped without failing the refresh.
bool BoardSnapshot::refresh(const Level& level, std::span<const int> changed) {
    if (level.width() != width || level.height() != height || level.cells().size() != cells.size())
        return false;
    for (int cell : changed) {
        if (cell >= 0 && static_cast<std::size_t>(cell) < cells.size())
            cells[static_cast<std::size_t>(cell)] = level.cells()[static_cast<std::size_t>(cell)];
    }
    const int man = level.manCell();
    manCell = man >= 0 && static_cast<std::size_t>(man) < cells.size() ? man : -1;
    return true;
}

} // namespace tek
