// Tests of turning play copies and export copies of levels into the eight orientations.
#include "core/level/level.h"
#include "core/level/transform.h"
#include "core/moves/step_rule.h"
#include "core/streams/memory_stream.h"
#include "core/text/level_list_reader.h"
#include "tests/shared_levels.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace tek {
namespace {

// A classic board: outside floor on several sides, boxes, targets, an irregular wall.
const std::vector<std::string> kBoard = {
    "    #####",           "    #   #",           "    #$  #",           "  ###  $##",
    "  #  $ $ #",          "### # ## #   ######", "#   # ## #####  ..#", "# $  $          ..#",
    "##### ### #@##  ..#", "    #     #########", "    #######",
};

std::unique_ptr<SokobanLevel> levelFromBoard(const std::vector<std::string>& lines) {
    auto level = std::make_unique<SokobanLevel>();
    level->parseBoard(lines);
    return level;
}

// A play copy made afresh from a copy of `level` turned into orientation `id`: the caches are
// computed on the turned board, not turned themselves.
std::unique_ptr<Level> freshPlayCopy(Level& level, int id) {
    SokobanLevel turned(&level);
    EXPECT_TRUE(turned.transformCopy(id));
    auto copy = turned.makePlayCopy();
    return copy;
}

void expectSameBoard(const Level& actual, const Level& expected) {
    EXPECT_EQ(actual.width(), expected.width());
    EXPECT_EQ(actual.height(), expected.height());
    EXPECT_EQ(actual.transformation(), expected.transformation());
    EXPECT_EQ(actual.manCell(), expected.manCell());
    EXPECT_EQ(actual.cells(), expected.cells());
    EXPECT_EQ(actual.wallShapes(), expected.wallShapes());
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(actual.corners()[k], expected.corners()[k]) << "corner array " << k;
    }
    EXPECT_EQ(actual.remaining(), expected.remaining());
    EXPECT_EQ(actual.boxCount(), expected.boxCount());
    EXPECT_EQ(actual.targetCount(), expected.targetCount());
}

// What the game keeps beside the play copy: a few moves played with the step rule, their push
// records, and cells it remembers.
struct Game {
    std::string history;
    std::string redo = "uDlR";
    std::vector<int> pushRecords;
    std::vector<int> cells;
    std::vector<std::string*> moveStrings;

    TransformCarry carry() {
        moveStrings = {&history, &redo, nullptr};
        return {cells, pushRecords, moveStrings};
    }
};

// Plays `moves` on the play copy with the step rule, up to the first illegal move (a failure);
// returns the push records made.
std::vector<int> play(Level& level, const std::string& moves) {
    std::vector<int> records;
    int man = level.manCell();
    int remaining = level.remaining();
    for (char letter : moves) {
        const int dir = directionOfLetter(letter);
        if (dir < 0) {
            continue;
        }
        const StepKind kind = applyStep(level.cells(), level.width(), man, dir, remaining);
        if (kind == StepKind::Illegal) {
            ADD_FAILURE() << "illegal move " << letter;
            break;
        }
        if (kind == StepKind::Push) {
            records.push_back(4 * (man + level.offset(dir)) + dir);
        }
    }
    level.setManCell(man);
    level.setRemaining(remaining);
    return records;
}

// Tries random directions with the step rule and keeps the legal ones as letters.
std::string randomLegalMoves(const Level& level, unsigned seed, int tries) {
    std::vector<Cell> cells = level.cells();
    int man = level.manCell();
    int remaining = level.remaining();
    std::mt19937 random(seed);
    std::string moves;
    for (int k = 0; k < tries; ++k) {
        const int dir = static_cast<int>(random() % 4);
        const StepKind kind = applyStep(cells, level.width(), man, dir, remaining);
        if (kind == StepKind::Walk) {
            moves.push_back(kWalkLetters[dir]);
        } else if (kind == StepKind::Push) {
            moves.push_back(kPushLetters[dir]);
        }
    }
    return moves;
}

class LevelTransformTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_level = levelFromBoard(kBoard);
        ASSERT_EQ(m_level->manCount(), 1);
        m_play = m_level->makePlayCopy();
        m_game.history = randomLegalMoves(*m_play, 7, 400);
        m_game.pushRecords = play(*m_play, m_game.history);
        ASSERT_FALSE(m_game.pushRecords.empty()) << "the moves should push";
        m_game.cells = {m_play->manCell(), m_play->width() + 1, -1, 100000};
    }

    std::unique_ptr<SokobanLevel> m_level;
    std::unique_ptr<Level> m_play;
    Game m_game;
};

