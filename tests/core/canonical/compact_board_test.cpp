// Tests of the compact board and the level key.
#include "core/canonical/compact_board.h"
#include "core/level/level.h"

#include "tests/core/compact_test_helpers.h"

#include <gtest/gtest.h>

#include <vector>

namespace tek {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Cells = std::vector<Cell>;

// Each case gives the cells and size, the exact bytes expected and the wall and box counts. The
// bytes begin with width and height as short numbers (200 becomes 0x81 0x48, as in the
// short-number tests), then half-byte codes with the high half first. An odd number of codes ends
// in a zero half, as 0xE0 for the lone man shows.
TEST(CompactBoard, KnownEncodings) {
    struct Case {
        const char* name;
        Cells cells;
        int width;
        int height;
        Bytes bytes;
        int walls;
        int boxes;
    };
    // Worked example for FloorRunsOfFour: nine floors become two codes of four (0x33) and one
    // single-floor code 0, the same code the unlisted values each get. The odd third code is
    // padded with a zero half, giving 0x00. The wall count follows the wall bit, so the frozen box
    // in the third wall case counts as a wall.
    const Case cases[] = {
        {"FiveWallsAre7And4", Cells(5, kWall), 5, 1, {5, 1, 0x74}, 5, 0},
        {"ThreeTargetsAre9And8", Cells(3, kTargetBit), 3, 1, {3, 1, 0x98}, 0, 0},
        {"OddCodeCountEndsInZeroHalf", {kManBit}, 1, 1, {1, 1, 0xE0}, 0, 0},
        {"ManOnTarget", {kManOnTarget, kFloor}, 2, 1, {2, 1, 0xF0}, 0, 0},
        {"DifferentWallBytesAreSeparateRuns", {kWall, kWall, kFrozenBox}, 3, 1, {3, 1, 0x54}, 3, 0},
        {"BoxesCountedOnAndOffTarget",
         {kBoxBit, kBoxBit, kBoxBit, kBoxOnTarget},
         2,
         2,
         {2, 2, 0xBA, 0xC0},
         0,
         4},
        {"FloorRunsOfFour", Cells(9, kFloor), 9, 1, {9, 1, 0x33, 0x00}, 0, 0},
        {"RunsGoOnAcrossRows", Cells(6, kWall), 2, 3, {2, 3, 0x75}, 6, 0},
        {"UnlistedValuesAreFloorRunsOfTheirOwn",
         {0x60, kReachedMark, kFloor},
         3,
         1,
         {3, 1, 0x00, 0x00},
         0,
         0},
        {"WideBoardHasTwoByteWidth", Cells(200, kFloor), 200, 1,
         [] {
             // 200 floors make 50 codes of four, so 25 bytes of 0x33 follow the two-byte width and
             // the height 1.
             Bytes b = {0x81, 0x48, 1};
             b.insert(b.end(), 25, 0x33);
             return b;
         }(),
         0, 0},
        {"EmptyBoard", {}, 0, 0, {0, 0}, 0, 0},
    };
    // SCOPED_TRACE puts the case name on any failure, since all cases share one loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<CompactBoard> board = compactBoard(c.cells, c.width, c.height);
        ASSERT_TRUE(board.isOk());
        EXPECT_EQ(board->bytes, c.bytes);
        EXPECT_EQ(board->wallCount, c.walls);
        EXPECT_EQ(board->boxCount, c.boxes);
    }
}

TEST(CompactBoard, EveryCellValueRoundTrips) {
    // Every byte value, in runs of 1 to 9, on a board that wraps the runs across rows.
    Cells cells;
    // Each value gets a run of 1 + value % 9 cells: value 0 gives one cell, value 8 gives nine,
    // value 9 gives one again. Runs of different values therefore meet, and every run length up to
    // nine appears.
    for (int value = 0; value < 256; ++value)
        cells.insert(cells.end(), static_cast<std::size_t>(1 + value % 9),
                     static_cast<Cell>(value));
    const int width = 37;
    // Pads with kBoxOnTarget up to a whole number of 37-cell rows, rounding up, so the height
    // computed next is exact.
    cells.resize((cells.size() + width - 1) / width * width, kBoxOnTarget);
    const int height = static_cast<int>(cells.size()) / width;

    const Result<CompactBoard> board = compactBoard(cells, width, height);
    ASSERT_TRUE(board.isOk());
    Bytes withTail = board->bytes;
    // The extra byte checks that the reader stops at the board's end: length must equal the
    // encoded size and must not take in 0xEE.
    withTail.push_back(0xEE);
    const Result<ExpandedBoard> expanded = expandBoard(withTail);
    ASSERT_TRUE(expanded.isOk()) << expanded.status().message();
    EXPECT_EQ(expanded->width, width);
    EXPECT_EQ(expanded->height, height);
    EXPECT_EQ(expanded->length, board->bytes.size());
    ASSERT_EQ(expanded->cells.size(), cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i)
        ASSERT_EQ(expanded->cells[i], storedAs(cells[i])) << "cell " << i;
}

