// Blocks of the man's walking graph: answers "can the man get round a box" without a walk.
//
// The walkable cells of a board and their left/right/up/down links form a graph. Its blocks
// (biconnected components) are found once per board (Tarjan's method, without recursion). Two
// neighbours a and b of a walkable cell d stay connected when a box is put on d exactly when the
// links d-a and d-b lie in the same block, so the push searches can skip the walks that would
// fail, which are the costly ones (they explore the whole area).
#pragma once

#include <cstdint>
#include <vector>

namespace tek {

class WalkBlocks {
public:
    // Finds the blocks of the area of `root` among the cells of `board` whose (cell & 0x7F) is
    // 0. `board` has `size` cells, `width` per row, and a ring of cells that are not walkable.
    // Only that area is visited, and nothing is cleared between builds.
    void build(const std::uint8_t* board, int width, int size, int root);
    // With a box on `cell` (a cell of the area when built), can the man go from its neighbour in
    // direction `from` to its neighbour in direction `to` (both walkable when built)?
    bool connectedAround(int cell, int from, int to) const {
        return m_block[static_cast<std::size_t>(cell) * 4 + static_cast<std::size_t>(from)] ==
               m_block[static_cast<std::size_t>(cell) * 4 + static_cast<std::size_t>(to)];
    }

private:
    struct Frame {
        int cell;
        int parentDirection; // direction from this cell back to its parent, -1 for a root
        int nextDirection;
    };
    std::uint32_t m_generation = 0;
    std::vector<std::uint32_t> m_stamp; // cells discovered in this build carry m_generation
    std::vector<int> m_discovery;
    std::vector<int> m_low;
    std::vector<int> m_block; // per cell and direction: block of that link (links of the area)
    std::vector<int> m_edges;
    std::vector<Frame> m_frames;
};

} // namespace tek
