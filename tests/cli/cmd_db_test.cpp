// Tests of "tekamora-cli db": import of the shared solution files, import twice, dump with hash
// codes, check of sound and damaged files, keep limits, exit codes.
#include "cli/cli.h"
#include "persist/files/file_stream.h"
#include "tests/generated_levels.h"
#include "tests/shared_levels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The directory of the shared level files; tests that read it first skip when those files are
// absent.
const std::string kLevels = TEKAMORA_LEVELS_DIR;

class CmdDbTest : public ::testing::Test {
protected:
    // Each test gets its own directory, named by process id and test name; SetUp only names m_db,
    // and the commands create it.
    void SetUp() override {
        m_dir = fs::temp_directory_path() /
                ("tekamora_cmd_db_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir);
        m_db = (m_dir / "player.SokoInfo").string();
    }
    void TearDown() override { fs::remove_all(m_dir); }

    int run(const std::vector<std::string>& args) {
        m_out.str("");
        m_err.str("");
        return tek::cli::run(args, m_out, m_err);
    }
    std::string bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Moves on only one character after each hit, so overlapping matches count: "aaa" holds "aa"
    // twice.
    static int count(const std::string& text, const std::string& what) {
        int n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos;
             at = text.find(what, at + 1))
            ++n;
        return n;
    }

    fs::path m_dir;
    std::string m_db;
    std::ostringstream m_out;
    std::ostringstream m_err;
};

TEST_F(CmdDbTest, ImportReportsLevelsSolutionsAndEachFailingSolution) {
    TEK_SKIP_WITHOUT_SHARED_LEVELS();
    ASSERT_EQ(run({"db", "import", m_db, kLevels + "/Original_and_Extra.sok"}), 0) << m_err.str();
    const std::string out = m_out.str();
    // Three snapshots in the file do not solve their levels (expected/*.tsv).
    EXPECT_EQ(count(out, "Error in solution (line "), 3);
    // Each failing solution gets its own line, naming its line and the line where its level
    // starts.
    EXPECT_NE(out.find("Error in solution (line 870) for level starting at line 839\n"),
              std::string::npos)
        << out;
    // The summary counts the file's levels separately from the levels that received solutions:
    // here one of the 91 gets none.
    EXPECT_NE(out.find("Total 91 levels in a file. Imported 193 solutions for 90 levels!\n"),
              std::string::npos)
        << out;
    // A database just written by import must check with exit 0 and no errors.
    ASSERT_EQ(run({"db", "check", m_db}), 0) << m_out.str();
    EXPECT_NE(m_out.str().find("ok: 0 errors"), std::string::npos);

    // A second file goes into the same database; since none of its solutions fails, the output is
    // only the summary.
    ASSERT_EQ(run({"db", "import", m_db, kLevels + "/MicroCosmos.sol"}), 0) << m_err.str();
    EXPECT_EQ(m_out.str(), "Total 40 levels in a file. Imported 40 solutions for 40 levels!\n");
    EXPECT_EQ(run({"db", "check", m_db}), 0) << m_out.str();
}

TEST_F(CmdDbTest, ImportingTheSameFileTwiceAddsNothing) {
    TEK_SKIP_WITHOUT_SHARED_LEVELS();
    const std::string file = kLevels + "/Original_and_Extra.sok";
    // The limits are set before the first import, so both imports keep solutions under the same
    // limits.
    ASSERT_EQ(run({"db", "limits", m_db, "3", "3", "2", "2", "2"}), 0) << m_err.str();
    ASSERT_EQ(run({"db", "import", m_db, file}), 0);
    const std::string once = bytes(m_db);
    ASSERT_EQ(run({"db", "dump", m_db}), 0);
    const std::string dump = m_out.str();
    ASSERT_EQ(run({"db", "import", m_db, file}), 0);
    // The second import reports the same counts but must leave both the file bytes and the dump
    // unchanged, so the report counts the solutions read, not those newly stored.
    EXPECT_NE(m_out.str().find("Imported 193 solutions for 90 levels!"), std::string::npos);
    EXPECT_EQ(bytes(m_db), once);
    ASSERT_EQ(run({"db", "dump", m_db}), 0);
    EXPECT_EQ(m_out.str(), dump);
}

