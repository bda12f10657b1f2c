// Tests of the move engine: the step rule, replay and its metrics, storing and expanding solutions.
#include "core/canonical/compact_board.h"
#include "core/canonical/compact_moves.h"
#include "core/canonical_helpers.h"
#include "core/level/transform.h"
#include "core/moves/move_strings.h"
#include "core/moves/step_rule.h"
#include "core/prompter.h"
#include "tests/shared_levels.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>

namespace tek {
namespace {

using test::levelFromText;

// ---- real data: every solution of the shared collections ----

struct ExpectedReplay {
    int level = 0; // 1-based board index in the file
    int entry = 0; // 1-based solution index within the level
    // The length of the stored solution string, its expected push count and whether it solves the
    // level.
    int letters = 0;
    int pushes = 0;
    bool solves = false;
};

// Reads the tab-separated expectations, skipping blank lines, '#' lines, the header that starts
// with "level" and a tab, and rows with fewer than seven fields. Columns 0, 2, 4, 5 and 6 fill the
// row.
std::vector<ExpectedReplay> readExpected(const std::string& name) {
    std::ifstream file(std::string(TEKAMORA_LEVELS_DIR) + "/expected/" + name);
    // A missing file yields no rows; the caller's ASSERT_FALSE on an empty list catches that.
    EXPECT_TRUE(file.good()) << name;
    std::vector<ExpectedReplay> rows;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#' || line.rfind("level\t", 0) == 0)
            continue;
        std::vector<std::string> fields;
        std::stringstream split(line);
        std::string field;
        while (std::getline(split, field, '\t'))
            fields.push_back(field);
        if (fields.size() < 7)
            continue;
        // Trailing carriage returns are stripped so that CRLF files still match "yes".
        while (!fields.back().empty() && (fields.back().back() == '\r'))
            fields.back().pop_back();
        rows.push_back({std::stoi(fields[0]), std::stoi(fields[2]), std::stoi(fields[4]),
                        std::stoi(fields[5]), fields[6] == "yes"});
    }
    return rows;
}

class SharedSolutions : public ::testing::TestWithParam<const char*> {};

TEST_P(SharedSolutions, ReplayAsTheExpectedFileSays) {
    TEK_SKIP_WITHOUT_SHARED_LEVELS();
    const std::string name = GetParam();
    LevelList list = test::readLevelsFile(name, true);
    const std::vector<ExpectedReplay> expected = readExpected(name + ".tsv");
    ASSERT_FALSE(expected.empty());
    for (const ExpectedReplay& row : expected) {
        SCOPED_TRACE("level " + std::to_string(row.level) + " entry " + std::to_string(row.entry));
        // The indices in the file are 1-based.
        ASSERT_LE(row.level, static_cast<int>(list.levels.size()));
        Level& level = *list.levels[row.level - 1];
        ASSERT_LE(row.entry, static_cast<int>(level.readSolutions().size()));
        const std::string given = level.readSolutions()[row.entry - 1];
        ASSERT_EQ(static_cast<int>(given.size()), row.letters);
        std::string moves = given;
        SolutionNumbers numbers{};
        // replay rewrites moves in place into the rebuilt string.
        EXPECT_EQ(level.replay(moves, &numbers, 0), row.solves);
        EXPECT_EQ(numbers[kPushes], row.pushes);
        EXPECT_LE(numbers[kMoves] + numbers[kPushes], row.letters);
        EXPECT_EQ(static_cast<int>(moves.size()), numbers[kMoves] + numbers[kPushes]);
        EXPECT_GE(numbers[kSteps], 1);
        EXPECT_LE(numbers[kChanges], numbers[kInlines]);
        EXPECT_LE(numbers[kInlines], numbers[kPushes]);
        // The rebuilt string replays to the same pushes, and again to itself.
        std::string again = moves;
        SolutionNumbers second{};
        // A strict replay must accept the rebuilt string and leave it unchanged.
        EXPECT_EQ(level.replay(again, &second, Level::kReplayStrict), row.solves);
        EXPECT_EQ(again, moves);
        EXPECT_EQ(second[kPushes], numbers[kPushes]);
        EXPECT_EQ(second[kInlines], numbers[kInlines]);
        EXPECT_EQ(second[kChanges], numbers[kChanges]);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, SharedSolutions,
                         ::testing::Values("Original_and_Extra.sok", "MicroCosmos.sol"),
                         [](const auto& info) {
                             // The test name is the file name up to its first dot.
                             std::string name = info.param;
                             return name.substr(0, name.find('.'));
                         });

// ---- the step rule ----

struct StepCase {
    const char* name;
    const char* board; // the man walks right
    StepKind kind;
    // The change to the count passed as remaining: -1 when the push lands a box on a target, +1
    // when it moves a box off one.
    int remainingChange;
};

class StepRule : public ::testing::TestWithParam<StepCase> {};

TEST_P(StepRule, ClassifiesAndAppliesOneStep) {
    const StepCase& c = GetParam();
    auto level = levelFromText(c.board);
    std::vector<Cell> cells = level->cells();
    // The man reaches the step functions only as an index, so his bit is cleared from the copied
    // cells first.
    cells[level->manCell()] &= static_cast<Cell>(~kManBit);
    const std::vector<Cell> before = cells;
    int man = level->manCell();
    // Any start value works; 5 lets a change in either direction show.
    int remaining = 5;
    // Classifying alone must agree with what applying the step reports.
    EXPECT_EQ(classifyStep(cells, level->width(), man, kRight), c.kind);
    EXPECT_EQ(applyStep(cells, level->width(), man, kRight, remaining), c.kind);
    EXPECT_EQ(remaining, 5 + c.remainingChange);
    if (c.kind == StepKind::Illegal) {
        // An illegal step changes neither the cells nor the man index.
        EXPECT_EQ(cells, before);
        EXPECT_EQ(man, level->manCell());
    } else {
        EXPECT_EQ(man, level->manCell() + 1);
    }
    if (c.kind == StepKind::Push) {
        // After a push the man stands where the box was, and the box is one cell further right.
        EXPECT_EQ(cells[man] & kBoxBit, 0);
        EXPECT_NE(cells[man + 1] & kBoxBit, 0);
    }
}

// The boards use # for wall, @ for man, $ for box, . for target and * for a box on a target, with
// the man one cell from the left wall.
INSTANTIATE_TEST_SUITE_P(
    Cases, StepRule,
    ::testing::Values(StepCase{"Walk", "#####\n#@  #\n#####", StepKind::Walk, 0},
                      StepCase{"WalkOntoTarget", "#####\n#@. #\n#####", StepKind::Walk, 0},
                      StepCase{"IntoWall", "#####\n#@# #\n#####", StepKind::Illegal, 0},
                      StepCase{"IntoOtherMan", "#####\n#@@ #\n#####", StepKind::Illegal, 0},
                      StepCase{"Push", "#####\n#@$ #\n#####", StepKind::Push, 0},
                      StepCase{"PushOntoTarget", "#####\n#@$.#\n#####", StepKind::Push, -1},
                      StepCase{"PushOffTarget", "#####\n#@* #\n#####", StepKind::Push, 1},
                      StepCase{"PushFromTargetToTarget", "#####\n#@*.#\n#####", StepKind::Push, 0},
                      StepCase{"BoxAgainstWall", "#####\n#@$##\n#####", StepKind::Illegal, 0},
                      StepCase{"BoxAgainstBox", "#####\n#@$$#\n#####", StepKind::Illegal, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- walks as text ----

TEST(MoveStrings, ReverseWalkSwapsDirectionsWithinEachSet) {
    // reverseWalk reverses the order and turns each letter into its opposite within its own set
    // and case. Read backwards, "llur" is "rull", which becomes "ldrr".
    EXPECT_EQ(reverseWalk(""), "");
    EXPECT_EQ(reverseWalk("llur"), "ldrr");
    EXPECT_EQ(reverseWalk("jkimJKIM"), "IMJKimjk");
    EXPECT_EQ(reverseWalk("jKu"), "dJk");
    // Reversing twice gives the walk back.
    EXPECT_EQ(reverseWalk(reverseWalk("lurdLURDjkim")), "lurdLURDjkim");
}

// The passes as they are described: each removes the first "lr", then "rl", "ud", "du".
std::string cancelByPasses(std::string s) {
    // Each round removes the first occurrence of each of the four pairs in turn, and rounds repeat
    // until one of them removes nothing.
    bool removed = true;
    while (removed) {
        removed = false;
        for (const char* pair : {"lr", "rl", "ud", "du"}) {
            const auto at = s.find(pair);
            if (at != std::string::npos) {
                s.erase(at, 2);
                removed = true;
            }
        }
    }
    return s;
}

TEST(MoveStrings, CancellingMatchesThePassesOnRandomStrings) {
    EXPECT_EQ(cancelBackAndForth("RlrR"), "RR");
    EXPECT_EQ(cancelBackAndForth("ulrdL"), "L");
    EXPECT_EQ(cancelBackAndForth("lRr"), "lRr") << "pushes are never removed";
    // A fixed seed keeps the 2000 random strings the same on every run.
    std::mt19937 random(7);
    // Walk letters appear twice as often as the pushes L and R.
    const std::string letters = "lrudlrudLR";
    for (int n = 0; n < 2000; ++n) {
        std::string s;
        const int length = static_cast<int>(random() % 40);
        for (int i = 0; i < length; ++i)
            s.push_back(letters[random() % letters.size()]);
        EXPECT_EQ(cancelBackAndForth(s), cancelByPasses(s)) << s;
    }
    // The j, k, i, m set maps onto l, r, u, d in both cases; other letters such as x stay as they
    // are.
    EXPECT_EQ(toStandardLetters("jkimJKIMlx"), "lrudLRUDlx");
}

// ---- replay: metrics and the rebuilt string ----

struct ReplayCase {
    const char* name;
    const char* board;
    const char* moves;
    int flags;
    bool result;
    const char* rebuilt;
    SolutionNumbers numbers; // number 0 is not compared (see FirstPushCell below)
};

class Replay : public ::testing::TestWithParam<ReplayCase> {};

// On kRow the box starts three cells left of its target, on the man's row.
constexpr const char* kRow = "########\n#@ $  .#\n#      #\n########";
// On kRoom the box is two cells above the man, and the target is one cell above the box.
constexpr const char* kRoom = "#######\n#  .  #\n#  $  #\n#     #\n#  @  #\n#######";
constexpr const char* kTwoBoxes =
    "#########\n#       #\n#@$    .#\n#  $   .#\n#       #\n#########";
// On kOnTarget the only box starts on a target; kSolved is already solved before any move.
constexpr const char* kOnTarget = "#######\n#@*   #\n#     #\n#######";
constexpr const char* kSolved = "#####\n#@* #\n#####";

TEST_P(Replay, RebuildsTheStringAndCountsTheMetrics) {
    const ReplayCase& c = GetParam();
    auto level = levelFromText(c.board);
    const std::vector<Cell> cells = level->cells();
    std::string moves = c.moves;
    SolutionNumbers numbers{};
    EXPECT_EQ(level->replay(moves, &numbers, c.flags), c.result);
    EXPECT_EQ(moves, c.rebuilt);
    // Index 0 is skipped here; FirstPushCellAndMovesBeforeIt tests it.
    for (int i = 1; i < kSolutionNumberCount; ++i)
        EXPECT_EQ(numbers[i], c.numbers[i]) << "number " << i;
    EXPECT_EQ(level->cells(), cells) << "the level itself never changes";
}

// In "rRR" on kRow the box moves two cells and stops one short of its target, so the replay fails
// but keeps the string.
INSTANTIATE_TEST_SUITE_P(
    Cases, Replay,
    ::testing::Values(
        // numbers: first push cell, moves before push, pushes, moves, inlines, changes, steps
        ReplayCase{
            "SameBoxTwiceSameDirection", kRow, "rRR", 0, false, "rRR", {0, 1, 2, 1, 1, 1, 1}},
        ReplayCase{"CancelledWalkStillCountsAStep",
                   kRow,
                   "rRlrRR",
                   0,
                   true,
                   "rRRR",
                   {0, 1, 3, 1, 1, 1, 2}},
        ReplayCase{
            "ThreeLetterWalkRebuiltShortest", kRoom, "ulrU", 0, true, "uU", {0, 1, 1, 1, 1, 1, 1}},
        ReplayCase{"OtherBoxThenBackIsThreeChanges",
                   kTwoBoxes,
                   "RdRluR",
                   0,
                   false,
                   "RdRluR",
                   {0, 0, 3, 3, 3, 3, 3}},
        ReplayCase{
            "OffTargetAndBackOn", kOnTarget, "RdrruL", 0, true, "RdrruL", {0, 0, 2, 4, 2, 1, 2}},
        ReplayCase{"OffTargetOnlyIsUnsolved", kOnTarget, "R", 0, false, "R", {0, 0, 1, 0, 1, 1, 1}},
        ReplayCase{
            "LettersAfterTheLastPushDropped", kRoom, "uUdd", 0, true, "uU", {0, 1, 1, 1, 1, 1, 1}},
        ReplayCase{
            "SingleStepLettersAccepted", kRoom, "ilkI", 0, true, "uU", {0, 1, 1, 1, 1, 1, 1}},
        ReplayCase{
            "UpperCaseWalkAcceptedAndLowered", kRoom, "UU", 0, true, "uU", {0, 1, 1, 1, 1, 1, 1}},
        ReplayCase{
            "LowerCasePushAcceptedAndRaised", kRoom, "uu", 0, true, "uU", {0, 1, 1, 1, 1, 1, 1}},
        ReplayCase{"StrictRefusesUpperCaseWalk", kRoom, "UU", Level::kReplayStrict, false, "", {}},
        ReplayCase{"StrictRefusesLowerCasePush", kRoom, "uu", Level::kReplayStrict, false, "", {}},
        ReplayCase{"StrictAcceptsCorrectCase",
                   kRoom,
                   "uU",
                   Level::kReplayStrict,
                   true,
                   "uU",
                   {0, 1, 1, 1, 1, 1, 1}},
        ReplayCase{"StepIntoWallFails", kRow, "rRlllll", 0, false, "rR", {0, 1, 1, 1, 1, 1, 1}},
        ReplayCase{"InvalidLetterFails", kRoom, "uUx", 0, false, "uU", {0, 1, 1, 1, 1, 1, 1}},
        ReplayCase{"EmptyOnUnsolvedLevel", kRoom, "", 0, false, "", {}},
        ReplayCase{"EmptyOnSolvedLevel", kSolved, "", 0, true, "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReplayNumbers, FirstPushCellAndMovesBeforeIt) {
    auto level = levelFromText(kRoom);
    std::string moves = "ulrU";
    SolutionNumbers numbers{};
    ASSERT_TRUE(level->replay(moves, &numbers, 0));
    EXPECT_EQ(numbers[kFirstPushCell], (3 + 1) * level->width() + 3 + 1);
    // Of the letters before the first push only u counts, since l and r cancel.
    EXPECT_EQ(numbers[kMovesBeforePush], 1);
    std::string null = "ulrU";
    // The numbers pointer may be null; replay then only reports its result.
    EXPECT_TRUE(level->replay(null, nullptr, 0)) << "numbers may be null";
    // Stored, the first push cell is the same cell in canonical coordinates.
    RecordingPrompter prompter;
    Solution solution;
    ASSERT_TRUE(level->storeSolution(solution, "ulrU", 0, true, prompter));
    // The stored first push cell is the live one converted by toCanonicalCell.
    EXPECT_EQ(solution.numbers[kFirstPushCell], level->toCanonicalCell(numbers[kFirstPushCell]));
}

// ---- storing solutions ----

TEST(StoreSolution, CancellingBeforeTheReplayKeepsStepsAtOne) {
    auto level = levelFromText(kRow);
    RecordingPrompter prompter;
    Solution solution;
    // With cancelling on, the "lr" in "rRlrRR" is dropped before replay, which leaves one step;
    // without it the replay counts two. Pushes, moves and packed moves come out the same either
    // way.
    ASSERT_TRUE(level->storeSolution(solution, "rRlrRR", 0, true, prompter));
    Solution plain;
    ASSERT_TRUE(level->storeSolution(plain, "rRlrRR", 0, false, prompter));
    EXPECT_EQ(solution.pushes(), 3);
    EXPECT_EQ(plain.pushes(), 3);
    EXPECT_EQ(solution.steps(), 1);
    EXPECT_EQ(plain.steps(), 2);
    // Moves count from the canonical man cell, the same for both.
    EXPECT_EQ(solution.moves(), plain.moves());
    EXPECT_EQ(solution.packedMoves, plain.packedMoves);
    // Neither store produced a message.
    EXPECT_TRUE(prompter.messages().empty());
    std::string expanded = level->expandedMoves(solution);
    // The expanded form of the stored solution must replay on the level.
    EXPECT_TRUE(level->replay(expanded, nullptr, 0));
}

TEST(StoreSolution, FailingReplayIsReportedAndStoresNothing) {
    auto level = levelFromText(kRoom);
    RecordingPrompter prompter;
    Solution solution;
    // This value shows that a failed store leaves the solution as it was.
    solution.numbers[kPushes] = 42;
    // "u" replays without solving, and "ux" holds a letter that replay rejects; each failure adds
    // one message.
    EXPECT_FALSE(level->storeSolution(solution, "u", 0, true, prompter));
    EXPECT_FALSE(level->storeSolution(solution, "ux", 0, true, prompter));
    ASSERT_EQ(prompter.messages().size(), 2u);
    EXPECT_EQ(prompter.messages()[0], "Internal error during optimize!\nPlease report to author!");
    EXPECT_EQ(solution.numbers[kPushes], 42);
    EXPECT_TRUE(solution.packedMoves.empty());
}

TEST(StoreSolution, CanonicalReplayFromAnotherStartCell) {
    auto level = levelFromText(kRoom);
    RecordingPrompter prompter;
    Solution solution;
    ASSERT_TRUE(level->storeSolution(solution, "ulrU", 0, true, prompter));
    // The unpacked stored moves are in canonical coordinates.
    const std::string canonical = unpackMoves(solution.packedMoves);
    Result<ExpandedBoard> board = expandBoard(level->canonicalBoard());
    ASSERT_TRUE(board);
    const int man = level->canonicalManCell();
    int other = -1;
    int box = -1;
    for (int i = 0; i < static_cast<int>(board->cells.size()); ++i) {
        // other is the first plain floor cell, and box is the last cell holding a box.
        if (board->cells[i] == kFloor && other < 0)
            other = i;
        if ((board->cells[i] & kBoxBit) != 0)
            box = i;
    }
    ASSERT_GE(other, 0);
    // other must differ from the man's canonical cell, so that the replay really starts elsewhere.
    ASSERT_NE(other, man);
    std::string moves = canonical;
    SolutionNumbers numbers{};
    // From that other start cell the canonical moves must still replay successfully with one push.
    EXPECT_TRUE(level->replay(moves, &numbers, Level::kReplayCanonical, other));
    EXPECT_EQ(numbers[kPushes], 1);
    // A start on a box, a negative index and an index one past the last cell are each refused.
    for (int bad : {box, -3, board->width * board->height}) {
        std::string again = canonical;
        EXPECT_FALSE(level->replay(again, nullptr, Level::kReplayCanonical, bad)) << bad;
    }
}

// Stored from any orientation, a solution replays through its expanded moves on every orientation.
class StoreAcrossOrientations : public ::testing::TestWithParam<const char*> {};

TEST_P(StoreAcrossOrientations, StoredSolutionsReplayOnEveryOrientation) {
    TEK_SKIP_WITHOUT_SHARED_LEVELS();
    LevelList list = test::readLevelsFile(GetParam(), true);
    int stored = 0;
    for (std::size_t n = 0; n < list.levels.size(); ++n) {
        Level& level = *list.levels[n];
        // Only single-man levels with at least one stored solution are used.
        if (level.manCount() != 1 || level.readSolutions().empty())
            continue;
        std::string first = level.readSolutions().front();
        SolutionNumbers live{};
        if (!level.replay(first, &live, 0))
            continue; // a saved game, not a solution
        SCOPED_TRACE("level " + std::to_string(n + 1));
        std::array<std::unique_ptr<SokobanLevel>, kTransformCount> turned;
        for (int code = 0; code < kTransformCount; ++code) {
            // Each orientation code gets its own copy of the level.
            turned[code] = std::make_unique<SokobanLevel>(&level);
            ASSERT_TRUE(turned[code]->transformCopy(code));
        }
        std::vector<Solution> replayed; // a solution equal to one of these replays the same way
        for (int code = 0; code < kTransformCount; ++code) {
            std::string moves = level.readSolutions().front();
            // The first solution is rewritten into this orientation's letters and then stored on
            // that copy.
            transformMoveLetters(moves, code);
            RecordingPrompter prompter;
            Solution solution;
            ASSERT_TRUE(turned[code]->storeSolution(solution, moves, 0, true, prompter))
                << "orientation " << code;
            ++stored;
            // An orientation whose stored solution equals one already checked is counted but not
            // replayed again.
            if (std::find(replayed.begin(), replayed.end(), solution) != replayed.end())
                continue;
            replayed.push_back(solution);
            // The canonical string itself solves the canonical board.
            std::string canonical = unpackMoves(solution.packedMoves);
            // The canonical string must solve the canonical board of that copy.
            ASSERT_TRUE(turned[code]->replay(canonical, nullptr, Level::kReplayCanonical));
            for (int other = 0; other < kTransformCount; ++other) {
                // Expanded for each orientation, the stored solution must replay there with the
                // live push count.
                std::string expanded = turned[other]->expandedMoves(solution);
                SolutionNumbers numbers{};
                EXPECT_TRUE(turned[other]->replay(expanded, &numbers, 0))
                    << "stored on " << code << ", replayed on " << other;
                // Forced moves may push a box: the stored numbers leave that push out.
                EXPECT_EQ(numbers[kPushes], live[kPushes]);
                EXPECT_LE(solution.pushes(), live[kPushes]);
            }
        }
    }
    // At least one solution must have been stored, so the test cannot pass vacuously.
    EXPECT_GT(stored, 0);
}

INSTANTIATE_TEST_SUITE_P(Files, StoreAcrossOrientations,
                         ::testing::Values("Original_and_Extra.sok", "MicroCosmos.sol"),
                         [](const auto& info) {
                             std::string name = info.param;
                             // The test name is the file name up to its first dot.
                             return name.substr(0, name.find('.'));
                         });

} // namespace
} // namespace tek
