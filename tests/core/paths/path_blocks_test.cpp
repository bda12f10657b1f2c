// Tests of the walking-graph blocks: "connected around a box" against plain walks on random boards.
#include "core/paths/walk_blocks.h"
#include "core/paths/walk_search.h"

#include <gtest/gtest.h>

#include <random>

namespace tek {
namespace {

TEST(WalkBlocks, AgreesWithWalksAroundEveryCellOfRandomBoards) {
    // The fixed seed gives the same 60 boards on every run.
    std::mt19937 random(7);
    WalkBlocks blocks; // one object for all boards: builds must not leak into each other
    SearchState state;
    int separated = 0;
    int joined = 0;
    for (int round = 0; round < 60; ++round) {
        const int width = 6 + round % 7;
        const int height = 5 + round % 5;
        std::vector<Cell> board(static_cast<std::size_t>(width * height), kWall);
        for (int y = 1; y < height - 1; ++y) {
            for (int x = 1; x < width - 1; ++x) {
                // The outer ring stays wall; about 30% of the inner cells become walls.
                board[y * width + x] = random() % 100 < 30 ? kWall : kFloor;
            }
        }
        const int size = width * height;
        state.prepare(size);
        // Picks a cell from the second cell of the second row to the second-to-last cell of the
        // last-but-one row; a wall pick skips the round.
        const int root = width + 1 + static_cast<int>(random() % (size - 2 * width - 2));
        if (!isWalkable(board[root])) {
            continue;
        }
        blocks.build(board.data(), width, size, root);
        std::vector<int> area;
        WalkSearch(state, SearchBoard{board.data(), width, size}).explore(root, &area);
        // Takes every cell the man reaches from `root` and every ordered pair of distinct walkable
        // neighbours. For each, connectedAround must match a real walk around a box put on that
        // cell.
        for (int cell : area) {
            for (int from = 0; from < 4; ++from) {
                for (int to = 0; to < 4; ++to) {
                    const int a = cell + directionOffset(from, width);
                    const int b = cell + directionOffset(to, width);
                    if (from == to || !isWalkable(board[a]) || !isWalkable(board[b])) {
                        continue;
                    }
                    board[cell] = kBoxBit;
                    const bool walks = WalkSearch(state, SearchBoard{board.data(), width, size})
                                           .distance(a, b, false) >= 0;
                    // Putting kFloor back is correct because every walkable inner cell was made
                    // kFloor.
                    board[cell] = kFloor;
                    EXPECT_EQ(blocks.connectedAround(cell, from, to), walks)
                        << "round " << round << " cell " << cell << " " << from << "->" << to;
                    (walks ? joined : separated) += 1;
                }
            }
        }
    }
    // Both outcomes must occur often, so a connectedAround that always answers the same cannot
    // pass.
    EXPECT_GT(separated, 50);
    EXPECT_GT(joined, 50);
}

} // namespace
} // namespace tek
