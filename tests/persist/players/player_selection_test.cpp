// Tests of choosing a player: creating after question 33, the silent default file, converting
// an old ".plr" file after question 34, upgrading, the "Can not open file" cases, the stored
// names, the recent list, and making the new player current.
#include "persist/players/player_selection.h"

#include "persist/players/collection.h"
#include "tests/persist/player_helpers.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace tek;
using namespace tek::playertest;
namespace fs = std::filesystem;

// Option number under which a player's database holds the best-push keep limit; the last test
// writes 3 under it in the new player's database and expects both Settings::bestPushN and
// keepLimits().best[0] to read 3 after makePlayerCurrent.
constexpr int kBestPushSetting = 40;

// The application directory is a fresh directory; the prompter answers every question with
// the fixture's answer.
class PlayerSelectionTest : public ::testing::Test {
protected:
    // Runs selectPlayer with a prompter freshly reset to `answer`, so questions() and messages()
    // afterwards hold only this call's prompts. The settings, store and recent list are not reset,
    // which is what lets the recent-list tests build up entries over several calls.
    std::unique_ptr<Player> select(std::string_view file, std::string_view user,
                                   Prompter::Answer answer = Prompter::Answer::Yes) {
        m_prompter = RecordingPrompter(answer);
        PlayerSelectionContext context{m_settings, m_prompter, m_store, m_recent,
                                       m_dir.path().string()};
        return selectPlayer(file, user, context);
    }
    std::string storedText(const char* name) const { return m_store.readText("", name, "<none>"); }
    // A new database file `name` in the application directory.
    void createDatabase(const std::string& name) {
        Player player(m_settings);
        // Any identifier works here; 0 would make createFile choose one itself.
        player.createFile(m_dir.file(name), 7);
        ASSERT_TRUE(player.hasDatabase());
    }

    TempDir m_dir;
    Settings m_settings;
    RecordingPrompter m_prompter;
    MemorySettingsStore m_store;
    // Ten slots stored under keys from "player_%02d"; the overflow check in
    // RecentPlayersMostRecentFirst depends on this capacity of 10.
    RecentList m_recent{10, "player_%02d"};
};

TEST_F(PlayerSelectionTest, MissingFileIsCreatedAfterQuestion33) {
    std::unique_ptr<Player> player = select("alice.SokoInfo", "Alice");
    ASSERT_TRUE(player);
    EXPECT_TRUE(player->hasDatabase());
    // Exactly one question and no message: the missing file is asked about once and then created
    // without a report.
    ASSERT_EQ(m_prompter.questions().size(), 1u);
    EXPECT_EQ(m_prompter.questions()[0],
              "There is no player file <alice.SokoInfo>.\nCreate a new player?");
    EXPECT_TRUE(m_prompter.messages().empty());
    EXPECT_TRUE(fs::exists(m_dir.file("alice.SokoInfo")));
    // The stored name is short because the file lies in the application directory; compare
    // NamesOutsideTheApplicationDirectoryStayAbsolute.
    EXPECT_EQ(storedText("userFname"), "alice.SokoInfo");
    EXPECT_EQ(storedText("user"), "Alice");
    // Player entries have no level part: just "user;file".
    EXPECT_EQ(m_recent.entries(), std::vector<std::string>{"Alice;alice.SokoInfo"});
}

TEST_F(PlayerSelectionTest, AnsweringNoCreatesNothing) {
    EXPECT_FALSE(select("bob.SokoInfo", "Bob", Prompter::Answer::No));
    EXPECT_EQ(m_prompter.questions().size(), 1u);
    EXPECT_TRUE(m_prompter.messages().empty());
    EXPECT_FALSE(fs::exists(m_dir.file("bob.SokoInfo")));
    // Declining writes nothing to the store, not even the user name.
    EXPECT_EQ(m_store.writeCount(), 0);
    EXPECT_EQ(m_recent.size(), 0);
}

