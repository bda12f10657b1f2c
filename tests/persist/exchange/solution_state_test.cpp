// Tests of solution state files: the written text, the round trip of level, moves and
// orientation, the fallback to the file's own level, and writes that fail part-way.
#include "persist/exchange/solution_state.h"

#include "core/level/level.h"
#include "core/level/transform.h"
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

namespace fs = std::filesystem;

// A level with one box right next to its target.
const std::string kBoardA = "#####\r\n#@$.#\r\n#####\r\n";
const std::string kBoardB = "#####\r\n#@  #\r\n# $ #\r\n# . #\r\n#####\r\n";
const std::string kMovesB = "rD"; // solves board B
// Two levels: the one of kBoardA, after a title line, then kBoardB after a blank line.
const std::string kCollection = "Title: A\r\n" + kBoardA + "\r\n" + kBoardB;

// The single-step letters for the same moves ("jkimJKIM" for "lrudLRUD").
std::string singleStepLetters(const std::string& moves) {
    // Letters outside "lrudLRUD" stay as they are; for example "rD" becomes "kM", since 'r' sits
    // at index 1 and 'D' at index 7.
    std::string out = moves;
    for (char& c : out) {
        const std::size_t at = std::string_view("lrudLRUD").find(c);
        if (at != std::string_view::npos)
            c = "jkimJKIM"[at];
    }
    return out;
}

class SolutionStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        writeBytes(m_dir.file("coll.xsb"), kCollection);
        // The collection is later opened by the bare name "coll.xsb", and the tests expect it to
        // be found in the temporary folder through this prefix.
        m_options.appDir = m_dir.path().string() + "/";
    }

    std::shared_ptr<Collection> openCollection() {
        auto collection = loadCollection("coll.xsb", m_options, m_prompter, m_store);
        EXPECT_NE(collection, nullptr);
        return collection;
    }

    // Saves level 2 of the collection shown in orientation `id` after `moves` (untransformed).
    std::string saveLevelB(int id, const std::string& moves, bool fromFile = true) {
        // Level 2 sits at index 1; only a play copy is turned, so the collection's own level stays
        // untransformed.
        auto collection = openCollection();
        std::unique_ptr<Level> play = collection->levelAt(1)->makePlayCopy();
        EXPECT_TRUE(play->applyTransformId(id, {}));
        SolutionStateSource source;
        source.collectionFile = fromFile ? collection->fileName() : "";
        source.levelNumber = 2;
        source.level = play.get();
        // The moves are turned into the shown orientation and written with the single-step
        // letters, as play produces them.
        source.moves = singleStepLetters(play->transformMoves(moves, id));
        const std::string path = m_dir.file("game");
        // The name has no extension, so the file is written as game.tss, which is the path
        // returned.
        EXPECT_TRUE(saveSolutionState(path, source, m_prompter));
        return path + ".tss";
    }

    LoadedSolutionState load(const std::string& path) {
        return loadSolutionState(path, m_options, m_prompter, m_store);
    }

    TempDir m_dir;
    CollectionLoadOptions m_options;
    RecordingPrompter m_prompter;
    MemorySettingsStore m_store;
};

