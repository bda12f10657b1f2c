// Tests of the deadlock detector: one small position per kind and rule, the open positions that
// look dead, and every position along every real solution of the shared collections.
#include "core/canonical_helpers.h"
#include "core/deadlock/deadlock_detector.h"
#include "core/moves/step_rule.h"
#include "tests/shared_levels.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace tek {
namespace {

using test::levelFromText;

// "column,row" of each cell, the board's top-left character being 1,1 (the ring is column 0).
std::string cellsText(const std::vector<int>& cells, int width) {
    // Cells are written as "column,row" separated by spaces, or "-" when there are none, the form
    // the JudgeCase boxes field uses.
    std::string text;
    for (int cell : cells) {
        if (!text.empty())
            text += ' ';
        // Column and row come from the flat index: with width 6, cell 14 gives "2,2".
        text += std::to_string(cell % width) + "," + std::to_string(cell / width);
    }
    return text.empty() ? "-" : text;
}

// One position as board text, the kind the detector must report and the boxes it must name.
struct JudgeCase {
    const char* name;
    const char* board;
    DeadlockKind kind;
    const char* boxes; // the boxes involved, "-" when open
};

class DeadlockKinds : public ::testing::TestWithParam<JudgeCase> {};

// The same position is judged three ways: the whole board, a box list, and a box list with a man's
// area given by the caller. Each must give the same kind and the same involved boxes.
TEST_P(DeadlockKinds, JudgesTheWholePosition) {
    const JudgeCase& c = GetParam();
    auto level = levelFromText(c.board);
    ASSERT_GT(level->width(), 0);
    DeadlockDetector detector(level->cells(), level->width(), level->height());
    ASSERT_TRUE(detector.prepared());
    const DeadlockVerdict verdict = detector.judge(level->cells(), level->manCell());
    EXPECT_EQ(deadlockKindName(verdict.kind), deadlockKindName(c.kind));
    EXPECT_EQ(cellsText(verdict.boxes, level->width()), c.boxes);
    // None of these small boards may use up the default budget.
    EXPECT_FALSE(verdict.budgetSpent);

    // The same position given as a list of box cells, in any order.
    std::vector<int> boxes;
    // Collected from the last cell to the first, so the list is not in board order.
    for (int cell = static_cast<int>(level->cells().size()) - 1; cell >= 0; --cell) {
        if ((level->cells()[cell] & kBoxBit) != 0)
            boxes.push_back(cell);
    }
    boxes.push_back(0); // a cell of the ring: left out
    EXPECT_EQ(detector.checkBoxes(boxes, level->manCell()), c.kind);
    EXPECT_EQ(cellsText(detector.involvedBoxes(), level->width()), c.boxes);

    // And with the man's area given by the caller (stamped 5, other cells holding older stamps).
    const std::vector<Cell>& cells = level->cells();
    // Every cell starts at 4 and the flood from the man marks the cells it reaches with 5. Cells
    // the man cannot reach keep the older stamp, so only the stamp passed in may count as reached.
    std::vector<std::uint32_t> area(cells.size(), 4);
    std::vector<int> queue{level->manCell()};
    area[static_cast<std::size_t>(level->manCell())] = 5;
    for (std::size_t head = 0; head < queue.size(); ++head)
        for (int d = 0; d < kDirectionCount; ++d) {
            const int next = queue[head] + directionOffset(d, level->width());
            const std::size_t n = static_cast<std::size_t>(next);
            // The flood does not enter wall or box cells, so the area is the man's free region.
            if (area[n] == 5 || (cells[n] & (kWallBit | kBoxBit)) != 0)
                continue;
            area[n] = 5;
            queue.push_back(next);
        }
    EXPECT_EQ(
        detector.checkBoxes(boxes, level->manCell(), -1, DeadlockDetector::kDefaultBudget, area, 5),
        c.kind);
    EXPECT_EQ(cellsText(detector.involvedBoxes(), level->width()), c.boxes);
}

TEST_P(DeadlockKinds, AfterAPushOfEachBoxJudgesTheSame) {
    // Told that a box was just pushed, the detector looks only near it; for these small boards
    // every box is near enough that a deadlock is seen from the box that belongs to it.
    const JudgeCase& c = GetParam();
    auto level = levelFromText(c.board);
    DeadlockDetector detector(level->cells(), level->width(), level->height());
    const std::vector<Cell>& cells = level->cells();
    bool seen = false;
    for (int cell = 0; cell < static_cast<int>(cells.size()); ++cell) {
        if ((cells[cell] & kBoxBit) == 0)
            continue;
        // Passing the box cell as the pushed cell limits the search to the part of the board near
        // that box.
        const DeadlockKind kind = detector.check(cells, level->manCell(), cell);
        // In an open position no box may give a deadlock; in a dead one at least one box must.
        if (c.kind == DeadlockKind::None)
            EXPECT_EQ(kind, DeadlockKind::None) << "box " << cell;
        else
            seen = seen || kind != DeadlockKind::None;
    }
    EXPECT_EQ(seen, c.kind != DeadlockKind::None);
}

// Coordinates count the ring. In DeadSquareInACorner the box stands just right of the text's left
// wall on its second line and is printed as "2,2".
const JudgeCase kJudgeCases[] = {
    {"OpenStraightPush", "#####\n#@$.#\n#####", DeadlockKind::None, "-"},
    {"DeadSquareInACorner", "######\n#$ @.#\n######", DeadlockKind::DeadSquare, "2,2"},
    {"DeadSquareAlongAWallWithoutTarget", "#######\n#  $  #\n#     #\n#. @  #\n#######",
     DeadlockKind::DeadSquare, "4,2"},
    {"OpenBoxInACornerOnATarget", "######\n#*   #\n# $ .#\n#  @ #\n######", DeadlockKind::None,
     "-"},
    {"FreezeTwoBoxesAgainstAWall", "#######\n#. $$.#\n#     #\n#  @  #\n#######",
     DeadlockKind::Freeze, "4,2 5,2"},
    {"FreezeOneOnTargetOneOff", "#######\n#. *$ #\n#    .#\n#  @  #\n#######", DeadlockKind::Freeze,
     "4,2 5,2"},
    {"OpenTwoByTwoAllOnTargets", "#######\n#**   #\n#**   #\n#  $. #\n#  @  #\n#######",
     DeadlockKind::None, "-"},
    {"OpenBlockerCanMove", "#######\n###.###\n#.$$  #\n#   @ #\n#######", DeadlockKind::None, "-"},
    {"ClosedDiagonal",
     "#########\n#       #\n#       #\n#   #$  #\n#   $ # #\n#    #  #\n#..  @  #\n#########",
     DeadlockKind::ClosedDiagonal, "6,4 5,5"},
    {"BipartiteTwoBoxesOneTarget", "########\n#. $ $ #\n#      #\n#.  @  #\n########",
     DeadlockKind::Bipartite, "4,2 6,2"},
    {"OpenMoreTargetsThanBoxes", "########\n#. $ . #\n#      #\n#.  @  #\n########",
     DeadlockKind::None, "-"},
    {"DeadSquareWithMoreTargetsThanBoxes", "######\n#$ @.#\n#   .#\n######",
     DeadlockKind::DeadSquare, "2,2"},
    {"OpenMoreBoxesThanTargetsOneDead", "#######\n#$  . #\n#  $  #\n# @   #\n#######",
     DeadlockKind::None, "-"},
    {"OpenMoreBoxesThanTargets", "#######\n#$ $ .#\n#$    #\n# @   #\n#######", DeadlockKind::None,
     "-"},
    {"BipartiteMoreBoxesThanTargets", "######\n#$ .$#\n# @  #\n######", DeadlockKind::Bipartite,
     "2,2 5,2"},
    {"CorralPocketWithoutTargets",
     "##########\n#..      #\n#     @  #\n####$$####\n####  ####\n####  ####\n##########",
     DeadlockKind::Corral, "5,4 6,4"},
    {"OpenCorralPocketWithTargets",
     "##########\n#        #\n#     @  #\n####$$####\n####..####\n####  ####\n##########",
     DeadlockKind::None, "-"},
};

// Each instance is named after its case, so a failure shows the position.
INSTANTIATE_TEST_SUITE_P(Positions, DeadlockKinds, ::testing::ValuesIn(kJudgeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DeadlockDetector, DeadSquaresOfALevel) {
    // Dead: the squares along the walls, none of which holds a target; the middle lives.
    auto level = levelFromText("######\n#    #\n#  . #\n#    #\n#@   #\n######");
    DeadlockDetector detector(level->cells(), level->width(), level->height());
    // The map skips the ring and marks walls '#', dead squares 'x' and the rest ' '. In the
    // expected six-by-six board only the four middle floor cells live.
    std::string map;
    for (int row = 1; row < level->height() - 1; ++row) {
        for (int column = 1; column < level->width() - 1; ++column) {
            const int cell = row * level->width() + column;
            map += level->cells()[cell] == kWall ? '#' : detector.isDeadSquare(cell) ? 'x' : ' ';
        }
        map += '\n';
    }
    EXPECT_EQ(map, "######\n#xxxx#\n#x  x#\n#x  x#\n#xxxx#\n######\n");
}

TEST(DeadlockDetector, RefusesABoardWithoutAWallRing) {
    // Nine floor cells on a 3x3 board have no wall around them, so prepare refuses them, and 4x3
    // does not match nine cells. A detector left unprepared answers None.
    std::vector<Cell> cells(9, kFloor);
    DeadlockDetector detector;
    EXPECT_FALSE(detector.prepare(cells, 3, 3));
    EXPECT_FALSE(detector.prepare(cells, 4, 3)); // sizes that do not match
    EXPECT_EQ(detector.check(cells, 4), DeadlockKind::None);
}

TEST(DeadlockDetector, ASpentBudgetAnswersOpen) {
    auto level = levelFromText(
        "##########\n#..      #\n#     @  #\n####$$####\n####  ####\n####  ####\n##########");
    DeadlockDetector detector(level->cells(), level->width(), level->height());
    // The kinds table judges this board a corral with the default budget. A budget of 3 is too
    // small for that, so the answer is None with budgetSpent set.
    const DeadlockVerdict verdict = detector.judge(level->cells(), level->manCell(), -1, 3);
    EXPECT_EQ(verdict.kind, DeadlockKind::None);
    EXPECT_TRUE(verdict.budgetSpent);
}

// ---- the man's area from the caller: the same answers as the detector's own floods ----

TEST(DeadlockDetector, TheCallersAreaGivesTheSameAnswers) {
    // Plays random pushes on up to the first 30 single-man levels. After each push it compares the
    // detector's own flood with an area the test builds, both near the pushed box and over the
    // whole board.
    TEK_SKIP_WITHOUT_SHARED_LEVELS();
    LevelList list = test::readLevelsFile("Original_and_Extra.sok", true);
    std::mt19937 random(77);
    int compared = 0;
    int closedOff = 0; // closed diagonals and corrals found: the kinds that use the man's area
    for (std::size_t n = 0; n < list.levels.size() && n < 30; ++n) {
        Level* level = list.levels[n].get();
        if (level == nullptr || level->cells().empty() || level->manCount() != 1)
            continue;
        DeadlockDetector detector(level->cells(), level->width(), level->height());
        ASSERT_TRUE(detector.prepared());
        const int width = level->width();
        for (int playout = 0; playout < 20; ++playout) {
            std::vector<Cell> cells = level->cells();
            int man = level->manCell();
            // The man bit is cleared, and the man's cell and the remaining count are kept in
            // variables that applyStep is given; box is then the cell ahead of the man after the
            // push.
            cells[man] &= static_cast<Cell>(~kManBit);
            int remaining = countRemaining(cells);
            // area is never cleared. Each push raises stamp by one before flooding, so marks from
            // earlier floods, and the starting 0, never equal the current stamp.
            std::vector<std::uint32_t> area(cells.size(), 0);
            std::uint32_t stamp = 0;
            for (int step = 0; step < 600; ++step) {
                const int direction = static_cast<int>(random() % kDirectionCount);
                if (applyStep(cells, width, man, direction, remaining) != StepKind::Push)
                    continue;
                const int box = man + directionOffset(direction, width);
                ++stamp;
                std::vector<int> queue{man};
                area[static_cast<std::size_t>(man)] = stamp;
                for (std::size_t head = 0; head < queue.size(); ++head)
                    for (int d = 0; d < kDirectionCount; ++d) {
                        const int next = queue[head] + directionOffset(d, width);
                        const std::size_t c = static_cast<std::size_t>(next);
                        if (area[c] == stamp || (cells[c] & (kWallBit | kBoxBit)) != 0)
                            continue;
                        area[c] = stamp;
                        queue.push_back(next);
                    }
                std::vector<int> boxes;
                for (int cell = 0; cell < static_cast<int>(cells.size()); ++cell)
                    if ((cells[static_cast<std::size_t>(cell)] & kBoxBit) != 0)
                        boxes.push_back(cell);
                // -1 asks for the whole board instead of the part near one pushed box.
                for (const int pushed : {box, -1}) {
                    const DeadlockKind own = detector.checkBoxes(boxes, man, pushed);
                    const std::string ownBoxes = cellsText(detector.involvedBoxes(), width);
                    const DeadlockKind given = detector.checkBoxes(
                        boxes, man, pushed, DeadlockDetector::kDefaultBudget, area, stamp);
                    ASSERT_EQ(deadlockKindName(given), deadlockKindName(own))
                        << "level " << n + 1 << " step " << step << " pushed " << pushed;
                    EXPECT_EQ(cellsText(detector.involvedBoxes(), width), ownBoxes);
                    ++compared;
                    // Closed diagonals and corrals depend on the man's area, and the threshold at
                    // the end makes sure the comparison reached them.
                    closedOff +=
                        given == DeadlockKind::ClosedDiagonal || given == DeadlockKind::Corral ? 1
                                                                                               : 0;
                }
                // Back to the start when the playout is stuck in a deadlock of any kind.
                if (detector.checkBoxes(boxes, man, box) != DeadlockKind::None)
                    break;
            }
        }
    }
    // These thresholds make sure enough random pushes were actually compared.
    EXPECT_GT(compared, 1000);
    EXPECT_GT(closedOff, 10);
}

// ---- soundness: no position of a real solution is dead ----

class SolutionsStayOpen : public ::testing::TestWithParam<const char*> {};

// Replays every saved solution of each single-man level. No position after any push may be judged
// dead, whether near the pushed box or over the whole board.
TEST_P(SolutionsStayOpen, AfterEveryPush) {
    TEK_SKIP_WITHOUT_SHARED_LEVELS();
    LevelList list = test::readLevelsFile(GetParam(), true);
    int positions = 0;
    for (std::size_t n = 0; n < list.levels.size(); ++n) {
        Level* level = list.levels[n].get();
        if (level == nullptr || level->cells().empty() || level->manCount() != 1)
            continue;
        DeadlockDetector detector(level->cells(), level->width(), level->height());
        ASSERT_TRUE(detector.prepared()) << "level " << n + 1;
        for (const std::string& given : level->readSolutions()) {
            std::string check = given;
            if (!level->replay(check, nullptr, 0))
                continue; // an unfinished saved game may well be dead
            std::vector<Cell> cells = level->cells();
            int man = level->manCell();
            cells[man] &= static_cast<Cell>(~kManBit);
            int remaining = countRemaining(cells);
            // The starting position must be open as well.
            EXPECT_EQ(detector.check(cells, man), DeadlockKind::None) << "level " << n + 1;
            for (std::size_t k = 0; k < given.size(); ++k) {
                // Characters that are not moves give a negative direction and are skipped, and
                // steps that do not push are not judged.
                const int direction = directionOfLetter(given[k]);
                if (direction < 0)
                    continue;
                if (applyStep(cells, level->width(), man, direction, remaining) != StepKind::Push)
                    continue;
                ++positions;
                const int box = man + level->offset(direction);
                const DeadlockKind after = detector.check(cells, man, box);
                const DeadlockKind whole = detector.check(cells, man);
                if (after != DeadlockKind::None || whole != DeadlockKind::None) {
                    ADD_FAILURE() << "level " << n + 1 << " after move " << k + 1 << ": "
                                  << deadlockKindName(after) << " / " << deadlockKindName(whole);
                    // One failure is reported per solution and the rest of that solution is
                    // skipped.
                    break;
                }
            }
        }
    }
    EXPECT_GT(positions, 0);
}

INSTANTIATE_TEST_SUITE_P(Files, SolutionsStayOpen,
                         ::testing::Values("Original_and_Extra.sok", "MicroCosmos.sol"),
                         [](const auto& info) {
                             // Test names are the file names up to the first dot, such as
                             // "Original_and_Extra".
                             std::string name = info.param;
                             return name.substr(0, name.find('.'));
                         });

} // namespace
} // namespace tek
