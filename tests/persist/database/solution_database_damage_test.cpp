// Damaged solution database files: random bytes, truncation, flipped bytes in nodes and records.
// Reading never crashes and never writes; damage shows as status codes, skipped records and
// check errors.
#include "persist/database/solution_database.h"

#include "core/streams/string_stream.h"
#include "persist/store/block_store.h"
#include "tests/persist/block_test_helpers.h"
#include "tests/persist/solution_database_helpers.h"
#include "tests/shared_levels.h"

#include <gtest/gtest.h>

#include <random>

namespace tek {
namespace {

using testing::readFileBytes;
using testing::writeFileBytes;

// One good database is imported once per suite; each test writes a damaged copy of its bytes to
// its own directory and reads it back through readAll.
class SolutionDatabaseDamage : public ::testing::Test {
protected:
    // Number of leading levels each readAll looks up and loads; the tests expect up to 12 found
    // and loaded.
    static constexpr std::size_t kSample = 12;
    // One imported file shared by every test of the fixture (made once).
    static void SetUpTestSuite() {
        TEK_SKIP_WITHOUT_SHARED_LEVELS();
        // Allocated here and deleted in TearDownTestSuite, so the good file outlives every test of
        // the suite and is removed after the last.
        s_dir = new testing::TempDir();
        s_path = s_dir->path("good.SokoInfo");
        SolutionDatabase db;
        ASSERT_EQ(testing::openDatabase(db, s_path), SolutionDatabase::kOpened);
        // The count of saved solutions, checked to be 193 by the first test.
        s_saved = testing::importShared(db, "Original_and_Extra.sok", testing::limits(2, 2));
    }
    static void TearDownTestSuite() {
        delete s_dir;
        s_dir = nullptr;
    }
    void SetUp() override {
        TEK_SKIP_WITHOUT_SHARED_LEVELS();
        m_levels = testing::sharedLevels("Original_and_Extra.sok", false);
        // Each test gets a fresh copy of the good bytes and changes only its copy.
        m_good = readFileBytes(s_path);
        m_path = m_dir.path("damaged.SokoInfo");
    }
    // Runs every reading operation over the first kSample levels (all have solutions); the file
    // must not change.
    struct ReadOutcome {
        int found = 0;
        int loaded = 0;
        std::size_t solutions = 0;
        CheckReport report;
        int openStatus = 0;
    };
    // Each level's kept solutions are unlinked before the lookup, before the load and after it;
    // the level objects are shared by every readAll and firstSolutionRecord call of a test.
    ReadOutcome readAll(const std::vector<std::uint8_t>& bytes) {
        writeFileBytes(m_path, bytes);
        ReadOutcome outcome;
        SolutionDatabase db;
        outcome.openStatus = testing::openDatabase(db, m_path);
        // When opening fails, the outcome keeps zero counts, an empty report and only the status.
        if (outcome.openStatus == SolutionDatabase::kOpened) {
            for (std::size_t i = 0; i < kSample; ++i) {
                Level* level = m_levels.levels.at(i).get();
                level->keptSolutions().unlink();
                outcome.found += db.findLevel(*level) ? 1 : 0;
                level->keptSolutions().unlink();
                // loaded counts levels whose load succeeds; solutions sums their kept solutions.
                if (db.loadSolutions(*level, false, testing::limits(2, 2))) {
                    ++outcome.loaded;
                    outcome.solutions += level->keptSolutions().all.size();
                }
                level->keptSolutions().unlink();
            }
            // The dump and lookup results are ignored; only the check report and the unchanged
            // file are asserted.
            StringStream dump;
            (void)db.dumpAll(dump, true);
            (void)db.getNumber(40, 1);
            (void)db.getText(1, "");
            db.check(outcome.report);
        }
        // Checked even when the file did not open: no failing status may write either.
        EXPECT_EQ(readFileBytes(m_path), bytes) << "a read changed the file";
        return outcome;
    }
    // The position of the first solution record of level `number` (1-based) in the good file.
    std::uint32_t firstSolutionRecord(int number, std::uint32_t* indexPosition = nullptr) {
        SolutionDatabase db;
        // Reads the good file, so the returned positions index into m_good.
        EXPECT_EQ(testing::openDatabase(db, s_path), SolutionDatabase::kOpened);
        Level& level = *m_levels.levels.at(static_cast<std::size_t>(number - 1));
        level.keptSolutions().unlink();
        EXPECT_TRUE(db.findLevel(level));
        // The position findLevel left on the level; the level record test uses it as the end of
        // the level record.
        const std::uint32_t index = level.keptSolutions().indexPosition;
        if (indexPosition)
            *indexPosition = index;
        level.keptSolutions().unlink();
        // The first index entry that isSolutionEntry accepts is returned as the record position; 0
        // with a test failure when none is.
        for (std::uint32_t e : testing::readIndex(s_path, index).entries) {
            if (isSolutionEntry(e))
                return e;
        }
        ADD_FAILURE() << "level " << number << " has no solution record";
        return 0;
    }

