// Tests of the text export: which levels and solutions go out, to which files, the name
// patterns, and files that cannot be written.
#include "persist/exchange/text_export.h"

#include "core/streams/string_stream.h"
#include "core/text/level_list_reader.h"
#include "persist/players/collection.h"
#include "persist/players/player.h"
#include "tests/persist/player_helpers.h"
#include "tests/persist/write_failure_helpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace tek {
namespace {

using playertest::fileBytes;
using playertest::TempDir;
using playertest::writeBytes;
using writetest::folderEntries;

namespace fs = std::filesystem;

// Level 1 is solved in the player's database, level 2 is not, level 3 has no box to push.
const std::string kBoard1 = "#######\r\n#@ $ .#\r\n#  $ .#\r\n#######\r\n";
const std::string kSolution1 = "rRRlldRR";
const std::string kBoard2 = "######\r\n#@$. #\r\n# $ .#\r\n######\r\n";
// Saved in only one test, where it leaves the collection with no unsolved level.
const std::string kSolution2 = "RldRR";
// Level 3 is a man alone in a corridor, titled "Empty"; with no box it has the trivial solution.
const std::string kLevels =
    kBoard1 + "Title: One\r\n\r\n" + kBoard2 + "\r\n####\r\n#@ #\r\n####\r\nTitle: Empty\r\n";

class TextExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        writeBytes(m_dir.file("levels.xsb"), kLevels);
        CollectionLoadOptions options;
        MemorySettingsStore store;
        m_collection = loadCollection(m_dir.file("levels.xsb"), options, m_prompter, store);
        ASSERT_NE(m_collection, nullptr);
        ASSERT_EQ(m_collection->slotCount(), 3);
        // The player starts with a new database file in the temporary folder, which must exist
        // before a solution can be saved.
        m_player.createFile(m_dir.file("player.SokoInfo"), 1);
        ASSERT_TRUE(m_player.hasDatabase());
        ASSERT_EQ(
            m_player.saveSolution(*m_collection->levelAt(0), kSolution1, false, false, m_prompter),
            SaveResult::Saved);
        // The kept lists are cleared, so the export has to read the solutions from the database;
        // the tests check that it clears them again afterwards.
        m_collection->forgetKeptSolutions();
        m_out = m_dir.path() / "out";
        fs::create_directories(m_out);
    }

    // The pattern is placed inside the output folder, and the fixture's options are used so a test
    // can change them before calling.
    ExportOutcome run(const std::string& pattern, ExportKind kind) {
        return exportLevels((m_out / pattern).string(), kind, *m_collection, m_player, m_options,
                            m_prompter);
    }
    std::string out(const std::string& name) const { return fileBytes((m_out / name).string()); }

    TempDir m_dir;
    RecordingPrompter m_prompter;
    Settings m_settings;
    Player m_player{m_settings};
    std::shared_ptr<Collection> m_collection;
    ExportOptions m_options;
    fs::path m_out;
};

TEST_F(TextExportTest, OneFileHoldsTheLevelsWithTheirSolutions) {
    const ExportOutcome outcome = run("all", ExportKind::CollectionWithSolutions);
    // A completed export gives the message for its kind.
    EXPECT_TRUE(outcome.completed);
    EXPECT_EQ(outcome.message, "Collection levels (with solutions) exported!");
    // The name "all" has no extension, so ".txt" is added.
    EXPECT_EQ(folderEntries(m_out), std::vector<std::string>{"all.txt"});
    // Each level gets a blank line, its board, its "; Level n" line and its title; level 2 has no
    // solution line, and level 3 gets the trivial solution with all counts at 0.
    EXPECT_EQ(out("all.txt"),
              "\r\n" + kBoard1 + "; Level 1\r\nTitle: One\r\n" +
                  "Solution (pushes 4, moves 4, inlines 2, changes 2, steps 2): rRRlldRR\r\n" +
                  "\r\n" + kBoard2 + "; Level 2\r\n" +
                  "\r\n####\r\n#@ #\r\n####\r\n; Level 3\r\nTitle: Empty\r\n" +
                  "Solution (trivial pushes 0, moves 0, inlines 0, changes 0, steps 0):\r\n");
    // A successful export asks nothing.
    EXPECT_TRUE(m_prompter.questions().empty());
}

