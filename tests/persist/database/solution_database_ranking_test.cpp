// Saving into the solution database: ranking, keep limits, duplicates, released records, the
// overflow index, start positions, equal level keys and the settings maps.
#include "persist/database/solution_database.h"

#include "core/moves/solution_ranking.h"
#include "tests/persist/block_test_helpers.h"
#include "tests/persist/solution_database_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace tek {
namespace {

using testing::craftedSolution;
using testing::limits;

// Each test gets its own file in a temporary directory, opened into m_db, and a fresh room level;
// the helpers below read that file back through m_path and m_level, so a test that swaps either
// must swap both.
class SolutionDatabaseSave : public ::testing::Test {
protected:
    void SetUp() override {
        m_path = m_dir.path("player.SokoInfo");
        ASSERT_EQ(testing::openDatabase(m_db, m_path), SolutionDatabase::kOpened);
        m_level = testing::roomLevel();
    }
    // Pushes figures of the pushes list after reloading the level from the file.
    std::vector<int> reloadedPushes(const KeepLimits& keep) {
        // Unlinking first drops what the earlier saves left linked to the level, so the load
        // rebuilds the lists from what the file now holds.
        m_level->keptSolutions().unlink();
        EXPECT_TRUE(m_db.loadSolutions(*m_level, false, keep));
        std::vector<int> pushes;
        // ranked[0] is the list ordered by pushes; only its order is returned, not the other
        // lists'.
        for (const KeptSolutionPtr& s : m_level->keptSolutions().ranked[0])
            pushes.push_back(s->solution.pushes());
        return pushes;
    }
    // Reads the level's index block straight from the file bytes at the level's indexPosition and
    // keeps only solution entries, so other kinds of entries (such as the start-position entry
    // checked further down) do not count.
    std::vector<std::uint32_t> solutionEntries() {
        std::vector<std::uint32_t> out;
        for (std::uint32_t e :
             testing::readIndex(m_path, m_level->keptSolutions().indexPosition).entries) {
            if (isSolutionEntry(e))
                out.push_back(e);
        }
        return out;
    }
    // Stricter than report.ok(): a file that passes but carries warnings also fails here.
    void expectCleanFile() {
        const CheckReport report = testing::checkDatabase(m_db);
        EXPECT_TRUE(report.ok() && report.warnings().empty()) << testing::describeReport(report);
    }

