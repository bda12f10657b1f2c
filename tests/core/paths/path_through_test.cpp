// Tests of going through boxes: the pass map, walks and drags that pass boxes, pushable marks.
#include "core/paths/path_planning.h"
#include "tests/core/path_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tek {
namespace {

using pathtest::playLevel;

// The box in the gap can be pushed right and brought back (the right room is big enough to
// walk round it), so the right room is reachable with one pass.
constexpr const char* kPassable = "#########\n"
                                  "#  #    #\n"
                                  "#@ $    #\n"
                                  "#  #    #\n"
                                  "#########\n";
// The same gap, but a box pushed into the narrow right room can never come back.
constexpr const char* kStuckPass = "#######\n"
                                   "#  #  #\n"
                                   "#@ $  #\n"
                                   "#  #  #\n"
                                   "#######\n";
// kPassable with a second box in the right room.
constexpr const char* kDrag = "##########\n"
                              "#  #     #\n"
                              "#@ $   $ #\n"
                              "#  #     #\n"
                              "##########\n";

TEST(GoThroughMap, PassOpensTheAreaBehindABox) {
    pathtest::PlayLevel play = playLevel(kPassable);
    SokobanLevel& level = play.level();
    const std::vector<int> direct = level.manReachMap(level.manCell(), false, false);
    ASSERT_EQ(direct.size(), level.cells().size());
    EXPECT_EQ(direct[play.at(2, 2)], 2);
    EXPECT_EQ(direct[play.at(6, 2)], 0);

    const std::vector<int> map = level.manReachMap(level.manCell(), true, true);
    ASSERT_EQ(map.size(), level.cells().size());
    EXPECT_EQ(map[play.at(2, 2)], 2) << "direct cells keep their distance";
    for (int x = 4; x <= 7; ++x) {
        for (int y = 1; y <= 3; ++y) {
            EXPECT_EQ(map[play.at(x, y)], passCode(1, 1)) << x << "," << y;
        }
    }
    EXPECT_EQ(passCount(map[play.at(3, 2)]), 1);
    EXPECT_EQ(map[play.at(3, 2)] & 0xF, kDirectionBits[kRight]) << "the box was passed rightwards";
    // Without direction marking the passed box has no code.
    EXPECT_EQ(level.manReachMap(level.manCell(), true, false)[play.at(3, 2)], 0);
}

TEST(GoThroughMap, PassThatWouldLeaveTheBoxStuckIsNeverUsed) {
    pathtest::PlayLevel play = playLevel(kStuckPass);
    SokobanLevel& level = play.level();
    const std::vector<int> map = level.manReachMap(level.manCell(), true, true);
    ASSERT_EQ(map.size(), level.cells().size());
    for (int x = 3; x <= 5; ++x) {
        for (int y = 1; y <= 3; ++y) {
            EXPECT_EQ(map[play.at(x, y)], 0) << x << "," << y;
        }
    }
    std::string moves = "x";
    EXPECT_EQ(level.manPath(level.manCell(), play.at(5, 2), moves, kWalkThroughBoxes), -1);
    EXPECT_TRUE(moves.empty());
}

TEST(GoThroughMap, ManWhoCannotMoveHasNoMap) {
    pathtest::PlayLevel play = playLevel("#####\n"
                                         "#@# #\n"
                                         "### #\n"
                                         "#   #\n"
                                         "#####\n");
    EXPECT_TRUE(play.level().manReachMap(play.level().manCell(), true, true).empty());
}

TEST(ManPath, WalksThroughABoxAndBringsItBack) {
    pathtest::PlayLevel play = playLevel(kPassable);
    SokobanLevel& level = play.level();
    std::string moves;
    const int target = play.at(6, 2);
    EXPECT_EQ(level.manPath(level.manCell(), target, moves, 0), -1) << "no direct walk";
    // Walk to the box, pass it right, bring it back (push right, walk round, push left twice),
    // walk on to the target.
    EXPECT_EQ(level.manPath(level.manCell(), target, moves, kWalkThroughBoxes), 11);
    EXPECT_EQ(moves, "rRRurrdLLrr");
    std::vector<Cell> board = level.cells();
    int man = level.manCell();
    ASSERT_TRUE(pathtest::playMoves(board, level.width(), man, moves));
    EXPECT_EQ(man, target);
    EXPECT_EQ(board, level.cells()) << "the passed box is back in its place";
}

TEST(BoxPath, DragThroughABoxOnlyWithGoThrough) {
    pathtest::PlayLevel play = playLevel(kDrag);
    SokobanLevel& level = play.level();
    const int box = play.at(7, 2);
    const int target = play.at(8, 2);
    std::string moves;
    int manEnd = 0;
    EXPECT_EQ(level.boxPath(box, target, moves, false, manEnd, nullptr), -1);
    EXPECT_TRUE(moves.empty());
    EXPECT_EQ(manEnd, level.manCell());

    ASSERT_EQ(level.boxPath(box, target, moves, true, manEnd, nullptr), 1);
    std::reverse(moves.begin(), moves.end());
    EXPECT_EQ(moves, "rRRurrdLLrrR") << "the pass and its return come before the drag's push";
    EXPECT_EQ(manEnd, play.at(7, 2));
    std::vector<Cell> board = level.cells();
    int man = level.manCell();
    ASSERT_TRUE(pathtest::playMoves(board, level.width(), man, moves));
    EXPECT_NE(board[target] & kBoxBit, 0);
    EXPECT_NE(board[play.at(3, 2)] & kBoxBit, 0);
    // The weighted search takes the same seeds through the pass.
    const PushWeights weights{0, 100, 0, false};
    EXPECT_EQ(level.boxPath(box, target, moves, true, manEnd, &weights), 1);
}

TEST(PushableMarks, MarksPassableStuckAndThroughOnlyBoxes) {
    pathtest::PlayLevel play = playLevel(kDrag);
    SokobanLevel& level = play.level();
    const int gapBox = play.at(3, 2);
    const int roomBox = play.at(7, 2);
    const std::vector<Cell>& cells = level.cells();

    const std::vector<Cell> plain = level.pushableMarks(level.manCell(), false);
    ASSERT_EQ(plain.size(), cells.size());
    EXPECT_EQ(plain[gapBox], cells[gapBox]) << "pushable directly: no mark";
    EXPECT_EQ(plain[roomBox], cells[roomBox] | kMarkStuck);

    const std::vector<Cell> through = level.pushableMarks(level.manCell(), true);
    EXPECT_EQ(through[gapBox], cells[gapBox] | kMarkPassable);
    EXPECT_EQ(through[roomBox], cells[roomBox] | kMarkThroughOnly);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if ((cells[i] & kBoxBit) == 0) {
            EXPECT_EQ(through[i], cells[i]) << "cell " << i;
        }
    }
}

} // namespace
} // namespace tek