TEST_F(CmdDbTest, DumpWritesEveryLevelWithHashCodeAndSolutions) {
    TEK_SKIP_WITHOUT_SHARED_LEVELS();
    ASSERT_EQ(run({"db", "import", m_db, kLevels + "/MicroCosmos.sol"}), 0);
    ASSERT_EQ(run({"db", "dump", m_db}), 0) << m_err.str();
    const std::string dump = m_out.str();
    // One HashCode line and one solution line, each preceded by CRLF, for each of the 40 levels.
    EXPECT_EQ(count(dump, "HashCode: "), 40);
    EXPECT_EQ(count(dump, "\r\nSolution: "), 40);
    // The hash codes are those the hash command computes from the level file.
    ASSERT_EQ(run({"hash", kLevels + "/MicroCosmos.sol"}), 0);
    std::istringstream lines(m_out.str());
    std::string line;
    int matched = 0;
    while (std::getline(lines, line)) {
        const std::size_t tab = line.find('\t');
        // Takes the field between the first and second tab; that hash must appear in the dump as a
        // whole HashCode line ending in CRLF.
        const std::string hash = line.substr(tab + 1, line.find('\t', tab + 1) - tab - 1);
        matched += dump.find("HashCode: " + hash + "\r\n") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(matched, 40);
    // A solution line holds lower-case directions only.
    const std::size_t at = dump.find("Solution: ") + 10;
    const std::string moves = dump.substr(at, dump.find('\r', at) - at);
    EXPECT_FALSE(moves.empty());
    EXPECT_EQ(moves.find_first_not_of("lrud"), std::string::npos) << moves;
}

TEST_F(CmdDbTest, LimitsDecideHowManySolutionsAreKept) {
    TEK_SKIP_WITHOUT_SHARED_LEVELS();
    const std::string file = kLevels + "/Original_and_Extra.sok";
    ASSERT_EQ(run({"db", "import", m_db, file}), 0);
    ASSERT_EQ(run({"db", "dump", m_db}), 0);
    // The first import keeps solutions under whatever limits a new database starts with.
    const int fewest = count(m_out.str(), "Solution: ");
    const fs::path wide = m_dir / "wide.SokoInfo";
    // Setting limits on a path that does not exist yet creates the database with all five limits
    // at 100 and echoes them.
    ASSERT_EQ(run({"db", "limits", wide.string(), "100", "100", "100", "100", "100"}), 0);
    EXPECT_EQ(m_out.str(), "BestPushN 100, BestMoveN 100, BestInlnN 100, BestChngN 100, "
                           "BestStepN 100\n");
    ASSERT_EQ(run({"db", "import", wide.string(), file}), 0);
    ASSERT_EQ(run({"db", "dump", wide.string()}), 0);
    const int all = count(m_out.str(), "Solution: ");
    // Wider limits keep more, and neither count can exceed the 193 solutions read or fall below
    // one solution for each of the 90 imported levels.
    EXPECT_LT(fewest, all);
    EXPECT_LE(all, 193);
    EXPECT_GE(fewest, 90);
}

TEST_F(CmdDbTest, CheckNamesDamageAndExitCodesFollowTheArguments) {
    const std::string levels = (m_dir / "levels.txt").string();
    std::ofstream(levels, std::ios::binary) << tek::testdata::generatedCollection(0, 40);
    ASSERT_EQ(run({"db", "import", m_db, levels}), 0);
    std::string damaged = bytes(m_db);
    // XOR with 0x5A changes one byte 20 bytes from the end; check must then exit 1 and print both
    // an error line and a damaged line.
    damaged[damaged.size() - 20] ^= 0x5A; // inside the last block
    const std::string path = (m_dir / "damaged.SokoInfo").string();
    std::ofstream(path, std::ios::binary) << damaged;
    EXPECT_EQ(run({"db", "check", path}), 1);
    EXPECT_NE(m_out.str().find("error: "), std::string::npos);
    EXPECT_NE(m_out.str().find("damaged: "), std::string::npos);

    // Exit 2 for paths that cannot be opened and for a level file given as a database; exit 64 for
    // a limit that is not a number or is negative, and for missing arguments.
    EXPECT_EQ(run({"db", "check", (m_dir / "missing.SokoInfo").string()}), 2);
    EXPECT_EQ(run({"db", "dump", levels}), 2);
    EXPECT_EQ(run({"db", "import", m_db, (m_dir / "missing.sok").string()}), 2);
    EXPECT_EQ(run({"db", "limits", m_db, "1", "2", "3", "x", "5"}), 64);
    EXPECT_EQ(run({"db", "limits", m_db, "1", "2", "3", "-1", "5"}), 64);
    EXPECT_EQ(run({"db", "check"}), 64);
    EXPECT_EQ(run({"db"}), 64);
    // A file without levels.
    const std::string empty = (m_dir / "empty.txt").string();
    std::ofstream(empty) << "just a note\n";
    // A text without any board is refused with exit 1 and the message on the error stream.
    EXPECT_EQ(run({"db", "import", m_db, empty}), 1);
    EXPECT_NE(m_err.str().find("No levels!!!"), std::string::npos);
}

// Several imports into one database at once, with keep limits of 1: each waits its turn for
// the database, all report every solution, and all solutions are there afterwards.
TEST_F(CmdDbTest, ImportsRunningAtOnceKeepEverySolution) {
    // Keep limits of 1 for every kind, set before any child starts.
    ASSERT_EQ(run({"db", "limits", m_db, "1", "1", "1", "1", "1"}), 0) << m_err.str();
    constexpr int kImports = 3;
    constexpr int kLevelsEach = 30;
    std::vector<pid_t> children;
    for (int i = 0; i < kImports; ++i) {
        const std::string file = (m_dir / ("part" + std::to_string(i) + ".txt")).string();
        // Each child gets a collection generated with a different last argument, so the three
        // files yield the 90 separate solutions the final count expects.
        std::ofstream(file, std::ios::binary)
            << tek::testdata::generatedCollection(0, kLevelsEach, i + 1);
        // With _exit, the forked child never returns into the test body, so its copy of the
        // fixture never runs TearDown, which would delete the shared directory. The child exits 0
        // only with exit code 0 and the exact summary.
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            const int code = run({"db", "import", m_db, file});
            const std::string expected = "Total 30 levels in a file. Imported 30 solutions for "
                                         "30 levels!\n";
            ::_exit(code == 0 && m_out.str() == expected ? 0 : 1);
        }
        children.push_back(pid);
    }
    // The parent reaps every child before the dump, and each child must have exited normally with
    // 0.
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    ASSERT_EQ(run({"db", "dump", m_db}), 0) << m_err.str();
    // One kept solution per level across all three files means no import lost another's work.
    EXPECT_EQ(count(m_out.str(), "Solution: "), kImports * kLevelsEach);
    EXPECT_EQ(run({"db", "check", m_db}), 0) << m_out.str();
}

