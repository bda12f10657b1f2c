/*
 * Checks loadCollection, which reads sokoban levels from a file path or, with fromText, from the
 * text itself, reports problems through a prompter and records the last collection in a settings
 * store. The fixture gives each test a directory under the system temp path, used as appDir,
 * together with a RecordingPrompter and a MemorySettingsStore; write() places a level file there
 * and returns its full path. The tests check slots, where refused levels stay as null slots, the
 * wording and line numbers of messages, and which store keys a load writes. They also check that
 * failed loads write no keys, and the last test covers collectionDisplayName and levelCountLabel.
 */
#include "persist/players/collection.h"
#include "tests/shared_levels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using tek::CollectionLoadOptions;
using tek::MemorySettingsStore;
using tek::RecordingPrompter;

class CollectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The directory is named by process id only, so all tests of one process share it;
        // TearDown removes it after each test, so every test starts without files.
        m_dir = fs::temp_directory_path() / ("tek_collection_" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
        // With appDir set here, a file made by write() is stored under its name relative to
        // appDir, such as "two.xsb".
        m_options.appDir = m_dir.string();
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string write(const std::string& name, const std::string& text) {
        std::ofstream(m_dir / name, std::ios::binary) << text;
        return (m_dir / name).string();
    }

    fs::path m_dir;
    CollectionLoadOptions m_options;
    RecordingPrompter m_prompter;
    MemorySettingsStore m_store;
};

// The header lines give the collection title and author, and a Title line after a board names that
// board, so slot 1 is titled "Second".
const char* kTwoLevels = "Title: Two rooms\nAuthor: Test Maker\n\n"
                         "#####\n#@$.#\n#####\nTitle: First\n\n"
                         "######\n#@ $.#\n######\nTitle: Second\n";

TEST_F(CollectionTest, LoadsAFileAndStoresItsNameRelativeToTheAppDirectory) {
    std::string path = write("two.xsb", kTwoLevels);
    // The quotes around the path are dropped by the loader, as the checks below show.
    auto c = tek::loadCollection("\"" + path + "\"", m_options, m_prompter, m_store);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(m_prompter.messages().empty());
    EXPECT_EQ(c->slotCount(), 2);
    EXPECT_EQ(c->levelAt(1)->title(), "Second");
    // Slots are indexed from 0, and an index past either end gives null.
    EXPECT_EQ(c->levelAt(2), nullptr);
    EXPECT_EQ(c->levelAt(-1), nullptr);
    EXPECT_EQ(c->author(), "Test Maker");
    EXPECT_EQ(c->fileName(), "two.xsb");
    EXPECT_EQ(c->title(), "two.xsb (" + path + ")");
    EXPECT_EQ(c->shownTitle(), c->title());
    // The "?" default tells an absent key from a stored empty one: a file load also writes
    // levelPaste as "".
    EXPECT_EQ(m_store.readText("", "collectionFname", "?"), "two.xsb");
    EXPECT_EQ(m_store.readText("", "levelPaste", "?"), "");
}

TEST_F(CollectionTest, FilesThatCannotBeOpenedAreReportedOnlyWhenAsked) {
    // A missing file and a directory both fail to open and give the same message, which carries
    // the name as passed.
    for (std::string name : {(m_dir / "missing.xsb").string(), m_dir.string()}) {
        RecordingPrompter prompter;
        EXPECT_EQ(tek::loadCollection(name, m_options, prompter, m_store), nullptr);
        ASSERT_EQ(prompter.messages().size(), 1u) << name;
        EXPECT_EQ(prompter.messages()[0], "Can not open file <" + name + ">");
    }
    RecordingPrompter quiet;
    m_options.showErrors = false;
    EXPECT_EQ(tek::loadCollection((m_dir / "missing.xsb").string(), m_options, quiet, m_store),
              nullptr);
    EXPECT_TRUE(quiet.messages().empty());
    // m_store is shared by all three failed loads of this test, so this count shows that none of
    // them wrote anything.
    EXPECT_EQ(m_store.writeCount(), 0) << "a failed load changes nothing stored";
}

TEST_F(CollectionTest, EmptyFileIsNotACollection) {
    std::string path = write("empty.xsb", "");
    EXPECT_EQ(tek::loadCollection(path, m_options, m_prompter, m_store), nullptr);
    EXPECT_EQ(m_prompter.messages(),
              (std::vector<std::string>{"Invalid file with sokoban levels!"}));
}

