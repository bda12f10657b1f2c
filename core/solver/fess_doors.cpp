// Doors: articulation cells of the floor by an iterative depth-first search (low links).
#include "core/solver/fess_doors.h"

#include <algorithm>

namespace tek {

// Finds the articulation cells of the floor with an iterative depth-first search; each non-wall
// cell not yet reached starts a new tree, so every separate floor area is searched.
FessDoors::FessDoors(const SolverBoard& board) {
    const std::size_t size = static_cast<std::size_t>(board.size());
    m_door.assign(size, 0);
    std::vector<int> order(size, -1);
    std::vector<int> low(size, 0);
    std::vector<int> parent(size, -1);
    // Stack of (cell, next direction to try).
    std::vector<std::pair<int, int>> stack;
    int counter = 0;
    for (int root = 0; root < board.size(); ++root) {
        if (board.isWall(root) || order[static_cast<std::size_t>(root)] >= 0)
            continue;
        int rootChildren = 0;
        order[static_cast<std::size_t>(root)] = low[static_cast<std::size_t>(root)] = counter++;
        stack.emplace_back(root, 0);
        while (!stack.empty()) {
            auto& [cell, direction] = stack.back();
            const std::size_t c = static_cast<std::size_t>(cell);
            // All four sides are done: the cell's low value passes to its parent, and a non-root
            // parent none of whose subtree climbs above it (low[c] >= order[u]) cuts that subtree
            // off when it is removed.
            if (direction == 4) {
                const int up = parent[c];
                stack.pop_back();
                if (up >= 0) {
                    const std::size_t u = static_cast<std::size_t>(up);
                    low[u] = std::min(low[u], low[c]);
                    if (up != root && low[c] >= order[u])
                        m_door[u] = 1;
                }
                continue;
            }
            const int next = cell + board.offset(direction++);
            const std::size_t n = static_cast<std::size_t>(next);
            if (board.isWall(next))
                continue;
            if (order[n] < 0) {
                parent[n] = cell;
                order[n] = low[n] = counter++;
                if (cell == root)
                    ++rootChildren;
                stack.emplace_back(next, 0);
            } else if (next != parent[c]) {
                low[c] = std::min(low[c], order[n]);
            }
        }
        // The root has no parent for the low test, so it is a door only when it has two or more
        // tree children.
        if (rootChildren > 1)
            m_door[static_cast<std::size_t>(root)] = 1;
    }
}

} // namespace tek
