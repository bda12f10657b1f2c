// Tests of converting old player files into a solution database: real levels and solutions carry
// over, damaged records are skipped, cycles end, Hexoban files yield nothing.
#include "persist/players/old_player_conversion.h"

#include "core/prompter.h"
#include "core/streams/string_stream.h"
#include "persist/files/file_stream.h"
#include "tests/persist/player_helpers.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace tek;
using namespace tek::playertest;

constexpr int kLevelCount = 4;

// Four real levels of Original_and_Extra.sok with their first solution, a fresh database file
// and the bytes of an old player file made from the levels.
class OldPlayerConversionTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_levels = originalLevels(kLevelCount);
        ASSERT_EQ(m_levels.size(), static_cast<std::size_t>(kLevelCount));
        StringStream written;
        ASSERT_TRUE(writeOldPlayerFile(written, oldSources(m_levels)));
        m_oldBytes = written.takeText();
        auto stream = std::make_unique<FileStream>();
        ASSERT_TRUE(stream->open(m_dir.file("player.SokoInfo"), 0x103));
        ASSERT_EQ(m_database.open(std::move(stream), 0), SolutionDatabase::kOpened);
    }

    OldPlayerConversion convert(const std::string& bytes) {
        StringStream old(bytes);
        return convertOldPlayerFile(old, m_database);
    }

    // The solution storeSolution makes of level i's own solution text.
    Solution expectedSolution(int i) {
        Level& level = *m_levels[static_cast<std::size_t>(i)].level;
        RecordingPrompter prompter;
        Solution solution;
        EXPECT_TRUE(level.storeSolution(solution, m_levels[static_cast<std::size_t>(i)].solution, 0,
                                        true, prompter));
        return solution;
    }

    // True when level i has a kept solution in the database equal to its own solution.
    bool hasOwnSolution(int i) {
        Level& level = *m_levels[static_cast<std::size_t>(i)].level;
        level.keptSolutions().unlink();
        level.keptSolutions().clearLists();
        if (!m_database.loadSolutions(level, false, KeepLimits{}))
            return false;
        const Solution expected = expectedSolution(i);
        for (const KeptSolutionPtr& kept : level.keptSolutions().all)
            if (kept->solution == expected)
                return true;
        return false;
    }

    // Offset of record i in the bytes written by writeOldPlayerFile (records follow one another
    // from the end of the header).
    static std::size_t recordOffset(const std::string& bytes, int i) {
        std::size_t offset = 1280;
        for (int k = 0; k < i; ++k) {
            std::uint16_t board = 0, moves = 0;
            std::memcpy(&board, &bytes[offset + 18], 2);
            std::memcpy(&moves, &bytes[offset + 20], 2);
            offset += 24 + board + moves;
        }
        return offset;
    }

    TempDir m_dir;
    std::vector<SolvedLevel> m_levels;
    std::string m_oldBytes;
    SolutionDatabase m_database;
};

TEST_F(OldPlayerConversionTest, EveryLevelsSolutionCarriesOverAndLoads) {
    const OldPlayerConversion result = convert(m_oldBytes);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.levels, kLevelCount);
    EXPECT_EQ(result.solutions, kLevelCount);
    EXPECT_EQ(result.skippedHexoban, 0);
    EXPECT_EQ(result.skippedUnreadable, 0);
    EXPECT_EQ(result.notSaved, 0);
    for (int i = 0; i < kLevelCount; ++i)
        EXPECT_TRUE(hasOwnSolution(i)) << "level " << i + 1;
}

// Converting the same file again finds every level and keeps no duplicate.
TEST_F(OldPlayerConversionTest, SecondConversionKeepsNoDuplicates) {
    ASSERT_EQ(convert(m_oldBytes).solutions, kLevelCount);
    const OldPlayerConversion again = convert(m_oldBytes);
    EXPECT_EQ(again.levels, kLevelCount);
    EXPECT_EQ(again.solutions, 0);
    Level& level = *m_levels[0].level;
    ASSERT_TRUE(m_database.loadSolutions(level, false, KeepLimits{}));
    EXPECT_EQ(level.keptSolutions().all.size(), 1u);
}

