// A solved game the player's database cannot take lands in the pending file beside it and is
// stored from there at the next start: a read-only file, a file at the size limit.
#include "persist/pending/solved_game_keeper.h"

#include "core/level/level.h"
#include "persist/pending/pending_solutions.h"
#include "persist/players/player.h"
#include "tests/persist/block_test_helpers.h"
#include "tests/persist/solution_database_helpers.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tek {
namespace {

// Checks inside a forked child: a failure is printed and ends the child with exit code 1.
#define CHILD_CHECK(condition)                                                                     \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: %s\n", __FILE__, __LINE__, #condition);                   \
            std::_Exit(1);                                                                         \
        }                                                                                          \
    } while (false)

// The man stands at column 2 and the box at column 3, with the target at column 7, so four pushes
// to the right ("RRRR") solve it.
std::unique_ptr<Level> firstRoom() {
    return testing::levelFromLines(
        {"#########", "#       #", "# @$   .#", "#       #", "#########"});
}
// A narrower room whose target sits at column 6, so three pushes ("RRR") solve it, and it is a
// different level from the first room.
std::unique_ptr<Level> secondRoom() {
    return testing::levelFromLines({"########", "#      #", "# @$  .#", "#      #", "########"});
}

enum class Cause { ReadOnlyFile, FileSizeLimit };

// In the child: makes the player's file unwritable by `cause`, then solves the second room.
void solveWhileUnwritable(Cause cause, const std::string& dir, const std::string& path) {
    // Mode 0444 makes the file read-only. Root ignores that mode, so a root child gives the folder
    // mode 0777 so the pending file can still be created beside it. It then drops to uid and gid
    // 65534, setting the group first because setgid would fail once the user id is no longer root.
    if (cause == Cause::ReadOnlyFile) {
        CHILD_CHECK(::chmod(path.c_str(), 0444) == 0);
        if (::geteuid() == 0) { // root writes any file: the child goes on as nobody
            CHILD_CHECK(::chmod(dir.c_str(), 0777) == 0);
            CHILD_CHECK(::setgid(65534) == 0 && ::setuid(65534) == 0);
        }
    } else {
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the
        // child. The limit equals the file's current size, so the file can still be opened and
        // read but cannot grow.
        std::signal(SIGXFSZ, SIG_IGN);
        struct stat info {};
        CHILD_CHECK(::stat(path.c_str(), &info) == 0);
        rlimit limit{};
        CHILD_CHECK(::getrlimit(RLIMIT_FSIZE, &limit) == 0);
        limit.rlim_cur = static_cast<rlim_t>(info.st_size);
        CHILD_CHECK(::setrlimit(RLIMIT_FSIZE, &limit) == 0);
    }
    Settings settings;
    Player player(settings);
    // Opening must still succeed, and the player reports read-only only for the read-only cause.
    CHILD_CHECK(player.openFile(path, SolutionDatabase::kNoUpgrade) == SolutionDatabase::kOpened);
    CHILD_CHECK(player.readOnly() == (cause == Cause::ReadOnlyFile));
    // The solutions already stored still show.
    auto first = firstRoom();
    CHILD_CHECK(player.loadSolutions(*first, false));
    auto second = secondRoom();
    RecordingPrompter prompter;
    // The save fails with the matching cause, while the game lands safely in "<path>.pending" as
    // its one entry.
    const SolvedGameOutcome kept = keepSolvedGame(player, *second, "RRR", false, true, prompter);
    CHILD_CHECK(kept.result == SaveResult::Failed);
    CHILD_CHECK(kept.cause ==
                (cause == Cause::ReadOnlyFile ? FileFailure::ReadOnly : FileFailure::DiskFull));
    CHILD_CHECK(kept.pending && kept.isSafe());
    CHILD_CHECK(kept.pendingPath == path + ".pending");
    CHILD_CHECK(countPendingSolutions(path) == 1);
    // _Exit ends the child without running exit handlers or destructors of state copied from the
    // parent test process.
    std::_Exit(0);
}

