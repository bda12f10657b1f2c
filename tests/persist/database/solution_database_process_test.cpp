// Several processes on one solution database: concurrent saves, a lock held elsewhere, and a
// saving process killed at random moments.
#include "persist/database/solution_database.h"

#include "core/streams/string_stream.h"
#include "tests/persist/block_test_helpers.h"
#include "tests/persist/solution_database_helpers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <random>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace tek {
namespace {

constexpr int kLevels = 150; // enough levels for a level tree of two layers
const KeepLimits kKeepAll = testing::limits(10000, 10000, 10000, 10000, 10000);

class SolutionDatabaseProcesses : public ::testing::Test {
protected:
    void SetUp() override {
        m_path = m_dir.path("shared.SokoInfo");
        StringStream text(testdata::generatedCollection(0, kLevels));
        m_list = readLevelList(text, false);
        for (auto& level : m_list.levels)
            level->normalize();
        ASSERT_GE(m_list.levels.size(), static_cast<std::size_t>(kLevels));
        SolutionDatabase db;
        ASSERT_EQ(testing::openDatabase(db, m_path), SolutionDatabase::kOpened);
    }
    Level& level(int i) { return *m_list.levels[static_cast<std::size_t>(i % kLevels)]; }

    // Saves solution number `n` (its pushes figure is n + 1, unique) into level `where`,
    // retrying while another process holds the lock. True once it is saved.
    bool saveNumbered(SolutionDatabase& db, int n, int where) {
        for (int attempt = 0; attempt < 100000; ++attempt) {
            const SaveResult result =
                db.saveSolution(level(where), kKeepAll,
                                testing::craftedSolution(n + 1, 1000 - n % 1000, 1, 1, 1,
                                                         static_cast<std::uint32_t>(n)));
            if (result == SaveResult::Saved)
                return true;
            if (result != SaveResult::Locked)
                return false;
            ::usleep(50);
        }
        return false;
    }
    // The pushes figures of every solution the file keeps over all test levels.
    std::set<int> storedNumbers() {
        SolutionDatabase db;
        EXPECT_EQ(testing::openDatabase(db, m_path), SolutionDatabase::kOpened);
        std::set<int> numbers;
        for (int i = 0; i < kLevels; ++i) {
            level(i).keptSolutions().unlink();
            db.loadSolutions(level(i), false, kKeepAll);
            for (const KeptSolutionPtr& s : level(i).keptSolutions().all)
                numbers.insert(s->solution.pushes());
        }
        return numbers;
    }
    CheckReport checkFile() {
        SolutionDatabase db;
        EXPECT_EQ(testing::openDatabase(db, m_path), SolutionDatabase::kOpened);
        return testing::checkDatabase(db);
    }

    testing::TempDir m_dir;
    std::string m_path;
    LevelList m_list;
};

TEST_F(SolutionDatabaseProcesses, TwoProcessesSavingAtOnceLoseNothing) {
    constexpr int kPerChild = 60;
    std::vector<pid_t> children;
    for (int child = 0; child < 2; ++child) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            SolutionDatabase db;
            if (testing::openDatabase(db, m_path) != SolutionDatabase::kOpened)
                ::_exit(2);
            // The children write into the same levels in the same order.
            for (int i = 0; i < kPerChild; ++i) {
                if (!saveNumbered(db, child * kPerChild + i, i))
                    ::_exit(1);
            }
            ::_exit(0);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    const std::set<int> numbers = storedNumbers();
    for (int n = 0; n < 2 * kPerChild; ++n)
        EXPECT_TRUE(numbers.count(n + 1)) << "solution " << n << " is missing";
    const CheckReport report = checkFile();
    EXPECT_TRUE(report.ok()) << testing::describeReport(report);
}

TEST_F(SolutionDatabaseProcesses, ASaveWaitsForALockAndGivesUpOnlyPastTheWaitLimit) {
    using std::chrono::milliseconds;
    struct Case {
        const char* name;
        std::uint32_t lockByte;
        milliseconds holdFor; // 0: held until released by the test
        milliseconds wait;    // the database's wait limit
        SaveResult expected;
    };
    const Case cases[] = {
        // Another save holds the level tree for a moment: this one waits its turn.
        {"level tree held briefly", 32, milliseconds(300), milliseconds(3000), SaveResult::Saved},
        // Held past the limit: reported, and nothing of the save is written.
        {"level tree held too long", 32, milliseconds(0), milliseconds(150), SaveResult::Locked},
        // A new level's record cannot be appended: the same.
        {"append byte held too long", 36, milliseconds(0), milliseconds(150), SaveResult::Locked},
        // The free-space tree is only a source of reused blocks: the record is appended.
        {"free-space tree held too long", 33, milliseconds(0), milliseconds(150),
         SaveResult::Saved},
    };
    int where = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++where; // a level not stored yet
        testing::LockHolder holder(m_path, c.lockByte, c.holdFor);
        ASSERT_TRUE(holder.locked());
        const std::vector<std::uint8_t> before = testing::readFileBytes(m_path);
        SolutionDatabase db;
        db.setLockWait(c.wait);
        ASSERT_EQ(testing::openDatabase(db, m_path), SolutionDatabase::kOpened);
        const SaveResult result =
            db.saveSolution(level(where), kKeepAll, testing::craftedSolution(where, 5, 1, 1, 1, 1));
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(isRetryable(result), c.expected == SaveResult::Locked);
        if (c.expected == SaveResult::Locked) {
            EXPECT_EQ(testing::readFileBytes(m_path), before);
        }
        holder.release();
        // With the holder gone the same save goes through (or finds the solution stored).
        const SaveResult again =
            db.saveSolution(level(where), kKeepAll, testing::craftedSolution(where, 5, 1, 1, 1, 1));
        EXPECT_EQ(again,
                  c.expected == SaveResult::Locked ? SaveResult::Saved : SaveResult::NotKept);
        EXPECT_TRUE(storedNumbers().count(where));
        const CheckReport report = checkFile();
        EXPECT_TRUE(report.ok()) << testing::describeReport(report);
    }
}

