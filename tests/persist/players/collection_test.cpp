#include "persist/players/collection.h"
#include "tests/shared_levels.h"

#include <gtest/gtest.h>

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
        m_dir = fs::temp_directory_path() / ("tek_collection_" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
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

const char* kTwoLevels = "Title: Two rooms\nAuthor: Test Maker\n\n"
                         "#####\n#@$.#\n#####\nTitle: First\n\n"
                         "######\n#@ $.#\n######\nTitle: Second\n";

TEST_F(CollectionTest, LoadsAFileAndStoresItsNameRelativeToTheAppDirectory) {
    std::string path = write("two.xsb", kTwoLevels);
    auto c = tek::loadCollection("\"" + path + "\"", m_options, m_prompter, m_store);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(m_prompter.messages().empty());
    EXPECT_EQ(c->slotCount(), 2);
    EXPECT_EQ(c->levelAt(1)->title(), "Second");
    EXPECT_EQ(c->levelAt(2), nullptr);
    EXPECT_EQ(c->levelAt(-1), nullptr);
    EXPECT_EQ(c->author(), "Test Maker");
    EXPECT_EQ(c->fileName(), "two.xsb");
    EXPECT_EQ(c->title(), "two.xsb (" + path + ")");
    EXPECT_EQ(c->shownTitle(), c->title());
    EXPECT_EQ(m_store.readText("", "collectionFname", "?"), "two.xsb");
    EXPECT_EQ(m_store.readText("", "levelPaste", "?"), "");
}

TEST_F(CollectionTest, FilesThatCannotBeOpenedAreReportedOnlyWhenAsked) {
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
    EXPECT_EQ(m_store.writeCount(), 0) << "a failed load changes nothing stored";
}

TEST_F(CollectionTest, EmptyFileIsNotACollection) {
    std::string path = write("empty.xsb", "");
    EXPECT_EQ(tek::loadCollection(path, m_options, m_prompter, m_store), nullptr);
    EXPECT_EQ(m_prompter.messages(),
              (std::vector<std::string>{"Invalid file with sokoban levels!"}));
}

TEST_F(CollectionTest, RejectedLevelsAreReportedLastFirstAndLeaveEmptySlots) {
    std::string text = "#####\n#@$.#\n#####\n\n"    // 1: fine
                       "#####\n# $.#\n#####\n\n"    // 2: no man (lines 5-7)
                       "######\n#@$.@#\n######\n\n" // 3: two men (lines 9-11)
                       "######\n#@$..#\n######\n";  // 4: one box, two targets (13-15)
    m_options.boxesEqTargets = true;
    auto c = tek::loadCollection(write("bad.xsb", text), m_options, m_prompter, m_store);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(m_prompter.messages(),
              (std::vector<std::string>{
                  "Invalid sokoban level 4 (lines 13 - 15)\nnumber of boxes != number targets!",
                  "Unsupported sokoban level 3 (lines 9 - 11) too many persons!",
                  "Invalid sokoban level 2 (lines 5 - 7) no person!"}));
    EXPECT_EQ(c->slotCount(), 4);
    EXPECT_NE(c->levelAt(0), nullptr);
    EXPECT_EQ(c->levelAt(1), nullptr);
    EXPECT_EQ(c->levelAt(2), nullptr);
    EXPECT_EQ(c->levelAt(3), nullptr);
}

TEST_F(CollectionTest, UnequalBoxesAndTargetsPassWhenTheOptionIsOff) {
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
    EXPECT_EQ(c->title(), "Two rooms");
    EXPECT_FALSE(c->consumedText().empty());
    EXPECT_EQ(m_store.readText("", "levelPaste", ""), c->consumedText());
    EXPECT_FALSE(m_store.contains("", "collectionFname"));
}

TEST_F(CollectionTest, RealCollectionsLoadWithAllTheirLevels) {
    TEK_SKIP_WITHOUT_SHARED_LEVELS();
    m_options.appDir = "/nowhere";
    auto c = tek::loadCollection(std::string(TEKAMORA_LEVELS_DIR) + "/microban_155.xsb", m_options,
                                 m_prompter, m_store);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->slotCount(), 155);
    EXPECT_TRUE(m_prompter.messages().empty());
}

TEST(CollectionNames, DisplayNameAndCountLabel) {
    EXPECT_EQ(tek::collectionDisplayName("/a/b/Crateline.xsb"),
              "Crateline.xsb (/a/b/Crateline.xsb)");
    EXPECT_EQ(tek::collectionDisplayName("C:\\x\\y.sok"), "y.sok (C:\\x\\y.sok)");
    EXPECT_EQ(tek::collectionDisplayName("D:z.txt"), "z.txt (D:z.txt)");
    EXPECT_EQ(tek::levelCountLabel(155), "of 155");
    EXPECT_EQ(tek::levelCountLabel(9999), "of 9999");
    EXPECT_EQ(tek::levelCountLabel(12000), " 12000");
}

} // namespace