// Letter sequences that come back to the board as read.
TEST_F(LevelTransformTest, IdentitySequencesRestoreEveryArrayRecordAndString) {
    const std::vector<int> cellsBefore = m_game.cells;
    const std::vector<int> recordsBefore = m_game.pushRecords;
    const std::string historyBefore = m_game.history;
    const std::string redoBefore = m_game.redo;
    const auto untouched = m_level->makePlayCopy();
    for (const std::string sequence :
         {"RRRR", "LLLL", "HH", "VV", "UU", "\\\\", "//", "HVU", "RL", "\\/U"}) {
        SCOPED_TRACE(sequence);
        auto play = m_level->makePlayCopy();
        Game game = m_game;
        for (std::size_t k = 0; k < sequence.size(); ++k) {
            ASSERT_TRUE(play->applyTransformLetter(sequence[k], game.carry()));
            if (k == 0) {
                EXPECT_NE(play->cells(), untouched->cells()) << "the first letter changed nothing";
                EXPECT_NE(game.history, historyBefore);
            }
        }
        EXPECT_EQ(play->transformation(), 0);
        expectSameBoard(*play, *untouched);
        EXPECT_EQ(game.cells, cellsBefore);
        EXPECT_EQ(game.pushRecords, recordsBefore);
        EXPECT_EQ(game.history, historyBefore);
        EXPECT_EQ(game.redo, redoBefore);
    }
}

// From every id to every id, the turned play copy equals a play copy made afresh on the turned
// board: cells with outside marks, wall shapes, all four corner arrays, man cell and counts.
TEST_F(LevelTransformTest, EveryIdPairMatchesAFreshPlayCopy) {
    std::vector<std::unique_ptr<Level>> fresh;
    for (int id = 0; id < kTransformCount; ++id) {
        fresh.push_back(freshPlayCopy(*m_level, id));
    }
    for (int from = 0; from < kTransformCount; ++from) {
        for (int to = 0; to < kTransformCount; ++to) {
            SCOPED_TRACE(testing::Message() << from << " -> " << to);
            auto play = m_level->makePlayCopy();
            ASSERT_TRUE(play->applyTransformId(from, {}));
            expectSameBoard(*play, *fresh[static_cast<std::size_t>(from)]);
            ASSERT_TRUE(play->applyTransformId(to, {}));
            expectSameBoard(*play, *fresh[static_cast<std::size_t>(to)]);
        }
    }
}

// The carried moves and push records, turned with the board, are exactly what playing the
// turned moves on the turned board gives.
TEST_F(LevelTransformTest, CarriedMovesAndRecordsReplayOnTheTurnedBoard) {
    for (int id = 0; id < kTransformCount; ++id) {
        SCOPED_TRACE(id);
        auto played = m_level->makePlayCopy();
        Game game = m_game;
        game.pushRecords = play(*played, game.history);
        const int manBefore = played->manCell();
        ASSERT_TRUE(played->applyTransformId(id, game.carry()));
        EXPECT_EQ(game.cells[0], played->manCell());
        EXPECT_EQ(played->manCell(), m_play->transformCell(manBefore, id));

        auto replayed = freshPlayCopy(*m_level, id);
        EXPECT_EQ(replayed->transformMoves(m_game.history, id), game.history);
        const std::vector<int> records = play(*replayed, game.history);
        EXPECT_EQ(records, game.pushRecords);
        EXPECT_EQ(replayed->cells(), played->cells());
        EXPECT_EQ(replayed->manCell(), played->manCell());
        EXPECT_EQ(replayed->remaining(), played->remaining());
        // Cells off the board stay as they were.
        EXPECT_EQ(game.cells[2], -1);
        EXPECT_EQ(game.cells[3], 100000);
    }
}

