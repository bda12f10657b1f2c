// The matching bound: a solve that starts from the last position's matching gives the same bound
// as a fresh one, and so do the one-row re-matches of the children.
#include "core/path_helpers.h"
#include "core/solver/assignment_bound.h"
#include "core/solver/level_solve.h"
#include "core/solver/solver_board.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace tek {
namespace {

using pathtest::PlayLevel;
using pathtest::playLevel;

TEST(AssignmentBound, WarmStartedSolvesMatchFreshOnes) {
    // A room with a goal corner, with as many boxes as targets, fewer and more.
    const char* const boards[] = {
        "##########\n#@       #\n# $$ $ $ #\n#  ...   #\n# ##.#   #\n#    $   #\n##########",
        "##########\n#@       #\n# $  $   #\n#  ...   #\n# ##.#.. #\n#        #\n##########",
        "##########\n#@  $ $  #\n# $  $ $ #\n#  . .   #\n# ## #   #\n#        #\n##########",
    };
    for (const char* text : boards) {
        PlayLevel play = playLevel(text);
        SolverBoard board;
        ASSERT_TRUE(board.build(solverInputOf(*play.copy))) << text;
        std::vector<int> floor;
        for (int cell = 0; cell < board.size(); ++cell)
            if (!board.isWall(cell) && !board.isDead(cell))
                floor.push_back(cell);
        AssignmentBound warm(board);
        std::mt19937 random(7);
        std::vector<std::uint16_t> boxes = board.startBoxes();
        std::sort(boxes.begin(), boxes.end());
        for (int round = 0; round < 300; ++round) {
            // Move one to three boxes to free floor cells, as between positions of a search.
            const int moves = 1 + round % 3;
            for (int m = 0; m < moves; ++m) {
                const int cell = floor[random() % floor.size()];
                if (std::find(boxes.begin(), boxes.end(), cell) == boxes.end())
                    boxes[random() % boxes.size()] = static_cast<std::uint16_t>(cell);
            }
            std::sort(boxes.begin(), boxes.end());
            AssignmentBound fresh(board);
            const std::int64_t expected = fresh.solve(boxes.data());
            ASSERT_EQ(warm.solve(boxes.data()), expected) << text << " round " << round;
            // A child: one box moved to a neighbouring free cell.
            const int row = static_cast<int>(random() % boxes.size());
            for (int d = 0; d < 4; ++d) {
                const int to = boxes[static_cast<std::size_t>(row)] + board.offset(d);
                if (board.isWall(to) || board.isDead(to) ||
                    std::find(boxes.begin(), boxes.end(), to) != boxes.end())
                    continue;
                std::vector<std::uint16_t> child = boxes;
                child[static_cast<std::size_t>(row)] = static_cast<std::uint16_t>(to);
                std::sort(child.begin(), child.end());
                AssignmentBound childFresh(board);
                EXPECT_EQ(warm.solveMoved(row, to), childFresh.solve(child.data()))
                    << text << " round " << round;
            }
        }
    }
}

} // namespace
} // namespace tek
