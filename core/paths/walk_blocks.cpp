// Blocks of the walking graph: Tarjan's biconnected components with an explicit stack.
#include "core/paths/walk_blocks.h"

#include <algorithm>

namespace tek {

// Blocks are found with an explicit frame stack. The arrays only grow, and m_block is never
// cleared, so entries for links outside the built area keep values from earlier builds.
void WalkBlocks::build(const std::uint8_t* board, int width, int size, int root) {
    const auto cells = static_cast<std::size_t>(size);
    if (m_stamp.size() < cells) {
        m_stamp.assign(cells, 0);
        m_discovery.resize(cells);
        m_low.resize(cells);
        m_block.resize(cells * 4);
    }
    // When the generation wraps back to 0, the stamps are cleared once so old marks cannot match
    // the new generation.
    if (++m_generation == 0) {
        std::fill(m_stamp.begin(), m_stamp.end(), 0);
        m_generation = 1;
    }
    m_edges.clear();
    m_frames.clear();
    const int offsets[4] = {-1, 1, -width, width};
    // Only the low seven bits decide whether a cell is walkable; the top bit is ignored.
    auto walkable = [&](int cell) { return (board[cell] & 0x7F) == 0; };
    auto discovered = [&](int cell) { return m_stamp[cell] == m_generation; };
    int time = 0;
    int block = 0;
    // An invalid or unwalkable root ends the build with nothing labelled.
    if (root < 0 || root >= size || !walkable(root)) {
        return;
    }
    m_stamp[root] = m_generation;
    m_discovery[root] = m_low[root] = ++time;
    m_frames.push_back(Frame{root, -1, 0});
    while (!m_frames.empty()) {
        Frame& frame = m_frames.back();
        const int v = frame.cell;
        if (frame.nextDirection < 4) {
            const int direction = frame.nextDirection++;
            const int w = v + offsets[direction];
            // The link back to the parent is skipped by direction, so the tree edge is not
            // recorded a second time as a back link; direction ^ 1 is the opposite direction.
            if (!walkable(w) || direction == frame.parentDirection) {
                continue;
            }
            if (!discovered(w)) {
                m_edges.push_back(v * 4 + direction);
                m_stamp[w] = m_generation;
                m_discovery[w] = m_low[w] = ++time;
                m_frames.push_back(Frame{w, direction ^ 1, 0});
            } else if (m_discovery[w] < m_discovery[v]) {
                m_edges.push_back(v * 4 + direction); // a link back up the tree
                m_low[v] = std::min(m_low[v], m_discovery[w]);
            }
            continue;
        }
        const int parentDirection = frame.parentDirection;
        m_frames.pop_back();
        // Popping the root leaves no parent to update.
        if (m_frames.empty()) {
            break;
        }
        const int u = m_frames.back().cell;
        m_low[u] = std::min(m_low[u], m_low[v]);
        // Example: u has discovery time 3 and v's subtree has a low point of 3; nothing below u
        // reaches above it, so a block closes at u.
        if (m_low[v] >= m_discovery[u]) {
            // u separates v's subtree: the links pushed since u-v form one block.
            ++block;
            // parentDirection points from v to u, so its opposite is the link u to v; a v right of
            // u has parentDirection 0, giving u * 4 + 1.
            const int treeEdge = u * 4 + (parentDirection ^ 1);
            while (!m_edges.empty()) {
                const int edge = m_edges.back();
                m_edges.pop_back();
                const int from = edge / 4;
                const int direction = edge % 4;
                // Both ends of each link get the block number (counted from 1), so connectedAround
                // can read either end.
                m_block[static_cast<std::size_t>(edge)] = block;
                m_block[static_cast<std::size_t>(from + offsets[direction]) * 4 +
                        static_cast<std::size_t>(direction ^ 1)] = block;
                if (edge == treeEdge) {
                    break;
                }
            }
        }
    }
}

} // namespace tek