    testing::TempDir m_dir;
    std::string m_path;
    SolutionDatabase m_db;
    std::unique_ptr<Level> m_level;
};

// compareSolutions takes a metric index and the push-adds-move flag; with the flag, a has 10 + 20
// = 30 and c has 12 + 18 = 30, so the tie falls to the remaining figures in order.
TEST(SolutionRanking, MetricFirstThenAllFiguresInOrder) {
    // The first five arguments set the figures; the sixth only changes the packed moves, as the
    // test with equal figures below shows.
    const Solution a = craftedSolution(10, 20, 3, 2, 4, 1);
    const Solution b = craftedSolution(10, 20, 3, 2, 5, 2);
    const Solution c = craftedSolution(12, 18, 1, 1, 1, 3);
    EXPECT_EQ(compareSolutions(a, c, 0, false), -1); // fewer pushes
    EXPECT_EQ(compareSolutions(a, c, 1, false), 1);  // more moves
    EXPECT_EQ(compareSolutions(a, c, 1, true), -1);  // 30 against 30: fewer pushes decide
    EXPECT_EQ(compareSolutions(a, b, 2, false), -1); // tie on inlines, steps decide
    EXPECT_EQ(compareSolutions(a, a, 4, false), 0);
    EXPECT_EQ(compareSolutions(a, c, 5, false), 0); // not a metric
    // Figures are unsigned: a damaged negative number ranks last.
    const Solution huge = craftedSolution(-1, 0, 0, 0, 0, 4);
    // -1 stored as an unsigned figure is far above a's 10 pushes, so a ranks first.
    EXPECT_EQ(compareSolutions(a, huge, 0, false), -1);
}

TEST_F(SolutionDatabaseSave, BestPushNTwoKeepsTheTwoFewestPushesInAnyOrder) {
    // One fresh file per order of saving.
    std::array<int, 3> order = {10, 12, 14};
    const KeepLimits keep = limits(2);
    // order starts sorted, so next_permutation walks all six orders of three values and returns
    // false only when it wraps back to sorted.
    do {
        SCOPED_TRACE(::testing::Message() << order[0] << "," << order[1] << "," << order[2]);
        // A new directory, file, database and level for each order; m_path and m_level are
        // replaced too so solutionEntries reads this file and this level's index.
        testing::TempDir dir;
        m_path = dir.path("p.SokoInfo");
        SolutionDatabase db;
        ASSERT_EQ(testing::openDatabase(db, m_path), SolutionDatabase::kOpened);
        m_level = testing::roomLevel();
        for (int pushes : order) {
            // Equal in every other figure, so only the pushes list can keep a solution.
            db.saveSolution(*m_level, keep, craftedSolution(pushes, 30, 5, 1, 1, pushes));
        }
        m_level->keptSolutions().unlink();
        ASSERT_TRUE(db.loadSolutions(*m_level, false, keep));
        std::vector<int> pushes;
        for (const KeptSolutionPtr& s : m_level->keptSolutions().ranked[0])
            pushes.push_back(s->solution.pushes());
        // Whatever the order, 14 ends up dropped from the file entirely: two kept objects and two
        // solution entries in the index.
        EXPECT_EQ(pushes, (std::vector<int>{10, 12}));
        EXPECT_EQ(m_level->keptSolutions().all.size(), 2u);
        EXPECT_EQ(solutionEntries().size(), 2u);
        const CheckReport report = testing::checkDatabase(db);
        EXPECT_TRUE(report.ok() && report.warnings().empty()) << testing::describeReport(report);
    } while (std::next_permutation(order.begin(), order.end()));
}

// The moves figures are 5, 30 and 30, so the solution with the most pushes is the best by moves
// and survives even though the pushes list drops it.
TEST_F(SolutionDatabaseSave, TheWorstSolutionStaysWhenAnotherListKeepsIt) {
    const KeepLimits keep = limits(2);
    EXPECT_EQ(m_db.saveSolution(*m_level, keep, craftedSolution(14, 5, 5, 1, 1, 1)),
              SaveResult::Saved);
    EXPECT_EQ(m_db.saveSolution(*m_level, keep, craftedSolution(10, 30, 5, 1, 1, 2)),
              SaveResult::Saved);
    EXPECT_EQ(m_db.saveSolution(*m_level, keep, craftedSolution(12, 30, 5, 1, 1, 3)),
              SaveResult::Saved);
    EXPECT_EQ(reloadedPushes(keep), (std::vector<int>{10, 12}));
    // 14 pushes but the fewest moves: the moves list keeps it.
    EXPECT_EQ(m_level->keptSolutions().ranked[1].front()->solution.pushes(), 14);
    EXPECT_EQ(solutionEntries().size(), 3u);
    expectCleanFile();
}

// With one kept per list, 10 pushes and 30 moves is at least as good as 14 pushes and 30 moves in
// every figure, so the first solution loses every list and its record goes.
TEST_F(SolutionDatabaseSave, ADroppedSolutionsRecordIsReleasedAndReused) {
    const KeepLimits keep = limits(1);
    ASSERT_EQ(m_db.saveSolution(*m_level, keep, craftedSolution(14, 30, 5, 1, 1, 1)),
              SaveResult::Saved);
    const std::uint32_t first = solutionEntries().at(0);
    ASSERT_EQ(m_db.saveSolution(*m_level, keep, craftedSolution(10, 30, 5, 1, 1, 2)),
              SaveResult::Saved);
    // Flags 0 on the old block position means the block was released rather than left in use.
    EXPECT_EQ(testing::blockFlags(m_path, first), 0); // released
    EXPECT_EQ(solutionEntries().size(), 1u);
    const auto sizeBefore = testing::readFileBytes(m_path).size();
    // The next record of the same size takes the released block: the file does not grow.
    ASSERT_EQ(m_db.saveSolution(*m_level, keep, craftedSolution(8, 30, 5, 1, 1, 3)),
              SaveResult::Saved);
    // The new solution's index entry points at the same position the first one had, so the
    // released block was taken back.
    EXPECT_EQ(solutionEntries(), std::vector<std::uint32_t>{first});
    EXPECT_EQ(testing::readFileBytes(m_path).size(), sizeBefore);
    expectCleanFile();
}

TEST_F(SolutionDatabaseSave, SavingTheSameMovesTwiceKeepsOneRecord) {
    Solution real = testing::storedSolution(*m_level, "RRRR");
    EXPECT_EQ(real.pushes(), 4);
    const KeepLimits keep = limits(5, 5, 5, 5, 5);
    EXPECT_EQ(m_db.saveSolution(*m_level, keep, real), SaveResult::Saved);
    // Snapshot of the whole file: a NotKept save must leave every byte as it was.
    const auto bytes = testing::readFileBytes(m_path);
    // The same moves again, also through a fresh level (linked by the board tie-break).
    EXPECT_EQ(m_db.saveSolution(*m_level, keep, real), SaveResult::NotKept);
    auto other = testing::roomLevel();
    EXPECT_EQ(m_db.saveSolution(*other, keep, testing::storedSolution(*other, "RlrRRR")),
              SaveResult::NotKept);
    EXPECT_EQ(testing::readFileBytes(m_path), bytes);
    EXPECT_EQ(solutionEntries().size(), 1u);
}

// Same figures, different moves: the test checks that in every metric list the one saved first
// stays ahead.
TEST_F(SolutionDatabaseSave, EqualFiguresWithDifferentMovesBothRankLaterAfterEarlier) {
    const Solution under = craftedSolution(6, 8, 3, 1, 3, 1);
    const Solution over = craftedSolution(6, 8, 3, 1, 3, 2);
    ASSERT_EQ(over.numbers, under.numbers);
    ASSERT_NE(over.packedMoves, under.packedMoves);
    const KeepLimits keep = limits(2, 2, 2, 2, 2);
    EXPECT_EQ(m_db.saveSolution(*m_level, keep, under), SaveResult::Saved);
    EXPECT_EQ(m_db.saveSolution(*m_level, keep, over), SaveResult::Saved);
    m_level->keptSolutions().unlink();
    ASSERT_TRUE(m_db.loadSolutions(*m_level, false, keep));
    for (int m = 0; m < kMetricCount; ++m) {
        const KeptList& list = m_level->keptSolutions().ranked[static_cast<std::size_t>(m)];
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list[0]->solution.packedMoves, under.packedMoves);
        EXPECT_EQ(list[1]->solution.packedMoves, over.packedMoves);
    }
    // Both share their objects between the five lists.
    EXPECT_EQ(m_level->keptSolutions().all.size(), 2u);
    // listCount counts the lists that hold the object; one object shared by five lists reaches at
    // least 5.
    EXPECT_GE(m_level->keptSolutions().all[0]->listCount, 5);
}