TEST(CompactBoard, ReaderStopsAtBoardSizeAndCutsOverrunningCodes) {
    // Three cells from a code of four walls, then a floor code that is never read.
    const Result<ExpandedBoard> board = expandBoard(Bytes{3, 1, 0x70, 0x55});
    ASSERT_TRUE(board.isOk());
    EXPECT_EQ(board->cells, Cells(3, kWall));
    // The length counts the two size bytes and the one code byte read; 0x55 is left.
    EXPECT_EQ(board->length, 3u);
    // The man in the high half fills a 1x1 board; the low half is not read.
    const Result<ExpandedBoard> one = expandBoard(Bytes{1, 1, 0xEF});
    ASSERT_TRUE(one.isOk());
    EXPECT_EQ(one->cells, Cells{kManBit});
}

TEST(CompactBoard, BadSizesAndDamagedBytesFail) {
    const Cells four(4, kFloor);
    // Four cells cannot fill 2x3, negative sizes are refused, and width 16384 is one above 16383,
    // the largest short number.
    EXPECT_EQ(compactBoard(four, 2, 3).status().code(), Status::Code::Invalid);
    EXPECT_EQ(compactBoard(four, -2, -2).status().code(), Status::Code::Invalid);
    EXPECT_EQ(compactBoard(Cells(16384, kFloor), 16384, 1).status().code(), Status::Code::Invalid);

    // The first four end too early: {} has no width, {0x81} stops inside a two-byte width, {2} has
    // no height, and {2, 2} has no codes for its four cells.
    const Bytes damaged[] = {
        {},
        {0x81},
        {2},
        {2, 2},
        {4, 4, 0x77},                   // eight walls of sixteen cells, then the end
        {0xFF, 0x7F, 0xFF, 0x7F, 0x00}, // a huge board from five bytes
        {0xFF, 0xFF, 0xFF, 0xFF},       // second bytes with bit 7 set
    };
    for (const Bytes& bytes : damaged) {
        const Result<ExpandedBoard> board = expandBoard(bytes);
        EXPECT_FALSE(board.isOk()) << bytes.size() << " bytes";
        EXPECT_EQ(board.status().code(), Status::Code::Corrupt);
    }
}

TEST(LevelKey, IsChecksumSeededWithTheSize) {
    const Result<CompactBoard> board = compactBoard(Cells{kManBit}, 1, 1);
    ASSERT_TRUE(board.isOk());
    // Seed 1 + 1 * 65536 over 01 01 E0.
    EXPECT_EQ(levelKey(*board), 0x000800EEu);
    // The byte-span overload takes the size from the bytes themselves and must reach the same key.
    const Result<std::uint32_t> fromBytes = levelKey(ByteSpan(board->bytes));
    ASSERT_TRUE(fromBytes.isOk());
    EXPECT_EQ(*fromBytes, 0x000800EEu);

    // Boards with the same cells in another shape have different keys.
    const Result<CompactBoard> row = compactBoard(Cells(4, kWall), 4, 1);
    const Result<CompactBoard> column = compactBoard(Cells(4, kWall), 1, 4);
    ASSERT_TRUE(row.isOk() && column.isOk());
    // The row is seeded with 4 + 65536 and the column with 1 + 4 * 65536, and their size bytes
    // differ as well.
    EXPECT_NE(levelKey(*row), levelKey(*column));
    // An empty span has no size bytes to read, so it gives an error and no key.
    EXPECT_FALSE(levelKey(ByteSpan{}).isOk());
}

} // namespace
} // namespace tek
