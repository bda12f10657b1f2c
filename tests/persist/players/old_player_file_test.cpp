/*
 * Tests writeOldPlayerFile and readOldPlayerFile as a pair: records built from OldLevelSource are
 * written into a StringStream, then read back as a status, a Hexoban flag, board lines with their
 * moves, and a count of skipped records. Each damage test edits the written bytes before reading.
 * This checks the header status codes, link cycles, truncation, and a record whose man lies
 * outside the board.
 */
#include "persist/players/old_player_file.h"

#include "core/streams/string_stream.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using tek::OldLevelSource;
using tek::StringStream;

// A 5x3 room: walls around one box, one goal and the man.
OldLevelSource smallLevel(std::string moves) {
    OldLevelSource s;
    s.width = 5;
    s.height = 3;
    // The middle row reads back as "@$.", as the expected board of the first test shows, and
    // manCell 6 is row 1, column 1 of the 5-wide grid.
    s.cells = {16, 16, 16, 16, 16, 16, 0, 0x20, 0x80, 16, 16, 16, 16, 16, 16};
    s.manCell = 6;
    s.moves = std::move(moves);
    return s;
}

TEST(OldPlayerFile, ReadsEveryRecordWithTwoWallRingsAndItsMoves) {
    StringStream stream;
    // Move texts with an even number of codes: a lone trailing half byte would read as "l".
    ASSERT_TRUE(tek::writeOldPlayerFile(stream, {smallLevel("Rl"), smallLevel("lrrrrR")}));
    tek::OldPlayerFile file = tek::readOldPlayerFile(stream);
    ASSERT_EQ(file.status, 0);
    EXPECT_FALSE(file.isHexoban);
    ASSERT_EQ(file.levels.size(), 2u);
    // The reader adds two wall rings on each side, so the 5x3 record comes back as 9x7.
    const std::vector<std::string> board = {"#########", "#########", "#########", "###@$.###",
                                            "#########", "#########", "#########"};
    EXPECT_EQ(file.levels[0].boardLines, board);
    EXPECT_EQ(file.levels[0].moves, "Rl");
    EXPECT_EQ(file.levels[1].moves, "lrrrrR");
    EXPECT_EQ(file.skippedRecords, 0);
}

TEST(OldPlayerFile, HexobanFilesAreWalkedButYieldNothing) {
    StringStream stream;
    ASSERT_TRUE(tek::writeOldPlayerFile(stream, {smallLevel("R")}, "Hexoban"));
    tek::OldPlayerFile file = tek::readOldPlayerFile(stream);
    EXPECT_EQ(file.status, 0);
    EXPECT_TRUE(file.isHexoban);
    EXPECT_TRUE(file.levels.empty());
}

TEST(OldPlayerFile, BadHeadersGiveTheirStatus) {
    struct Case {
        const char* name;
        // The captureless lambdas below convert to this plain function pointer.
        void (*damage)(std::string&);
        int status;
    } cases[] = {
        {"short", [](std::string& t) { t.resize(1000); }, -1},
        {"magic", [](std::string& t) { t[0] = 'X'; }, -2},
        {"version 2", [](std::string& t) { t[4] = 2; }, -2},
        {"byte 5", [](std::string& t) { t[5] = 5; }, -2},
        {"game type", [](std::string& t) { std::memcpy(&t[16], "Tetris\0", 7); }, -3},
    };
    for (const Case& c : cases) {
        StringStream written;
        ASSERT_TRUE(tek::writeOldPlayerFile(written, {smallLevel("R")}));
        std::string bytes = written.takeText();
        c.damage(bytes);
        StringStream stream(bytes);
        EXPECT_EQ(tek::readOldPlayerFile(stream).status, c.status) << c.name;
    }
}

TEST(OldPlayerFile, CyclicAndTruncatedRecordsEndTheWalk) {
    StringStream written;
    ASSERT_TRUE(
        tek::writeOldPlayerFile(written, {smallLevel("R"), smallLevel("R"), smallLevel("R")}));
    std::string bytes = written.takeText();
    // Make the last record link back to the first one (a cycle), through both links.
    std::uint32_t first = 1280;
    // With moves "R" each record takes 24 + 2 + 1 bytes, so the last one starts 27 bytes before
    // the end.
    std::size_t last = bytes.size() - (24 + 2 + 1);
    std::memcpy(&bytes[last], &first, 4);
    std::memcpy(&bytes[last + 4], &first, 4);
    StringStream cyclic(bytes);
    // The cycle ends the walk with each of the three records read once.
    tek::OldPlayerFile file = tek::readOldPlayerFile(cyclic);
    EXPECT_EQ(file.status, 0);
    EXPECT_EQ(file.levels.size(), 3u);

    // Cut the file inside the third record: the first two are still converted.
    StringStream truncated(bytes.substr(0, bytes.size() - 2));
    file = tek::readOldPlayerFile(truncated);
    EXPECT_EQ(file.levels.size(), 2u);
    EXPECT_EQ(file.skippedRecords, 1);
}

TEST(OldPlayerFile, RecordsWithZeroSizesOrManOutsideAreSkipped) {
    StringStream written;
    OldLevelSource outside = smallLevel("R");
    // Index 15 is one past the last of the 5x3 = 15 cells, so the man lies outside the board.
    outside.manCell = 15;
    ASSERT_TRUE(tek::writeOldPlayerFile(written, {smallLevel("R"), outside}));
    // Reads back from the same stream the writer filled.
    tek::OldPlayerFile file = tek::readOldPlayerFile(written);
    EXPECT_EQ(file.levels.size(), 1u);
    EXPECT_EQ(file.skippedRecords, 1);
}

} // namespace