TEST_F(CollectionTest, RejectedLevelsAreToldInOneMessageAndLeaveEmptySlots) {
    std::string text = "#####\n#@$.#\n#####\n\n"    // 1: fine
                       "#####\n# $.#\n#####\n\n"    // 2: no man (lines 5-7)
                       "######\n#@$.@#\n######\n\n" // 3: two men (lines 9-11)
                       "######\n#@$..#\n######\n";  // 4: one box, two targets (13-15)
    // Only this option refuses level 4; without it the same board loads, as
    // UnequalBoxesAndTargetsPassWhenTheOptionIsOff shows.
    m_options.boxesEqTargets = true;
    auto c = tek::loadCollection(write("bad.xsb", text), m_options, m_prompter, m_store);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(m_prompter.messages(),
              (std::vector<std::string>{
                  "4 levels read, 3 of them refused; the other 1 level can be played.\n\n"
                  "Invalid sokoban level 2 (lines 5 - 7) no person!\n"
                  "Unsupported sokoban level 3 (lines 9 - 11) too many persons!\n"
                  "Invalid sokoban level 4 (lines 13 - 15) number of boxes != number targets!"}));
    // Refused levels keep their slot as null, and one playable level is enough for the collection
    // to load and be stored.
    EXPECT_EQ(c->slotCount(), 4);
    EXPECT_NE(c->levelAt(0), nullptr);
    EXPECT_EQ(c->levelAt(1), nullptr);
    EXPECT_EQ(c->levelAt(2), nullptr);
    EXPECT_EQ(c->levelAt(3), nullptr);
    EXPECT_EQ(m_store.readText("", "collectionFname", "?"), "bad.xsb");
}

// A prompter that keeps the two parts of a detailed message apart.
class DetailsPrompter : public RecordingPrompter {
public:
    // Keeping the two parts apart shows which text goes to the summary and which to the details,
    // and messages() stays empty.
    void detailedMessage(std::string_view summary, std::string_view details) override {
        summaries.emplace_back(summary);
        this->details.emplace_back(details);
    }
    std::vector<std::string> summaries;
    std::vector<std::string> details;
};

// Many bad levels, from a file or a text: one message, the counts in its summary, the first
// few reasons with their lines in its details; nothing but bad levels is no collection at all
// and leaves the stored last collection alone.
TEST_F(CollectionTest, ManyRejectedLevelsGiveOneSummary) {
    // Each copy is 19 bytes, so bad.substr(0, n * oneBad.size()) holds exactly n levels.
    const std::string oneBad = "#####\n# $.#\n#####\n\n"; // no man: lines 4i+1 .. 4i+3
    std::string bad;
    for (int i = 0; i < 10000; ++i)
        bad += oneBad;
    const std::string mixed = "#####\n#@$.#\n#####\n\n" + bad.substr(0, 20 * oneBad.size());
    const std::string firstReasons = "Invalid sokoban level 1 (lines 1 - 3) no person!\n"
                                     "Invalid sokoban level 2 (lines 5 - 7) no person!\n"
                                     "Invalid sokoban level 3 (lines 9 - 11) no person!\n"
                                     "Invalid sokoban level 4 (lines 13 - 15) no person!\n"
                                     "Invalid sokoban level 5 (lines 17 - 19) no person!\n";
    // The details list the first five reasons and give the rest as a count. For example, 10000
    // refused gives "... and 9995 more", and 21 read with 20 refused gives 15 more.
    const struct {
        const char* name;
        std::string text;
        bool fromText;
        bool loads;
        std::string summary;
        std::string details;
    } cases[] = {
        {"file of 10000 bad levels", bad, false, false,
         "Invalid file with sokoban levels!\nNot a level file: none of the 10000 levels read is "
         "valid.",
         firstReasons + "... and 9995 more refused levels."},
        {"paste of 5000 bad levels", bad.substr(0, 5000 * oneBad.size()), true, false,
         "Invalid file with sokoban levels!\nNot a level file: none of the 5000 levels read is "
         "valid.",
         firstReasons + "... and 4995 more refused levels."},
        {"one good level before 20 bad ones", mixed, false, true,
         "21 levels read, 20 of them refused; the other 1 level can be played.",
         "Invalid sokoban level 2 (lines 5 - 7) no person!\n"
         "Invalid sokoban level 3 (lines 9 - 11) no person!\n"
         "Invalid sokoban level 4 (lines 13 - 15) no person!\n"
         "Invalid sokoban level 5 (lines 17 - 19) no person!\n"
         "Invalid sokoban level 6 (lines 21 - 23) no person!\n"
         "... and 15 more refused levels."},
        {"one bad level among good ones", mixed.substr(0, 2 * oneBad.size()), false, true,
         "Invalid sokoban level 2 (lines 5 - 7) no person!", ""},
        {"words without a board", "Title: nothing here\n", true, false,
         "Invalid file with sokoban levels!\nNot a level file: the one level read is not valid.",
         "Invalid sokoban level 1 (lines 0 - 0) no person!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemorySettingsStore store;
        DetailsPrompter prompter;
        CollectionLoadOptions options = m_options;
        options.fromText = c.fromText;
        // A text case passes the text itself; a file case writes it to many.xsb, overwritten in
        // each case, and passes the path.
        const std::string source = c.fromText ? c.text : write("many.xsb", c.text);
        auto loaded = tek::loadCollection(source, options, prompter, store);
        EXPECT_EQ(loaded != nullptr, c.loads);
        EXPECT_TRUE(prompter.messages().empty());
        EXPECT_EQ(prompter.summaries, std::vector<std::string>{c.summary});
        EXPECT_EQ(prompter.details, std::vector<std::string>{c.details});
        // A loaded file gives two writes, matching the collectionFname and levelPaste keys that
        // the first test reads back.
        EXPECT_EQ(store.writeCount(), c.loads ? 2 : 0) << "a refused text is no last collection";
    }
}

// Random bytes are refused as a whole with one message and nothing stored.
TEST_F(CollectionTest, RandomBytesAreNoCollection) {
    // A fixed seed makes every run see the same bytes, and the seed carries across rounds so each
    // round's 4096 bytes differ.
    std::uint32_t seed = 12345;
    for (int round = 0; round < 20; ++round) {
        std::string bytes(4096, '\0');
        for (char& b : bytes) {
            // This is a linear congruential step modulo 2^32. Shifting by 23 keeps high bits,
            // which vary more than the low bits of such a generator.
            seed = seed * 1103515245u + 12345u;
            b = static_cast<char>(seed >> 23);
        }
        bytes[100] = '#'; // a paste counts as a level text only with a wall in it
        for (bool fromText : {false, true}) {
            // The trace value round*2 + fromText numbers the 40 passes from 0 to 39.
            SCOPED_TRACE(round * 2 + (fromText ? 1 : 0));
            MemorySettingsStore store;
            RecordingPrompter prompter;
            CollectionLoadOptions options = m_options;
            options.fromText = fromText;
            const std::string source = fromText ? bytes : write("noise.xsb", bytes);
            // The bytes include '\0' characters, and the string keeps all 4096 of them in both the
            // text case and the file case.
            EXPECT_EQ(tek::loadCollection(source, options, prompter, store), nullptr);
            EXPECT_EQ(prompter.messages().size(), 1u);
            EXPECT_EQ(store.writeCount(), 0);
        }
    }
}

TEST_F(CollectionTest, UnequalBoxesAndTargetsPassWhenTheOptionIsOff) {
    // The fixture leaves boxesEqTargets at its default, under which a board with one box and two
    // targets is accepted without a message.
    auto c = tek::loadCollection(write("u.xsb", "######\n#@$..#\n######\n"), m_options, m_prompter,
                                 m_store);
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c->levelAt(0), nullptr);
    EXPECT_TRUE(m_prompter.messages().empty());
}