TEST_F(TextExportTest, OptionsShapeNumbersHeadersHashesAndOrientation) {
    // exportLevelNo 1 puts the "; Level n" line before the board; solutionAlone false puts the
    // moves on their own line after the solution header.
    m_options.exportLevelNo = 1;
    m_options.solutionAlone = false;
    run("before", ExportKind::SolvedLevels);
    const std::string expected =
        "\r\n; Level 1\r\n" + kBoard1 + "Title: One\r\n" +
        "Solution (pushes 4, moves 4, inlines 2, changes 2, steps 2): " + "\r\n" + kSolution1 +
        "\r\n";
    // Only the part for level 1 is compared.
    EXPECT_EQ(out("before.txt").substr(0, expected.size()), expected);

    // With these settings neither "; Level" lines nor "Solution (" headers appear, and each board
    // gets its hash code line.
    m_options.exportLevelNo = 0;
    m_options.showHashCodes = true;
    m_options.use4Export = true;
    m_options.orientation = 5; // boards and moves turned as on screen
    run("turned", ExportKind::SolvedLevels);
    const std::string turned = out("turned.txt");
    EXPECT_EQ(turned.find("; Level"), std::string::npos);
    EXPECT_EQ(turned.find("Solution ("), std::string::npos);
    EXPECT_NE(turned.find("HashCode: " + m_collection->levelAt(0)->webHashCode() + "\r\n"),
              std::string::npos);
    // The turned board and its turned solution read back as a level that the moves solve.
    StringStream reader(turned);
    // The turned export must read back as two levels: 1 and 3, the solved ones.
    LevelList list = readLevelList(reader, true);
    ASSERT_EQ(list.levels.size(), 2u);
    Level& first = *list.levels[0];
    // The turned board has a width different from the original board.
    EXPECT_NE(first.width(), m_collection->levelAt(0)->width());
    ASSERT_EQ(first.readSolutions().size(), 1u);
    std::string moves = first.readSolutions()[0];
    // The moves are turned with the board, so they differ from kSolution1 yet still solve the
    // turned level.
    EXPECT_NE(moves, kSolution1);
    EXPECT_TRUE(first.replay(moves, nullptr, 0));
}

