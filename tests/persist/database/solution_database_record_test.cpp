// Level and solution records: exact bytes, the readers' rules for foreign records, damaged bytes.
#include "persist/database/solution_record.h"

#include <gtest/gtest.h>

namespace tek {
namespace {

// Exact expected bytes fix the solution record layout; decoding them back must give the same
// serial and solution.
TEST(SolutionRecord, WrittenBytesAndRoundTrip) {
    KeptSolution kept;
    kept.levelSerial = 300;
    kept.solution.numbers = {17, 2, 4, 9, 3, 1, 2};
    kept.solution.packedMoves = {0x14, 0x2F};
    const std::vector<std::uint8_t> bytes = encodeSolutionRecord(kept);
    const std::vector<std::uint8_t> expected = {0,  14, 0x82, 0x2C, 2, 0x14, 0x2F, 7,
                                                17, 2,  4,    9,    3, 1,    2};
    EXPECT_EQ(bytes, expected);
    Result<KeptSolution> back = decodeSolutionRecord(bytes);
    ASSERT_TRUE(back.isOk());
    EXPECT_EQ(back->levelSerial, 300u);
    EXPECT_EQ(back->solution, kept.solution);

    // The level record gets the same treatment: exact bytes, then the serial and board read back.
    const LevelRecord level{5, {3, 2, 0x44, 0x45, 0xE0}};
    const std::vector<std::uint8_t> levelBytes = encodeLevelRecord(level);
    EXPECT_EQ(levelBytes, (std::vector<std::uint8_t>{0, 4, 5, 5, 3, 2, 0x44, 0x45, 0xE0}));
    Result<LevelRecord> levelBack = decodeLevelRecord(levelBytes);
    ASSERT_TRUE(levelBack.isOk());
    EXPECT_EQ(levelBack->serial, 5u);
    EXPECT_EQ(levelBack->board, level.board);
}

TEST(SolutionRecord, ReadersSkipTheFlaggedNumberKeepSevenAndCutHighNumbers) {
    // Flags 0x40 with a number to skip; nine numbers, one with bit 31 set; padding after.
    const std::vector<std::uint8_t> bytes = {0x40, 0x81, 0x00, 14,   1,    1,    0x14, 9, 0,
                                             0,    0x88, 0x80, 0x80, 0x80, 0x05, // bit 31
                                             4,    5,    6,    7,    8,    9,    0,    0, 0};
    Result<KeptSolution> kept = decodeSolutionRecord(bytes);
    ASSERT_TRUE(kept.isOk()) << kept.status().message();
    EXPECT_EQ(kept->levelSerial, 1u);
    EXPECT_EQ(kept->solution.packedMoves, std::vector<std::uint8_t>{0x14});
    // The reader skips the flagged number, keeps seven of the nine numbers, cuts down the one with
    // bit 31 set, and ignores the zero padding.
    EXPECT_EQ(kept->solution.numbers, (SolutionNumbers{0, 0, 5, 4, 5, 6, 7}));
}

TEST(SolutionRecord, DamagedRecordsFailToDecode) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool level;
    };
    // Each case is cut short, points past its own bytes or has the wrong record type; the level
    // field chooses which reader must reject it.
    const std::vector<Case> cases = {
        {"empty solution", {}, false},
        {"wrong type", {0, 4, 1, 0, 0}, false},
        {"moves beyond the block", {0, 14, 1, 50, 0x14}, false},
        {"numbers cut short", {0, 14, 1, 1, 0x14, 7, 1, 2}, false},
        {"unterminated packed number", {0, 14, 0x81, 0x81}, false},
        {"skipped number missing", {0x40}, false},
        {"empty level", {}, true},
        {"level of solution type", {0, 14, 1, 2, 1, 1}, true},
        {"board beyond the block", {0, 4, 1, 200, 1, 1}, true},
        {"board too short", {0, 4, 1, 1, 1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.level)
            EXPECT_FALSE(decodeLevelRecord(c.bytes).isOk());
        else
            EXPECT_FALSE(decodeSolutionRecord(c.bytes).isOk());
    }
}

} // namespace
} // namespace tek
