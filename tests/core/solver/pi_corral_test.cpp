// The PI-corral finder on small boards: which fenced-off areas let the search push only their
// fence boxes, and which do not.
#include "core/path_helpers.h"
#include "core/solver/level_solve.h"
#include "core/solver/pi_corral.h"
#include "core/solver/solver_board.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace tek {
namespace {

using pathtest::PlayLevel;
using pathtest::playLevel;

// One board for the PI-corral finder: the level text, whether find should report a corral for the
// start position, and the expected fence boxes.
struct CorralCase {
    const char* why;
    const char* board;
    bool found;
    // Counted from the board's top-left corner with the outer wall included, as play.at takes
    // them.
    std::vector<std::pair<int, int>> fence; // column, line of the fence boxes when found
};

// Each case marks the level's boxes, floods the man's area, runs find and, when a corral is found,
// compares its fence with the expected boxes by count and by cell.
TEST(PiCorral, PushesOnlyTheFenceOfAnAreaThatHoldsWork) {
    const CorralCase cases[] = {
        {"both fence boxes can only go into the corner",
         "#######\n#@  $.#\n#   #$#\n#  .  #\n#######",
         true,
         {{4, 1}, {5, 2}}},
        {"the box over the gap can be pushed sideways, away from the room below",
         "#######\n#@    #\n#  $  #\n### ###\n#  .  #\n#######",
         false,
         {}},
        {"a box stands where the man must push from",
         "#######\n#@  $.#\n#   #$#\n#  .$.#\n#######",
         false,
         {}},
        {"the fence boxes are home and the corner holds no target",
         "#######\n#@  * #\n#   #*#\n#   $.#\n#######",
         false,
         {}},
        {"a pair of boxes blocks each other's sideways pushes",
         "########\n#@     #\n#      #\n###$$###\n#.    .#\n########",
         true,
         {{3, 3}, {4, 3}}},
        {"a box ahead of the man fences off the end of the corridor",
         "#######\n#@ $ .#\n#######",
         true,
         {{3, 1}}},
        {"the man walks round every box", "#######\n#@    #\n#  $ .#\n#     #\n#######", false, {}},
    };
    for (const CorralCase& c : cases) {
        PlayLevel play = playLevel(c.board);
        SolverBoard board;
        ASSERT_TRUE(board.build(solverInputOf(*play.copy))) << c.why;
        const std::size_t size = static_cast<std::size_t>(board.size());
        std::vector<std::uint8_t> occupied(size, 0);
        for (std::size_t cell = 0; cell < size; ++cell)
            occupied[cell] = (play.copy->cells()[cell] & kBoxBit) != 0 ? 1 : 0;
        // The man's area.
        std::vector<std::uint32_t> reach(size, 0);
        std::vector<int> queue{board.startMan()};
        reach[static_cast<std::size_t>(board.startMan())] = 7;
        for (std::size_t head = 0; head < queue.size(); ++head)
            for (int d = 0; d < 4; ++d) {
                const int next = queue[head] + board.offset(d);
                const std::size_t n = static_cast<std::size_t>(next);
                if (board.isWall(next) || occupied[n] != 0 || reach[n] == 7)
                    continue;
                reach[n] = 7;
                queue.push_back(next);
            }
        PiCorral corral(board);
        // A case whose result disagrees stops the whole test, because the fence check would be
        // meaningless.
        ASSERT_EQ(corral.find(occupied, reach, 7), c.found) << c.why;
        int fenceCount = 0;
        for (std::size_t cell = 0; cell < size; ++cell)
            fenceCount += c.found && corral.isFence(static_cast<int>(cell)) ? 1 : 0;
        EXPECT_EQ(fenceCount, static_cast<int>(c.fence.size())) << c.why;
        for (const auto& [x, y] : c.fence)
            EXPECT_TRUE(corral.isFence(play.at(x, y))) << c.why << " at " << x << "," << y;
    }
}

} // namespace
} // namespace tek
