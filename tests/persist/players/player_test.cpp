// Tests of Player: creating and reopening its database file, the open statuses, and the rules of
// saving a solved game.
#include "persist/players/player.h"

#include "core/prompter.h"
#include "persist/files/file_stream.h"
#include "tests/persist/player_helpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using namespace tek;
using namespace tek::playertest;

// Reads the 4 bytes at offset 28 in host byte order; a file shorter than 32 bytes gives 0. The
// tests compare this with the identifier passed to createFile.
std::uint32_t identifierOf(const std::string& bytes) {
    std::uint32_t id = 0;
    if (bytes.size() >= 32)
        std::memcpy(&id, bytes.data() + 28, 4);
    return id;
}

class PlayerTest : public ::testing::Test {
protected:
    // A new database file at `name` in the directory; fails the test when it is not made.
    std::string createdFile(const std::string& name) {
        Player player(m_settings);
        player.createFile(m_dir.file(name), 0x01020304);
        EXPECT_TRUE(player.hasDatabase());
        return m_dir.file(name);
    }

    TempDir m_dir;
    Settings m_settings;
    RecordingPrompter m_prompter;
};

TEST_F(PlayerTest, CreatedFileReopensWithItsSolutions) {
    std::vector<SolvedLevel> levels = originalLevels(1);
    ASSERT_EQ(levels.size(), 1u);
    const std::string path = m_dir.file("alice.SokoInfo");
    {
        Player player(m_settings);
        EXPECT_FALSE(player.hasDatabase());
        // No database exists before createFile, which both creates the file and opens it as the
        // player's database.
        player.createFile(path, 0xA1B2C3D4);
        ASSERT_TRUE(player.hasDatabase());
        EXPECT_EQ(player.fileName(), path);
        EXPECT_EQ(player.saveSolution(*levels[0].level, levels[0].solution, true, true, m_prompter),
                  SaveResult::Saved);
    }
    // The Player above has been destroyed by now, and the file is read back from disk.
    const std::string bytes = fileBytes(path);
    ASSERT_GE(bytes.size(), 256u);
    // The file starts with the four bytes "KVT" and a zero.
    EXPECT_EQ(bytes.substr(0, 4), std::string("KVT\0", 4));
    EXPECT_EQ(identifierOf(bytes), 0xA1B2C3D4u);

    auto fresh = originalLevels(1);
    Player reopened(m_settings);
    // Before openFile the player has no database, so loading fails.
    EXPECT_FALSE(reopened.loadSolutions(*fresh[0].level, false));
    EXPECT_EQ(reopened.openFile(path, 0), SolutionDatabase::kOpened);
    ASSERT_TRUE(reopened.hasDatabase());
    ASSERT_TRUE(reopened.loadSolutions(*fresh[0].level, false));
    EXPECT_EQ(fresh[0].level->keptSolutions().all.size(), 1u);
    EXPECT_TRUE(m_prompter.messages().empty());
}

TEST_F(PlayerTest, CreatingMakesAnIdentifierWhenNoneIsGiven) {
    Player player(m_settings);
    // An identifier of 0 makes createFile pick a non-zero one itself.
    player.createFile(m_dir.file("a.SokoInfo"), 0);
    ASSERT_TRUE(player.hasDatabase());
    EXPECT_NE(identifierOf(fileBytes(m_dir.file("a.SokoInfo"))), 0u);
}

// An existing file is never overwritten, and an unusable place leaves no file behind.
TEST_F(PlayerTest, CreatingFailsWithoutChangingAnything) {
    const std::string existing = m_dir.file("existing.SokoInfo");
    writeBytes(existing, "not a database");
    Player player(m_settings);
    // createFile refuses a file that already exists and leaves its contents as they were.
    player.createFile(existing, 0);
    EXPECT_FALSE(player.hasDatabase());
    EXPECT_EQ(fileBytes(existing), "not a database");

    const std::string kept = createdFile("kept.SokoInfo");
    ASSERT_EQ(player.openFile(kept, 0), 0);
    // A creation in a directory that does not exist fails and keeps the database opened just
    // before.
    player.createFile(m_dir.file("no/such/dir.SokoInfo"), 0);
    EXPECT_TRUE(player.hasDatabase());
    EXPECT_EQ(player.fileName(), kept);
}

