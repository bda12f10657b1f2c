// Tests of the man's walks: distances, flags and the direction preferences of rebuilt walks.
#include "core/paths/path_planning.h"
#include "tests/core/path_helpers.h"

#include <gtest/gtest.h>

namespace tek {
namespace {

using pathtest::playLevel;

constexpr const char* kOpenRoom = "########\n"
                                  "#@     #\n"
                                  "#      #\n"
                                  "#   #  #\n"
                                  "#      #\n"
                                  "########\n";

struct WalkCase {
    const char* name;
    int fromColumn, fromRow, toColumn, toRow;
    int steps;
    const char* walk;
};

class ManPathPreferences : public ::testing::TestWithParam<WalkCase> {};

// Expected walks follow the rule by hand: going back from the target, keep the previous
// direction, else take the left, right, upper, lower neighbour one step nearer.
TEST_P(ManPathPreferences, RebuildsTheWalkTheRulePrefers) {
    const WalkCase& c = GetParam();
    pathtest::PlayLevel play = playLevel(kOpenRoom);
    std::string moves = "junk";
    EXPECT_EQ(play.level().manPath(play.at(c.fromColumn, c.fromRow), play.at(c.toColumn, c.toRow),
                                   moves, 0),
              c.steps);
    EXPECT_EQ(moves, c.walk);
    EXPECT_EQ(
        play.level().manDistance(play.at(c.fromColumn, c.fromRow), play.at(c.toColumn, c.toRow), 0),
        c.steps);
}

INSTANTIATE_TEST_SUITE_P(
    Walks, ManPathPreferences,
    ::testing::Values(WalkCase{"OwnCell", 1, 1, 1, 1, 0, ""},
                      WalkCase{"Neighbour", 1, 1, 2, 1, 1, "r"},
                      // Arrival from the left first, then the straight line back.
                      WalkCase{"ArrivesFromTheLeft", 1, 1, 4, 2, 4, "drrr"},
                      // The wall left of the target forces an arrival from above; keeping that
                      // direction beats a left neighbour that is just as near.
                      WalkCase{"KeepsTheDirection", 1, 1, 5, 3, 6, "rrrrdd"},
                      // No left neighbour nearer: the arrival from the right comes next.
                      WalkCase{"ArrivesFromTheRight", 6, 1, 4, 2, 3, "dll"},
                      // Only the upper neighbour is nearer: arrival from above.
                      WalkCase{"ArrivesFromAbove", 1, 1, 1, 4, 3, "ddd"},
                      // Only the lower neighbour is nearer: arrival from below.
                      WalkCase{"ArrivesFromBelow", 1, 4, 1, 2, 2, "uu"},
                      WalkCase{"AroundAWall", 4, 4, 4, 2, 4, "luur"}),
    [](const ::testing::TestParamInfo<WalkCase>& info) { return info.param.name; });

TEST(ManDistance, FailsForWallsBoxesAndClosedAreas) {
    pathtest::PlayLevel play = playLevel("#######\n"
                                         "#@ $  #\n"
                                         "#######\n"
                                         "#  #  #\n"
                                         "#######\n");
    SokobanLevel& level = play.level();
    const int man = play.at(1, 1);
    EXPECT_EQ(level.manDistance(man, play.at(3, 1), 0), -1) << "box cell";
    EXPECT_EQ(level.manDistance(man, play.at(4, 1), 0), -1) << "behind the box";
    EXPECT_EQ(level.manDistance(man, play.at(1, 3), 0), -1) << "closed area";
    EXPECT_EQ(level.manDistance(man, play.at(-1, 0), 0), -1) << "border ring";
    EXPECT_EQ(level.manDistance(man, 1 << 20, 0), -1) << "out of range";
    // The any-target flag lets the walk end on the box: one step beyond its neighbour.
    EXPECT_EQ(level.manDistance(man, play.at(3, 1), kWalkAnyTarget), 2);
    std::string moves;
    EXPECT_EQ(level.manPath(man, play.at(3, 1), moves, kWalkAnyTarget), 2);
    EXPECT_EQ(moves, "rr");
    // Exploring the whole area: the largest distance value (1 step -> value 2).
    EXPECT_EQ(level.manDistance(man, -1, 0), 2);
}

TEST(ManDistance, PreparedBoardIsUsedInsteadOfTheLiveCells) {
    pathtest::PlayLevel play = playLevel(kOpenRoom);
    SokobanLevel& level = play.level();
    const int from = play.at(1, 1);
    const int to = play.at(3, 1);
    ASSERT_EQ(level.manDistance(from, to, 0), 2);
    std::vector<Cell>& board = level.searchState().board();
    board = level.cells();
    board[static_cast<std::size_t>(play.at(2, 1))] = kWall;
    EXPECT_EQ(level.manDistance(from, to, kWalkPreparedBoard), 4);
    EXPECT_EQ(level.manDistance(from, to, 0), 2) << "the live cells are unchanged";
    board.resize(3);
    EXPECT_EQ(level.manDistance(from, to, kWalkPreparedBoard), -1) << "a board of a wrong size";
}

TEST(MarkReached, MarksTheConnectedWalkableCellsOnly) {
    pathtest::PlayLevel play = playLevel("######\n"
                                         "#@ $ #\n"
                                         "######\n");
    const SokobanLevel& level = play.level();
    std::vector<Cell> board = level.cells();
    const int size = static_cast<int>(board.size());
    level.markReached(board, level.width(), size, play.at(1, 1));
    EXPECT_EQ(board[play.at(1, 1)], kReachedMark);
    EXPECT_EQ(board[play.at(2, 1)], kReachedMark);
    EXPECT_EQ(board[play.at(3, 1)], level.cells()[play.at(3, 1)]) << "the box stays";
    EXPECT_EQ(board[play.at(4, 1)], 0) << "beyond the box";
    std::vector<Cell> untouched = level.cells();
    level.markReached(untouched, level.width(), size, play.at(3, 1));
    EXPECT_EQ(untouched, level.cells()) << "a start that is not walkable marks nothing";
}

TEST(WalkSearch, DiagonalNeighbourAnswersTwoOnlyWithAFreeCellBetween) {
    pathtest::PlayLevel play = playLevel("#####\n"
                                         "#@# #\n"
                                         "##  #\n"
                                         "#   #\n"
                                         "#####\n");
    const SokobanLevel& level = play.level();
    SearchState state;
    state.prepare(static_cast<int>(level.cells().size()));
    WalkSearch walk(state, SearchBoard{level.cells().data(), level.width(),
                                       static_cast<int>(level.cells().size())});
    EXPECT_EQ(walk.innerWalk(play.at(2, 2), play.at(3, 1)), 2);
    EXPECT_EQ(walk.innerWalk(play.at(1, 1), play.at(2, 2)), -1) << "both cells between closed";
    EXPECT_EQ(walk.innerWalk(play.at(1, 3), play.at(2, 2)), 2);
}

} // namespace
} // namespace tek