    static testing::TempDir* s_dir;
    static std::string s_path;
    static int s_saved;
    testing::TempDir m_dir;
    std::string m_path;
    LevelList m_levels;
    std::vector<std::uint8_t> m_good;
};

testing::TempDir* SolutionDatabaseDamage::s_dir = nullptr;
std::string SolutionDatabaseDamage::s_path;
int SolutionDatabaseDamage::s_saved = 0;

// With limits(2, 2) the import keeps 193 solutions, and all 12 sampled levels are found and loaded
// with a clean check.
TEST_F(SolutionDatabaseDamage, TheUndamagedFileReadsWholly) {
    EXPECT_EQ(s_saved, 193);
    const ReadOutcome outcome = readAll(m_good);
    EXPECT_EQ(outcome.found, 12);
    EXPECT_EQ(outcome.loaded, 12);
    EXPECT_TRUE(outcome.report.ok()) << testing::describeReport(outcome.report);
}

TEST_F(SolutionDatabaseDamage, RandomBytesNeverCrash) {
    // A fixed seed makes the eight rounds repeat exactly.
    std::mt19937 random(20261213);
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        // Sizes are 256 plus a multiple of 16 up to 6640 bytes; for example a draw of 10 gives 416
        // bytes.
        std::vector<std::uint8_t> bytes(256 + 16 * (random() % 400));
        for (auto& b : bytes)
            b = static_cast<std::uint8_t>(random());
        // Odd rounds (1, 3, 5, 7) keep the good 256-byte header: random headers are refused, while
        // a good header opens and then fails the check.
        const bool keepHeader = round % 2 == 1;
        if (keepHeader)
            std::copy(m_good.begin(), m_good.begin() + 256, bytes.begin());
        const ReadOutcome outcome = readAll(bytes);
        if (!keepHeader) {
            EXPECT_EQ(outcome.openStatus, SolutionDatabase::kNotDatabase);
            continue;
        }
        EXPECT_EQ(outcome.openStatus, SolutionDatabase::kOpened);
        EXPECT_FALSE(outcome.report.ok());
    }
}

TEST_F(SolutionDatabaseDamage, TruncatedFilesGiveStatusesAndCheckErrors) {
    const std::size_t size = m_good.size();
    // Cuts below 32 bytes give kHeaderUnreadable; from 255 bytes upward the file opens and the
    // check finds the loss.
    const std::vector<std::size_t> cuts = {20,       31,           255,       256 + 16,
                                           size / 3, size / 2 + 8, size - 16, size - 1};
    for (std::size_t cut : cuts) {
        SCOPED_TRACE(cut);
        std::vector<std::uint8_t> bytes(m_good.begin(),
                                        m_good.begin() + static_cast<std::ptrdiff_t>(cut));
        const ReadOutcome outcome = readAll(bytes);
        if (cut < 32) {
            EXPECT_EQ(outcome.openStatus, SolutionDatabase::kHeaderUnreadable);
            continue;
        }
        EXPECT_EQ(outcome.openStatus, SolutionDatabase::kOpened);
        EXPECT_FALSE(outcome.report.ok());
        EXPECT_LE(outcome.loaded, 12);
    }
}

TEST_F(SolutionDatabaseDamage, AFlippedByteInTheRootNodeStopsLookups) {
    // The root position is read little-endian at offset 80 of the good header, the offset TreeFile
    // uses for its tree state.
    const std::uint32_t root = le::load32(m_good.data() + 80);
    ASSERT_NE(root, 0u);
    std::vector<std::uint8_t> bytes = m_good;
    bytes[root + 40] ^= 0x10;
    const ReadOutcome outcome = readAll(bytes);
    EXPECT_EQ(outcome.openStatus, SolutionDatabase::kOpened);
    // With the root damaged, none of the 12 levels can be found.
    EXPECT_EQ(outcome.found, 0);
    EXPECT_FALSE(outcome.report.ok());

    // A save into the damaged tree fails without writing.
    SolutionDatabase db;
    ASSERT_EQ(testing::openDatabase(db, m_path), SolutionDatabase::kOpened);
    // A save into the damaged tree must fail and leave the file byte for byte as before.
    auto level = testing::roomLevel();
    EXPECT_EQ(
        db.saveSolution(*level, testing::limits(1), testing::craftedSolution(4, 4, 1, 1, 1, 1)),
        SaveResult::Failed);
    EXPECT_EQ(readFileBytes(m_path), bytes);
}

TEST_F(SolutionDatabaseDamage, AFlippedByteInALevelRecordHidesOnlyThatLevel) {
    std::uint32_t index = 0;
    firstSolutionRecord(1, &index);
    std::vector<std::uint8_t> bytes = m_good;
    // The level record ends where its index begins; flip a board byte.
    bytes[index - 10] ^= 0x01;
    const ReadOutcome outcome = readAll(bytes);
    // Only level 1 is hidden; the other 11 are still found.
    EXPECT_EQ(outcome.found, 11);
    EXPECT_FALSE(outcome.report.ok());
}

TEST_F(SolutionDatabaseDamage, AFlippedByteInASolutionRecordSkipsItUntilTheNextSaveDropsIt) {
    // Counts from the good file, for comparison with the damaged copy.
    const ReadOutcome before = readAll(m_good);
    const std::uint32_t record = firstSolutionRecord(2);
    std::vector<std::uint8_t> bytes = m_good;
    // The level stays findable and exactly one solution fewer is loaded in all.
    bytes[record + 4] ^= 0x04;
    const ReadOutcome outcome = readAll(bytes);
    EXPECT_EQ(outcome.found, 12);
    EXPECT_EQ(outcome.solutions + 1, before.solutions);
    EXPECT_FALSE(outcome.report.ok());

    // Saving into that level drops the damaged entry and releases its block: the file is
    // sound again.
    SolutionDatabase db;
    ASSERT_EQ(testing::openDatabase(db, m_path), SolutionDatabase::kOpened);
    // Index 1 is level 2, the level whose record was damaged.
    Level& level = *m_levels.levels.at(1);
    level.keptSolutions().unlink();
    EXPECT_EQ(
        db.saveSolution(level, testing::limits(2, 2), testing::craftedSolution(1, 1, 1, 1, 1, 7)),
        SaveResult::Saved);
    const CheckReport report = testing::checkDatabase(db);
    EXPECT_TRUE(report.ok()) << testing::describeReport(report);
    // A zero flag value at the old record position shows that its block was released.
    EXPECT_EQ(testing::blockFlags(m_path, record), 0);
}

} // namespace
} // namespace tek