TEST(SolvedGameKeeper, AnUnwritableFileSendsTheGameToThePendingFileAndTheNextStartStoresIt) {
    for (Cause cause : {Cause::ReadOnlyFile, Cause::FileSizeLimit}) {
        SCOPED_TRACE(cause == Cause::ReadOnlyFile ? "read-only file" : "file size limit");
        // Each cause gets its own directory, so the pending file from one pass cannot affect the
        // next.
        testing::TempDir dir;
        const std::string path = dir.path("Ann.SokoInfo");
        const std::string folder = path.substr(0, path.rfind('/'));
        Settings settings;
        {
            Player player(settings);
            player.createFile(path, 7);
            ASSERT_TRUE(player.hasDatabase());
            RecordingPrompter prompter;
            auto first = firstRoom();
            ASSERT_EQ(keepSolvedGame(player, *first, "RRRR", false, true, prompter).result,
                      SaveResult::Saved);
        }
        // The bytes taken before the child runs prove afterwards that the failed save left the
        // file untouched.
        const std::vector<std::uint8_t> before = testing::readFileBytes(path);
        // EXPECT_EXIT runs the body in a child process, so the mode change, the user switch and
        // the size limit never reach the test process. Exit code 0 means every CHILD_CHECK held.
        EXPECT_EXIT(solveWhileUnwritable(cause, folder, path), ::testing::ExitedWithCode(0), "");
        ::chmod(path.c_str(), 0644);
        EXPECT_EQ(testing::readFileBytes(path), before) << "the failed save changed the file";

        // The next start: the pending game is stored and the pending file goes.
        Player next(settings);
        ASSERT_EQ(next.openFile(path, SolutionDatabase::kNoUpgrade), SolutionDatabase::kOpened);
        EXPECT_TRUE(next.integrity()) << next.integrity().message();
        ASSERT_EQ(countPendingSolutions(path), 1);
        // Imports the pending games into the opened database and removes the pending file once
        // they are stored.
        const PendingStoreResult stored =
            storePendingSolutions(path, *next.database(), next.keepLimits());
        EXPECT_EQ(stored.import.stored, 1);
        EXPECT_TRUE(stored.removed);
        EXPECT_EQ(countPendingSolutions(path), 0);
        auto second = secondRoom();
        EXPECT_TRUE(next.loadSolutions(*second, false));
        EXPECT_TRUE(testing::checkDatabase(*next.database()).ok());
    }
}

TEST(PendingSolutions, GamesAccumulateAndAFailedStoreKeepsTheFile) {
    testing::TempDir dir;
    const std::string path = dir.path("Bo.SokoInfo");
    auto first = firstRoom();
    auto second = secondRoom();
    // Each add appends to the same pending file, so after two adds it counts two games.
    ASSERT_TRUE(addPendingSolution(path, *first, testing::storedSolution(*first, "RRRR")));
    ASSERT_TRUE(addPendingSolution(path, *second, testing::storedSolution(*second, "RRR")));
    EXPECT_EQ(countPendingSolutions(path), 2);

    // A database another process keeps locked takes nothing: the file stays whole.
    {
        SolutionDatabase db;
        ASSERT_EQ(testing::openDatabase(db, path), SolutionDatabase::kOpened);
    }
    {
        // While this holder keeps the lock, the store below cannot write. The 10 ms lock wait
        // makes it give up quickly.
        testing::LockHolder holder(path, 32);
        ASSERT_TRUE(holder.locked());
        SolutionDatabase db;
        ASSERT_EQ(testing::openDatabase(db, path), SolutionDatabase::kOpened);
        db.setLockWait(std::chrono::milliseconds(10));
        // With nothing stored, some games count as not stored, the file is kept and both games
        // remain.
        const PendingStoreResult locked = storePendingSolutions(path, db, KeepLimits{});
        EXPECT_FALSE(locked.removed);
        EXPECT_GT(locked.import.notStored, 0);
        EXPECT_EQ(countPendingSolutions(path), 2);
    }
    SolutionDatabase db;
    ASSERT_EQ(testing::openDatabase(db, path), SolutionDatabase::kOpened);
    // Once the lock is released, both games are stored and the pending file is removed.
    const PendingStoreResult stored = storePendingSolutions(path, db, KeepLimits{});
    EXPECT_EQ(stored.import.stored, 2);
    EXPECT_TRUE(stored.removed);

    // A folder that is gone: the cause is named.
    const Status missing = addPendingSolution(dir.path("gone/Cy.SokoInfo"), *first,
                                              testing::storedSolution(*first, "RRRR"));
    EXPECT_EQ(missing.code(), Status::Code::Io);
    EXPECT_NE(missing.message().find("folder missing"), std::string::npos) << missing.message();
}

} // namespace
} // namespace tek
