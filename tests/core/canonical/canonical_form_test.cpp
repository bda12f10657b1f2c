// Tests of the canonical form: its tricky points on small boards, and its invariance on real
// levels.
#include "core/canonical/compact_board.h"
#include "core/canonical/web_hash.h"
#include "core/canonical_helpers.h"
#include "core/level/transform.h"
#include "core/moves/move_strings.h"
#include "core/moves/step_rule.h"
#include "core/paths/flood_fill.h"
#include "core/prompter.h"
#include "tests/shared_levels.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tek {
namespace {

using test::levelFromText;

// What identifies a level: equal for every copy of the same puzzle.
struct CanonicalId {
    std::vector<std::uint8_t> board;
    std::uint32_t key = 0;
    std::string hash;
    int width = 0;
    int height = 0;
    int boxes = 0;
    // The defaulted equality compares all six fields, so a difference in board bytes, key, hash
    // text, size or box count fails the comparison.
    friend bool operator==(const CanonicalId&, const CanonicalId&) = default;
};

CanonicalId canonicalId(Level& level) {
    const std::uint32_t key = level.levelKey();
    return {level.canonicalBoard(),  key,
            level.webHashCode(),     level.canonicalWidth(),
            level.canonicalHeight(), level.canonicalBoxCountField()};
}

// The copy is built from the level's pointer and transformed in place. EXPECT_TRUE rather than
// ASSERT lets the caller keep using the copy after a failure.
std::unique_ptr<SokobanLevel> transformedCopy(Level& level, int code) {
    auto copy = std::make_unique<SokobanLevel>(&level);
    EXPECT_TRUE(copy->transformCopy(code));
    return copy;
}

// Only the copy is changed: the man bit is cleared at the original man cell, set at `cell`, and
// the stored man cell is updated to match. `cell` should be a floor cell of the man's area.
std::unique_ptr<SokobanLevel> withManAt(Level& level, int cell) {
    auto copy = std::make_unique<SokobanLevel>(&level);
    copy->cells()[level.manCell()] &= static_cast<Cell>(~kManBit);
    copy->cells()[cell] |= kManBit;
    copy->setManCell(cell);
    return copy;
}

// The level's board as text inside an extra ring of walls.
std::unique_ptr<SokobanLevel> ringedCopy(const Level& level) {
    // The text keeps the board's size: the outermost row and column are written as '#', and only
    // inner cells are translated. A cell with the wall bit becomes '#' whatever its other bits
    // are, and any bit combination not listed becomes floor.
    const int w = level.width();
    const int h = level.height();
    std::string text(static_cast<std::size_t>(w), '#');
    text += '\n';
    for (int row = 1; row < h - 1; ++row) {
        text += '#';
        for (int column = 1; column < w - 1; ++column) {
            const Cell c = level.cells()[row * w + column];
            text += (c & kWallBit) != 0 ? '#'
                    : c == kBoxBit      ? '$'
                    : c == kBoxOnTarget ? '*'
                    : c == kTargetBit   ? '.'
                    : c == kManBit      ? '@'
                    : c == kManOnTarget ? '+'
                                        : ' ';
        }
        text += "#\n";
    }
    text += std::string(static_cast<std::size_t>(w), '#');
    return levelFromText(text);
}

// The cells of the man's area (boxes block), in row-major order.
std::vector<int> manArea(const Level& level) {
    // The man bit is cleared on a local copy so that the fill starts from plain floor. Only cells
    // marked exactly kReachedMark are collected, in index order.
    std::vector<Cell> cells = level.cells();
    cells[level.manCell()] &= static_cast<Cell>(~kManBit);
    floodFillReached(cells, level.width(), level.manCell());
    std::vector<int> area;
    for (std::size_t i = 0; i < cells.size(); ++i)
        if (cells[i] == kReachedMark)
            area.push_back(static_cast<int>(i));
    return area;
}

// Where the man ends after `moves` on the live cells; -1 when a step is illegal.
int walkEnd(const Level& level, const std::string& moves) {
    // The walk runs on a copy of the cells with the man bit removed. applyStep moves `man` and any
    // pushed box, and an unknown letter or an illegal step ends the walk with -1.
    std::vector<Cell> cells = level.cells();
    int man = level.manCell();
    cells[man] &= static_cast<Cell>(~kManBit);
    int remaining = 0;
    for (char c : moves) {
        const int dir = directionOfLetter(c);
        if (dir < 0 || applyStep(cells, level.width(), man, dir, remaining) == StepKind::Illegal)
            return -1;
    }
    return man;
}

// The forced moves and the walk back from the canonical walk bring the man to the canonical
// man cell, and his own cell maps onto the canonical own cell.
void expectWalksMeetTheCanonicalManCell(Level& level) {
    // trivialSolution() holds the forced moves followed by the canonical walk. Replayed from the
    // man's cell, it must end on a cell that maps to the canonical man cell.
    const int end = walkEnd(level, level.trivialSolution());
    ASSERT_GE(end, 0) << "forced moves or canonical walk illegal";
    EXPECT_EQ(level.toCanonicalCell(end), level.canonicalManCell());
    // The own-cell check only runs when there are no forced moves, since otherwise the man's start
    // lies in a corridor that gets filled. An own cell of 0 is treated as equal to the canonical
    // man cell.
    if (level.forcedMoves().empty()) {
        const int own = level.canonicalOwnCell();
        EXPECT_EQ(level.toCanonicalCell(level.manCell()),
                  own != 0 ? own : level.canonicalManCell());
    }
}

// ---- the tricky points on small boards ----

TEST(CanonicalForm, QuarterTurnRingAndManMoveKeepTheCanonicalForm) {
    auto level = levelFromText("  ####\n###  ####\n#     $ #\n# #  #$ #\n# . .#@ #\n#########");
    const CanonicalId id = canonicalId(*level);
    EXPECT_FALSE(id.board.empty());
    // Transformation code 6 is one of the orientations; the id must not change under it.
    auto turned = transformedCopy(*level, 6);
    EXPECT_EQ(canonicalId(*turned), id);
    auto ringed = ringedCopy(*level);
    EXPECT_EQ(canonicalId(*ringed), id);
    // Every cell the man can reach must give the same id, and the walks from each must still meet.
    for (int cell : manArea(*level)) {
        auto moved = withManAt(*level, cell);
        EXPECT_EQ(canonicalId(*moved), id) << cell;
        expectWalksMeetTheCanonicalManCell(*moved);
    }
}

TEST(CanonicalForm, CornerBoxesBecomeWallOnOrOffTarget) {
    auto plain = levelFromText("######\n#.  .#\n# $$ #\n#  @ #\n######");
    auto corners = levelFromText("######\n#*  .#\n# $  #\n#  @$#\n######");
    // levelFromText does not normalize, so the box-count field is still 0 until normalize() runs.
    EXPECT_EQ(plain->canonicalBoxCountField(), 0); // not computed yet
    plain->normalize();
    corners->normalize();
    // In "plain" both boxes are live, giving 2. In "corners" the box on target at (1,1) and the
    // box at (3,4) sit in corners and turn to wall, leaving only (2,2), giving 1.
    EXPECT_EQ(plain->canonicalBoxCountField(), 2);
    EXPECT_EQ(corners->canonicalBoxCountField(), 1);
    // Expanding the canonical board confirms that exactly one box bit survives.
    Result<ExpandedBoard> board = expandBoard(corners->canonicalBoard());
    ASSERT_TRUE(board);
    int boxes = 0;
    for (Cell c : board->cells)
        boxes += (c & kBoxBit) != 0 ? 1 : 0;
    EXPECT_EQ(boxes, 1);
}

TEST(CanonicalForm, ManInDeadEndCorridorIsWalkedOutOnTheSecondPass) {
    // The corridor runs from column 4 to column 7 of row 2. "inside" starts at column 4 and is
    // walked one cell left, "deeper" starts at column 7 and is walked four cells left, and
    // "outside" starts at column 3 with nothing to walk.
    auto inside = levelFromText("#########\n#.  #####\n# $ @   #\n#   #####\n#########");
    auto deeper = levelFromText("#########\n#.  #####\n# $    @#\n#   #####\n#########");
    auto outside = levelFromText("#########\n#.  #####\n# $@    #\n#   #####\n#########");
    inside->normalize();
    deeper->normalize();
    outside->normalize();
    EXPECT_EQ(inside->forcedMoves(), "l");
    EXPECT_EQ(deeper->forcedMoves(), "llll");
    EXPECT_EQ(outside->forcedMoves(), "");
    EXPECT_EQ(canonicalId(*inside), canonicalId(*outside));
    EXPECT_EQ(canonicalId(*deeper), canonicalId(*outside));
    expectWalksMeetTheCanonicalManCell(*deeper);
    // A solution played from inside the corridor is stored and expanded with the forced moves.
    RecordingPrompter prompter;
    Solution solution;
    // Trace: "llll" leaves the corridor, "L" pushes the box from column 2 to 1, "dl" walks round,
    // and "U" pushes it up onto the target at (1,1), for two pushes. No prompt message may be
    // raised.
    ASSERT_TRUE(deeper->storeSolution(solution, "llllLdlU", 0, true, prompter));
    EXPECT_TRUE(prompter.messages().empty());
    // The expanded moves begin with the four forced letters, so they replay from the man's real
    // cell.
    std::string expanded = deeper->expandedMoves(solution);
    EXPECT_EQ(expanded.substr(0, 4), "llll");
    SolutionNumbers numbers{};
    // The expanded moves must replay on the level, and the push count must equal the stored
    // solution's.
    EXPECT_TRUE(deeper->replay(expanded, &numbers, 0));
    EXPECT_EQ(numbers[kPushes], solution.pushes());
}

TEST(CanonicalForm, SymmetricLevelPutsTheManWhereHisCellComesFirst) {
    // The two boards are mirror images across the columns, with the man at (3,1) in one and (3,5)
    // in the other. Both reach the same id: the left one untransformed, the right one through the
    // column flip, each with canonical man cell 0.
    auto left = levelFromText("#######\n#. $ .#\n#  $  #\n#@ $  #\n#######");
    auto right = levelFromText("#######\n#. $ .#\n#  $  #\n#  $ @#\n#######");
    EXPECT_EQ(canonicalId(*left), canonicalId(*right));
    EXPECT_EQ(left->canonicalTransformation(), 0);
    EXPECT_EQ(right->canonicalTransformation(), kColumnFlip);
    EXPECT_EQ(left->canonicalManCell(), 0);
    EXPECT_EQ(right->canonicalManCell(), 0);
    expectWalksMeetTheCanonicalManCell(*left);
    expectWalksMeetTheCanonicalManCell(*right);
}

TEST(CanonicalForm, OnlyFrozenBoxesLeaveTheTrivialSolution) {
    // The box is frozen in its corner; the man is walked out of his corridor.
    auto level = levelFromText("#######\n#*  ###\n#   @ #\n#######");
    EXPECT_TRUE(level->hasTrivialSolution());
    EXPECT_EQ(level->canonicalBoxCountField(), 0);
    EXPECT_EQ(level->forcedMoves(), "l");
    std::string moves = level->trivialSolution();
    // The trivial solution is three letters, starting with the forced "l", and replays as legal.
    EXPECT_EQ(moves.size(), 3u);
    EXPECT_EQ(moves[0], 'l');
    expectWalksMeetTheCanonicalManCell(*level);
    EXPECT_TRUE(level->replay(moves, nullptr, 0));
    // Here the box at (1,2) is still live, so there is no trivial solution.
    auto open = levelFromText("######\n#.$ @#\n#    #\n######");
    EXPECT_FALSE(open->hasTrivialSolution());
}

TEST(CanonicalForm, LevelWithoutBoardOrManHasNoCanonicalMan) {
    // A default-constructed level gives key 0, empty hash text, -1 for any cell, and counts as
    // trivially solved.
    SokobanLevel empty;
    EXPECT_EQ(empty.levelKey(), 0u);
    EXPECT_TRUE(empty.hasTrivialSolution());
    EXPECT_EQ(empty.toCanonicalCell(0), -1);
    EXPECT_EQ(empty.webHashCode(), "");
    // With no man, every cell of the expanded canonical board is plain wall.
    auto noMan = levelFromText("#####\n# $.#\n#####");
    noMan->normalize();
    Result<ExpandedBoard> board = expandBoard(noMan->canonicalBoard());
    ASSERT_TRUE(board);
    for (Cell c : board->cells)
        EXPECT_EQ(c, kWall);
}

TEST(CanonicalForm, ToCanonicalCellRejectsCellsOffTheCroppedBoard) {
    // Cell 0 is a border wall outside the cropped board, and -5 and one-past-the-end are out of
    // range; all three map to -1, while the man's cell maps to a valid index.
    auto level = levelFromText("#####\n#@$.#\n#   #\n#####");
    level->normalize();
    EXPECT_EQ(level->toCanonicalCell(0), -1);
    EXPECT_EQ(level->toCanonicalCell(-5), -1);
    EXPECT_EQ(level->toCanonicalCell(static_cast<int>(level->cells().size())), -1);
    EXPECT_GE(level->toCanonicalCell(level->manCell()), 0);
}

TEST(WebHash, TextIsTheBase36FormOfKeyAndSize) {
    EXPECT_EQ(webHashText(0, 0, 0), "0");
    EXPECT_EQ(webHashText(1, 2, 3), "1eyr");
    EXPECT_EQ(webHashText(0xFFFFFFFFu, 255, 255), "2rrvthnxtr");
    EXPECT_EQ(webHashText(0x12345678u, 300, 7), "73f80lkp3"); // sizes are taken mod 256
    auto level = levelFromText("#####\n#@$.#\n#####");
    // The copy's hash text must equal webHashText of the level's key and canonical width and
    // height.
    auto copy = std::make_unique<SokobanLevel>(level.get());
    const std::uint32_t key = level->levelKey();
    EXPECT_EQ(copy->webHashCode(),
              webHashText(key, level->canonicalWidth(), level->canonicalHeight()));
    // The message states that the hash is kept on the origin: once the copy has computed it, the
    // original level's webHash() gives the same text.
    EXPECT_EQ(level->webHash(), copy->webHashCode()) << "kept on the origin";
    // The free levelKey on the canonical board must reproduce the level's own key.
    EXPECT_EQ(level->levelKey(), *levelKey(level->canonicalBoard()));
}

// ---- invariance on every shared level ----

struct InvarianceCase {
    // A path under the shared levels directory; a '/' part and the extension are stripped for the
    // test name.
    const char* file;
    int step;         // every step-th level is checked
    int manPositions; // 0: every cell of the man's area; else that many spread over it
};

class CanonicalInvariance : public ::testing::TestWithParam<InvarianceCase> {};

TEST_P(CanonicalInvariance, OrientationsRingAndManPlaceKeepBoardKeyAndHash) {
    TEK_SKIP_WITHOUT_SHARED_LEVELS();
    const InvarianceCase& c = GetParam();
    // Each parameter reads one shared file; the test is skipped when the shared levels are
    // missing.
    LevelList list = test::readLevelsFile(c.file, false);
    ASSERT_FALSE(list.levels.empty());
    int checked = 0;
    std::vector<std::vector<std::uint8_t>> boards; // different levels must not look alike
    for (std::size_t n = 0; n < list.levels.size(); n += static_cast<std::size_t>(c.step)) {
        Level& level = *list.levels[n];
        // Levels without exactly one man are skipped and not counted in `checked`.
        if (level.manCount() != 1)
            continue;
        SCOPED_TRACE(std::string(c.file) + " level " + std::to_string(n + 1));
        const CanonicalId id = canonicalId(level);
        ASSERT_FALSE(id.board.empty());
        expectWalksMeetTheCanonicalManCell(level);
        // Code 0 is skipped; the untransformed level already gave `id`.
        for (int code = 1; code < kTransformCount; ++code) {
            auto turned = transformedCopy(level, code);
            EXPECT_EQ(canonicalId(*turned), id) << "orientation " << code;
            expectWalksMeetTheCanonicalManCell(*turned);
        }
        EXPECT_EQ(canonicalId(*ringedCopy(level)), id) << "ring of walls";
        const std::vector<int> area = manArea(level);
        const std::size_t count =
            c.manPositions == 0 ? area.size() : static_cast<std::size_t>(c.manPositions);
        for (std::size_t k = 0; k < count && k < area.size(); ++k) {
            const int cell = area[c.manPositions == 0 ? k : k * (area.size() - 1) / count];
            auto moved = withManAt(level, cell);
            EXPECT_EQ(canonicalId(*moved), id) << "man on " << cell;
            expectWalksMeetTheCanonicalManCell(*moved);
        }
        boards.push_back(id.board);
        ++checked;
    }
    EXPECT_GT(checked, 0);
    // The boards are sorted so std::unique can count the distinct ones.
    std::sort(boards.begin(), boards.end());
    const auto distinct = std::unique(boards.begin(), boards.end()) - boards.begin();
    // At least nine tenths of the checked levels must have distinct boards: with 40 checked, 36
    // must differ.
    EXPECT_GE(distinct * 10, checked * 9) << "most levels of a collection differ";
}

// The step and manPositions of each file set how many levels and man cells are checked.
INSTANTIATE_TEST_SUITE_P(SharedLevels, CanonicalInvariance,
                         ::testing::Values(InvarianceCase{"Original_and_Extra.sok", 1, 0},
                                           InvarianceCase{"MicroCosmos.sol", 1, 0},
                                           InvarianceCase{"Grigr2001.sok", 1, 4},
                                           InvarianceCase{"microban_155.xsb", 1, 4},
                                           InvarianceCase{"boxoban_hard_000.txt", 5, 3},
                                           InvarianceCase{"perf/Chrysalis_07.sok", 5, 2},
                                           InvarianceCase{"perf/Chrysalis_09.sok", 5, 2},
                                           InvarianceCase{"perf/Chrysalis_10.sok", 5, 2},
                                           InvarianceCase{"perf/Microban_II_135.xsb", 3, 3},
                                           InvarianceCase{"perf/Sasquatch_VII_50.xsb", 2, 3},
                                           InvarianceCase{"perf/Sven_1623.xsb", 20, 3},
                                           InvarianceCase{"perf/boxoban_10k.txt", 100, 3}),
                         [](const auto& info) {
                             std::string name = info.param.file;
                             // When there is no '/', find gives npos and npos + 1 wraps to 0, so
                             // the whole name is kept. "perf/Chrysalis_07.sok" becomes
                             // "Chrysalis_07".
                             name = name.substr(name.find('/') + 1);
                             name = name.substr(0, name.find('.'));
                             return name;
                         });

} // namespace
} // namespace tek