// Without the flag b has fewer moves (18 against 20) and wins the moves list, so it is Saved; with
// it a has 30 against b's 32, and b also loses on pushes, so it is NotKept.
TEST_F(SolutionDatabaseSave, PushAddsMoveDecidesTheMovesList) {
    // a: 10 pushes, 20 moves (30 with pushes); b: 14 pushes, 18 moves (32 with pushes).
    const Solution a = craftedSolution(10, 20, 5, 1, 1, 1);
    const Solution b = craftedSolution(14, 18, 5, 1, 1, 2);
    const KeepLimits keep = limits(1);
    for (bool pushAddsMove : {false, true}) {
        SCOPED_TRACE(pushAddsMove);
        testing::TempDir dir;
        const std::string path = dir.path("p.SokoInfo");
        SolutionDatabase db;
        ASSERT_EQ(testing::openDatabase(db, path), SolutionDatabase::kOpened);
        // Set before saving, since the save itself decides what the lists keep with the current
        // flag.
        db.setPushAddsMove(pushAddsMove);
        auto level = testing::roomLevel();
        EXPECT_EQ(db.saveSolution(*level, keep, a), SaveResult::Saved);
        EXPECT_EQ(db.saveSolution(*level, keep, b),
                  pushAddsMove ? SaveResult::NotKept : SaveResult::Saved);
        level->keptSolutions().unlink();
        ASSERT_TRUE(db.loadSolutions(*level, false, keep));
        EXPECT_EQ(level->keptSolutions().ranked[1].front()->solution.pushes(),
                  pushAddsMove ? 10 : 14);
        // The order follows the value taken at load time, not at save time.
        db.setPushAddsMove(!pushAddsMove);
        level->keptSolutions().unlink();
        ASSERT_TRUE(db.loadSolutions(*level, false, keep));
        EXPECT_EQ(level->keptSolutions().ranked[1].front()->solution.pushes(), 10);
    }
}

