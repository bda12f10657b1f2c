// ProgressStore on disk: round trip, damaged and foreign files, two writers (also two processes).
#include "persist/progress/progress_store.h"

#include "persist/player_helpers.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::string_literals;

namespace tek {
namespace {

using playertest::fileBytes;
using playertest::TempDir;
using playertest::writeBytes;

// Three keys with distinct level keys; kThird uses start cell -1.
const ProgressKey kFirst{0x11111111, "first", 3};
const ProgressKey kSecond{0x22222222, "second", 4};
const ProgressKey kThird{0x33333333, "third", -1};

// Saves the store and fails the test with the error text if the save fails; returns whatever error
// text the save left.
std::string saved(ProgressStore& store) {
    std::string error;
    EXPECT_TRUE(store.save(error)) << error;
    return error;
}

// The progress file is the player database's path with ".progress" appended.
TEST(ProgressStore, FileNameSitsBesideTheDatabase) {
    EXPECT_EQ(progressFileFor("/data/default.SokoInfo"), "/data/default.SokoInfo.progress");
}

TEST(ProgressStore, RoundTripThroughTheFile) {
    TempDir dir;
    const std::string path = dir.file("p.progress");
    {
        ProgressStore store(path);
        // load() returns its warnings. A missing file reads as an empty store with none.
        EXPECT_TRUE(store.load().empty()); // no file yet: empty, no warning
        EXPECT_TRUE(store.put(kFirst, {"jRRuL", "d \tl"}));
        EXPECT_TRUE(store.put(kSecond, {"", "rrr"}));
        // put() marks the store changed and a successful save clears that flag.
        EXPECT_TRUE(store.hasChanges());
        saved(store);
        EXPECT_FALSE(store.hasChanges());
    }
    ProgressStore again(path);
    EXPECT_TRUE(again.load().empty());
    ASSERT_NE(again.find(kFirst), nullptr);
    EXPECT_EQ(*again.find(kFirst), (KeptGame{"jRRuL", "d \tl"}));
    EXPECT_EQ(*again.find(kSecond), (KeptGame{"", "rrr"}));
    EXPECT_EQ(again.find(kThird), nullptr);

    // An empty game removes the entry; a game that cannot be stored changes nothing.
    EXPECT_TRUE(again.put(kFirst, {}));
    // "l?" holds a letter that cannot be stored, so put() returns false and the map is left as it
    // was.
    EXPECT_FALSE(again.put(kThird, {"l?", ""}));
    saved(again);
    ProgressStore third(path);
    third.load();
    EXPECT_EQ(third.find(kFirst), nullptr);
    // After kFirst is removed, only kSecond remains in the file.
    EXPECT_EQ(third.games().size(), 1u);
}

// Putting a game equal to the saved one, or an empty game for a level that has none, is accepted
// but leaves nothing to save.
TEST(ProgressStore, UnchangedGameWritesNothing) {
    TempDir dir;
    ProgressStore store(dir.file("p.progress"));
    store.load();
    store.put(kFirst, {"l", ""});
    saved(store);
    EXPECT_TRUE(store.put(kFirst, {"l", ""}));
    EXPECT_TRUE(store.put(kSecond, {}));
    EXPECT_FALSE(store.hasChanges());
}

TEST(ProgressStore, DamagedFileKeepsItsGoodLinesAndIsWrittenClean) {
    TempDir dir;
    const std::string path = dir.file("p.progress");
    writeBytes(path, std::string(kProgressHeader) +
                         "\nG 11111111 first 3 lr -\nG zz\x00zz\nG 22222222 second 4 - u\n"
                         "G 33333333 third -1 LL\n"s);
    ProgressStore store(path);
    const std::vector<std::string> warnings = store.load();
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("line 3"), std::string::npos);
    EXPECT_NE(warnings[1].find("line 5"), std::string::npos);
    // The two good lines are kept, and the damaged ones are reported by their line numbers.
    EXPECT_EQ(store.games().size(), 2u);
    store.put(kThird, {"d", ""});
    // The save rewrites the whole file without the bad lines, so a reload gives no warnings and
    // three games.
    saved(store);
    ProgressStore again(path);
    EXPECT_TRUE(again.load().empty());
    EXPECT_EQ(again.games().size(), 3u);
}

// A file that is not ours is read with one warning and no games. A save refuses to replace it,
// leaves its bytes untouched and keeps the change pending.
TEST(ProgressStore, ForeignOrUnreadableFileIsNeverOverwritten) {
    TempDir dir;
    const std::string path = dir.file("p.progress");
    const std::string foreign = "something else entirely\nG 11111111 first 3 lr -\n";
    writeBytes(path, foreign);
    ProgressStore store(path);
    EXPECT_EQ(store.load().size(), 1u);
    EXPECT_TRUE(store.games().empty());
    store.put(kFirst, {"l", ""});
    std::string error;
    EXPECT_FALSE(store.save(error));
    EXPECT_NE(error.find("not a progress file"), std::string::npos);
    EXPECT_EQ(fileBytes(path), foreign);
    EXPECT_TRUE(store.hasChanges()); // kept for a later save

    // A folder in the file's place cannot be read: a warning, and saving fails cleanly.
    const std::string folder = dir.file("folder.progress");
    // A directory at the file's path makes both reading and saving fail.
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    ProgressStore blocked(folder);
    EXPECT_EQ(blocked.load().size(), 1u);
    blocked.put(kFirst, {"l", ""});
    EXPECT_FALSE(blocked.save(error));
}

// Two stores on one file: each save lays only its own changes over what is on disk.
TEST(ProgressStore, LastWriterWinsPerLevelAndNothingElseIsLost) {
    // Each save reads the file again and lays only its own changes over it, so games saved by the
    // other store survive.
    TempDir dir;
    const std::string path = dir.file("p.progress");
    ProgressStore a(path);
    ProgressStore b(path);
    a.load();
    b.load();
    EXPECT_TRUE(a.put(kFirst, {"uuu", ""}));
    a.put(kSecond, {"ll", ""});
    saved(a);
    // b loaded before a saved. Its save still merges a's kFirst and kSecond from disk, then b's
    // own kSecond "rr" replaces a's "ll".
    b.put(kSecond, {"rr", ""}); // b never saw a's games
    b.put(kThird, {"uu", ""});
    saved(b);
    EXPECT_EQ(b.games().size(), 3u); // b now knows a's first level
    // A removal is also one change: it drops only kFirst and leaves the games that b wrote.
    a.put(kFirst, {});               // a removes its first level; b's games stay
    saved(a);

    ProgressStore check(path);
    check.load();
    EXPECT_EQ(check.find(kFirst), nullptr);
    ASSERT_NE(check.find(kSecond), nullptr);
    EXPECT_EQ(check.find(kSecond)->history, "rr");
    ASSERT_NE(check.find(kThird), nullptr);
    EXPECT_EQ(check.find(kThird)->history, "uu");
}

TEST(ProgressStore, RefreshSeesAnotherWritersGamesButKeepsUnsavedChanges) {
    TempDir dir;
    const std::string path = dir.file("p.progress");
    ProgressStore reader(path);
    ProgressStore writer(path);
    reader.load();
    writer.load();
    // refresh() returns its warnings; an unchanged file gives none.
    EXPECT_TRUE(reader.refresh().empty()); // nothing changed
    writer.put(kFirst, {"l", ""});
    saved(writer);
    reader.refresh();
    ASSERT_NE(reader.find(kFirst), nullptr);

    reader.put(kSecond, {"r", ""}); // waits for a save: a refresh must not drop it
    writer.put(kThird, {"u", ""});
    saved(writer);
    reader.refresh();
    EXPECT_NE(reader.find(kSecond), nullptr);
    saved(reader); // the merge brings the third level in
    EXPECT_NE(reader.find(kThird), nullptr);

    // After the file is damaged, a refresh reports the bad line and leaves the in-memory games
    // empty. Since nothing was unsaved, only what the file now reads remains.
    writeBytes(path, std::string(kProgressHeader) + "\nbroken\n");
    EXPECT_EQ(reader.refresh().size(), 1u);
    EXPECT_TRUE(reader.games().empty());
}

// Two processes saving different levels at the same time: every save of both survives.
TEST(ProgressStore, TwoProcessesSavingAtOnceLoseNothing) {
    TempDir dir;
    const std::string path = dir.file("p.progress");
    constexpr int kSaves = 40;
    // Keys differ between writers (writer * 1000 + i), so every put is a separate level and none
    // may overwrite another.
    const auto keyOf = [](int writer, int i) {
        return ProgressKey{static_cast<std::uint32_t>(writer * 1000 + i), "w", i};
    };
    // Each writer runs forty put-and-save rounds, and each save must merge the other process's
    // saves made so far.
    const auto run = [&](int writer) {
        ProgressStore store(path);
        store.load();
        bool ok = true;
        for (int i = 0; i < kSaves; ++i) {
            store.put(keyOf(writer, i), {std::string(static_cast<std::size_t>(i + 1), 'l'), ""});
            std::string error;
            // save() comes before && so it runs on every round, even after an earlier failure.
            ok = store.save(error) && ok;
        }
        return ok;
    };
    // The child runs writer 2 and leaves with _exit, skipping the exit handlers and static
    // destructors that the parent still owns.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        ::_exit(run(2) ? 0 : 1);
    const bool parentOk = run(1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(parentOk);
    ProgressStore check(path);
    EXPECT_TRUE(check.load().empty());
    // Both writers together must leave all 2 * 40 = 80 games, with a clean load.
    EXPECT_EQ(check.games().size(), 2u * kSaves);
    for (int writer : {1, 2})
        for (int i = 0; i < kSaves; ++i)
            EXPECT_NE(check.find(keyOf(writer, i)), nullptr) << writer << " " << i;
}

} // namespace
} // namespace tek
