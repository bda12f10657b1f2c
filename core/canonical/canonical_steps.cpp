// Sealing, dead-end filling, freezing of stuck boxes and cropping for the canonical form.
#include "core/canonical/canonical_steps.h"

#include "core/paths/flood_fill.h"

#include <algorithm>

namespace tek {

namespace {

bool isWallLike(Cell c) {
    return (c & kWallBit) != 0;
}
// A cell that carries both the box bit and the wall bit is not a box here, so such cells drop out
// of every box test below.
bool isBox(Cell c) {
    return (c & (kWallBit | kBoxBit)) == kBoxBit;
}

} // namespace

void sealUnreachable(std::span<Cell> cells, int width, int height) {
    // With fewer than three rows or columns there is no inner row between the ring rows, so
    // nothing is sealed.
    if (width < 3 || height < 3)
        return;
    const int first = width;
    // The loops cover whole rows 1 to H-2, ring columns included. For W = 6 and H = 5 these are
    // cells 6 to 23.
    const int last = (height - 1) * width; // one past the last cell of row H-2
    std::vector<Cell> scratch(cells.begin(), cells.end());
    std::vector<int> men;
    for (int i = first; i < last; ++i) {
        if (!isWallLike(scratch[i])) {
            if ((scratch[i] & kManBit) != 0)
                men.push_back(i);
            // Boxes and men are cleared on the copy so they do not stop the flood. Only walls
            // bound the area that is kept.
            scratch[i] = static_cast<Cell>(scratch[i] & ~(kBoxBit | kManBit));
        }
    }
    // With no man the list is empty, nothing is marked reached, and every non-wall cell of those
    // rows is sealed.
    for (int man : men)
        floodFillReached(scratch, width, man);
    for (int i = first; i < last; ++i) {
        // Reach is read from the copy and wall-likeness from the original, because the flood
        // overwrites reached cells of the copy with kReachedMark.
        if (scratch[i] != kReachedMark && !isWallLike(cells[i]))
            cells[i] = kSealed;
    }
}

bool fillDeadEnds(std::span<Cell> cells, int width, int height, int& man, bool manMayMove,
                  std::string& forcedMoves) {
    const int size = width * height;
    int men = 0;
    for (int i = 0; i < size; ++i) {
        if (!isWallLike(cells[i]) && (cells[i] & kManBit) != 0) {
            ++men;
            man = i;
        }
    }
    // With no man or several men nothing is filled. `man` then holds the last man cell found, or
    // its old value when there is none.
    if (men != 1 || width < 3 || height < 3)
        return false;

    auto isInner = [&](int i) {
        const int row = i / width;
        const int column = i % width;
        return row >= 1 && row <= height - 2 && column >= 1 && column <= width - 2;
    };
    // kWallCount is one above the most a cell can have (four wall neighbours). Walls and filled
    // cells therefore never count 3 and are never filled again.
    constexpr std::uint8_t kWallCount = 5;
    std::vector<std::uint8_t> counts(static_cast<std::size_t>(size), 0);
    for (int row = 1; row <= height - 2; ++row) {
        for (int column = 1; column <= width - 2; ++column) {
            const int i = row * width + column;
            if (isWallLike(cells[i])) {
                counts[i] = kWallCount;
                continue;
            }
            for (int d = 0; d < kDirectionCount; ++d) {
                const int n = i + directionOffset(d, width);
                // Only inner neighbours count, so a wall on the border ring adds nothing to a
                // cell's count.
                if (isInner(n) && isWallLike(cells[n]))
                    ++counts[i];
            }
        }
    }
    auto isDeadEnd = [&](int i) { return counts[i] == 3 && (cells[i] & kTargetBit) == 0; };

    // The man bit is lifted for the passes and set on his final cell at the end, so a man who
    // walked out leaves no bit in the filled cell.
    cells[man] = static_cast<Cell>(cells[man] & ~kManBit);
    bool filled = false;
    bool again = true;
    while (again) {
        again = false;
        for (int row = 1; row <= height - 2; ++row) {
            for (int column = 1; column <= width - 2; ++column) {
                const int i = row * width + column;
                if (!isDeadEnd(i))
                    continue;
                if (i == man) {
                    // Without manMayMove the man's own dead end stays open. The cells around him
                    // can still be filled.
                    if (!manMayMove)
                        continue;
                    int stepDir = -1;
                    for (int d = 0; d < kDirectionCount && stepDir < 0; ++d) {
                        const int off = directionOffset(d, width);
                        const Cell to = cells[i + off];
                        if (isWallLike(to))
                            continue;
                        if ((to & kBoxBit) != 0) {
                            const Cell beyond = cells[i + 2 * off];
                            // A box is pushed only when the cell beyond it holds neither a wall
                            // bit nor a box bit. Otherwise the next direction number is tried.
                            if ((beyond & (kWallBit | kBoxBit)) != 0)
                                continue;
                            cells[i + off] = static_cast<Cell>(to & ~kBoxBit);
                            cells[i + 2 * off] = static_cast<Cell>(beyond | kBoxBit);
                        }
                        stepDir = d;
                    }
                    // When every direction is blocked the man stays put and his dead end is left
                    // open.
                    if (stepDir < 0)
                        continue;
                    man = i + directionOffset(stepDir, width);
                    forcedMoves.push_back(kWalkLetters[stepDir]);
                }
                cells[i] = kDeadEnd;
                counts[i] = kWallCount;
                filled = true;
                // Filling raises each neighbour's count, so a corridor collapses cell by cell. A
                // neighbour to the left or above has already been passed in this sweep, so only it
                // forces another pass. Example: in a corridor closed at its right end, each fill
                // makes the cell to its left a dead end, which costs one pass per cell.
                for (int d = 0; d < kDirectionCount; ++d) {
                    const int n = i + directionOffset(d, width);
                    // Ring neighbours get counts too. These are never read, because isDeadEnd is
                    // only asked about inner cells.
                    ++counts[n];
                    if ((d == kLeft || d == kUp) && isInner(n) && isDeadEnd(n))
                        again = true;
                }
            }
        }
    }
    cells[man] = static_cast<Cell>(cells[man] | kManBit);
    return filled;
}

bool freezeStuckBoxes(std::span<Cell> cells, int width, int height) {
    if (width < 3 || height < 3)
        return false;
    // first and last skip the ring cells at the start and end, and isInnerColumn drops the ring
    // columns of the rows in between.
    const int first = width + 1;
    const int last = (height - 1) * width - 1;
    auto isInnerColumn = [&](int i) {
        const int column = i % width;
        return column >= 1 && column <= width - 2;
    };
    auto wallOnBothAxes = [&](std::span<const Cell> b, int i) {
        return (isWallLike(b[i - 1]) || isWallLike(b[i + 1])) &&
               (isWallLike(b[i - width]) || isWallLike(b[i + width]));
    };
    auto blockedOnBothAxes = [&](std::span<const Cell> b, int i) {
        auto blocks = [&](int n) { return isWallLike(b[n]) || isBox(b[n]); };
        return (blocks(i - 1) || blocks(i + 1)) && (blocks(i - width) || blocks(i + width));
    };

    bool frozeAny = false;
    std::vector<Cell> copy;
    std::vector<int> candidates;
    for (;;) {
        bool frozeNow = false;
        for (int i = first; i < last; ++i) {
            // A box with a wall-like cell on a horizontal side and on a vertical side can be
            // pushed along neither axis, so it is frozen directly. A box frozen earlier in this
            // scan already counts for the boxes after it.
            if (isInnerColumn(i) && isBox(cells[i]) && wallOnBothAxes(cells, i)) {
                cells[i] = kFrozenBox;
                frozeNow = true;
            }
        }
        candidates.clear();
        for (int i = first; i < last; ++i) {
            // Candidates are boxes blocked on both axes by walls or other boxes. Such a box may be
            // stuck only together with its neighbours.
            if (isInnerColumn(i) && isBox(cells[i]) && blockedOnBothAxes(cells, i))
                candidates.push_back(i);
        }
        if (!candidates.empty()) {
            // The group test starts by assuming every candidate frozen on a copy. It then releases
            // to floor each candidate that lacks a wall-like cell on both axes. A release can
            // uncover others, so it loops until nothing changes. The boxes left hold each other in
            // place and are frozen on the real board.
            copy.assign(cells.begin(), cells.end());
            for (int i : candidates)
                copy[i] = kFrozenBox;
            bool released = true;
            while (released) {
                released = false;
                for (int i : candidates) {
                    if (copy[i] == kFrozenBox && !wallOnBothAxes(copy, i)) {
                        copy[i] = kFloor;
                        released = true;
                    }
                }
            }
            for (int i : candidates) {
                if (copy[i] == kFrozenBox) {
                    cells[i] = kFrozenBox;
                    frozeNow = true;
                }
            }
        }
        // A newly frozen box can pin its neighbours, so rounds repeat. The first round that
        // freezes nothing ends the loop and reports whether any earlier round froze a box.
        if (!frozeNow)
            return frozeAny;
        frozeAny = true;
    }
}

// The first open cell in row-major order sets top and the last sets bottom, while left and right
// take the extremes. For example, open cells only at row 2 column 3 and row 4 column 1 give left
// 1, top 2, width 3 and height 3.
CropRect findCrop(std::span<const Cell> cells, int width, int height) {
    int top = -1, bottom = -1, left = width, right = -1;
    for (int row = 1; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            if (isWallLike(cells[row * width + column]))
                continue;
            if (top < 0)
                top = row;
            bottom = row;
            left = std::min(left, column);
            right = std::max(right, column);
        }
    }
    // With no open cell the inner area is used. With no inner area either, the rectangle is empty.
    if (top < 0) {
        if (width < 3 || height < 3)
            return {};
        return {1, 1, width - 2, height - 2};
    }
    return {left, top, right - left + 1, bottom - top + 1};
}

std::vector<Cell> cropBoard(std::span<const Cell> cells, int width, const CropRect& rect) {
    std::vector<Cell> out(static_cast<std::size_t>(rect.width) * rect.height);
    for (int row = 0; row < rect.height; ++row) {
        for (int column = 0; column < rect.width; ++column) {
            const Cell c = cells[(rect.top + row) * width + rect.left + column];
            // Every wall-like byte becomes kWall, so the cropped orientations are compared with a
            // single wall value.
            out[row * rect.width + column] = isWallLike(c) ? kWall : c;
        }
    }
    return out;
}

std::vector<int> takeMen(std::span<Cell> cells) {
    std::vector<int> men;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // A man bit on a wall-like cell is neither reported nor cleared.
        if (!isWallLike(cells[i]) && (cells[i] & kManBit) != 0) {
            men.push_back(static_cast<int>(i));
            cells[i] = static_cast<Cell>(cells[i] & ~kManBit);
        }
    }
    return men;
}

} // namespace tek
