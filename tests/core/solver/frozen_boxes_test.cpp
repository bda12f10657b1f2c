// Boxes frozen on targets: which positions they make dead by shutting the other boxes out of the
// empty targets, and which stay open.
#include "core/path_helpers.h"
#include "core/solver/frozen_boxes.h"
#include "core/solver/level_solve.h"
#include "core/solver/solver_board.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace tek {
namespace {

using pathtest::PlayLevel;
using pathtest::playLevel;

struct FrozenCase {
    const char* why;
    const char* board;
    bool dead;
    std::vector<std::pair<int, int>> frozen; // column, line of the frozen boxes
};

TEST(FrozenBoxes, BoxesFrozenOnTargetsShutTheOthersOut) {
    const FrozenCase cases[] = {
        {"a pair packed in the corridor holds each other and shuts off the last target",
         "##########\n#@ $ **. #\n##########",
         true,
         {{5, 1}, {6, 1}}},
        {"a lone box on a target in the corridor can still be pushed on",
         "##########\n#@ $ * . #\n##########",
         false,
         {}},
        {"a box frozen in a corner out of everyone's way",
         "#######\n#*    #\n#  $ .#\n#@    #\n#######",
         false,
         {{1, 1}}},
        {"the frozen pair closes the doorway of the goal room",
         "#########\n#.  ## ##\n#.  **  #\n#   ##$ #\n#####   #\n#    @  #\n#########",
         true,
         {{4, 2}, {5, 2}}},
        {"the frozen doorway pair shuts an empty pocket target off while the boxes outside can "
         "still reach the target outside",
         "##########\n#.  ## ###\n#   **   #\n#   ##$  #\n#####  $.#\n#    @   #\n##########",
         true,
         {{4, 2}, {5, 2}}},
        {"the same pocket with a box of its own inside",
         "##########\n#.  ## ###\n# $ **   #\n#   ##   #\n#####  $.#\n#    @   #\n##########",
         false,
         {{4, 2}, {5, 2}}},
        {"a pocket target shut off is no deadlock when there are more targets than boxes",
         "##########\n#.  ## ###\n#   **   #\n#   ##   #\n#####  $.#\n#    @   #\n##########",
         false,
         {{4, 2}, {5, 2}}},
        {"the same room with the doorway pair still movable",
         "#########\n#.  ## ##\n#.  $*  #\n#   ##$ #\n#####   #\n#    @  #\n#########",
         false,
         {}},
    };
    for (const FrozenCase& c : cases) {
        PlayLevel play = playLevel(c.board);
        SolverBoard board;
        ASSERT_TRUE(board.build(solverInputOf(*play.copy))) << c.why;
        std::vector<std::uint16_t> boxes = board.startBoxes();
        std::sort(boxes.begin(), boxes.end());
        FrozenBoxes frozen(board);
        EXPECT_EQ(frozen.isDead(boxes.data(), board.boxCount()), c.dead) << c.why;
        const std::uint8_t* dead = frozen.deadMap(boxes.data(), board.boxCount());
        EXPECT_EQ(dead != nullptr, !c.frozen.empty()) << c.why;
        int frozenCount = 0;
        for (const std::uint16_t box : boxes)
            frozenCount += frozen.isFrozen(box) ? 1 : 0;
        EXPECT_EQ(frozenCount, static_cast<int>(c.frozen.size())) << c.why;
        for (const auto& [x, y] : c.frozen)
            EXPECT_TRUE(frozen.isFrozen(play.at(x, y))) << c.why << " at " << x << "," << y;
    }
}

} // namespace
} // namespace tek
