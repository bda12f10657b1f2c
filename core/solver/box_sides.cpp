// Box sides: an iterative depth-first search with low links, then the blocks of the tree edges in
// discovery order and of the other edges from the tree edge into their lower end.
#include "core/solver/box_sides.h"

#include <algorithm>

namespace tek {

BoxSides::BoxSides(const SolverBoard& board) : m_board(board) {
    const std::size_t size = static_cast<std::size_t>(board.size());
    m_seen.assign(size, 0);
    m_disc.assign(size, 0);
    m_low.assign(size, 0);
    m_parent.assign(size, -1);
    m_treeBlock.assign(size, -1);
    m_side.assign(size * 4, -1);
    m_order.reserve(size);
    m_stack.reserve(size);
}

void BoxSides::build(const std::vector<std::uint8_t>& occupied, int cell) {
    if (++m_stamp == 0) {
        std::fill(m_seen.begin(), m_seen.end(), 0);
        m_stamp = 1;
    }
    const auto at = [](int c) { return static_cast<std::size_t>(c); };
    const auto free = [&](int c) {
        return !m_board.isWall(c) && (occupied[at(c)] == 0 || c == cell);
    };
    m_order.clear();
    m_stack.clear();
    int counter = 0;
    m_seen[at(cell)] = m_stamp;
    m_disc[at(cell)] = m_low[at(cell)] = counter++;
    m_parent[at(cell)] = -1;
    m_order.push_back(cell);
    m_stack.emplace_back(cell, 0);
    while (!m_stack.empty()) {
        const int current = m_stack.back().first;
        const int side = m_stack.back().second;
        if (side == 4) {
            m_stack.pop_back();
            const int parent = m_parent[at(current)];
            if (parent >= 0)
                m_low[at(parent)] = std::min(m_low[at(parent)], m_low[at(current)]);
            continue;
        }
        ++m_stack.back().second;
        const int next = current + m_board.offset(side);
        if (!free(next))
            continue;
        if (m_seen[at(next)] != m_stamp) {
            m_seen[at(next)] = m_stamp;
            m_parent[at(next)] = current;
            m_disc[at(next)] = m_low[at(next)] = counter++;
            m_order.push_back(next);
            m_stack.emplace_back(next, 0);
        } else if (next != m_parent[at(current)]) {
            m_low[at(current)] = std::min(m_low[at(current)], m_disc[at(next)]);
        }
    }
    // A tree edge into c starts a new block when nothing below c climbs above its parent;
    // otherwise it lies on a cycle with the tree edge into the parent.
    int blocks = 0;
    for (const int c : m_order) {
        const int parent = m_parent[at(c)];
        if (parent < 0)
            continue;
        m_treeBlock[at(c)] = m_low[at(c)] >= m_disc[at(parent)] || m_parent[at(parent)] < 0
                                 ? blocks++
                                 : m_treeBlock[at(parent)];
    }
    // Every other edge joins a cell to one of its ancestors and closes a cycle through the tree
    // edge into the lower (later discovered) end.
    for (const int c : m_order) {
        for (int side = 0; side < 4; ++side) {
            const int next = c + m_board.offset(side);
            int block = -1;
            if (free(next)) {
                const int lower = m_disc[at(next)] > m_disc[at(c)] ? next : c;
                block = m_treeBlock[at(lower)];
            }
            m_side[at(c) * 4 + static_cast<std::size_t>(side)] = block;
        }
    }
}

} // namespace tek
