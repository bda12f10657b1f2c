// Tests of the level model: building cells, copies, origin() and play copies.
#include "core/level/level.h"
#include "core/paths/flood_fill.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tek {
namespace {

using Lines = std::vector<std::string>;

std::unique_ptr<SokobanLevel> parsed(const Lines& lines) {
    auto level = std::make_unique<SokobanLevel>();
    level->parseBoard(lines);
    return level;
}

Cell at(const Level& level, int row, int column) {
    return level.cells()[static_cast<std::size_t>(row * level.width() + column)];
}

TEST(LevelParseBoard, BuildsBorderRingAndConvertsEveryBoardCharacter) {
    SokobanLevel level;
    ASSERT_TRUE(level.parseBoard({"#HWw$b*B.o@-=_^", "#amp+MPx"}));
    EXPECT_EQ(level.width(), 17);
    EXPECT_EQ(level.height(), 4);
    for (int column = 0; column < level.width(); ++column) {
        EXPECT_EQ(at(level, 0, column), kBorder);
        EXPECT_EQ(at(level, 3, column), kBorder);
    }
    for (int row = 0; row < level.height(); ++row) {
        EXPECT_EQ(at(level, row, 0), kBorder);
        EXPECT_EQ(at(level, row, 16), kBorder);
    }
    const std::vector<Cell> row1 = {16,   16,   16,   16, 0x20, 0x20, 0xA0, 0xA0,
                                    0x80, 0x80, 0x40, 0,  0,    0,    0};
    const std::vector<Cell> row2 = {16, 0x40, 0x40, 0x40, 0xC0, 0xC0, 0xC0, 0xC0};
    for (std::size_t i = 0; i < row1.size(); ++i) {
        EXPECT_EQ(at(level, 1, static_cast<int>(i) + 1), row1[i]) << "column " << i + 1;
    }
    for (std::size_t i = 0; i < row2.size(); ++i) {
        EXPECT_EQ(at(level, 2, static_cast<int>(i) + 1), row2[i]) << "column " << i + 1;
    }
    EXPECT_EQ(level.manCount(), 8);
    EXPECT_EQ(level.manCell(), 1 * 17 + 11); // first man in row-major order
    EXPECT_EQ(level.boxCount(), 4);
    EXPECT_EQ(level.targetCount(), 2 + 4 + 2); // "." "o", four men on target, "*" "B"
}

TEST(LevelParseBoard, LeadIsSmallestIndentAndCaretWidensToTheLeft) {
    // "-=_ " are skipped at the start of a line; "^" is not, so it sets the lead to 0.
    const auto owned = parsed({"-=_ #####", "^   #@$.#", "    #####"});
    const SokobanLevel& level = *owned;
    EXPECT_EQ(level.width(), 9 + 2);
    EXPECT_EQ(at(level, 1, 1), kFloor); // skipped lead characters leave floor
    EXPECT_EQ(at(level, 1, 5), kWall);
    EXPECT_EQ(at(level, 2, 1), kFloor); // the "^" itself is floor
    EXPECT_EQ(at(level, 2, 6), kManBit);
    EXPECT_EQ(level.manCell(), 2 * 11 + 6);

    const auto ownedNoCaret = parsed({"  #####", "  #@$.#", "  #####"});
    const SokobanLevel& noCaret = *ownedNoCaret;
    EXPECT_EQ(noCaret.width(), 5 + 2); // common indentation is cut off
    EXPECT_EQ(at(noCaret, 2, 2), kManBit);
}

TEST(LevelParseBoard, UnknownCharactersStayFloorAndCountsFollowTheCells) {
    const auto level = parsed({"#######", "#@X$$.#", "#######"});
    EXPECT_EQ(at(*level, 2, 3), kFloor);
    EXPECT_EQ(level->boxCount(), 2);
    EXPECT_EQ(level->targetCount(), 1);
    EXPECT_EQ(level->remaining(), 1);
}

TEST(LevelParseBoard, FailsWithoutManOrWithoutBoard) {
    SokobanLevel noMan;
    EXPECT_FALSE(noMan.parseBoard({"#####", "#$. #", "#####"}));
    EXPECT_EQ(noMan.manCount(), 0);
    EXPECT_EQ(noMan.width(), 7); // the cells are still built

    SokobanLevel empty;
    EXPECT_FALSE(empty.parseBoard({}));
    EXPECT_TRUE(empty.cells().empty());
    SokobanLevel blank;
    EXPECT_FALSE(blank.parseBoard({"", "   "}));
    EXPECT_TRUE(blank.cells().empty());
}

TEST(LevelParseBoard, RefusesBoardsTooLargeToIndex) {
    SokobanLevel wide;
    EXPECT_FALSE(wide.parseBoard({"#@" + std::string(40000, '#')}));
    EXPECT_TRUE(wide.cells().empty());
    EXPECT_EQ(wide.manCount(), 0);

    SokobanLevel big; // 2000 columns are fine
    const std::string row(2000, '#');
    const std::string inner = "#@" + std::string(1996, ' ') + "$.#";
    ASSERT_TRUE(big.parseBoard({row, inner.substr(0, 2000), row}));
    EXPECT_EQ(big.width(), 2002);
    EXPECT_EQ(big.manCount(), 1);
}

TEST(LevelCopy, CopiesBoardAndTextDataButNotKeptOrReadData) {
    SokobanLevel original;
    ASSERT_TRUE(original.parseBoard({"#####", "#@$.#", "#####"}));
    original.setTypeCode(kSokobanTypeCode);
    original.setTitle("T");
    original.setAuthor("A");
    original.setMouseMode(0);
    original.setLines(3, 5);
    original.readSolutions().push_back("R");
    original.readSolutionLines().push_back(6);

    SokobanLevel copy(&original);
    EXPECT_EQ(copy.parent(), &original);
    EXPECT_EQ(copy.typeCode(), kSokobanTypeCode);
    EXPECT_EQ(copy.title(), "T");
    EXPECT_EQ(copy.author(), "A");
    EXPECT_EQ(copy.mouseMode(), 0);
    EXPECT_EQ(copy.firstLine(), 3);
    EXPECT_EQ(copy.lastLine(), 5);
    EXPECT_EQ(copy.cells(), original.cells());
    EXPECT_NE(copy.cells().data(), original.cells().data());
    EXPECT_EQ(copy.manCell(), original.manCell());
    EXPECT_EQ(copy.manCount(), 1);
    EXPECT_EQ(copy.remaining(), 1);
    EXPECT_TRUE(copy.readSolutions().empty());
    EXPECT_TRUE(copy.readSolutionLines().empty());

    SokobanLevel orphan(nullptr);
    EXPECT_EQ(orphan.mouseMode(), 1);
    EXPECT_EQ(orphan.typeCode(), 0);
    EXPECT_TRUE(orphan.cells().empty());
    EXPECT_EQ(SokobanLevel().mouseMode(), kMouseModeNotGiven);
}

TEST(LevelCopy, OriginOfACopyOfACopyIsTheCollectionLevel) {
    SokobanLevel original;
    ASSERT_TRUE(original.parseBoard({"#####", "#@$.#", "#####"}));
    EXPECT_EQ(original.origin(), &original);
    auto middle = original.makePlayCopy();
    auto last = middle->makePlayCopy();
    EXPECT_EQ(last->parent(), middle.get());
    EXPECT_EQ(last->origin(), &original);
    const Level& constLast = *last;
    EXPECT_EQ(constLast.origin(), &original);
}

// A board with floor at its edge: row 1 column 1 is floor connected to the border ring.
class PlayCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_level.parseBoard({" ####", "##  #", "#@$.#", "#####"}));
        m_copy = m_level.makePlayCopy();
    }
    std::uint8_t shape(int row, int column) const {
        return m_copy->wallShapes()[static_cast<std::size_t>(row * m_copy->width() + column)];
    }
    std::uint8_t corner(int which, int row, int column) const {
        return m_copy->corners()[static_cast<std::size_t>(which)]
                                [static_cast<std::size_t>(row * m_copy->width() + column)];
    }
    SokobanLevel m_level;
    std::unique_ptr<Level> m_copy;
};

