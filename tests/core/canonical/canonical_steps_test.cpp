// Tests of the canonical simplification steps on small hand-made boards.
#include "core/canonical/canonical_steps.h"
#include "core/canonical_helpers.h"

#include <gtest/gtest.h>

namespace tek {
namespace {

using test::innerText;
using test::levelFromText;

struct BoardCase {
    const char* name;
    const char* board;
    // Expected text has a trailing newline, and frozen boxes show as 'F'.
    const char* expected; // inner cells after the step
};

// ---- freezeStuckBoxes ----

class FreezeStuckBoxes : public ::testing::TestWithParam<BoardCase> {};

TEST_P(FreezeStuckBoxes, FreezesExactlyTheBoxesThatCanNeverMove) {
    const BoardCase& c = GetParam();
    auto level = levelFromText(c.board);
    std::vector<Cell> cells = level->cells();
    // The step works on a copy of the cells and returns whether it changed any.
    const bool changed = freezeStuckBoxes(cells, level->width(), level->height());
    EXPECT_EQ(innerText(cells, level->width(), level->height()), c.expected);
    // `changed` must be true exactly when the expected text differs from the input plus a newline,
    // so an unchanged case must repeat its board exactly.
    EXPECT_EQ(changed, std::string(c.board) + "\n" != c.expected);
}

// A box against a wall on one axis only stays live. Boxes side by side along a wall, a 2x2 block,
// or a box held by a frozen box above it are frozen. Boxes held only by a box that can still move
// are left as they are.
INSTANTIATE_TEST_SUITE_P(
    Cases, FreezeStuckBoxes,
    ::testing::Values(
        BoardCase{"CornerBox", "#####\n#$  #\n#  @#\n#####", "#####\n#F  #\n#  @#\n#####\n"},
        BoardCase{"CornerBoxOnTarget", "#####\n#*  #\n#  @#\n#####",
                  "#####\n#F  #\n#  @#\n#####\n"},
        BoardCase{"WallOnOneAxisOnly", "######\n#  $ #\n#   @#\n######",
                  "######\n#  $ #\n#   @#\n######\n"},
        BoardCase{"PairAlongWall", "######\n# $$ #\n#   @#\n######",
                  "######\n# FF #\n#   @#\n######\n"},
        BoardCase{"BlockInOpenRoom", "#######\n#     #\n# $$  #\n# $$  #\n#    @#\n#######",
                  "#######\n#     #\n# FF  #\n# FF  #\n#    @#\n#######\n"},
        BoardCase{"BoxBelowFrozenBox", "######\n#$   #\n#$   #\n#   @#\n######",
                  "######\n#F   #\n#F   #\n#   @#\n######\n"},
        BoardCase{"HeldOnlyByMovableBox", "#######\n#  #  #\n# $$  #\n#    @#\n#######",
                  "#######\n#  #  #\n# $$  #\n#    @#\n#######\n"},
        BoardCase{"ReleaseSpreadsThroughCandidates",
                  "#######\n#  #  #\n#  $$ #\n#   $ #\n#    @#\n#######",
                  "#######\n#  #  #\n#  $$ #\n#   $ #\n#    @#\n#######\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- fillDeadEnds ----

struct DeadEndCase {
    const char* name;
    const char* board;
    // True lets the step walk the man out of a corridor and record the moves in `forced`.
    bool manMayMove;
    const char* expected;
    // The lowercase walk letters recorded while the man leaves his corridor.
    const char* forced;
};

class FillDeadEnds : public ::testing::TestWithParam<DeadEndCase> {};

TEST_P(FillDeadEnds, FillsCorridorsAndWalksTheManOut) {
    const DeadEndCase& c = GetParam();
    auto level = levelFromText(c.board);
    std::vector<Cell> cells = level->cells();
    // `man` starts at -1 and must be set to the cell where the man ends.
    int man = -1;
    std::string forced;
    const bool filled =
        fillDeadEnds(cells, level->width(), level->height(), man, c.manMayMove, forced);
    EXPECT_EQ(innerText(cells, level->width(), level->height()), c.expected);
    EXPECT_EQ(forced, c.forced);
    EXPECT_EQ(filled, std::string(c.board) + "\n" != c.expected);
    ASSERT_GE(man, 0);
    // After the walk, the man bit is back on his final cell.
    EXPECT_NE(cells[man] & kManBit, 0) << "the man bit is set again where he ends";
}

// 'E' marks filled cells. A target stops the fill, and a man who may not move keeps the cells
// before him open. The box case records "l" even though his step pushes the box from column 3 to
// column 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, FillDeadEnds,
    ::testing::Values(
        // Filling spreads back to the left: needs further passes.
        DeadEndCase{"CorridorToTheRight", "#######\n#@    #\n#  ####\n#######", false,
                    "#######\n#@ EEE#\n#  ####\n#######\n", ""},
        DeadEndCase{"TargetStopsTheFill", "#######\n#@  . #\n#  ####\n#######", false,
                    "#######\n#@  .E#\n#  ####\n#######\n", ""},
        // Filling spreads upwards: needs further passes.
        DeadEndCase{"CorridorDownwards", "#####\n#@  #\n## ##\n## ##\n#####", false,
                    "#####\n#@EE#\n##E##\n##E##\n#####\n", ""},
        DeadEndCase{"ManInCorridorStaysWhenHeMayNotMove",
                    "#########\n#   #####\n#   @   #\n#   #####\n#########", false,
                    "#########\n#   #####\n#   @EEE#\n#   #####\n#########\n", ""},
        DeadEndCase{"ManInCorridorIsWalkedOut",
                    "#########\n#   #####\n#   @   #\n#   #####\n#########", true,
                    "#########\n#   #####\n#  @EEEE#\n#   #####\n#########\n", "l"},
        DeadEndCase{"ManPushesABoxOnHisWayOut",
                    "#########\n#   #####\n#  $@   #\n#   #####\n#########", true,
                    "#########\n#   #####\n# $@EEEE#\n#   #####\n#########\n", "l"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FillDeadEndsMen, DoesNothingWithoutExactlyOneMan) {
    // Two men, or none, give false and leave every cell as it was.
    for (const char* board : {"#####\n#@ @#\n## ##\n#####", "#####\n#   #\n## ##\n#####"}) {
        auto level = levelFromText(board);
        std::vector<Cell> cells = level->cells();
        int man = -1;
        std::string forced;
        EXPECT_FALSE(fillDeadEnds(cells, level->width(), level->height(), man, true, forced));
        EXPECT_EQ(cells, level->cells()) << board;
    }
}

// Two passes as normalize runs them: the man's corridor stays open first, then he is walked out
// and the corridor closes behind him, cell by cell.
TEST(FillDeadEndsMen, SecondPassWalksTheManOutOfALongCorridor) {
    auto level = levelFromText("#######\n#  ####\n#  ## #\n##    #\n#######\n");
    // corridor: (3,2)..(3,5) then up to (2,5); the man stands at its far end
    std::vector<Cell> cells = level->cells();
    const int w = level->width();
    // One is added to the row and the column because the cell vector has one more row and column
    // on each side than the text; innerText strips them again.
    cells[(2 + 1) * w + 5 + 1] = kManBit;
    int man = -1;
    std::string forced;
    // With the man at the dead end and not allowed to move, nothing is filled and nothing is
    // recorded.
    EXPECT_FALSE(fillDeadEnds(cells, w, level->height(), man, false, forced));
    EXPECT_TRUE(forced.empty());
    EXPECT_TRUE(fillDeadEnds(cells, w, level->height(), man, true, forced));
    // Trace: from (2,5) he goes down to (3,5), left three times to (3,2), and up into the room at
    // (2,2). The corridor cells behind him become 'E'.
    EXPECT_EQ(forced, "dlllu");
    EXPECT_EQ(innerText(cells, w, level->height()),
              "#######\n#  ####\n# @##E#\n##EEEE#\n#######\n");
}

// ---- sealUnreachable ----

TEST(SealUnreachable, SealsOutsideFloorAndClosedRoomsButNotCellsBehindBoxes) {
    // The leading spaces outside the walls and the whole closed lower room, with its box and
    // target, turn to 'S'. The floor behind the upper boxes stays open, because boxes do not end
    // the man's region here.
    auto level = levelFromText("  #####\n  #@$ #\n  # $.#\n  #####\n#####\n#$ .#\n#####");
    std::vector<Cell> cells = level->cells();
    sealUnreachable(cells, level->width(), level->height());
    EXPECT_EQ(innerText(cells, level->width(), level->height()), "SS#####\n"
                                                                 "SS#@$ #\n"
                                                                 "SS# $.#\n"
                                                                 "SS#####\n"
                                                                 "#####SS\n"
                                                                 "#SSS#SS\n"
                                                                 "#####SS\n");
}

TEST(SealUnreachable, BoardWithoutManIsSealedCompletely) {
    // Without a man nothing counts as reached, so every inner floor, box and target cell is
    // sealed.
    auto level = levelFromText("#####\n# $.#\n#####");
    std::vector<Cell> cells = level->cells();
    sealUnreachable(cells, level->width(), level->height());
    EXPECT_EQ(innerText(cells, level->width(), level->height()), "#####\n#SSS#\n#####\n");
}

// ---- cropping and men ----

TEST(CropAndMen, CropKeepsTheBoundingBoxOfOpenCellsAndTurnsWallLikeCellsInto16) {
    auto level = levelFromText("########\n########\n### @F #\n###  ###\n########");
    std::vector<Cell> cells = level->cells();
    const int w = level->width();
    // Row 3 and column 6 are the text's (2,5) shifted by the one-cell offset.
    cells[3 * w + 6] = kFrozenBox; // the 'F' above is not a board character
    // The rectangle is in cell coordinates: text columns 3..6 and rows 2..3 become left 4 and top
    // 3, with width 4 and height 2. The frozen box lies inside and comes out as wall in the
    // cropped grid.
    const CropRect rect = findCrop(cells, w, level->height());
    EXPECT_EQ(rect.left, 4);
    EXPECT_EQ(rect.top, 3);
    EXPECT_EQ(rect.width, 4);
    EXPECT_EQ(rect.height, 2);
    std::vector<Cell> cropped = cropBoard(cells, w, rect);
    EXPECT_EQ(test::gridText(cropped, rect.width, rect.height), " @# \n  ##\n");
    // takeMen returns the man's index in the cropped grid and clears him from it.
    EXPECT_EQ(takeMen(cropped), std::vector<int>{1});
    EXPECT_EQ(test::gridText(cropped, rect.width, rect.height), "  # \n  ##\n");
}

TEST(CropAndMen, AllWallBoardCropsToTheInnerArea) {
    // An all-wall board has no open cell, so the crop falls back to the full text area, one cell
    // in from the vector's edge.
    auto level = levelFromText("####\n####\n####");
    const CropRect rect = findCrop(level->cells(), level->width(), level->height());
    EXPECT_EQ(rect.left, 1);
    EXPECT_EQ(rect.top, 1);
    EXPECT_EQ(rect.width, 4);
    EXPECT_EQ(rect.height, 3);
}

} // namespace
} // namespace tek
