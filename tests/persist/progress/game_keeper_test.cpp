// GameKeeper and the level side of the progress file: the same level in any orientation finds
// its game, leaving keeps it, coming back brings it back.
#include "persist/progress/game_keeper.h"

#include "core/level/transform.h"
#include "persist/player_helpers.h"
#include "persist/progress/level_progress.h"

#include <gtest/gtest.h>

namespace tek {
namespace {

using playertest::levelFromLines;
using playertest::TempDir;

// A level with two boxes (no symmetry) and its solution from the man's cell.
const std::vector<std::string> kBoard = {
    "########", //
    "#@ $  .#", //
    "#   $ .#", //
    "#      #", //
    "########",
};
const std::string kSolution = "rRRRlldRR";

// The board lines turned by transformation `code`.
std::vector<std::string> turned(const std::vector<std::string>& lines, int code) {
    const int height = static_cast<int>(lines.size());
    const int width = static_cast<int>(lines.front().size());
    const GridSize size = transformedSize(width, height, code);
    std::vector<std::string> out(static_cast<std::size_t>(size.height),
                                 std::string(static_cast<std::size_t>(size.width), ' '));
    for (int cell = 0; cell < width * height; ++cell) {
        const int to = transformCellIndex(cell, width, height, code);
        out[static_cast<std::size_t>(to / size.width)][static_cast<std::size_t>(to % size.width)] =
            lines[static_cast<std::size_t>(cell / width)][static_cast<std::size_t>(cell % width)];
    }
    return out;
}

// Moves played on the level as read in collection `from`'s orientation, kept, then found by the
// same level read in another orientation and shown there in yet another one: they still solve.
TEST(LevelProgress, SameLevelInAnyOrientationFindsItsGame) {
    std::unique_ptr<Level> original = levelFromLines(kBoard);
    std::string check = kSolution;
    ASSERT_TRUE(original->replay(check, nullptr, 0)) << "the fixture's solution does not solve it";
    const std::optional<ProgressKey> key = progressKeyOf(*original);
    ASSERT_TRUE(key);
    const KeptGame canonical = toCanonicalGame(*original, 0, {kSolution, "l \tR"});
    for (int read = 0; read < kTransformCount; ++read) {
        std::unique_ptr<Level> other = levelFromLines(turned(kBoard, read));
        ASSERT_EQ(progressKeyOf(*other), key) << "read as " << read;
        for (int shown = 0; shown < kTransformCount; ++shown) {
            SCOPED_TRACE(std::to_string(read) + " shown as " + std::to_string(shown));
            const KeptGame back = fromCanonicalGame(*other, shown, canonical);
            // Back in the orientation as read, the moves solve the level as read.
            std::string moves = other->untransformMoves(back.history, shown);
            EXPECT_TRUE(other->replay(moves, nullptr, 0));
            EXPECT_EQ(toCanonicalGame(*other, shown, back), canonical);
            EXPECT_EQ(back.redo.size(), 4u);
            EXPECT_EQ(back.redo[1], ' ');
            EXPECT_EQ(back.redo[2], '\t');
        }
    }
}

TEST(LevelProgress, AnotherStartCellIsAnotherGame) {
    std::vector<std::string> moved = kBoard;
    moved[1] = "#  $  .#";
    moved[3] = "#@     #";
    const std::optional<ProgressKey> a = progressKeyOf(*levelFromLines(moved));
    const std::optional<ProgressKey> b = progressKeyOf(*levelFromLines(kBoard));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->levelKey, b->levelKey); // one board, the man elsewhere in his area
    EXPECT_NE(a->startCell, b->startCell);
}

// The window's side, with a level in a chosen orientation and a game on screen.
class FakeHost : public ProgressHost {
public:
    std::unique_ptr<Level> level;
    int transformation = 0;
    KeptGame game;
    bool solved = false;
    std::string playerFile;
    std::vector<KeptGame> played;
    std::vector<std::string> warnings;

    Level* progressLevel() override { return level.get(); }
    int progressTransformation() const override { return transformation; }
    KeptGame shownGame() const override { return game; }
    bool shownGameSolved() const override { return solved; }
    void playKeptGame(const KeptGame& kept) override { played.push_back(kept); }
    std::string progressPlayerFile() const override { return playerFile; }
    void progressWarning(const std::string& text) override { warnings.push_back(text); }
};

class GameKeeperTest : public ::testing::Test {
protected:
    TempDir dir;
    FakeHost host;
    GameKeeper keeper{host};