TEST_F(LevelTransformTest, RequestedIdUsesTheCompositionLetter) {
    // Requesting 6 at 5 applies "U".
    auto viaId = m_level->makePlayCopy();
    auto viaLetter = m_level->makePlayCopy();
    ASSERT_TRUE(viaId->applyTransformId(5, {}));
    ASSERT_TRUE(viaLetter->applyTransformId(5, {}));
    ASSERT_TRUE(viaId->applyTransformId(6, {}));
    ASSERT_TRUE(viaLetter->applyTransformLetter('U', {}));
    expectSameBoard(*viaId, *viaLetter);
    EXPECT_EQ(viaLetter->transformation(), 6);
    // After "L" the walk "l" reads "d" and the push "U" reads "L".
    std::string moves = "lU";
    std::string* strings[] = {&moves};
    auto turned = m_level->makePlayCopy();
    ASSERT_TRUE(turned->applyTransformLetter('L', {{}, {}, strings}));
    EXPECT_EQ(moves, "dL");
    EXPECT_EQ(turned->transformation(), 5);
}

TEST_F(LevelTransformTest, RefusedRequestsChangeNothing) {
    auto play = m_level->makePlayCopy();
    auto untouched = m_level->makePlayCopy();
    EXPECT_FALSE(play->applyTransformLetter('X', {}));
    EXPECT_FALSE(play->applyTransformLetter('\0', {}));
    EXPECT_FALSE(play->applyTransformId(8, {}));
    EXPECT_FALSE(play->applyTransformId(-1, {}));
    EXPECT_FALSE(play->applyTransformPrimitive(3, {}));
    EXPECT_FALSE(play->applyTransformPrimitive(0, {}));
    EXPECT_TRUE(play->applyTransformLetter('O', {}));
    EXPECT_TRUE(play->applyTransformId(0, {}));
    expectSameBoard(*play, *untouched);

    // A cell array that does not match W x H is refused, never read past its end.
    play->cells().pop_back();
    std::vector<int> records = {4 * play->manCell() + 1};
    const std::vector<int> recordsBefore = records;
    EXPECT_FALSE(play->applyTransformLetter('R', {{}, records, {}}));
    EXPECT_FALSE(play->applyTransformId(4, {{}, records, {}}));
    EXPECT_FALSE(play->transformCopy(4));
    EXPECT_EQ(play->transformation(), 0);
    EXPECT_EQ(play->width(), untouched->width());
    EXPECT_EQ(records, recordsBefore);
}

TEST_F(LevelTransformTest, CellAndMoveMappingThroughTheLevel) {
    const int size = m_play->width() * m_play->height();
    for (int code = 0; code < kTransformCount; ++code) {
        for (int cell : {0, m_play->manCell(), size - 1}) {
            EXPECT_EQ(m_play->transformCell(cell, code),
                      transformCellIndex(cell, m_play->width(), m_play->height(), code));
        }
        EXPECT_EQ(m_play->transformCell(-1, code), -1);
        EXPECT_EQ(m_play->transformCell(size, code), -1);
        const std::string moves = "lrudLRUDjkimJKIM xyz";
        EXPECT_EQ(m_play->untransformMoves(m_play->transformMoves(moves, code), code), moves);
        EXPECT_EQ(m_play->transformMoves(m_play->untransformMoves(moves, code), code), moves);
    }
    EXPECT_EQ(m_play->transformCell(m_play->manCell(), 8), -1);
    EXPECT_EQ(m_play->transformMoves("lrud", 8), "lrud");
    EXPECT_EQ(m_play->untransformMoves("lrud", -1), "lrud");
}

// The export copy: only cells, man cell, W, H and the id change, as if turned from id 0.
TEST_F(LevelTransformTest, ExportCopyTurnsCellsAndMan) {
    for (int id = 0; id < kTransformCount; ++id) {
        SCOPED_TRACE(id);
        SokobanLevel copy(m_level.get());
        ASSERT_TRUE(copy.transformCopy(id));
        SokobanLevel stepped(m_level.get());
        ASSERT_TRUE(stepped.applyTransformId(id, {}));
        expectSameBoard(copy, stepped);
        EXPECT_EQ(copy.transformation(), id);
        EXPECT_TRUE(copy.wallShapes().empty());
        EXPECT_NE(copy.cells()[static_cast<std::size_t>(copy.manCell())] & kManBit, 0);
        EXPECT_EQ(copy.manCell(), m_level->transformCell(m_level->manCell(), id));
        EXPECT_EQ(copy.remaining(), m_level->remaining());
    }
    SokobanLevel copy(m_level.get());
    EXPECT_FALSE(copy.transformCopy(8));
    EXPECT_EQ(copy.transformation(), 0);
    EXPECT_EQ(copy.cells(), m_level->cells());
}