// The default file of the application directory is created without a question, whether it is
// named as stored or by its absolute path.
TEST_F(PlayerSelectionTest, DefaultFileIsCreatedSilently) {
    // The same case runs for the bare name and for the absolute path; both end up stored in the
    // short form.
    for (const std::string& name :
         {std::string("default.SokoInfo"), m_dir.file("default.SokoInfo")}) {
        // The first pass creates the file, so each pass removes it to start from a missing default
        // file again.
        fs::remove(m_dir.file("default.SokoInfo"));
        // The answer is No, so any question would refuse the creation; a non-null result therefore
        // also proves that no question was asked.
        std::unique_ptr<Player> player = select(name, "", Prompter::Answer::No);
        ASSERT_TRUE(player) << name;
        EXPECT_TRUE(m_prompter.questions().empty()) << name;
        EXPECT_TRUE(fs::exists(m_dir.file("default.SokoInfo"))) << name;
        EXPECT_EQ(storedText("userFname"), "default.SokoInfo") << name;
    }
}

TEST_F(PlayerSelectionTest, ExistingFileReopensWithoutQuestions) {
    std::vector<SolvedLevel> levels = originalLevels(1);
    ASSERT_EQ(levels.size(), 1u);
    {
        std::unique_ptr<Player> first = select("carol.SokoInfo", "Carol");
        ASSERT_TRUE(first);
        // A separate prompter keeps the save's prompts out of m_prompter's record.
        RecordingPrompter quiet;
        ASSERT_EQ(first->saveSolution(*levels[0].level, levels[0].solution, true, true, quiet),
                  SaveResult::Saved);
    }
    // The inner block has already destroyed the first Player before the same file is selected
    // again.
    std::unique_ptr<Player> again = select("carol.SokoInfo", "Carol");
    ASSERT_TRUE(again);
    EXPECT_TRUE(m_prompter.questions().empty());
    // A fresh level with no kept solutions, so a true result can only come from the solution
    // stored in the file.
    auto fresh = originalLevels(1);
    EXPECT_TRUE(again->loadSolutions(*fresh[0].level, false));
}

// A file outside the application directory keeps its full name in the settings and the list.
TEST_F(PlayerSelectionTest, NamesOutsideTheApplicationDirectoryStayAbsolute) {
    // A second temporary directory, outside the application directory m_dir.
    TempDir other("_other");
    const std::string path = (other.path() / "dave.SokoInfo").string();
    ASSERT_TRUE(select(path, "Dave"));
    EXPECT_EQ(storedText("userFname"), path);
    EXPECT_EQ(m_recent.entries(), std::vector<std::string>{"Dave;" + path});
}

TEST_F(PlayerSelectionTest, OldPlrFileIsConvertedIntoSokoInfoOfTheSameName) {
    std::vector<SolvedLevel> levels = originalLevels(3);
    ASSERT_EQ(levels.size(), 3u);
    const std::string oldPath = m_dir.file("erin.plr");
    ASSERT_TRUE(writeOldFile(oldPath, oldSources(levels)));
    // A snapshot of the old file, used below to show that the conversion leaves it byte for byte
    // unchanged.
    const std::string oldBytes = fileBytes(oldPath);

    std::unique_ptr<Player> player = select("erin.plr", "Erin");
    ASSERT_TRUE(player);
    ASSERT_EQ(m_prompter.questions().size(), 1u);
    EXPECT_EQ(m_prompter.questions()[0], "File <erin.plr> is older version!\n Convert it?");
    EXPECT_TRUE(m_prompter.messages().empty());
    // The player holds the new file: same base name, ".SokoInfo" in place of ".plr".
    EXPECT_EQ(player->fileName(), m_dir.file("erin.SokoInfo"));
    EXPECT_EQ(fileBytes(oldPath), oldBytes);
    EXPECT_EQ(storedText("userFname"), "erin.SokoInfo");
    EXPECT_EQ(m_recent.entries(), std::vector<std::string>{"Erin;erin.SokoInfo"});
    // Each of the three solutions from the old file must be found in the converted database.
    for (std::size_t i = 0; i < levels.size(); ++i)
        EXPECT_TRUE(player->loadSolutions(*levels[i].level, false)) << "level " << i + 1;

    // The converted file is a current database now: selecting it asks nothing.
    player.reset();
    auto fresh = originalLevels(3);
    // The converted file is selected by its new name; no question 34 is asked for it.
    std::unique_ptr<Player> reopened = select("erin.SokoInfo", "Erin");
    ASSERT_TRUE(reopened);
    EXPECT_TRUE(m_prompter.questions().empty());
    EXPECT_TRUE(reopened->loadSolutions(*fresh[2].level, false));
}