TEST_F(PlayerTest, OpenStatusesAndTheKeptDatabase) {
    const std::string good = createdFile("good.SokoInfo");
    const std::string version2 = createdFile("v2.SokoInfo");
    std::string bytes = fileBytes(version2);
    // Byte 4 set to 2 is what openFile reports as SolutionDatabase::kVersion2.
    bytes[4] = 2;
    writeBytes(version2, bytes);
    writeBytes(m_dir.file("empty.SokoInfo"), "");
    writeBytes(m_dir.file("garbage.SokoInfo"), std::string(300, 'x'));
    ASSERT_TRUE(writeOldFile(m_dir.file("old.plr"), oldSources(originalLevels(1))));
    const std::string oldBytes = fileBytes(m_dir.file("old.plr"));

    struct Case {
        const char* name;
        int status;
    } cases[] = {
        {"missing.SokoInfo", Player::kCannotOpen},
        {"empty.SokoInfo", Player::kEmptyFile},
        {"garbage.SokoInfo", SolutionDatabase::kNotDatabase},
        {"old.plr", SolutionDatabase::kVersion1},
        {"v2.SokoInfo", SolutionDatabase::kVersion2},
    };
    for (const Case& c : cases) {
        Player player(m_settings);
        // Each case starts from a player that already has a good database open.
        ASSERT_EQ(player.openFile(good, 0), 0);
        EXPECT_EQ(player.openFile(m_dir.file(c.name), 0), c.status) << c.name;
        // A failed open keeps the database the player had.
        EXPECT_TRUE(player.hasDatabase()) << c.name;
        EXPECT_EQ(player.fileName(), good) << c.name;
    }
    EXPECT_EQ(fileBytes(m_dir.file("empty.SokoInfo")), "");
    EXPECT_EQ(fileBytes(m_dir.file("old.plr")), oldBytes);
    // None of the failed opens changed its file.
    EXPECT_EQ(fileBytes(version2)[4], 2);

    Player upgrading(m_settings);
    // The kUpgradeVersion2 flag allows the upgrade, which rewrites byte 4 from 2 to 3 and opens
    // the file.
    EXPECT_EQ(upgrading.openFile(version2, SolutionDatabase::kUpgradeVersion2), 0);
    EXPECT_TRUE(upgrading.hasDatabase());
    EXPECT_EQ(fileBytes(version2)[4], 3);
}

// The rules of saving a solved game, on a play copy: the box count of the collection level,
// the box and goal counts of the given level, and moves that must solve it.
TEST_F(PlayerTest, SaveSolutionRules) {
    const std::vector<std::string> oneBox = {"#######", "#     #", "# @$ .#", "#     #", "#######"};
    const std::vector<std::string> twoBoxes = {"#######", "#     #", "# @$ .#",
                                               "#  $ .#", "#     #", "#######"};
    // Two boxes but only one goal, so the box and goal counts differ.
    const std::vector<std::string> oneGoal = {"#######", "#     #", "# @$ .#",
                                              "#  $  #", "#     #", "#######"};
    struct Case {
        const char* name;
        std::vector<std::string> board;
        std::string moves;
        bool noSingleBox;
        bool noIncorrect;
        bool saved;
    } cases[] = {
        {"one box, No1BoxSave", oneBox, "RR", true, false, false},
        {"one box, saving it", oneBox, "RR", false, true, true},
        {"two boxes, both rules", twoBoxes, "RRlldRR", true, true, true},
        {"boxes != goals, NoIncorrectSave", oneGoal, "RR", true, true, false},
        {"boxes != goals, saving it", oneGoal, "RR", true, false, true},
        {"moves that do not solve", oneBox, "Rrl", false, false, false},
    };
    // Each case creates the same path again, so the file is removed first: createFile refuses an
    // existing file.
    for (const Case& c : cases) {
        const std::string path = m_dir.file("rules.SokoInfo");
        std::filesystem::remove(path);
        Player player(m_settings);
        player.createFile(path, 1);
        ASSERT_TRUE(player.hasDatabase());
        auto level = levelFromLines(c.board);
        // The save is made against a play copy, not the level itself.
        std::unique_ptr<Level> copy = level->makePlayCopy();
        RecordingPrompter prompter;
        const SaveResult result =
            player.saveSolution(*copy, c.moves, c.noSingleBox, c.noIncorrect, prompter);
        // "RRlldRR" traced on twoBoxes: RR pushes the upper box from column 3 onto the goal at
        // column 5; ll walks back, d steps down, and RR pushes the lower box onto its goal.
        EXPECT_EQ(result == SaveResult::Saved, c.saved) << c.name;
        // Only moves that do not solve the level are reported.
        EXPECT_EQ(prompter.messages().empty(), std::string(c.moves) != "Rrl") << c.name;

        // What the file holds, seen by another player on a fresh level.
        auto fresh = levelFromLines(c.board);
        Player reader(m_settings);
        ASSERT_EQ(reader.openFile(path, 0), 0);
        // A second Player opening the file finds a solution exactly when the save succeeded.
        EXPECT_EQ(reader.loadSolutions(*fresh, false), c.saved) << c.name;
    }
}