    void SetUp() override {
        host.playerFile = dir.file("ann.SokoInfo");
        host.level = levelFromLines(kBoard);
    }
    // What a fresh process finds on disk for the fixture's level.
    const KeptGame* onDisk(ProgressStore& store) {
        store.load();
        return store.find(*progressKeyOf(*host.level));
    }
};

TEST_F(GameKeeperTest, LeavingKeepsTheGameAndComingBackBringsItBack) {
    host.game = {"lUrr", "l \tU"};
    keeper.leaveLevel();
    ProgressStore store(progressFileFor(host.playerFile));
    ASSERT_NE(onDisk(store), nullptr); // written at once: a crash loses nothing left behind

    // Back later, shown turned by "R" (a quarter turn): the moves come turned too.
    host.level = levelFromLines(kBoard);
    host.transformation = transformCodeOfLetter('R');
    host.game = {};
    EXPECT_TRUE(keeper.enterLevel(true));
    ASSERT_EQ(host.played.size(), 1u);
    EXPECT_EQ(host.played[0].history, host.level->transformMoves("lUrr", host.transformation));
    EXPECT_EQ(host.played[0].redo, host.level->transformMoves("l \tU", host.transformation));
    EXPECT_TRUE(host.warnings.empty());
}

TEST_F(GameKeeperTest, RestartsStateFilesEmptyAndSolvedGames) {
    host.game = {"lU", ""};
    keeper.leaveLevel();
    EXPECT_FALSE(keeper.enterLevel(false)); // the same level again: a restart
    keeper.skipNextRestore();
    EXPECT_FALSE(keeper.enterLevel(true)); // a state file brings its own moves
    EXPECT_TRUE(keeper.enterLevel(true));  // the skip lasts one level
    EXPECT_EQ(host.played.size(), 1u);

    host.game = {}; // nothing played: the kept game stays
    keeper.leaveLevel();
    ProgressStore store(progressFileFor(host.playerFile));
    EXPECT_NE(onDisk(store), nullptr);
    host.game = {kSolution, ""};
    host.solved = true; // solved: the level comes back from its start
    keeper.leaveLevel();
    EXPECT_EQ(onDisk(store), nullptr);
    EXPECT_FALSE(keeper.enterLevel(true));
}

TEST_F(GameKeeperTest, EachPlayerHasItsOwnGamesAndNoPlayerKeepsNothing) {
    host.game = {"lU", ""};
    keeper.leaveLevel();
    host.playerFile = dir.file("bob.SokoInfo");
    EXPECT_FALSE(keeper.enterLevel(true));
    host.playerFile.clear();
    keeper.leaveLevel();
    EXPECT_EQ(keeper.store(), nullptr);
    host.playerFile = dir.file("ann.SokoInfo");
    EXPECT_TRUE(keeper.enterLevel(true));
}

TEST_F(GameKeeperTest, AGameAnotherCopyLeftIsFoundOnComingBack) {
    EXPECT_FALSE(keeper.enterLevel(true)); // the file is read now
    FakeHost other;
    other.playerFile = host.playerFile;
    other.level = levelFromLines(kBoard);
    other.game = {"rR", ""};
    GameKeeper otherKeeper(other);
    otherKeeper.leaveLevel();
    EXPECT_TRUE(keeper.enterLevel(true));
    ASSERT_EQ(host.played.size(), 1u);
    EXPECT_EQ(host.played[0].history, "rR");
}

TEST_F(GameKeeperTest, DamagedFileIsReportedOnceAndItsGoodGamesStay) {
    host.game = {"lU", ""};
    keeper.leaveLevel();
    const std::string path = progressFileFor(host.playerFile);
    std::string text = playertest::fileBytes(path);
    playertest::writeBytes(path, text + "G broken\nG 1 2\n");
    GameKeeper fresh(host);
    EXPECT_TRUE(fresh.enterLevel(true));
    ASSERT_EQ(host.warnings.size(), 1u);
    EXPECT_NE(host.warnings[0].find("1 more"), std::string::npos);
    fresh.enterLevel(true);
    EXPECT_EQ(host.warnings.size(), 1u);
}

TEST_F(GameKeeperTest, AFileThatCannotBeWrittenIsReportedOnce) {
    playertest::writeBytes(progressFileFor(host.playerFile), "not ours\n");
    host.game = {"lU", ""};
    keeper.leaveLevel();
    host.game = {"lUr", ""};
    keeper.leaveLevel();
    // One warning for the foreign file when it was read, one for the first failing save.
    ASSERT_EQ(host.warnings.size(), 2u);
    EXPECT_NE(host.warnings[1].find("could not be kept"), std::string::npos);
}

} // namespace
} // namespace tek
