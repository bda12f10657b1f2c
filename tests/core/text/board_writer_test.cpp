// Tests of the board writer: characters, flags, labels, level number and detail lines.
#include "core/streams/string_stream.h"
#include "core/text/board_writer.h"
#include "core/text/level_list_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tek {
namespace {

class BoardWriterTest : public ::testing::Test {
protected:
    // Every test starts from this 5 by 4 board; ASSERT_TRUE in SetUp stops the test before its
    // body when parsing fails.
    void SetUp() override { ASSERT_TRUE(m_level.parseBoard({"#####", "#@$.#", "#+*##", "#####"})); }
    // Returns only what writeLiveBoard puts into a fresh stream, so each call sees its own output;
    // level number 0 writes no level line.
    std::string written(int flags, int levelNumber = 0) {
        StringStream out;
        m_level.writeLiveBoard(out, flags, levelNumber);
        return out.text();
    }
    SokobanLevel m_level;
};

TEST_F(BoardWriterTest, InnerBoardWithDefaultCharacters) {
    // With no flags only the inner board is written, each row ended by CR LF.
    EXPECT_EQ(written(0), "#####\r\n#@$.#\r\n#+*##\r\n#####\r\n");
}

TEST_F(BoardWriterTest, WholeArrayPrintsTheBorderRingAsWalls) {
    // The stored array is two cells wider and taller than the parsed board, 7 by 6, and its border
    // ring prints as '#'.
    EXPECT_EQ(written(kWriteWholeArray), "#######\r\n#######\r\n##@$.##\r\n##+*###\r\n"
                                         "#######\r\n#######\r\n");
}

TEST_F(BoardWriterTest, WallFrameAndTagCharacters) {
    // The frame adds one '#' ring around the inner board; tag characters print inner walls as H,
    // the man as a and the man on target as x, while box and target keep $ and '.'.
    EXPECT_EQ(written(kWriteWallFrame | kWriteTagCharacters),
              "#######\r\n#HHHHH#\r\n#Ha$.H#\r\n#Hx*HH#\r\n#HHHHH#\r\n#######\r\n");
}

TEST_F(BoardWriterTest, LevelNumberBeforeOrAfter) {
    // The sign picks the place and the absolute value is printed: -7 gives Level 7, and with
    // kWriteNoBoard that line is all that is left.
    EXPECT_EQ(written(kWriteNoBoard, -7), "; Level 7\r\n");
    EXPECT_EQ(written(kWriteNoBoard, 12), "; Level 12\r\n");
    // Level number 0 writes no level line at all.
    EXPECT_EQ(written(kWriteNoBoard, 0), "");
    // A negative number puts the 11-character line '; Level 3' plus CR LF first, a positive one
    // puts it last.
    EXPECT_EQ(written(0, -3).substr(0, 11), "; Level 3\r\n");
    const std::string after = written(0, 3);
    EXPECT_EQ(after.substr(after.size() - 11), "; Level 3\r\n");
}

TEST_F(BoardWriterTest, DetailLines) {
    EXPECT_EQ(written(kWriteDetails | kWriteNoBoard), ""); // mouse not given, no texts
    m_level.setMouseMode(1);
    // Mode 1 writes no line either; only mode 0 shows up below, as Mouse: OFF.
    EXPECT_EQ(written(kWriteDetails | kWriteNoBoard), "");
    m_level.setMouseMode(0);
    m_level.setTitle("A title");
    m_level.setAuthor("Someone");
    // Detail lines come in the order title, author, mouse.
    EXPECT_EQ(written(kWriteDetails | kWriteNoBoard),
              "Title: A title\r\nAuthor: Someone\r\nMouse: OFF\r\n");
}

TEST_F(BoardWriterTest, NoBoardWithLineNumbersStillWritesTheLevelNumber) {
    m_level.setLines(12, 15);
    m_level.setTitle("T");
    // A blank line separates the title from the line numbers, and each number is right-aligned so
    // both lines are 17 characters long.
    EXPECT_EQ(written(kWriteNoBoard | kWriteLineNumbers | kWriteDetails, 4),
              "; Level 4\r\nTitle: T\r\n\r\nStart line:    12\r\nEnd line:      15\r\n");
}

TEST_F(BoardWriterTest, ExportLayoutReadsBackWithTheSameData) {
    m_level.setMouseMode(0);
    m_level.setTitle("Round: trip");
    m_level.setAuthor("Me");
    // The positive number 1 puts '; Level 1' after the board, as the export layout has it.
    const std::string text = written(kWriteDetails, 1);
    StringStream in(text);
    // Reading back must keep 'Round: trip' whole although the value holds a second colon.
    const LevelList list = readLevelList(in, false);
    ASSERT_EQ(list.levels.size(), 1u);
    const Level& back = *list.levels[0];
    // cells() compares the whole stored array, border ring included.
    EXPECT_EQ(back.cells(), m_level.cells());
    EXPECT_EQ(back.mouseMode(), 0);
    EXPECT_EQ(back.title(), "Round: trip");
    EXPECT_EQ(back.author(), "Me");
}

TEST(BoardWriter, EveryWallLikeValuePrintsAsWallAndMarksAsFloor) {
    std::vector<Cell> cells;
    // Values 16 to 31 all carry the 0x10 bit, and each must print as '#'.
    for (int value = 16; value <= 31; ++value) {
        cells.push_back(static_cast<Cell>(value));
    }
    cells.push_back(1);    // transient mark without wall bit: floor
    cells.push_back(0x81); // marked target: target
    cells.push_back(0x60); // box and man bits: box wins
    SokobanLevel level;
    StringStream out;
    // Width is the cell count and height 1, so the 19 values form one row; kWriteWholeArray prints
    // every cell, none stripped as border.
    level.writeBoard(out, cells, static_cast<int>(cells.size()), 1, kWriteWholeArray, 0);
    // 16 walls, then ' ', '.' and '$' for the last three values.
    EXPECT_EQ(out.text(), std::string(16, '#') + " .$\r\n");
}

TEST(BoardWriter, EmptyLevelWritesOneLineOnly) {
    SokobanLevel level;
    level.setTitle("ignored");
    StringStream out;
    // Details, line numbers and the level number -5 are all left out once the level has no cells.
    level.writeLiveBoard(out, kWriteDetails | kWriteLineNumbers, -5);
    EXPECT_EQ(out.text(), "*** Empty level\r\n");
    // Too few cells for the size given is treated as no cells, never read past the array.
    StringStream shortOut;
    level.writeBoard(shortOut, std::vector<Cell>(3, kWall), 4, 4, 0, 0);
    EXPECT_EQ(shortOut.text(), "*** Empty level\r\n");
}

TEST(BoardWriter, CanonicalBoardOnlyOnceNormalized) {
    SokobanLevel level;
    ASSERT_TRUE(level.parseBoard({"#######", "#     #", "# $@$ #", "# . . #", "#######"}));
    StringStream before;
    // Before normalize there is no canonical board, so only a marker line is written and the box
    // count reads -1.
    level.writeCanonicalBoard(before, kWriteWholeArray | kWriteWallFrame);
    EXPECT_EQ(before.text(), "*** Not normalized level\r\n");
    EXPECT_EQ(level.canonicalBoxCount(), -1);

    // normalize builds the canonical board; from then on the count getter and the stored field
    // agree.
    level.normalize();
    ASSERT_FALSE(level.canonicalBoard().empty());
    EXPECT_EQ(level.canonicalBoxCount(), 2);
    EXPECT_EQ(level.canonicalBoxCount(), level.canonicalBoxCountField());
    StringStream after;
    level.writeCanonicalBoard(after, kWriteWholeArray | kWriteWallFrame);
    // The canonical text has no *** marker and keeps the 2 boxes and 2 targets of the room.
    EXPECT_EQ(after.text().find("***"), std::string::npos);
    EXPECT_EQ(std::count(after.text().begin(), after.text().end(), '$'), 2);
    EXPECT_EQ(std::count(after.text().begin(), after.text().end(), '.'), 2) << after.text();
}

// Splits writer output into lines (CR LF).
std::vector<std::string> linesOf(const std::string& text) {
    // Text after the last CR LF is not returned, so a writer line without its line break would be
    // missed; start = end + 2 steps over both bytes.
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

std::string labelled(int innerWidth, int innerHeight, int flags) {
    // innerHeight rows of innerWidth walls with the man in the top-left cell, so the board has
    // exactly one man; parseBoard's result is not checked.
    std::vector<std::string> rows(static_cast<std::size_t>(innerHeight),
                                  std::string(static_cast<std::size_t>(innerWidth), '#'));
    rows[0][0] = '@';
    SokobanLevel level;
    level.parseBoard(rows);
    StringStream out;
    // Level number 0, so only the column labels and the rows are written.
    level.writeLiveBoard(out, flags, 0);
    return out.text();
}

TEST(BoardWriterLabels, NumberedColumns) {
    const std::vector<std::string> lines = linesOf(labelled(12, 10, kWriteNumberedColumns));
    // Two label lines come first because 12 columns need a tens digit.
    ASSERT_EQ(lines.size(), 2u + 10u);
    // The tens line holds blanks over columns 1 to 9 and 1 over 10 to 12; the 3-character prefix
    // is the 2-wide row number plus a space.
    EXPECT_EQ(lines[0], "   " + std::string(9, ' ') + "111");
    EXPECT_EQ(lines[1], "   123456789012");
    // Row numbers are right-aligned to the width of the largest, 10.
    EXPECT_EQ(lines[2], " 1 @###########");
    EXPECT_EQ(lines[11], "10 ############");
    // Both label flags: numbers win.
    EXPECT_EQ(labelled(12, 10, kWriteNumberedColumns | kWriteLetteredColumns),
              labelled(12, 10, kWriteNumberedColumns));
}

TEST(BoardWriterLabels, LetteredColumns) {
    // 30 columns need two letters: columns 1 to 26 are A to Z and 27 to 30 are AA to AD, the first
    // letter on the upper line.
    const std::vector<std::string> lines = linesOf(labelled(30, 2, kWriteLetteredColumns));
    ASSERT_EQ(lines.size(), 2u + 2u);
    // Two rows make the row number one digit wide, so the prefix is 2 characters.
    EXPECT_EQ(lines[0], "  " + std::string(26, ' ') + "AAAA");
    EXPECT_EQ(lines[1], "  ABCDEFGHIJKLMNOPQRSTUVWXYZABCD");
    EXPECT_EQ(lines[2], "1 @" + std::string(29, '#'));

    // A single row of 676 columns still gets only two label lines, 676 being the last two-letter
    // column.
    const std::vector<std::string> wide = linesOf(labelled(676, 1, kWriteLetteredColumns));
    ASSERT_EQ(wide.size(), 3u);
    // Column 676 sits at offset 2 + 675: 676 = 25 * 26 + 26 gives the letters Y and Z.
    EXPECT_EQ(wide[0].substr(2 + 675), "Y");
    EXPECT_EQ(wide[1].substr(2 + 675), "Z"); // column 676 is "YZ"
    // Columns 27 to 29 are AA, AB and AC, and column 53 = 2 * 26 + 1 is BA, starting with B.
    EXPECT_EQ(wide[0].substr(2 + 26, 3), "AAA");
    EXPECT_EQ(wide[0].substr(2 + 52, 1), "B");
}

TEST(BoardWriterLabels, OneCellWideBoardHasRowNumbersOnly) {
    // With one column there is no column label line at all, only row numbers.
    EXPECT_EQ(labelled(1, 2, kWriteLetteredColumns), "1 @\r\n2 #\r\n");
}

} // namespace
} // namespace tek