// Pushes rise from 20 to 26 while moves fall from 40 to 34, and the wide limits keep all seven, so
// the index needs more entries than it holds in place.
TEST_F(SolutionDatabaseSave, SixEntriesUseAnOverflowBlockThatGoesWhenTheyDropToFive) {
    const KeepLimits wide = limits(10, 10, 10, 10, 10);
    for (int i = 0; i < 7; ++i) {
        ASSERT_EQ(m_db.saveSolution(*m_level, wide, craftedSolution(20 + i, 40 - i, 5, 1, 1, i)),
                  SaveResult::Saved);
    }
    // Kept so the index can be read again at the same place after the overflow block is gone.
    const std::uint32_t indexPosition = m_level->keptSolutions().indexPosition;
    SolutionIndex index = testing::readIndex(m_path, indexPosition);
    EXPECT_EQ(solutionEntries().size(), 7u);
    ASSERT_NE(index.overflowPosition, 0u);
    EXPECT_EQ(testing::blockFlags(m_path, index.overflowPosition), 3);
    EXPECT_EQ(reloadedPushes(wide), (std::vector<int>{20, 21, 22, 23, 24, 25, 26}));
    expectCleanFile();

    // A solution better in everything, kept alone: the overflow block is released.
    const std::uint32_t overflow = index.overflowPosition;
    // 5 pushes and 5 moves with the other figures 1 is no worse than any stored solution in any
    // figure, so with limits(1) all seven are dropped and the overflow block is no longer needed.
    ASSERT_EQ(m_db.saveSolution(*m_level, limits(1), craftedSolution(5, 5, 1, 1, 1, 99)),
              SaveResult::Saved);
    index = testing::readIndex(m_path, indexPosition);
    EXPECT_EQ(solutionEntries().size(), 1u);
    EXPECT_LE(index.entries.size(), 5u);
    EXPECT_EQ(index.overflowPosition, 0u);
    EXPECT_EQ(testing::blockFlags(m_path, overflow), 0);
    expectCleanFile();
}

// The level's own man cell differs from its canonical man cell, so a save also records that start
// position and a load derives a solution from it.
TEST_F(SolutionDatabaseSave, ExtraStartPositionsRankDerivedSolutions) {
    // The man's own cell lies away from the canonical man cell (a corner of his area).
    auto& level = m_level;
    ASSERT_NE(level->canonicalOwnCell(), 0);
    const Solution s = testing::storedSolution(*level, "RRRR");
    const KeepLimits keep = limits(1);
    ASSERT_EQ(m_db.saveSolution(*level, keep, s), SaveResult::Saved);
    const SolutionIndex index = testing::readIndex(m_path, level->keptSolutions().indexPosition);
    ASSERT_EQ(index.entries.size(), 2u);
    // The start-position entry is stored as twice the own cell plus one, e.g. cell 9 gives 19, and
    // it comes before the solution entry.
    EXPECT_EQ(index.entries[0], 2u * static_cast<std::uint32_t>(level->canonicalOwnCell()) + 1);
    EXPECT_TRUE(isSolutionEntry(index.entries[1]));

    level->keptSolutions().unlink();
    ASSERT_TRUE(m_db.loadSolutions(*level, false, keep));
    const KeptSolutions& kept = level->keptSolutions();
    ASSERT_EQ(kept.ranked.size(), 6u);
    ASSERT_EQ(kept.ranked[5].size(), 1u);
    // ranked[5] is the list beyond the metric lists; its only solution points back through base to
    // the stored one and carries no moves of its own.
    const KeptSolutionPtr& derived = kept.ranked[5][0];
    EXPECT_EQ(derived->base, kept.all.at(0));
    EXPECT_TRUE(derived->solution.packedMoves.empty());
    // From the own cell the walk to the box is shorter than from the canonical man cell.
    EXPECT_LT(derived->solution.moves(), kept.all[0]->solution.moves());
    EXPECT_EQ(kept.all[0]->listCount, 6); // five metric lists and the derived solution

    // Checked through m_db directly; only ok() is asserted here, warnings are allowed.
    CheckReport report;
    m_db.check(report);
    EXPECT_TRUE(report.ok()) << testing::describeReport(report);
}