TEST(LevelTransform, LevelWithoutManKeepsManCellZero) {
    auto level = levelFromBoard({"#####", "#$. #", "#####"});
    ASSERT_EQ(level->manCount(), 0);
    ASSERT_EQ(level->manCell(), 0);
    for (int id = 1; id < kTransformCount; ++id) {
        SokobanLevel copy(level.get());
        ASSERT_TRUE(copy.transformCopy(id));
        EXPECT_EQ(copy.manCell(), 0) << id;
    }
}

// Every level of the shared level files (the large performance sets are for benchmarks).
std::vector<std::unique_ptr<Level>> sharedLevels() {
    std::vector<std::unique_ptr<Level>> levels;
    if (!::tek::testdata::hasSharedLevels())
        return levels;
    for (const auto& entry : std::filesystem::directory_iterator(TEKAMORA_LEVELS_DIR)) {
        if (!entry.is_regular_file() || entry.path().extension() == ".md") {
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text(std::istreambuf_iterator<char>(in), {});
        MemoryStream stream(text);
        LevelList list = readLevelList(stream, true);
        for (auto& level : list.levels) {
            if (level && level->manCount() == 1 && !level->cells().empty()) {
                levels.push_back(std::move(level));
            }
        }
    }
    return levels;
}

class RealLevelTransformTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_levels = sharedLevels(); }
    static void TearDownTestSuite() { s_levels.clear(); }
    static std::vector<std::unique_ptr<Level>> s_levels;
};
std::vector<std::unique_ptr<Level>> RealLevelTransformTest::s_levels;

// Each orientation of each level equals a play copy made afresh on the turned board, and four
// quarter turns bring the play copy back.
TEST_F(RealLevelTransformTest, EveryOrientationMatchesAFreshPlayCopy) {
    TEK_SKIP_WITHOUT_SHARED_LEVELS();
    ASSERT_GT(s_levels.size(), 1000u);
    for (const auto& level : s_levels) {
        SCOPED_TRACE(level->title());
        const auto start = level->makePlayCopy();
        auto play = level->makePlayCopy();
        for (int id = 0; id < kTransformCount; ++id) {
            ASSERT_TRUE(play->applyTransformId(id, {}));
            const auto fresh = freshPlayCopy(*level, id);
            expectSameBoard(*play, *fresh);
            if (HasFailure()) {
                return;
            }
        }
        auto turned = level->makePlayCopy();
        for (int k = 0; k < 4; ++k) {
            ASSERT_TRUE(turned->applyTransformLetter('R', {}));
        }
        expectSameBoard(*turned, *start);
    }
}

// The solutions stored with the levels, turned, solve the turned boards with the turned push
// records and end on the turned final board.
TEST_F(RealLevelTransformTest, TurnedSolutionsSolveTheTurnedBoards) {
    TEK_SKIP_WITHOUT_SHARED_LEVELS();
    int solved = 0;
    for (const auto& level : s_levels) {
        if (level->readSolutions().empty()) {
            continue;
        }
        SCOPED_TRACE(level->title());
        const std::string& solution = level->readSolutions().front();
        auto original = level->makePlayCopy();
        const std::vector<int> records = play(*original, solution);
        ASSERT_EQ(original->remaining(), 0);
        for (int id = 1; id < kTransformCount; ++id) {
            auto turned = freshPlayCopy(*level, id);
            const std::vector<int> turnedRecords =
                play(*turned, turned->transformMoves(solution, id));
            EXPECT_EQ(turned->remaining(), 0) << id;
            ASSERT_EQ(turnedRecords.size(), records.size());
            for (std::size_t k = 0; k < records.size(); ++k) {
                EXPECT_EQ(turnedRecords[k], transformPushRecord(records[k], original->width(),
                                                                original->height(), id));
            }
            EXPECT_EQ(turned->cells(),
                      transformGrid(original->cells(), original->width(), original->height(), id));
            EXPECT_EQ(turned->manCell(), original->transformCell(original->manCell(), id));
        }
        ++solved;
    }
    EXPECT_GT(solved, 100) << "the shared files hold 141 solutions";
}

} // namespace
} // namespace tek