TEST_F(PlayCopyTest, MarksOutsideAndKeepsEnclosedFloor) {
    EXPECT_EQ(at(*m_copy, 1, 1), kOutside);
    EXPECT_EQ(at(*m_copy, 2, 3), kFloor);
    EXPECT_EQ(at(*m_copy, 2, 4), kFloor);
    EXPECT_EQ(at(*m_level.makePlayCopy(), 0, 0), kBorder);
    EXPECT_EQ(at(m_level, 1, 1), kFloor); // the collection level is unchanged
}

TEST_F(PlayCopyTest, ClearsManBitAndKeepsManCell) {
    EXPECT_EQ(m_copy->manCell(), 3 * 7 + 2);
    EXPECT_EQ(at(*m_copy, 3, 2), kFloor);
    EXPECT_EQ(at(m_level, 3, 2), kManBit);
}

TEST_F(PlayCopyTest, WallShapesAndCornersCountOnlyPlainWalls) {
    EXPECT_EQ(shape(1, 2), 1 + 2 + 8); // down and right are walls; up is border, left outside
    EXPECT_EQ(shape(3, 5), 1 + 1 + 2); // up and down; the target left and border right don't count
    EXPECT_EQ(shape(1, 1), 0);         // outside
    EXPECT_EQ(shape(3, 3), 0);         // box
    EXPECT_EQ(corner(0, 1, 2), 0);     // top-left: border and outside only
    EXPECT_EQ(corner(1, 1, 2), 4);     // top-right: right is wall
    EXPECT_EQ(corner(2, 1, 2), 1 + 2); // bottom-left: diagonal (2,1) and down (2,2)
    EXPECT_EQ(corner(3, 1, 2), 2 + 4); // bottom-right: down and right, diagonal (2,3) is floor
    EXPECT_EQ(m_copy->wallShapes().size(), m_copy->cells().size());
}

