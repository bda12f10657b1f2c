// BoxSides against plain floods: for every cell of the moving box's area and every pair of its
// sides, the labels say "joined" exactly when the man gets from one side to the other with the box
// on that cell.
#include "core/level/level.h"
#include "core/solver/box_sides.h"
#include "core/solver/solver_board.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace tek {
namespace {

// A board of `width` x `height` with a wall ring; inside, walls and boxes from `random` (or none).
SolverInput randomInput(int width, int height, std::mt19937& random, int wallPercent,
                        int boxPercent) {
    SolverInput input;
    input.width = width;
    input.height = height;
    input.cells.assign(static_cast<std::size_t>(width * height), 0);
    std::uniform_int_distribution<int> percent(0, 99);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Cell& cell = input.cells[static_cast<std::size_t>(y * width + x)];
            if (x == 0 || y == 0 || x == width - 1 || y == height - 1 ||
                percent(random) < wallPercent)
                cell = kWallBit;
            else if (percent(random) < boxPercent)
                cell = kBoxBit;
        }
    // One target so the board counts as a level; the man on the first cell left free.
    for (std::size_t cell = 0; cell < input.cells.size(); ++cell)
        if (input.cells[cell] == 0) {
            input.cells[cell] = kTargetBit;
            break;
        }
    for (std::size_t cell = 0; cell < input.cells.size(); ++cell)
        if (input.cells[cell] == kTargetBit || input.cells[cell] == 0) {
            input.manCell = static_cast<int>(cell);
            break;
        }
    return input;
}

// The neighbour on side `to` of `cell` is reached from the one on side `from` with `cell` and
// the boxes of `occupied` (other than `moving`) in the way.
bool floodJoins(const SolverBoard& board, const std::vector<std::uint8_t>& occupied, int moving,
                int cell, int from, int to) {
    const auto free = [&](int c) {
        return !board.isWall(c) && c != cell &&
               (occupied[static_cast<std::size_t>(c)] == 0 || c == moving);
    };
    const int start = cell + board.offset(from);
    const int goal = cell + board.offset(to);
    if (!free(start) || !free(goal))
        return false;
    std::vector<std::uint8_t> seen(occupied.size(), 0);
    std::vector<int> queue{start};
    seen[static_cast<std::size_t>(start)] = 1;
    for (std::size_t head = 0; head < queue.size(); ++head) {
        if (queue[head] == goal)
            return true;
        for (int d = 0; d < 4; ++d) {
            const int next = queue[head] + board.offset(d);
            if (free(next) && seen[static_cast<std::size_t>(next)] == 0) {
                seen[static_cast<std::size_t>(next)] = 1;
                queue.push_back(next);
            }
        }
    }
    return false;
}

TEST(BoxSides, JoinsTheSidesAFloodJoins) {
    std::mt19937 random(20261213);
    // Open rooms, mazes of walls, crowded boxes; a 1-wide corridor board and one 2 wide.
    const int settings[][4] = {{9, 7, 10, 10}, {12, 9, 30, 15}, {10, 10, 20, 35},
                               {15, 3, 0, 20}, {15, 4, 5, 10},  {20, 12, 25, 5}};
    int compared = 0;
    int joinedCount = 0;
    for (const auto& s : settings) {
        for (int round = 0; round < 40; ++round) {
            SolverInput input = randomInput(s[0], s[1], random, s[2], s[3]);
            SolverBoard board;
            if (!board.build(input))
                continue;
            std::vector<std::uint8_t> occupied(input.cells.size(), 0);
            std::vector<int> boxes;
            for (std::size_t cell = 0; cell < input.cells.size(); ++cell)
                if ((input.cells[cell] & kBoxBit) != 0) {
                    occupied[cell] = 1;
                    boxes.push_back(static_cast<int>(cell));
                }
            // The moving box: one of the boxes, or a free cell (no box moves: all fixed).
            const int moving = boxes.empty()
                                   ? board.startMan()
                                   : boxes[static_cast<std::size_t>(round) % boxes.size()];
            BoxSides sides(board);
            sides.build(occupied, moving);
            // Every cell the moving box's area holds: flood from it.
            std::vector<std::uint8_t> inArea(occupied.size(), 0);
            std::vector<int> area{moving};
            inArea[static_cast<std::size_t>(moving)] = 1;
            for (std::size_t head = 0; head < area.size(); ++head)
                for (int d = 0; d < 4; ++d) {
                    const int next = area[head] + board.offset(d);
                    const std::size_t n = static_cast<std::size_t>(next);
                    if (board.isWall(next) || (occupied[n] != 0 && next != moving) ||
                        inArea[n] != 0)
                        continue;
                    inArea[n] = 1;
                    area.push_back(next);
                }
            for (const int cell : area)
                for (int from = 0; from < 4; ++from)
                    for (int to = 0; to < 4; ++to) {
                        if (from == to)
                            continue;
                        const bool expected = floodJoins(board, occupied, moving, cell, from, to);
                        ASSERT_EQ(sides.joined(cell, from, to), expected)
                            << "board " << s[0] << "x" << s[1] << " round " << round << " cell "
                            << cell << " sides " << from << "," << to;
                        ++compared;
                        joinedCount += expected ? 1 : 0;
                    }
        }
    }
    // Both answers occur often enough for the comparison to mean something.
    EXPECT_GT(compared, 10000);
    EXPECT_GT(joinedCount, compared / 10);
    EXPECT_LT(joinedCount, compared - compared / 10);
}

} // namespace
} // namespace tek
