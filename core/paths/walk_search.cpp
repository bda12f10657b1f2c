// Breadth-first walks of the man: waves read in the reverse order of writing, generation marks.
#include "core/paths/walk_search.h"

#include <utility>

namespace tek {

// The size check uses long so that width * height cannot overflow int; corner cells are checked
// twice.
bool hasSoundRing(const std::vector<Cell>& cells, int width, int height) {
    if (width < 3 || height < 3 || static_cast<long>(cells.size()) != 1L * width * height) {
        return false;
    }
    for (int column = 0; column < width; ++column) {
        if ((cells[column] & kWallBit) == 0 ||
            (cells[(height - 1) * width + column] & kWallBit) == 0) {
            return false;
        }
    }
    for (int row = 0; row < height; ++row) {
        if ((cells[row * width] & kWallBit) == 0 ||
            (cells[row * width + width - 1] & kWallBit) == 0) {
            return false;
        }
    }
    return true;
}

// Cells are tested when they are taken from a wave. Because the target is tested only as a
// neighbour of a wave cell, `to` never has to be entered, which is why anyTarget can accept an
// unwalkable target. A cell with value v lies v - 1 steps from `from`, so returning v counts the
// final step: a neighbour of `from` returns 1.
int WalkSearch::distance(int from, int to, bool anyTarget) {
    if (from == to) {
        return 0;
    }
    // A negative `to` never matches, so the walk explores the whole area and then returns -1.
    if (to >= 0 && !anyTarget && !walkable(to)) {
        return -1;
    }
    const int w = m_board.width;
    m_state.beginWalk();
    m_state.markWalked(from, 1);
    std::vector<int>& current = m_state.walkCurrent();
    std::vector<int>& next = m_state.walkNext();
    current.assign(1, from);
    while (!current.empty()) {
        next.clear();
        // All cells of a wave share one value, so reading a wave backwards leaves the distances
        // unchanged.
        for (std::size_t i = current.size(); i-- > 0;) {
            const int cell = current[i];
            const int value = m_state.distance(cell);
            // Adjacency is tested by offsets alone; this relies on the non-walkable ring keeping
            // row wraps out of reach.
            if (to >= 0 && (cell - 1 == to || cell + 1 == to || cell - w == to || cell + w == to)) {
                return value; // the target is one step beyond
            }
            for (int direction = 0; direction < kDirectionCount; ++direction) {
                const int neighbour = cell + m_board.offset(direction);
                if (walkable(neighbour) && !m_state.walked(neighbour)) {
                    m_state.markWalked(neighbour, value + 1);
                    next.push_back(neighbour);
                }
            }
        }
        std::swap(current, next);
    }
    return -1;
}

// The result counts waves and rises only when the next wave is non-empty. Example: `from` with two
// cells in a line beyond it gives 3.
int WalkSearch::explore(int from, std::vector<int>* reached) {
    m_state.beginWalk();
    m_state.markWalked(from, 1);
    if (reached != nullptr) {
        reached->assign(1, from);
    }
    std::vector<int>& current = m_state.walkCurrent();
    std::vector<int>& next = m_state.walkNext();
    current.assign(1, from);
    int value = 1;
    while (!current.empty()) {
        next.clear();
        for (std::size_t i = current.size(); i-- > 0;) {
            const int cell = current[i];
            for (int direction = 0; direction < kDirectionCount; ++direction) {
                const int neighbour = cell + m_board.offset(direction);
                if (walkable(neighbour) && !m_state.walked(neighbour)) {
                    m_state.markWalked(neighbour, value + 1);
                    next.push_back(neighbour);
                    if (reached != nullptr) {
                        reached->push_back(neighbour);
                    }
                }
            }
        }
        if (!next.empty()) {
            ++value;
        }
        std::swap(current, next);
    }
    return value;
}

// The walk runs backwards from `to`, taking at step n a neighbour whose value is n, until it
// reaches `from` with value 1. `to` itself need not hold a distance value. Letters are filled in
// from the end.
std::string WalkSearch::rebuild(int to, int steps) const {
    // A non-positive steps count gives an empty string and skips the loop.
    std::string moves(static_cast<std::size_t>(steps > 0 ? steps : 0), ' ');
    int cell = to;
    int previous = -1;
    for (int n = steps; n >= 1; --n) {
        int choice = -1;
        // Trying the previous direction first keeps going straight whenever the distances allow
        // it.
        if (previous >= 0 && m_state.distance(cell + m_board.offset(previous)) == n) {
            choice = previous;
        } else {
            for (int direction = 0; direction < kDirectionCount; ++direction) {
                if (m_state.distance(cell + m_board.offset(direction)) == n) {
                    choice = direction;
                    break;
                }
            }
        }
        if (choice < 0) {
            return {};
        }
        // The step goes from that neighbour into `cell`: the opposite direction.
        moves[static_cast<std::size_t>(n - 1)] = kWalkLetters[choice ^ 1];
        // Continue from the chosen neighbour, which lies one step closer to `from`.
        cell += m_board.offset(choice);
        previous = choice;
    }
    return moves;
}

// Example with width 10: to = from - 11 matches horizontal -1 and vertical -10. Either corner cell
// being walkable gives two steps at once; neither being walkable falls back to a full walk. Any
// other offset also takes the full walk.
int WalkSearch::innerWalk(int from, int to) {
    const int w = m_board.width;
    const int rowStep = to - from;
    for (int horizontal : {-1, 1}) {
        for (int vertical : {-w, w}) {
            if (rowStep == horizontal + vertical) {
                return walkable(from + horizontal) || walkable(from + vertical)
                           ? 2
                           : distance(from, to, false);
            }
        }
    }
    return distance(from, to, false);
}

// Targets equal to `from` count as found at once. Each entry in the list is handled separately, so
// a duplicate target is filled and counted twice. The walk ends once all targets are found or the
// area is exhausted, leaving the rest at -1.
void WalkSearch::distancesTo(int from, const int* targets, int count, int* steps) {
    int missing = 0;
    for (int i = 0; i < count; ++i) {
        steps[i] = targets[i] == from ? 0 : -1;
        missing += steps[i] < 0 ? 1 : 0;
    }
    // A plain first-in first-out walk: the distances are exact whatever the order.
    m_state.beginWalk();
    const std::uint32_t generation = m_state.walkGeneration();
    std::uint32_t* stamps = m_state.walkStamps();
    int* values = m_state.distances();
    // Each cell is queued at most once, so a queue of one int per cell, sized by prepare(), cannot
    // overflow.
    int* queue = m_state.walkQueue();
    const Cell* cells = m_board.cells;
    const int offsets[4] = {-1, 1, -m_board.width, m_board.width};
    int head = 0;
    int tail = 0;
    stamps[from] = generation;
    values[from] = 1;
    queue[tail++] = from;
    while (missing > 0 && head < tail) {
        const int cell = queue[head++];
        // Values start at 1 for `from`, so a neighbour's step count is value - 1.
        const int value = values[cell] + 1;
        for (int offset : offsets) {
            const int neighbour = cell + offset;
            // Cells with any of the low seven bits set, or already stamped in this walk, are
            // skipped.
            if ((cells[neighbour] & 0x7F) != 0 || stamps[neighbour] == generation) {
                continue;
            }
            stamps[neighbour] = generation;
            values[neighbour] = value;
            queue[tail++] = neighbour;
            for (int t = 0; t < count; ++t) {
                if (targets[t] == neighbour) {
                    steps[t] = value - 1;
                    --missing;
                }
            }
        }
    }
}

// Stops at the first target discovered. All marks carry the value 1 because no distances are
// needed, so distance() and rebuild() are not usable after this call. With count 0 the whole area
// is explored and false is returned.
bool WalkSearch::reachesAny(int from, const int* targets, int count) {
    m_state.beginWalk();
    m_state.markWalked(from, 1);
    auto isTargetCell = [&](int cell) {
        for (int i = 0; i < count; ++i) {
            if (targets[i] == cell) {
                return true;
            }
        }
        return false;
    };
    // `from` itself counts as reached.
    if (isTargetCell(from)) {
        return true;
    }
    std::vector<int>& current = m_state.walkCurrent();
    std::vector<int>& next = m_state.walkNext();
    current.assign(1, from);
    while (!current.empty()) {
        next.clear();
        for (std::size_t i = current.size(); i-- > 0;) {
            const int cell = current[i];
            for (int direction = 0; direction < kDirectionCount; ++direction) {
                const int neighbour = cell + m_board.offset(direction);
                if (walkable(neighbour) && !m_state.walked(neighbour)) {
                    if (isTargetCell(neighbour)) {
                        return true;
                    }
                    // Targets are tested before marking, so a reached target returns before it is
                    // stamped.
                    m_state.markWalked(neighbour, 1);
                    next.push_back(neighbour);
                }
            }
        }
        std::swap(current, next);
    }
    return false;
}

} // namespace tek