TEST_F(SolutionDatabaseProcesses, SettingsWritesWaitForTheirMapAndReportWhenTheyCannot) {
    using std::chrono::milliseconds;
    for (const std::uint32_t lockByte : {34u, 35u}) { // number map, text map
        SCOPED_TRACE(lockByte);
        const bool numbers = lockByte == 34;
        SolutionDatabase db;
        db.setLockWait(milliseconds(150));
        ASSERT_EQ(testing::openDatabase(db, m_path), SolutionDatabase::kOpened);
        const auto set = [&](int value) {
            return numbers ? db.setNumber(7, value) : db.setText(3, std::to_string(value));
        };
        const auto get = [&]() {
            return numbers ? db.getNumber(7, -1) : std::stoi(db.getText(3, "-1"));
        };
        {
            testing::LockHolder holder(m_path, lockByte);
            ASSERT_TRUE(holder.locked());
            EXPECT_FALSE(set(11));
            EXPECT_EQ(get(), -1);
        }
        {
            testing::LockHolder holder(m_path, lockByte, milliseconds(50));
            ASSERT_TRUE(holder.locked());
            EXPECT_TRUE(set(12));
            EXPECT_EQ(get(), 12);
        }
        EXPECT_TRUE(set(12)); // already held: nothing to write, still stored
    }
    const CheckReport report = checkFile();
    EXPECT_TRUE(report.ok()) << testing::describeReport(report);
}

TEST_F(SolutionDatabaseProcesses, KilledWhileSavingKeepsEveryCompletedSave) {
    std::mt19937 random(4242);
    std::set<int> completed;
    int next = 0;
    constexpr int kRounds = 14;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        int progress[2];
        ASSERT_EQ(::pipe(progress), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(progress[0]);
            SolutionDatabase db;
            if (testing::openDatabase(db, m_path) != SolutionDatabase::kOpened)
                ::_exit(2);
            for (int n = next;; ++n) {
                if (!saveNumbered(db, n, n * 7))
                    ::_exit(1);
                if (::write(progress[1], &n, sizeof n) != sizeof n)
                    ::_exit(3);
            }
        }
        ::close(progress[1]);
        ::usleep(2000 + static_cast<useconds_t>(random() % 25000));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving process ended by itself: " << status;
        int n = 0;
        while (::read(progress[0], &n, sizeof n) == sizeof n) {
            completed.insert(n);
            next = n + 2; // the save after n may or may not be in the file: skip its number
        }
        ::close(progress[0]);

        const std::set<int> numbers = storedNumbers();
        for (int done : completed)
            ASSERT_TRUE(numbers.count(done + 1)) << "completed save " << done << " is lost";
        const CheckReport report = checkFile();
        ASSERT_TRUE(report.ok()) << testing::describeReport(report);
    }
    EXPECT_GT(completed.size(), static_cast<std::size_t>(kRounds));
}

} // namespace
} // namespace tek