struct CountCase {
    Lines board;
    int remaining;
    int boxes;
    int targets;
};

TEST(PlayCopy, CountsBoxesTargetsAndRemaining) {
    const std::vector<CountCase> cases = {
        {{"#####", "#@$.#", "#####"}, 1, 1, 1},
        {{"#####", "#+$ #", "#####"}, 1, 1, 1},    // man on target is an empty target
        {{"######", "#@$$.#", "######"}, 1, 2, 1}, // more boxes than targets
        {{"######", "#@$..#", "######"}, 1, 1, 2}, // fewer boxes than targets
        {{"#####", "#@*.#", "#####"}, 0, 1, 2},    // the only box is on a target: solved
        {{"######", "#@*$.#", "######"}, 1, 2, 2},
    };
    for (const CountCase& c : cases) {
        SokobanLevel level;
        ASSERT_TRUE(level.parseBoard(c.board));
        EXPECT_EQ(level.remaining(), c.remaining) << c.board[1];
        auto copy = level.makePlayCopy();
        EXPECT_EQ(copy->remaining(), c.remaining) << c.board[1];
        EXPECT_EQ(copy->isSolved(), c.remaining == 0) << c.board[1];
        EXPECT_EQ(copy->boxCount(), c.boxes) << c.board[1];
        EXPECT_EQ(copy->targetCount(), c.targets) << c.board[1];
    }
}

TEST(PlayCopy, ManInOpenFloorIsNotFilledButHisSurroundingIs) {
    SokobanLevel level;
    ASSERT_TRUE(level.parseBoard({"@ $."})); // no walls at all
    auto copy = level.makePlayCopy();
    EXPECT_EQ(at(*copy, 1, 1), kFloor); // the man cell, bit cleared, never outside
    EXPECT_EQ(at(*copy, 1, 2), kOutside);
    EXPECT_EQ(at(*copy, 1, 3), kBoxBit);
    EXPECT_EQ(at(*copy, 1, 4), kOutside); // a free target reached from the edge is outside too
    EXPECT_EQ(copy->targetCount(), 0);
}

TEST(PlayCopy, OfALevelWithoutCellsIsEmpty) {
    SokobanLevel level;
    auto copy = level.makePlayCopy();
    EXPECT_TRUE(copy->cells().empty());
    EXPECT_TRUE(copy->wallShapes().empty());
    EXPECT_EQ(copy->origin(), &level);
}

TEST(FloodFill, MarksFreeCellsAndStopsAtAnythingElse) {
    // 5 x 3 with border: floor, target, box, wall and a marked cell.
    std::vector<std::uint8_t> cells = {31, 31, 31,   31,   31, //
                                       31, 0,  0x80, 0x20, 31, //
                                       31, 31, 31,   31,   31};
    EXPECT_EQ(floodFillReached(cells, 5, 6), 1 + 1);
    EXPECT_EQ(cells[6], 1);
    EXPECT_EQ(cells[7], 1); // a target without anything on it is free
    EXPECT_EQ(cells[8], 0x20);
    EXPECT_EQ(floodFillReached(cells, 5, 6), 0); // already marked
    EXPECT_EQ(floodFillReached(cells, 5, -1), 0);
    EXPECT_EQ(floodFillReached(cells, 5, 99), 0);

    std::vector<std::uint8_t> open(9, 0); // no border ring: must not leave the array
    EXPECT_EQ(floodFillReached(open, 3, 4), 9);
}

} // namespace
} // namespace tek