TEST_F(PlayerSelectionTest, DecliningTheConversionLeavesNoNewFile) {
    ASSERT_TRUE(writeOldFile(m_dir.file("old.plr"), oldSources(originalLevels(1))));
    EXPECT_FALSE(select("old.plr", "Old", Prompter::Answer::No));
    EXPECT_EQ(m_prompter.questions().size(), 1u);
    // With the conversion declined, neither a new file nor a stored value appears.
    EXPECT_FALSE(fs::exists(m_dir.file("old.SokoInfo")));
    EXPECT_EQ(m_store.writeCount(), 0);
}

TEST_F(PlayerSelectionTest, Version2FileIsUpgradedInPlaceAfterQuestion34) {
    createDatabase("frank.SokoInfo");
    std::string bytes = fileBytes(m_dir.file("frank.SokoInfo"));
    // Byte 4 set to 2 is what makes openFile report SolutionDatabase::kVersion2 (see
    // OpenStatusesAndTheKeptDatabase).
    bytes[4] = 2;
    writeBytes(m_dir.file("frank.SokoInfo"), bytes);
    // The single question is answered Yes, so the file is upgraded in place and byte 4 reads 3
    // afterwards.
    ASSERT_TRUE(select("frank.SokoInfo", "Frank"));
    EXPECT_EQ(m_prompter.questions().size(), 1u);
    EXPECT_EQ(fileBytes(m_dir.file("frank.SokoInfo"))[4], 3);
}

// Files that are no usable player file are reported with "Can not open file <name>" and
// nothing is created or stored.
TEST_F(PlayerSelectionTest, UnusableFilesAreReported) {
    const std::vector<OldLevelSource> sources = oldSources(originalLevels(1));
    // An old-format file written with the "Hexoban" argument, which selection refuses without a
    // question.
    ASSERT_TRUE(writeOldFile(m_dir.file("hex.plr"), sources, "Hexoban"));
    ASSERT_TRUE(writeOldFile(m_dir.file("zero.plr"), sources));
    std::string zero = fileBytes(m_dir.file("zero.plr"));
    // An old file with byte 4 set to zero, also refused without a question.
    zero[4] = 0;
    writeBytes(m_dir.file("zero.plr"), zero);
    writeBytes(m_dir.file("empty.SokoInfo"), "");
    writeBytes(m_dir.file("text.SokoInfo"), std::string(400, 'x'));

    struct Case {
        std::string name;
        // How many questions the case asks before the failure is reported.
        std::size_t questions;
    } cases[] = {
        {"hex.plr", 0},
        {"zero.plr", 0},
        {"empty.SokoInfo", 0},
        {"text.SokoInfo", 0},
        {"no/such/dir.SokoInfo", 1}, // question 33, then the creation fails
    };
    // select resets the prompter on each call, so every case must show exactly its own one
    // message.
    for (const Case& c : cases) {
        EXPECT_FALSE(select(c.name, "X")) << c.name;
        EXPECT_EQ(m_prompter.questions().size(), c.questions) << c.name;
        EXPECT_EQ(m_prompter.messages(),
                  std::vector<std::string>{"Can not open file <" + c.name + ">"})
            << c.name;
    }
    EXPECT_FALSE(fs::exists(m_dir.file("hex.SokoInfo")));
    EXPECT_FALSE(fs::exists(m_dir.file("zero.SokoInfo")));
    // The refused empty file is left as it was, still zero bytes long.
    EXPECT_EQ(fileBytes(m_dir.file("empty.SokoInfo")), "");
    EXPECT_EQ(m_store.writeCount(), 0);
    EXPECT_EQ(m_recent.size(), 0);
}