TEST_F(SolutionStateTest, TheFileHoldsCollectionLevelUntransformedBoardAndMoves) {
    struct Case {
        const char* name;
        int orientation;
        std::string moves;
        bool fromFile;
        std::string expected;
    };
    // An orientation line appears only for a nonzero orientation and a moves line only when there
    // are moves; without a collection file only board and moves remain, and every case stores the
    // untransformed board and moves in plain letters.
    const Case cases[] = {
        {"plain", 0, kMovesB, true,
         "file:coll.xsb\r\nlevel: 2\r\n\r\n" + kBoardB + "\r\nmoves: rD"},
        {"mirrored", 2, kMovesB, true,
         "file:coll.xsb\r\nlevel: 2\r\norientation: 2\r\n\r\n" + kBoardB + "\r\nmoves: rD"},
        {"no moves", 0, "", true, "file:coll.xsb\r\nlevel: 2\r\n\r\n" + kBoardB},
        {"pasted", 0, kMovesB, false, kBoardB + "\r\nmoves: rD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fileBytes(saveLevelB(c.orientation, c.moves, c.fromFile)), c.expected);
    }
    // A successful save shows no message.
    EXPECT_TRUE(m_prompter.messages().empty());
}

TEST_F(SolutionStateTest, LevelMovesAndOrientationComeBack) {
    // All eight orientations, 0 to 7, are saved and read back.
    for (int id = 0; id < 8; ++id) {
        SCOPED_TRACE(id);
        const std::string path = saveLevelB(id, kMovesB);
        // A different name is stored first, so the check below shows that the load makes coll.xsb
        // the collection to reopen.
        m_store.writeText("", "collectionFname", "other.xsb");
        const LoadedSolutionState loaded = load(path);
        ASSERT_NE(loaded.collection, nullptr);
        EXPECT_TRUE(loaded.fromCollectionFile);
        EXPECT_EQ(loaded.collection->fileName(), "coll.xsb");
        EXPECT_EQ(loaded.levelIndex, 1);
        EXPECT_EQ(loaded.moves, kMovesB);
        // Orientation 0 writes no orientation line, which reads back as -1.
        EXPECT_EQ(loaded.orientation, id == 0 ? -1 : id);
        EXPECT_EQ(m_store.readText("", "collectionFname", ""), "coll.xsb");
        // The moves replay on the untransformed level they were saved from.
        std::string moves = loaded.moves;
        EXPECT_TRUE(loaded.collection->levelAt(1)->replay(moves, nullptr, 0));
    }
}

TEST_F(SolutionStateTest, AMovedOrChangedCollectionFallsBackToTheLevelInTheFile) {
    struct Case {
        const char* name;
        // A plain function pointer works because the lambdas below capture nothing.
        void (*damage)(const TempDir&);
    };
    const Case cases[] = {
        {"moved", [](const TempDir& d) { fs::rename(d.file("coll.xsb"), d.file("moved.xsb")); }},
        {"changed",
         [](const TempDir& d) { writeBytes(d.file("coll.xsb"), kBoardA + "\r\n" + kBoardA); }},
        {"shorter", [](const TempDir& d) { writeBytes(d.file("coll.xsb"), kBoardA); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The collection is rewritten at the start of each case, since the previous case damaged,
        // moved or shortened it.
        writeBytes(m_dir.file("coll.xsb"), kCollection);
        // Orientation 3 is used so the fallback must also bring the orientation back from the
        // file.
        const std::string path = saveLevelB(3, kMovesB);
        c.damage(m_dir);
        m_store.writeText("", "collectionFname", "before.xsb");

        const LoadedSolutionState loaded = load(path);
        ASSERT_NE(loaded.collection, nullptr);
        EXPECT_FALSE(loaded.fromCollectionFile);
        // The level now comes from the board stored in the .tss file, so it is the only level and
        // sits at index 0.
        EXPECT_TRUE(loaded.collection->isFromText());
        EXPECT_EQ(loaded.levelIndex, 0);
        EXPECT_EQ(loaded.moves, kMovesB);
        EXPECT_EQ(loaded.orientation, 3);
        const Level* level = loaded.collection->levelAt(0);
        ASSERT_NE(level, nullptr);
        std::string moves = loaded.moves;
        EXPECT_TRUE(const_cast<Level*>(level)->replay(moves, nullptr, 0));
        // A collection that was not used is not the one reopened at the next start.
        EXPECT_EQ(m_store.readText("", "collectionFname", ""), "before.xsb");
        // The text read from the .tss file is kept under levelPaste.
        EXPECT_EQ(m_store.readText("", "levelPaste", ""), loaded.collection->consumedText());
    }
}

TEST_F(SolutionStateTest, APastedLevelLoadsFromTheFileItself) {
    const LoadedSolutionState loaded = load(saveLevelB(0, "", false));
    ASSERT_NE(loaded.collection, nullptr);
    EXPECT_FALSE(loaded.fromCollectionFile);
    // A save without a collection file holds a single board, so the loaded collection has one
    // slot.
    EXPECT_EQ(loaded.collection->slotCount(), 1);
    EXPECT_TRUE(loaded.moves.empty());
    EXPECT_EQ(loaded.orientation, -1);
}

TEST_F(SolutionStateTest, FilesThatCannotBeReadChangeNothing) {
    writeBytes(m_dir.file("words.tss"), "no level here\r\n");
    for (const char* name : {"missing", "words"}) {
        SCOPED_TRACE(name);
        // A new store for each name, so writeCount shows the writes of this load alone.
        m_store = MemorySettingsStore{};
        const LoadedSolutionState loaded = load(m_dir.file(name));
        EXPECT_EQ(loaded.collection, nullptr);
        EXPECT_TRUE(loaded.moves.empty());
        // A load that fails writes nothing into the settings.
        EXPECT_EQ(m_store.writeCount(), 0);
    }
    // A text without a level shows the collection loader's message; a missing file shows none.
    EXPECT_EQ(m_prompter.messages().size(), 1u);
}

TEST_F(SolutionStateTest, AFailedSaveKeepsTheOldFileAndSaysSo) {
    const std::string path = saveLevelB(0, kMovesB);
    const std::string old = fileBytes(path);
    ASSERT_FALSE(old.empty());

    auto collection = openCollection();
    SolutionStateSource source;
    source.collectionFile = collection->fileName();
    source.levelNumber = 1;
    source.level = collection->levelAt(0);
    // Five hundred moves make the file far larger than the 40-byte limit below.
    source.moves = std::string(500, 'l');
    {
        // The limit lasts only for this save; the checks after the block read the file without it.
        const writetest::FileSizeLimit limit(40);
        EXPECT_FALSE(saveSolutionState(path, source, m_prompter));
    }
    EXPECT_EQ(fileBytes(path), old);
    // No temporary or partial file is left beside the old one.
    EXPECT_EQ(writetest::folderEntries(m_dir.path()),
              (std::vector<std::string>{"coll.xsb", "game.tss"}));
    ASSERT_EQ(m_prompter.messages().size(), 1u);
    EXPECT_EQ(m_prompter.messages()[0], "Can not save solution state in " + path + "!");

    // Nothing to save without a level; a folder that does not exist gets the message.
    source.level = nullptr;
    // Without a level the save fails and shows no message.
    EXPECT_FALSE(saveSolutionState(path, source, m_prompter));
    EXPECT_EQ(m_prompter.messages().size(), 1u);
    source.level = collection->levelAt(0);
    // A folder that does not exist fails with a message, the second one shown in this test.
    EXPECT_FALSE(saveSolutionState(m_dir.file("no/such.tss"), source, m_prompter));
    EXPECT_EQ(m_prompter.messages().size(), 2u);
}

TEST(SolutionStateNames, TheExtensionIsAddedOnlyWhenTheNameHasNone) {
    // Only the part after the last '/' is checked: "dir.d/game" gets the extension but "a.b/c.d"
    // does not, and the leading dot of ".hidden" does not count as an extension.
    const std::pair<const char*, const char*> cases[] = {
        {"game", "game.tss"},       {"game.tss", "game.tss"},
        {"game.txt", "game.txt"},   {"dir.d/game", "dir.d/game.tss"},
        {".hidden", ".hidden.tss"}, {"a.b/c.d", "a.b/c.d"},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(withDefaultExtension(name, ".tss"), expected) << name;
}

} // namespace
} // namespace tek