TEST_F(PlayerTest, NothingIsSavedWithoutDatabase) {
    Player player(m_settings);
    auto level = levelFromLines({"#####", "#@$.#", "#####"});
    // With no database nothing is saved, and loading finds nothing.
    EXPECT_EQ(player.saveSolution(*level, "R", false, false, m_prompter), SaveResult::Failed);
    EXPECT_FALSE(player.loadSolutions(*level, false));
}

// The player reads the keep limits from the window's settings as they are at each use.
TEST_F(PlayerTest, KeepLimitsFollowTheSettings) {
    Player player(m_settings);
    // The fields are changed after the Player was built, and keepLimits() still reflects them.
    m_settings.bestPushN = 2;
    m_settings.bestMoveN = 3;
    m_settings.bestInlnN = 4;
    m_settings.bestChngN = 5;
    m_settings.bestStepN = 6;
    const std::array<int, kMetricCount> expected = {2, 3, 4, 5, 6};
    EXPECT_EQ(player.keepLimits().best, expected);
}

} // namespace

namespace {

// Every file that cannot be opened as a player's database says why.
TEST(PlayerOpenFailure, EveryFailureNamesItsCause) {
    TempDir dir;
    const std::string held = dir.file("held.SokoInfo");
    {
        Settings settings;
        Player maker(settings);
        maker.createFile(held, 1);
        ASSERT_TRUE(maker.hasDatabase());
    }
    // A zero-length file.
    std::ofstream(dir.file("empty.SokoInfo"), std::ios::binary);
    // Twenty bytes, fewer than a header needs.
    std::ofstream(dir.file("short.SokoInfo"), std::ios::binary) << std::string(20, 'K');
    // Three hundred bytes of text that are not a database.
    std::ofstream(dir.file("word.SokoInfo"), std::ios::binary) << std::string(300, 'x');
    FileStream holder; // another program holding the file exclusively
    ASSERT_TRUE(holder.open(held, FileStream::kOpenExisting | FileStream::kReadWrite |
                                      FileStream::kShareNone));
    struct Case {
        std::string file;
        int status;
        FileFailure cause;
    };
    const std::vector<Case> cases = {
        {"gone/Ann.SokoInfo", Player::kCannotOpen, FileFailure::FolderMissing},
        {"held.SokoInfo", Player::kCannotOpen, FileFailure::Locked},
        {"empty.SokoInfo", Player::kEmptyFile, FileFailure::Damaged},
        {"short.SokoInfo", SolutionDatabase::kHeaderUnreadable, FileFailure::Damaged},
        {"word.SokoInfo", SolutionDatabase::kNotDatabase, FileFailure::Damaged},
    };
    for (const Case& c : cases) {
        Settings settings;
        Player player(settings);
        // kNoUpgrade keeps any file from being changed by the open.
        EXPECT_EQ(player.openFile(dir.file(c.file), SolutionDatabase::kNoUpgrade), c.status)
            << c.file;
        EXPECT_EQ(player.openFailure(), c.cause) << c.file;
        // Every failed open leaves this fresh player without a database.
        EXPECT_FALSE(player.hasDatabase()) << c.file;
    }
    // A damaged file that opens is flagged by its quick check; a sound one is not.
    holder.close();
    std::vector<char> bytes;
    {
        std::ifstream in(held, std::ios::binary);
        // The whole file is read into `bytes` for the damaged copy below.
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    Settings settings;
    Player sound(settings);
    ASSERT_EQ(sound.openFile(held, SolutionDatabase::kNoUpgrade), SolutionDatabase::kOpened);
    EXPECT_TRUE(sound.integrity());
    bytes[80] = 0x17; // the level tree's root: inside the header, not a block
    // The file is rewritten whole with the single changed byte.
    std::ofstream(held, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    Player damaged(settings);
    ASSERT_EQ(damaged.openFile(held, SolutionDatabase::kNoUpgrade), SolutionDatabase::kOpened);
    // The damaged file still opens; only the quick check reports Corrupt.
    EXPECT_EQ(damaged.integrity().code(), Status::Code::Corrupt);
}

} // namespace