TEST_F(PlayerSelectionTest, EmptyNameSelectsNothing) {
    // An empty name returns null at once: no question and no message.
    EXPECT_FALSE(select("", "Nobody"));
    EXPECT_TRUE(m_prompter.questions().empty());
    EXPECT_TRUE(m_prompter.messages().empty());
}

TEST_F(PlayerSelectionTest, RecentPlayersMostRecentFirst) {
    ASSERT_TRUE(select("a.SokoInfo", "A"));
    ASSERT_TRUE(select("b.SokoInfo", "B"));
    ASSERT_TRUE(select("c.SokoInfo", "C"));
    // Selecting a file already in the list removes its old entry and puts it first with the new
    // user name A2.
    ASSERT_TRUE(select("a.SokoInfo", "A2")); // the same file moves to the front, renamed
    EXPECT_EQ(m_recent.entries(),
              (std::vector<std::string>{"A2;a.SokoInfo", "C;c.SokoInfo", "B;b.SokoInfo"}));
    // readRecent resolves the stored short name against the application directory, giving the full
    // path.
    EXPECT_EQ(m_recent.readRecent(0, m_dir.path().string()).file, m_dir.file("a.SokoInfo"));

    // Ten new files fill all 10 slots, so A2, C and B fall out; P9 ends up first and P0 last.
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(select("p" + std::to_string(i) + ".SokoInfo", "P" + std::to_string(i)));
    ASSERT_EQ(m_recent.size(), 10);
    EXPECT_EQ(m_recent.entries().front(), "P9;p9.SokoInfo");
    EXPECT_EQ(m_recent.entries().back(), "P0;p0.SokoInfo");
}

// A recent entry selects its player and moves to the front; an entry whose player cannot be
// selected leaves the list; the fixed item selects nothing.
TEST_F(PlayerSelectionTest, RecentEntryChoice) {
    ASSERT_TRUE(select("a.SokoInfo", "A"));
    ASSERT_TRUE(select("b.SokoInfo", "B"));
    ASSERT_TRUE(select("c.SokoInfo", "C"));
    // Existing files need no question, so choosing one still succeeds with No; only a missing
    // file's question 33 is refused.
    m_prompter = RecordingPrompter(Prompter::Answer::No);
    PlayerSelectionContext context{m_settings, m_prompter, m_store, m_recent,
                                   m_dir.path().string()};

    // After selecting A, B and C in turn the list reads C, B, A, so index 2 is the entry for
    // a.SokoInfo.
    std::unique_ptr<Player> player = selectRecentPlayer(2, context);
    ASSERT_TRUE(player);
    EXPECT_EQ(player->fileName(), m_dir.file("a.SokoInfo"));
    EXPECT_EQ(m_recent.entries(),
              (std::vector<std::string>{"A;a.SokoInfo", "C;c.SokoInfo", "B;b.SokoInfo"}));
    // Choosing from the list also stores the entry's user name.
    EXPECT_EQ(storedText("user"), "A");

    // With c.SokoInfo gone, entry 1 (C) can only be selected by creating it again, which the No
    // answer refuses.
    fs::remove(m_dir.file("c.SokoInfo"));
    EXPECT_FALSE(selectRecentPlayer(1, context)); // question 33 answered No
    EXPECT_EQ(m_prompter.questions().size(), 1u);
    // The entry that failed to select is taken out of the list.
    EXPECT_EQ(m_recent.entries(), (std::vector<std::string>{"A;a.SokoInfo", "B;b.SokoInfo"}));

    // An index equal to the list size is the fixed "*** select ***" item after the entries: it
    // returns null, asks nothing and leaves the list alone.
    EXPECT_FALSE(selectRecentPlayer(m_recent.size(), context)); // "*** select ***"
    EXPECT_EQ(m_recent.size(), 2);
    EXPECT_EQ(m_prompter.questions().size(), 1u);
}