TEST_F(TextExportTest, EachCommandWritesItsLevels) {
    struct Case {
        ExportKind kind;
        std::vector<std::string> levelLines; // the "; Level n" lines written
        int solutions;
        const char* message;
    };
    // Level 3 counts as solved through its trivial solution, so the solved export writes levels 1
    // and 3 with two solution lines; the unsolved and levels-only exports write none.
    const Case cases[] = {
        {ExportKind::CollectionWithSolutions,
         {"; Level 1", "; Level 2", "; Level 3"},
         2,
         "Collection levels (with solutions) exported!"},
        {ExportKind::SolvedLevels,
         {"; Level 1", "; Level 3"},
         2,
         "Solved levels (with solutions) exported!"},
        {ExportKind::UnsolvedLevels, {"; Level 2"}, 0, "Nonsolved levels exported!"},
        {ExportKind::LevelsOnly,
         {"; Level 1", "; Level 2", "; Level 3"},
         0,
         "Collection levels (without solutions) exported!"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // A separate file for each case: kind1.txt to kind4.txt.
        const std::string name = "kind" + std::to_string(++n);
        const ExportOutcome outcome = run(name, c.kind);
        EXPECT_TRUE(outcome.completed);
        EXPECT_EQ(outcome.message, c.message);
        EXPECT_EQ(outcome.levelsWritten, static_cast<int>(c.levelLines.size()));
        const std::string text = out(name + ".txt");
        std::vector<std::string> levelLines;
        int solutions = 0;
        // Nine characters take "; Level " and one digit; the ++at moves the search past each
        // match.
        for (std::size_t at = 0; (at = text.find("; Level ", at)) != std::string::npos; ++at)
            levelLines.push_back(text.substr(at, 9));
        for (std::size_t at = 0; (at = text.find("Solution", at)) != std::string::npos; ++at)
            ++solutions;
        EXPECT_EQ(levelLines, c.levelLines);
        EXPECT_EQ(solutions, c.solutions);
        // The kept lists were loaded only for the export.
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(m_collection->levelAt(i)->keptSolutions().all.empty());
    }
}

TEST_F(TextExportTest, TheCurrentLevelKeepsItsLoadedSolutions) {
    // Marks level 1 as the current level, whose loaded solutions must survive the export.
    m_options.currentLevel = 0;
    // The solution is loaded into level 1's kept list before the export, so the export must keep
    // it.
    ASSERT_TRUE(m_player.loadSolutions(*m_collection->levelAt(0), false));
    run("current", ExportKind::LevelsOnly);
    EXPECT_EQ(m_collection->levelAt(0)->keptSolutions().all.size(), 1u);
}

TEST_F(TextExportTest, UnsolvedLevelsOfASolvedCollectionMakeNoFileAndSaySo) {
    // Level 2 is solved too, so no unsolved level is left.
    ASSERT_EQ(
        m_player.saveSolution(*m_collection->levelAt(1), kSolution2, false, false, m_prompter),
        SaveResult::Saved);
    m_collection->forgetKeptSolutions();
    // Even a split pattern must not create a single file when there is nothing to export.
    const ExportOutcome outcome = run("none%%", ExportKind::UnsolvedLevels);
    EXPECT_TRUE(outcome.completed);
    EXPECT_EQ(outcome.levelsWritten, 0);
    EXPECT_EQ(outcome.message, "The collection has no nonsolved levels: nothing was exported.");
    EXPECT_TRUE(folderEntries(m_out).empty());
}

TEST(ExportFileNames, NumbersArePaddedToTheWidthOfTheLevelCount) {
    struct Case {
        const char* pattern;
        int number;
        int count;
        const char* expected;
    };
    // The width is the digit count of the level count: with 100 levels, 42 becomes "042". Every
    // '%' in the last path part is replaced, while a '%' in a folder part stays as written.
    const Case cases[] = {
        {"lev%", 1, 9, "lev1.xsb"},         {"lev%", 9, 9, "lev9.xsb"},
        {"lev%", 1, 10, "lev01.xsb"},       {"lev%", 10, 10, "lev10.xsb"},
        {"lev%", 1, 100, "lev001.xsb"},     {"lev%", 42, 100, "lev042.xsb"},
        {"lev%", 100, 100, "lev100.xsb"},   {"lev%", 120, 120, "lev120.xsb"},
        {"a%b%", 7, 12, "a07b07.xsb"},      {"/x/100%/lev%", 3, 10, "/x/100%/lev03.xsb"},
        {"../up%/%", 2, 2, "../up%/2.xsb"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(exportFileName(c.pattern, c.number, c.count, ".xsb"), c.expected) << c.pattern;
}

TEST_F(TextExportTest, SplitModeWritesBoardsAndMovesPerLevel) {
    // "%%" writes each level's board into a .xsb file and its moves into a .xht file.
    EXPECT_TRUE(run("lev%%", ExportKind::CollectionWithSolutions).completed);
    EXPECT_EQ(folderEntries(m_out), (std::vector<std::string>{"lev1.xht", "lev1.xsb", "lev2.xht",
                                                              "lev2.xsb", "lev3.xht", "lev3.xsb"}));
    EXPECT_EQ(out("lev1.xsb"), "\r\n" + kBoard1 + "; Level 1\r\nTitle: One\r\n");
    EXPECT_EQ(out("lev1.xht"), kSolution1 + "\r\n");
    // The unsolved level gets an empty move file; the trivial solution of level 3 gives just a
    // line end.
    EXPECT_EQ(out("lev2.xht"), "");
    EXPECT_EQ(out("lev3.xht"), "\r\n"); // the trivial solution has no moves

    // One '%' splits the boards only; the levels-only export of "%%" makes empty move files.
    fs::remove_all(m_out);
    fs::create_directories(m_out);
    EXPECT_TRUE(run("one%", ExportKind::CollectionWithSolutions).completed);
    EXPECT_EQ(folderEntries(m_out), (std::vector<std::string>{"one1.xsb", "one2.xsb", "one3.xsb"}));
    EXPECT_NE(out("one1.xsb").find("Solution (pushes 4"), std::string::npos);
    EXPECT_TRUE(run("only%%", ExportKind::LevelsOnly).completed);
    EXPECT_EQ(out("only2.xht"), "");
    // The unsolved export writes boards only, even with "%%".
    EXPECT_TRUE(run("uns%%", ExportKind::UnsolvedLevels).completed);
    EXPECT_TRUE(fs::exists(m_out / "uns2.xsb"));
    EXPECT_FALSE(fs::exists(m_out / "uns2.xht"));
}

TEST_F(TextExportTest, AFileThatCannotBeWrittenAsksAndEndsWithoutCompletion) {
    // A folder where lev2.xsb should go: that file cannot replace it.
    fs::create_directories(m_out / "lev2.xsb");
    struct Case {
        Prompter::Answer answer;
        std::vector<std::string> files;
    };
    // Cancel stops after the failed lev2.xsb, so lev3.xsb is never written; Yes goes on to
    // lev3.xsb, but the export still counts as not completed.
    const Case cases[] = {
        {Prompter::Answer::Cancel, {"lev1.xsb", "lev2.xsb"}},
        {Prompter::Answer::Yes, {"lev1.xsb", "lev2.xsb", "lev3.xsb"}},
    };
    for (const Case& c : cases) {
        RecordingPrompter prompter(c.answer);
        const ExportOutcome outcome =
            exportLevels((m_out / "lev%").string(), ExportKind::LevelsOnly, *m_collection, m_player,
                         m_options, prompter);
        // An incomplete export returns no message text.
        EXPECT_FALSE(outcome.completed);
        EXPECT_TRUE(outcome.message.empty());
        ASSERT_EQ(prompter.questions().size(), 1u);
        EXPECT_EQ(prompter.questions()[0],
                  "Error exporting solutions in " + (m_out / "lev2.xsb").string());
        EXPECT_EQ(folderEntries(m_out), c.files);
        // lev1.xsb and lev3.xsb are removed between cases, while the blocking folder stays.
        fs::remove(m_out / "lev1.xsb");
        fs::remove(m_out / "lev3.xsb");
    }

    // One file in a folder that does not exist: every level asks again until Cancel.
    RecordingPrompter ok(Prompter::Answer::Yes);
    // The unsolved export has only level 2 to write, so even Yes leads to a single question.
    const ExportOutcome missing =
        exportLevels((m_out / "no/such").string(), ExportKind::UnsolvedLevels, *m_collection,
                     m_player, m_options, ok);
    EXPECT_FALSE(missing.completed);
    ASSERT_EQ(ok.questions().size(), 1u);
    EXPECT_EQ(ok.warnings(), ok.questions()); // asked as a warning
    EXPECT_EQ(ok.questions()[0], "Error exporting levels in " + (m_out / "no/such.txt").string());
    RecordingPrompter cancel(Prompter::Answer::Cancel);
    // Cancel on the first question ends the levels-only export after one question, although it has
    // three levels.
    EXPECT_FALSE(exportLevels((m_out / "no/such").string(), ExportKind::LevelsOnly, *m_collection,
                              m_player, m_options, cancel)
                     .completed);
    EXPECT_EQ(cancel.questions().size(), 1u);
}

TEST_F(TextExportTest, AFailedWriteLeavesTheOldExportUnchanged) {
    const std::string path = (m_out / "all.txt").string();
    // The old file is 3000 bytes, far more than the 50 bytes the limit allows for the new one.
    const std::string old(3000, 'o');
    writeBytes(path, old);
    RecordingPrompter prompter(Prompter::Answer::Cancel);
    ExportOutcome outcome;
    {
        const writetest::FileSizeLimit limit(50);
        outcome = exportLevels(path, ExportKind::CollectionWithSolutions, *m_collection, m_player,
                               m_options, prompter);
    }
    EXPECT_FALSE(outcome.completed);
    EXPECT_EQ(prompter.questions().size(), 1u);
    // The failed export left the old content in place and no other file beside it.
    EXPECT_EQ(fileBytes(path), old);
    EXPECT_EQ(folderEntries(m_out), std::vector<std::string>{"all.txt"});
}

TEST_F(TextExportTest, AllSolutionsGoToOneFileAsTheDatabaseDumpsThem) {
    StringStream dump;
    ASSERT_TRUE(m_player.database()->dumpAll(dump, true).isOk());
    bool written = false;
    // The export writes to every.txt and sets the flag.
    EXPECT_EQ(exportAllSolutions((m_out / "every").string(), *m_player.database(), true, &written),
              "All solutions exported!");
    EXPECT_TRUE(written);
    // The file holds exactly what dumpAll writes, hash code lines included.
    EXPECT_EQ(out("every.txt"), dump.text());
    EXPECT_NE(dump.text().find("HashCode: "), std::string::npos);

    // A missing folder gives the error text, clears the flag and creates no file.
    EXPECT_EQ(
        exportAllSolutions((m_out / "no/such.txt").string(), *m_player.database(), true, &written),
        "Error exporting all solutions!");
    EXPECT_FALSE(written);
    EXPECT_EQ(folderEntries(m_out), std::vector<std::string>{"every.txt"});
}

} // namespace
} // namespace tek
