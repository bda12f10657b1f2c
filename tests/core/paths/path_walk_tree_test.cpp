// Tests of the walking forest: "connected with one cell blocked and one opened" against walks.
#include "core/paths/walk_search.h"
#include "core/paths/walk_tree.h"

#include <gtest/gtest.h>

#include <random>

namespace tek {
namespace {

// Random boards; for every walkable cell blocked (or none) with a random wall or box cell opened
// (or none), every pair of cells beside the blocked one, and a few far pairs, must be connected
// exactly when a walk on the changed board connects them.
TEST(WalkTree, AgreesWithWalksWithACellBlockedAndAnotherOpened) {
    std::mt19937 random(11);
    WalkTree tree; // one object for all boards: builds must not leak into each other
    SearchState state;
    int separated = 0;
    int joined = 0;
    int joinedByOpening = 0;
    for (int round = 0; round < 80; ++round) {
        const int width = 6 + round % 7;
        const int height = 5 + round % 5;
        const int size = width * height;
        std::vector<Cell> board(static_cast<std::size_t>(size), kWall);
        for (int y = 1; y < height - 1; ++y) {
            for (int x = 1; x < width - 1; ++x) {
                const unsigned roll = random() % 100;
                board[y * width + x] = roll < 25 ? kWall : roll < 35 ? kBoxBit : kFloor;
            }
        }
        tree.build(board.data(), width, size);
        state.prepare(size);
        std::vector<int> inner;
        for (int cell = 0; cell < size; ++cell) {
            if (SearchBoard{board.data(), width, size}.isInner(cell)) {
                inner.push_back(cell);
            }
        }
        for (int blocked = -1; blocked < size; ++blocked) {
            if (blocked >= 0 && !isWalkable(board[blocked])) {
                continue;
            }
            int opened = inner[random() % inner.size()];
            if (isWalkable(board[opened]) || random() % 4 == 0) {
                opened = -1;
            }
            std::vector<Cell> changed = board;
            if (blocked >= 0) {
                changed[blocked] = kBoxBit;
            }
            if (opened >= 0) {
                changed[opened] = kFloor;
            }
            // Pairs: the neighbours of the blocked cell and the opened cell, and random cells.
            std::vector<int> cells;
            for (int base : {blocked, opened}) {
                for (int direction = 0; base >= 0 && direction < 4; ++direction) {
                    cells.push_back(base + directionOffset(direction, width));
                }
            }
            cells.push_back(opened);
            for (int i = 0; i < 3; ++i) {
                cells.push_back(inner[random() % inner.size()]);
            }
            for (int a : cells) {
                for (int b : cells) {
                    if (a < 0 || b < 0 || a == b || a == blocked || b == blocked ||
                        !isWalkable(changed[a]) || !isWalkable(changed[b])) {
                        continue;
                    }
                    const bool walks = WalkSearch(state, SearchBoard{changed.data(), width, size})
                                           .distance(a, b, false) >= 0;
                    ASSERT_EQ(tree.connectedAround(blocked, opened, a, b), walks)
                        << "round " << round << " blocked " << blocked << " opened " << opened
                        << " " << a << "->" << b;
                    (walks ? joined : separated) += 1;
                    if (walks && opened >= 0 && !tree.connectedAround(blocked, -1, a, b) &&
                        a != opened && b != opened) {
                        ++joinedByOpening;
                    }
                }
            }
        }
    }
    EXPECT_GT(separated, 200);
    EXPECT_GT(joined, 200);
    EXPECT_GT(joinedByOpening, 20) << "opened cells must join parts in some cases";
}

// A box on its own cell blocks nothing more: with the blocked cell equal to the opened one the
// board is the built one.
TEST(WalkTree, BlockedAndOpenedOnOneCellLeaveTheBoardAsBuilt) {
    // #######
    // # $   #   the box at 2,1 cuts off the cell left of it; the wall row splits the board
    // #######
    // #     #
    // #######
    const int width = 7;
    std::vector<Cell> board(35, kWall);
    for (int x = 1; x <= 5; ++x) {
        board[width + x] = kFloor;
        board[3 * width + x] = kFloor;
    }
    board[width + 2] = kBoxBit;
    WalkTree tree;
    tree.build(board.data(), width, 35);
    EXPECT_FALSE(tree.walkable(width + 2));
    EXPECT_FALSE(tree.connectedAround(width + 2, width + 2, width + 1, width + 3));
    EXPECT_TRUE(tree.connectedAround(-1, width + 2, width + 1, width + 3));
    EXPECT_FALSE(tree.connectedAround(-1, width + 2, width + 1, 3 * width + 1));
    EXPECT_TRUE(tree.connectedAround(3 * width + 3, -1, 3 * width + 1, 3 * width + 2));
    EXPECT_FALSE(tree.connectedAround(3 * width + 3, -1, 3 * width + 1, 3 * width + 5));
}

} // namespace
} // namespace tek
