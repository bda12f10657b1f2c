// Tests of the box finders: which box goes to a clicked cell, and the backward pre-search values.
#include "core/paths/box_finder.h"
#include "core/paths/path_planning.h"
#include "tests/core/path_helpers.h"
#include "tests/shared_levels.h"

#include <gtest/gtest.h>

namespace tek {
namespace {

using pathtest::playLevel;

// Expected outcome for one board: `name` becomes the test's name suffix, and `bestX`, `bestY` are
// the column and row of the box the finder must choose for the clicked cell at 3,2.
struct FinderCase {
    const char* name;
    const char* board;
    int bestX, bestY;
};

class BoxesForTargetAll : public ::testing::TestWithParam<FinderCase> {};

// The box on a target needs 1 push, the other box 2 (or cannot move at all).
TEST_P(BoxesForTargetAll, PrefersABoxOffTarget) {
    // In both boards the box on the target sits at 2,2, so the clicked cell at 3,2 is one push to
    // its right. In the first board the other box at 5,2 needs two left pushes (5 to 4 to 3). In
    // the second board it is wedged in the top right corner and cannot move.
    const FinderCase& c = GetParam();
    pathtest::PlayLevel play = playLevel(c.board);
    SokobanLevel& level = play.level();
    const int cell = play.at(3, 2);
    // Both finders run on the same board, and each must give the same counts and the same best
    // box.
    for (bool all : {true, false}) { // fewer than 10 boxes: both are the same search
        // Starts at -2, a value neither finder returns, so the check below fails if `best` is left
        // unwritten.
        int best = -2;
        const std::vector<int> counts = all ? level.boxesForTargetAll(cell, best, false)
                                            : level.boxesForTarget(cell, best, false);
        // The result holds one count per cell, indexed like `cells()`.
        ASSERT_EQ(counts.size(), level.cells().size());
        EXPECT_EQ(best, play.at(c.bestX, c.bestY));
        // The clicked cell itself is marked with -1, not with a push count.
        EXPECT_EQ(counts[cell], -1);
        EXPECT_EQ(counts[play.at(2, 2)], 1);
        // Every cell without a box, except the clicked one, must hold 0. A cell that holds a box
        // but cannot reach the target is not checked here.
        for (std::size_t i = 0; i < counts.size(); ++i) {
            if (static_cast<int>(i) != cell && (level.cells()[i] & kBoxBit) == 0) {
                EXPECT_EQ(counts[i], 0) << "cell " << i;
            }
        }
    }
}

// The lambda names each instance after `FinderCase::name`, so a failure shows which board broke.
INSTANTIATE_TEST_SUITE_P(Finder, BoxesForTargetAll,
                         ::testing::Values(FinderCase{"OffTargetWinsOverFewerPushes",
                                                      "########\n"
                                                      "#@     #\n"
                                                      "# *  $ #\n"
                                                      "#      #\n"
                                                      "########\n",
                                                      5, 2},
                                           FinderCase{"OnTargetWhenNoOtherCan",
                                                      "########\n"
                                                      "#@    $#\n"
                                                      "# *    #\n"
                                                      "#      #\n"
                                                      "########\n",
                                                      2, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every box's count is its fewest pushes (brute force), and the best box follows the preferences.
TEST(BoxesForTargetAll, CountsAreTheFewestPushesOnRealLevels) {
    // Skips the whole test when the shared level files are absent.
    TEK_SKIP_WITHOUT_SHARED_LEVELS();
    LevelList list = pathtest::readLevelFile("microban_155.xsb");
    ASSERT_GE(list.levels.size(), 8u);
    int found = 0;
    // The first eight levels are used, so the level count must be at least eight.
    for (std::size_t i = 0; i < 8; ++i) {
        pathtest::PlayLevel play = pathtest::playLevelFromList(list, i);
        SokobanLevel& level = play.level();
        const std::vector<Cell>& cells = level.cells();
        for (int cell = 0; cell < static_cast<int>(cells.size()); ++cell) {
            // Only cells whose low seven bits are all clear are tried as clicked cells.
            if ((cells[cell] & 0x7F) != 0) {
                continue;
            }
            int best = -2;
            // The finder runs on the live level for every clicked cell. Each box is then checked
            // against an exhaustive push search.
            const std::vector<int> counts = level.boxesForTargetAll(cell, best, false);
            // -1 is what the finder reports when no box can reach the cell. The scan below
            // replaces it only for a box with a positive push count.
            int expectedBest = -1;
            for (int box = 0; box < static_cast<int>(cells.size()); ++box) {
                if ((cells[box] & kBoxBit) == 0) {
                    continue;
                }
                const int pushes =
                    pathtest::bruteForcePushes(cells, level.width(), level.manCell(), box, cell);
                // An empty result means no box can reach the cell, so every box must count 0. A
                // negative brute-force result (unreachable) is also clamped to 0.
                EXPECT_EQ(counts.empty() ? 0 : counts[box], std::max(pushes, 0))
                    << "level " << i + 1 << " box " << box << " cell " << cell;
                if (pushes > 0) {
                    const bool offTarget = !isTarget(cells[box]);
                    const bool bestOff = expectedBest >= 0 && !isTarget(cells[expectedBest]);
                    // Uses the finder's own count for the current best. This count was checked
                    // against the brute force when that box was visited.
                    const int bestPushes = expectedBest >= 0 ? counts[expectedBest] : 0;
                    // Boxes are searched from the highest cell: ties keep the one found first.
                    if (expectedBest < 0 || (offTarget && !bestOff) ||
                        (offTarget == bestOff && pushes <= bestPushes)) {
                        // Scanning upward with `<=` leaves the highest-index box among equal
                        // candidates. This matches the finder meeting that box first. For example,
                        // an off-target box with 3 pushes still beats an on-target box with 1
                        // push.
                        expectedBest = box;
                    }
                }
            }
            EXPECT_EQ(best, expectedBest) << "level " << i + 1 << " cell " << cell;
            // Counts the clicked cells for which some box was chosen.
            found += best >= 0 ? 1 : 0;
        }
    }
    // Guards against a run that passes only because no cell could be reached at all.
    EXPECT_GT(found, 20);
}

TEST(BoxesForTarget, NothingForAWallABoxOrACellNoBoxCanReach) {
    // The man is at 1,1 and the box at 3,1. The only floor left of the box is reachable by a left
    // push, which needs the man at 4,1, and the box keeps him from getting there.
    pathtest::PlayLevel play = playLevel("#######\n"
                                         "#@ $  #\n"
                                         "#######\n");
    SokobanLevel& level = play.level();
    // Set to 0 so that the -1 written by a failed search can be told apart.
    int best = 0;
    EXPECT_TRUE(level.boxesForTarget(play.at(3, 1), best, false).empty());
    EXPECT_EQ(best, -1);
    EXPECT_TRUE(level.boxesForTarget(play.at(0, 1), best, false).empty());
    EXPECT_TRUE(level.boxesForTarget(play.at(1, 1), best, false).empty()) << "no push leads left";
    // A cell index outside the board also gives an empty result.
    EXPECT_TRUE(level.boxesForTarget(-5, best, false).empty());
}

// Ten boxes: the backward pre-search. The box right of the clicked cell is pushed onto it from a
// cell the man reaches; the box below can only be pushed up from a closed pocket.
constexpr const char* kTenBoxes = "##############\n"
                                  "#@           #\n"
                                  "#            #\n"
                                  "#    $       #\n"
                                  "#  #$#       #\n"
                                  "#  # #       #\n"
                                  "#   #   $$$$ #\n"
                                  "#       $$$$ #\n"
                                  "##############\n";

// The clicked cell 4,3 is an empty cell with a box to its right at 5,3 and another below it at
// 4,4. The box below is walled in left and right, and the only cell from which to push it up, 4,5,
// is enclosed by walls and by that box.
TEST(BackwardSearch, ValuesOfBoxesBesideTheClickedCell) {
    pathtest::PlayLevel play = playLevel(kTenBoxes);
    SokobanLevel& level = play.level();
    const int cell = play.at(4, 3);
    const int right = play.at(5, 3);
    const int below = play.at(4, 4);
    // A fresh search state, separate from the level's own, is handed to the free function.
    SearchState state;
    const std::vector<int> values = backwardSearchValues(state, level.cells(), level.width(),
                                                         level.manCell(), cell, false, nullptr);
    ASSERT_EQ(values.size(), level.cells().size());
    EXPECT_EQ(values[cell], -1);
    // The parity of a value carries whether the backward search settled the box itself, as the two
    // messages state.
    EXPECT_EQ(values[right], 5) << "odd: settled by the backward search, 1 push";
    EXPECT_EQ(values[below], 4) << "even: the man cannot reach the pushing cell";

    int best = -2;
    // With ten boxes, `boxesForTarget` takes the backward pre-search path, so its counts are
    // compared with the raw values above.
    const std::vector<int> counts = level.boxesForTarget(cell, best, false);
    ASSERT_EQ(counts.size(), level.cells().size());
    EXPECT_EQ(counts[right], 1);
    // A box the backward search left unsettled must get the forward `pushSearch` result, clamped
    // at 0, whatever that result is.
    EXPECT_EQ(counts[below], std::max(0, level.pushSearch(below, cell, nullptr)));
    EXPECT_EQ(counts[cell], -1);
    // The box to the right, settled in one push, is the chosen one.
    EXPECT_EQ(best, right);
}

TEST(BackwardSearch, WalledInManLeavesOnlyEvenValuesForTheForwardSearch) {
    std::string board = kTenBoxes;
    // This closes the cell right of the man at 1,1.
    board.replace(board.find("#@ "), 3, "#@#"); // the man's right side closed
    // Row 1 now starts with `#@#`, so the first match is the start of row 2. Its second cell
    // becomes a wall, closing the man's last free side.
    board.replace(board.find("\n#  ") + 1, 3, "## ");
    pathtest::PlayLevel play = playLevel(board);
    SokobanLevel& level = play.level();
    const int cell = play.at(4, 3);
    // A man who cannot step anywhere gets an empty reach map.
    ASSERT_TRUE(level.manReachMap(level.manCell(), false, false).empty()) << board;
    SearchState state;
    const std::vector<int> values = backwardSearchValues(state, level.cells(), level.width(),
                                                         level.manCell(), cell, false, nullptr);
    ASSERT_EQ(values.size(), level.cells().size());
    int reached = 0;
    // Every positive value must be even, so no box is settled by the backward search. Any box the
    // search reaches is left for the forward push search.
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i] > 0) {
            EXPECT_EQ(values[i] % 2, 0) << "box " << i;
            ++reached;
        }
    }
    // The box beside the cell still gets a positive value, so the test does not pass on an
    // all-zero result.
    EXPECT_GT(values[play.at(5, 3)], 0) << "the box beside the cell is reached";
    EXPECT_GT(reached, 1);
    int best = 0;
    // The finder gives nothing and reports -1, because the forward search cannot push any box when
    // the man cannot move.
    EXPECT_TRUE(level.boxesForTarget(cell, best, false).empty()) << "the man cannot push";
    EXPECT_EQ(best, -1);
}

} // namespace
} // namespace tek