TEST_F(OldPlayerConversionTest, TruncatedLastRecordIsSkipped) {
    // The chain runs from root 0 through the first link of each record: cutting the file in the
    // last record's moves leaves the others sound.
    const std::string cut = m_oldBytes.substr(0, recordOffset(m_oldBytes, kLevelCount - 1) + 30);
    const OldPlayerConversion result = convert(cut);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.levels, kLevelCount - 1);
    EXPECT_EQ(result.skippedUnreadable, 1);
    for (int i = 0; i < kLevelCount - 1; ++i)
        EXPECT_TRUE(hasOwnSolution(i)) << "level " << i + 1;
    EXPECT_FALSE(hasOwnSolution(kLevelCount - 1));
}

TEST_F(OldPlayerConversionTest, CyclicLinksEndAndConvertEachRecordOnce) {
    std::string bytes = m_oldBytes;
    const std::uint32_t first = 1280;
    const std::size_t last = recordOffset(m_oldBytes, kLevelCount - 1);
    std::memcpy(&bytes[last], &first, 4);     // last record -> first record
    std::memcpy(&bytes[last + 4], &first, 4); // and through its second link too
    const std::uint32_t self = static_cast<std::uint32_t>(recordOffset(m_oldBytes, 1));
    std::memcpy(&bytes[self + 4], &self, 4); // record 2 links to itself
    const OldPlayerConversion result = convert(bytes);
    EXPECT_EQ(result.levels, kLevelCount);
    EXPECT_EQ(result.solutions, kLevelCount);
    EXPECT_EQ(result.skippedUnreadable, 0);
}

// A link pointing past the end of the file, and a record whose moves do not solve its board:
// both are skipped, the rest is converted.
TEST_F(OldPlayerConversionTest, DamagedRecordsAreSkippedTheRestConverts) {
    std::vector<OldLevelSource> sources = oldSources(m_levels);
    sources[1].moves = "lrlr"; // walks only: does not solve level 2
    StringStream written;
    ASSERT_TRUE(writeOldPlayerFile(written, sources));
    std::string bytes = written.takeText();
    const std::uint32_t beyond = static_cast<std::uint32_t>(bytes.size() + 1000);
    std::memcpy(&bytes[recordOffset(bytes, 2) + 4], &beyond, 4);
    const OldPlayerConversion result = convert(bytes);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.levels, kLevelCount - 1);
    EXPECT_EQ(result.skippedUnreadable, 2);
    EXPECT_TRUE(hasOwnSolution(0));
    EXPECT_FALSE(hasOwnSolution(1));
    EXPECT_TRUE(hasOwnSolution(2));
    EXPECT_TRUE(hasOwnSolution(3));
}

TEST_F(OldPlayerConversionTest, HexobanFileYieldsNoLevels) {
    StringStream written;
    ASSERT_TRUE(writeOldPlayerFile(written, oldSources(m_levels), "Hexoban"));
    const OldPlayerConversion result = convert(written.takeText());
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.levels, 0);
    EXPECT_EQ(result.solutions, 0);
    EXPECT_EQ(result.skippedHexoban, kLevelCount);
    for (int i = 0; i < kLevelCount; ++i)
        EXPECT_FALSE(hasOwnSolution(i));
}

TEST_F(OldPlayerConversionTest, BadHeaderWritesNothing) {
    std::string bytes = m_oldBytes;
    bytes[4] = 2; // version above 1
    const std::int64_t sizeBefore = m_database.stream()->size();
    const OldPlayerConversion result = convert(bytes);
    EXPECT_EQ(result.status, -2);
    EXPECT_EQ(result.levels, 0);
    EXPECT_EQ(m_database.stream()->size(), sizeBefore);
    EXPECT_FALSE(hasOwnSolution(0));
}

} // namespace