// The two boards share a level key but differ once made canonical, so the key alone must not pick
// a record.
TEST_F(SolutionDatabaseSave, TwoLevelsWithTheSameLevelKeyAreToldApartByTheirBoards) {
    auto first = testing::levelFromLines(
        {"########", "#     @#", "#.     #", "#$     #", "#  $.  #", "########"});
    auto second = testing::levelFromLines(
        {"########", "#     .#", "#      #", "#   $@ #", "# .$   #", "########"});
    ASSERT_EQ(first->levelKey(), second->levelKey());
    ASSERT_NE(first->canonicalBoard(), second->canonicalBoard());
    const KeepLimits keep = limits(1);
    ASSERT_EQ(m_db.saveSolution(*second, keep, craftedSolution(7, 7, 1, 1, 1, 2)),
              SaveResult::Saved);
    // Saving the second level makes no record the first one can claim.
    EXPECT_FALSE(m_db.findLevel(*first));
    ASSERT_EQ(m_db.saveSolution(*first, keep, craftedSolution(5, 5, 1, 1, 1, 1)),
              SaveResult::Saved);
    EXPECT_NE(first->keptSolutions().recordPosition, second->keptSolutions().recordPosition);

    // Fresh copies of both find their own record and their own solution.
    SolutionDatabase reopened;
    ASSERT_EQ(testing::openDatabase(reopened, m_path), SolutionDatabase::kOpened);
    // Each level remembers its record position, is unlinked, and must be linked again to that same
    // record by the reopened database.
    for (auto [level, pushes] : {std::pair{first.get(), 5}, std::pair{second.get(), 7}}) {
        const std::uint32_t record = level->keptSolutions().recordPosition;
        level->keptSolutions().unlink();
        ASSERT_TRUE(reopened.loadSolutions(*level, false, keep));
        EXPECT_EQ(level->keptSolutions().recordPosition, record);
        ASSERT_EQ(level->keptSolutions().all.size(), 1u);
        EXPECT_EQ(level->keptSolutions().all[0]->solution.pushes(), pushes);
    }
    expectCleanFile();
}

// Before any save neither a lookup nor a count-only load finds the level; afterwards a fresh copy
// is linked to the saved record and serial.
TEST_F(SolutionDatabaseSave, CountOnlyLoadAndFind) {
    auto fresh = testing::roomLevel();
    EXPECT_FALSE(m_db.findLevel(*fresh));
    EXPECT_FALSE(m_db.loadSolutions(*fresh, true, limits(1)));
    ASSERT_EQ(m_db.saveSolution(*m_level, limits(1), craftedSolution(4, 4, 1, 1, 1, 1)),
              SaveResult::Saved);
    auto again = testing::roomLevel();
    EXPECT_TRUE(m_db.findLevel(*again));
    EXPECT_EQ(again->keptSolutions().recordPosition, m_level->keptSolutions().recordPosition);
    EXPECT_EQ(again->keptSolutions().levelSerial, m_level->keptSolutions().levelSerial);
    // Linked and count-only: the index answers, the lists are not rebuilt.
    EXPECT_TRUE(m_db.loadSolutions(*again, true, limits(1)));
    EXPECT_TRUE(again->keptSolutions().all.empty());
    EXPECT_TRUE(m_db.loadSolutions(*again, false, limits(1)));
    EXPECT_EQ(again->keptSolutions().all.size(), 1u);
}

// Two rounds write all 45 numbers, so the reopened file must show only the second round's values;
// unset numbers and texts fall back to the default passed in.
TEST_F(SolutionDatabaseSave, SettingsMapsKeepOneValuePerNumber) {
    EXPECT_TRUE(m_db.isNumberMapEmpty());
    EXPECT_EQ(m_db.getNumber(40, 7), 7);
    for (int round = 0; round < 2; ++round) {
        for (int n = 1; n <= 45; ++n)
            m_db.setNumber(n, n * 100 + round);
    }
    m_db.setText(1, "skins/one.bmp");
    m_db.setText(10, " [%cx%r]");
    m_db.setText(1, "skins/two.bmp");
    // Writing a text equal to the stored one is expected to change nothing.
    m_db.setText(1, "skins/two.bmp"); // the same text: nothing changes
    {
        SolutionDatabase reopened;
        ASSERT_EQ(testing::openDatabase(reopened, m_path), SolutionDatabase::kOpened);
        EXPECT_FALSE(reopened.isNumberMapEmpty());
        EXPECT_FALSE(reopened.isTextMapEmpty());
        for (int n = 1; n <= 45; ++n)
            EXPECT_EQ(reopened.getNumber(n, -1), n * 100 + 1) << n;
        EXPECT_EQ(reopened.getNumber(46, -1), -1);
        EXPECT_EQ(reopened.getText(1, "x"), "skins/two.bmp");
        EXPECT_EQ(reopened.getText(10, "x"), " [%cx%r]");
        EXPECT_EQ(reopened.getText(2, "default"), "default");
    }
    // The reopened database has closed at the end of the block above; the check then runs on the
    // first handle.
    const CheckReport report = testing::checkDatabase(m_db);
    EXPECT_TRUE(report.ok()) << testing::describeReport(report);
}

} // namespace
} // namespace tek