TEST_F(CollectionTest, TextCollectionsKeepTheirTextAndHaveNoFileName) {
    m_options.fromText = true;
    auto c = tek::loadCollection(kTwoLevels, m_options, m_prompter, m_store);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->isFromText());
    // A text collection takes its title from the Title header, since it has no file name.
    EXPECT_EQ(c->title(), "Two rooms");
    EXPECT_FALSE(c->consumedText().empty());
    // The consumed text is stored under levelPaste, and collectionFname is not written.
    EXPECT_EQ(m_store.readText("", "levelPaste", ""), c->consumedText());
    EXPECT_FALSE(m_store.contains("", "collectionFname"));
}

TEST_F(CollectionTest, RealCollectionsLoadWithAllTheirLevels) {
    TEK_SKIP_WITHOUT_SHARED_LEVELS();
    // The file lies outside appDir; only the slot count and the absence of messages are checked
    // here.
    m_options.appDir = "/nowhere";
    auto c = tek::loadCollection(std::string(TEKAMORA_LEVELS_DIR) + "/microban_155.xsb", m_options,
                                 m_prompter, m_store);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->slotCount(), 155);
    EXPECT_TRUE(m_prompter.messages().empty());
}

TEST(CollectionNames, DisplayNameAndCountLabel) {
    // The shown name is the part after the last '/', '\\' or drive ':', followed by the full name
    // in parentheses.
    EXPECT_EQ(tek::collectionDisplayName("/a/b/Crateline.xsb"),
              "Crateline.xsb (/a/b/Crateline.xsb)");
    EXPECT_EQ(tek::collectionDisplayName("C:\\x\\y.sok"), "y.sok (C:\\x\\y.sok)");
    EXPECT_EQ(tek::collectionDisplayName("D:z.txt"), "z.txt (D:z.txt)");
    // The count label is "of " followed by the plain decimal number, with no grouping at any size.
    EXPECT_EQ(tek::levelCountLabel(155), "of 155");
    EXPECT_EQ(tek::levelCountLabel(9999), "of 9999");
    EXPECT_EQ(tek::levelCountLabel(10000), "of 10000");
    EXPECT_EQ(tek::levelCountLabel(123456), "of 123456");
}

} // namespace