// Another process keeps the database locked longer than an import waits: the import says how
// many solutions it could not store and exits 3.
TEST_F(CmdDbTest, AnImportThatCannotStoreItsSolutionsExitsThree) {
    ASSERT_EQ(run({"db", "limits", m_db, "1", "1", "1", "1", "1"}), 0) << m_err.str();
    const std::string file = (m_dir / "levels.txt").string();
    std::ofstream(file, std::ios::binary) << tek::testdata::generatedCollection(0, 3);
    // ready carries the child's answer, 'y' if it holds the lock and 'n' if not; done keeps the
    // child alive until the import has returned.
    int ready[2];
    int done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        tek::FileStream other;
        const bool locked =
            other.open(m_db, tek::FileStream::kReadWrite | tek::FileStream::kOpenExisting) &&
            other.lockRange(32, 1); // the level tree's lock byte
        char c = locked ? 'y' : 'n';
        (void)!::write(ready[1], &c, 1);
        (void)!::read(done[0], &c, 1);
        ::_exit(0);
    }
    char c = 0;
    // Blocks until the child answers, so the import starts only while the lock is held.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    EXPECT_EQ(c, 'y');
    const int code = run({"db", "import", m_db, file});
    (void)!::write(done[1], "x", 1);
    int status = 0;
    ::waitpid(holder, &status, 0);
    for (int fd : {ready[0], ready[1], done[0], done[1]})
        ::close(fd);
    // Exit 3, and the error stream names the 3 solutions of the 3 levels that could not be stored.
    EXPECT_EQ(code, 3);
    EXPECT_NE(m_err.str().find("Imported 0 solutions for 0 levels!\n3 solutions could not be "
                               "stored"),
              std::string::npos)
        << m_err.str();
    // Nothing half-way: the file checks clean, and the import goes through once it is free.
    EXPECT_EQ(run({"db", "check", m_db}), 0) << m_out.str();
    // Once the holder has exited, the lock is released and the same import succeeds.
    EXPECT_EQ(run({"db", "import", m_db, file}), 0) << m_err.str();
}

} // namespace
