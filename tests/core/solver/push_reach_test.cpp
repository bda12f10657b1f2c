// PushReach against a flood: after every single push the man can make on random boards, the
// lowest cell of his area it tells (when it tells one) is the flood's, and so is the area it
// makes from the one before the push.
#include "core/level/level.h"
#include "core/solver/push_reach.h"
#include "core/solver/solver_board.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace tek {
namespace {

// Floods the man's area from `start` with `stamp`; returns its lowest cell.
int flood(const SolverBoard& board, const std::vector<std::uint8_t>& occupied,
          std::vector<std::uint32_t>& reach, std::uint32_t stamp, int start) {
    std::vector<int> queue{start};
    reach[static_cast<std::size_t>(start)] = stamp;
    int lowest = start;
    for (std::size_t head = 0; head < queue.size(); ++head) {
        lowest = std::min(lowest, queue[head]);
        for (int d = 0; d < 4; ++d) {
            const int next = queue[head] + board.offset(d);
            const std::size_t n = static_cast<std::size_t>(next);
            if (board.isWall(next) || occupied[n] != 0 || reach[n] == stamp)
                continue;
            reach[n] = stamp;
            queue.push_back(next);
        }
    }
    return lowest;
}

TEST(PushReach, TellsTheLowestCellAFloodFinds) {
    std::mt19937 random(1213);
    std::uniform_int_distribution<int> percent(0, 99);
    // width, height, walls %, boxes %
    const int settings[][4] = {
        {9, 7, 10, 15}, {12, 9, 25, 20}, {10, 10, 15, 35}, {15, 4, 5, 20}, {20, 12, 20, 10}};
    int pushes = 0;
    int told = 0;
    int joinedAreas = 0;
    for (const auto& s : settings) {
        for (int round = 0; round < 60; ++round) {
            const int width = s[0];
            const int height = s[1];
            SolverInput input;
            input.width = width;
            input.height = height;
            input.cells.assign(static_cast<std::size_t>(width * height), 0);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    Cell& cell = input.cells[static_cast<std::size_t>(y * width + x)];
                    if (x == 0 || y == 0 || x == width - 1 || y == height - 1 ||
                        percent(random) < s[2])
                        cell = kWallBit;
                    else if (percent(random) < s[3])
                        cell = kBoxBit | kTargetBit;
                }
            // The man on a free cell picked at random, so that areas above his can join.
            std::vector<int> freeCells;
            for (std::size_t cell = 0; cell < input.cells.size(); ++cell)
                if (input.cells[cell] == 0)
                    freeCells.push_back(static_cast<int>(cell));
            if (freeCells.empty())
                continue;
            const int man = freeCells[static_cast<std::size_t>(random()) % freeCells.size()];
            input.manCell = man;
            SolverBoard board;
            ASSERT_TRUE(board.build(input));
            std::vector<std::uint8_t> occupied(input.cells.size(), 0);
            for (std::size_t cell = 0; cell < input.cells.size(); ++cell)
                occupied[cell] = (input.cells[cell] & kBoxBit) != 0 ? 1 : 0;
            std::vector<std::uint32_t> reach(input.cells.size(), 0);
            std::vector<std::uint32_t> after(input.cells.size(), 0);
            const int lowest = flood(board, occupied, reach, 1, man);
            PushReach pushReach(board);
            std::uint32_t afterStamp = 0;
            for (int from = 0; from < board.size(); ++from) {
                if (occupied[static_cast<std::size_t>(from)] == 0)
                    continue;
                for (int d = 0; d < 4; ++d) {
                    const int behind = from - board.offset(d);
                    const int to = from + board.offset(d);
                    if (reach[static_cast<std::size_t>(behind)] != 1 || board.isWall(to) ||
                        occupied[static_cast<std::size_t>(to)] != 0)
                        continue;
                    occupied[static_cast<std::size_t>(from)] = 0;
                    occupied[static_cast<std::size_t>(to)] = 1;
                    const int expected = flood(board, occupied, after, ++afterStamp, from);
                    const int answer =
                        pushReach.lowestAfterPush(occupied, reach, 1, lowest, from, to);
                    ++pushes;
                    if (answer >= 0) {
                        ++told;
                        EXPECT_EQ(answer, expected)
                            << "round " << round << " push " << from << " to " << to;
                        // The area itself, made from the one before the push, and back.
                        const std::vector<std::uint32_t> before = reach;
                        pushReach.applyTo(reach, 1);
                        int differing = 0;
                        for (std::size_t c = 0; c < reach.size(); ++c)
                            differing += (reach[c] == 1) != (after[c] == afterStamp) ? 1 : 0;
                        EXPECT_EQ(differing, 0) << "round " << round << " push " << from;
                        pushReach.restore(reach);
                        EXPECT_TRUE(reach == before);
                        // An area he was shut out of joined his and holds its lowest cell.
                        if (expected < std::min(lowest, from))
                            ++joinedAreas;
                    }
                    occupied[static_cast<std::size_t>(to)] = 0;
                    occupied[static_cast<std::size_t>(from)] = 1;
                }
            }
        }
    }
    EXPECT_GT(pushes, 2000);
    // Most pushes are told without the flood (the ring test alone tells about two in three, the
    // blocks most of the rest), some of them with areas joining.
    EXPECT_GT(told, pushes * 4 / 5);
    EXPECT_GT(joinedAreas, 20);
}

} // namespace
} // namespace tek
