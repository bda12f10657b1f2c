// Which sides of one moving box the man can walk between, for all of the box's cells at once.
//
// With every other box fixed, the floor is a graph of free cells. A box on cell v takes v out of
// it; the man on a neighbour of v reaches another neighbour of v exactly when the two edges from v
// to them lie in the same biconnected block of the graph (blocks meet only at cut cells, and every
// path between edges of different blocks at v passes through v). One depth-first search labels the
// edges of the moving box's area with their blocks, so that a search of that box's pushes learns
// the sides the man reaches after each push by comparing two labels instead of flooding his area.
#pragma once

#include "core/solver/solver_board.h"

#include <cstdint>
#include <vector>

namespace tek {

class BoxSides {
public:
    explicit BoxSides(const SolverBoard& board);

    // Labels the area of free cells around `cell`: walls and the cells marked in `occupied` are in
    // the way, except `cell` itself (the moving box stands there).
    void build(const std::vector<std::uint8_t>& occupied, int cell);
    // After build(): with the box on `cell` (a cell of the labelled area), true when the man on
    // its neighbour on side `from` can walk to its neighbour on side `to` (sides are directions,
    // as SolverBoard::offset). False when either neighbour is not free.
    // After build(): true when `cell` lies in the labelled area.
    bool covers(int cell) const {
        return m_stamp != 0 && m_seen[static_cast<std::size_t>(cell)] == m_stamp;
    }
    bool joined(int cell, int from, int to) const {
        const int a = label(cell, from);
        return a >= 0 && a == label(cell, to);
    }

private:
    int label(int cell, int side) const {
        if (m_seen[static_cast<std::size_t>(cell)] != m_stamp)
            return -1;
        return m_side[static_cast<std::size_t>(cell) * 4 + static_cast<std::size_t>(side)];
    }

    const SolverBoard& m_board;
    std::vector<std::uint32_t> m_seen; // cells of the labelled area (stamp)
    std::uint32_t m_stamp = 0;
    std::vector<int> m_disc, m_low, m_parent, m_treeBlock;
    std::vector<int> m_side; // per cell and side: the block of that edge, -1 when not free
    std::vector<int> m_order;
    std::vector<std::pair<int, int>> m_stack; // (cell, next side to try)
};

} // namespace tek