TEST_F(PlayerSelectionTest, StartUpPlayer) {
    struct Case {
        int loadPlayer;
        const char* file;
        const char* user;
        std::size_t questions;
    } cases[] = {
        {1, "gina.SokoInfo", "Gina", 1},
        {0, "default.SokoInfo", "", 0},
    };
    for (const Case& c : cases) {
        InstallationValues values;
        values.loadPlayer = c.loadPlayer;
        values.userFname = "gina.SokoInfo";
        values.user = "Gina";
        m_prompter = RecordingPrompter(Prompter::Answer::Yes);
        PlayerSelectionContext context{m_settings, m_prompter, m_store, m_recent,
                                       m_dir.path().string()};
        std::unique_ptr<Player> player = selectStartUpPlayer(values, context);
        ASSERT_TRUE(player) << c.file;
        EXPECT_EQ(player->fileName(), m_dir.file(c.file));
        EXPECT_EQ(m_prompter.questions().size(), c.questions) << c.file;
        EXPECT_EQ(storedText("userFname"), c.file);
        EXPECT_EQ(storedText("user"), c.user);
    }
}

TEST(ConvertedPlayerFileName, ReplacesTheExtensionOfTheLastComponent) {
    // Only the extension of the last path component is replaced; dots in directory names stay; a
    // name with no extension gains ".SokoInfo"; a backslash also counts as a separator.
    const std::pair<const char*, const char*> cases[] = {
        {"player.plr", "player.SokoInfo"},
        {"/home/a/old.v1.plr", "/home/a/old.v1.SokoInfo"},
        {"player", "player.SokoInfo"},
        {"/home/a.b/player", "/home/a.b/player.SokoInfo"},
        {"C:\\games.d\\player", "C:\\games.d\\player.SokoInfo"},
    };
    for (const auto& [old, converted] : cases)
        EXPECT_EQ(convertedPlayerFileName(old), converted) << old;
}

// The new player replaces the current one, the collection forgets the kept solutions of the
// old player, and the options come from the new player's database.
TEST_F(PlayerSelectionTest, MakingCurrentReplacesForgetsAndLoadsSettings) {
    std::vector<SolvedLevel> levels = originalLevels(1);
    std::unique_ptr<Player> current = select("old.SokoInfo", "Old");
    ASSERT_TRUE(current);
    RecordingPrompter quiet;
    ASSERT_EQ(current->saveSolution(*levels[0].level, levels[0].solution, true, true, quiet),
              SaveResult::Saved);

    const std::string board = "#######\n#     #\n# @$ .#\n#     #\n#######\n";
    CollectionLoadOptions options;
    options.fromText = true;
    // Loads the one-box board text above as a one-level collection.
    std::shared_ptr<Collection> collection = loadCollection(board, options, quiet, m_store);
    ASSERT_TRUE(collection);
    Level& level = *collection->levelAt(0);
    // Both checks off, so a one-box level may be saved; "RR" pushes the box two squares right onto
    // the goal.
    ASSERT_EQ(current->saveSolution(level, "RR", false, false, quiet), SaveResult::Saved);
    // Loading the solutions links the level's kept solutions to the current player.
    ASSERT_TRUE(current->loadSolutions(level, false));
    ASSERT_TRUE(level.keptSolutions().isLinked());

    std::unique_ptr<Player> next = select("new.SokoInfo", "New");
    ASSERT_TRUE(next);
    next->database()->setNumber(kBestPushSetting, 3);
    // The address is taken before `next` is moved, so it can be compared with `current`
    // afterwards.
    Player* nextAddress = next.get();
    // Zeroed so that a 3 afterwards can only come from the new player's database.
    m_settings.bestPushN = 0;
    // Replaces the Player owned by `current` with `next`.
    makePlayerCurrent(current, std::move(next), collection.get(), m_settings, m_store,
                      m_dir.path().string());
    EXPECT_EQ(current.get(), nextAddress);
    EXPECT_FALSE(level.keptSolutions().isLinked());
    EXPECT_TRUE(level.keptSolutions().all.empty());
    EXPECT_EQ(m_settings.bestPushN, 3);
    EXPECT_EQ(current->keepLimits().best[0], 3);
}

} // namespace
