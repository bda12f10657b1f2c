// The goal plan and macro on small boards: the filling order of a goal room, the push path of the
// macro, and solutions of a search that uses it replayed by the move engine.
#include "core/path_helpers.h"
#include "core/solver/goal_plan.h"
#include "core/solver/level_solve.h"
#include "core/solver/solver.h"
#include "core/solver/solver_board.h"

#include "tests/shared_levels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <utility>
#include <vector>

namespace tek {
namespace {

using pathtest::PlayLevel;
using pathtest::playLevel;

std::vector<std::uint8_t> boxesOf(const PlayLevel& play) {
    const std::vector<Cell>& cells = play.copy->cells();
    std::vector<std::uint8_t> occupied(cells.size(), 0);
    for (std::size_t cell = 0; cell < cells.size(); ++cell)
        occupied[cell] = (cells[cell] & kBoxBit) != 0 ? 1 : 0;
    return occupied;
}

// The cell of column `x` and line `y` counted inside the board's outer walls.
int inside(const PlayLevel& play, int x, int y) {
    return play.at(x + 1, y + 1);
}

struct OrderCase {
    const char* why;
    const char* board;
    // Cells as column, line inside the outer walls.
    std::vector<std::pair<int, int>> order;     // the first targets in filling order
    std::vector<std::pair<int, int>> entrances; // some cells that are entrances
    std::vector<std::pair<int, int>> others;    // some floor cells that are not
};

TEST(GoalPlan, FillsTheDeepestTargetsFirst) {
    const OrderCase cases[] = {
        {"a dead-end corridor fills from its end",
         "#########\n#...$$$@#\n#########",
         {{0, 0}, {1, 0}, {2, 0}},
         {{3, 0}},
         {{4, 0}, {5, 0}}},
        {"a pocket below a room fills from the bottom up",
         "#########\n#   @   #\n# $   $ #\n#       #\n###.#####\n###.#####\n#########",
         {{2, 4}, {2, 3}},
         {{2, 2}},
         {{1, 2}, {3, 2}}},
    };
    for (const OrderCase& c : cases) {
        PlayLevel play = playLevel(c.board);
        SolverBoard board;
        ASSERT_TRUE(board.build(solverInputOf(*play.copy))) << c.why;
        const GoalPlan plan(board);
        ASSERT_TRUE(plan.enabled()) << c.why;
        ASSERT_EQ(plan.order().size(), static_cast<std::size_t>(board.targetCount())) << c.why;
        for (std::size_t k = 0; k < c.order.size(); ++k)
            EXPECT_EQ(plan.order()[k], inside(play, c.order[k].first, c.order[k].second))
                << c.why << " place " << k;
        for (const auto& [x, y] : c.entrances)
            EXPECT_TRUE(plan.isEntrance(inside(play, x, y))) << c.why << " at " << x << "," << y;
        for (const auto& [x, y] : c.others)
            EXPECT_FALSE(plan.isEntrance(inside(play, x, y))) << c.why << " at " << x << "," << y;
    }
}

// True when a box standing beyond the targets' ring, next to an entrance, can still be pushed onto
// `target` with the boxes of `filled` standing and the man starting from his cell of the level.
bool fillable(const SolverBoard& board, const GoalPlan& plan, std::vector<std::uint8_t> filled,
              int target) {
    GoalMacro macro(board);
    std::vector<std::uint8_t> steps;
    int manAfter = 0;
    for (int cell = 0; cell < board.size(); ++cell) {
        if (board.isWall(cell) || board.isTarget(cell) || plan.isEntrance(cell) ||
            board.isDead(cell) || cell == board.startMan())
            continue;
        bool nearEntrance = false;
        for (int d = 0; d < 4; ++d)
            nearEntrance = nearEntrance || plan.isEntrance(cell + board.offset(d));
        if (!nearEntrance)
            continue;
        filled[static_cast<std::size_t>(cell)] = 1;
        const bool found =
            macro.findPath(filled, cell, board.startMan(), target, 200, steps, manAfter);
        filled[static_cast<std::size_t>(cell)] = 0;
        if (found)
            return true;
    }
    return false;
}

// Fills the targets one by one in the plan's order and checks after every step that each target
// still empty can get its box: no entrance is closed while targets behind it wait.
void expectKeepsEveryTargetFillable(const SolverBoard& board, const GoalPlan& plan,
                                    const std::string& why) {
    std::vector<std::uint8_t> filled(static_cast<std::size_t>(board.size()), 0);
    const std::vector<std::uint16_t>& order = plan.order();
    for (std::size_t step = 0; step < order.size(); ++step) {
        for (std::size_t later = step; later < order.size(); ++later)
            EXPECT_TRUE(fillable(board, plan, filled, order[later]))
                << why << ": target " << later << " of the order after " << step << " filled";
        filled[order[step]] = 1;
    }
}

TEST(GoalPlan, FillsDeadEndsFirstAndNeverClosesAnEntranceEarly) {
    struct RoomCase {
        const char* why;
        const char* board;
        // Cells as column, line inside the outer walls.
        std::vector<std::pair<int, int>> firstAnyOf; // the first target is one of these
        std::pair<int, int> last;                    // the last target; -1, -1 for any
    };
    const RoomCase cases[] = {
        {"a pocket below a row of targets fills from its end",
         "########\n#@ $ $ #\n#      #\n#...####\n###.####\n###.####\n########",
         {{2, 4}},
         {-1, -1}},
        {"a room with doors at opposite corners, one of which serves a single column",
         "##########\n#@       #\n#   $    #\n# ## #####\n# #...#\n# #...#\n# #...#\n#   ###\n#   "
         "#\n#####",
         {{2, 5}, {3, 5}, {4, 5}, {4, 4}},
         {-1, -1}},
        {"a dead-end corridor fills from its end",
         "#########\n#...$$$@#\n#########",
         {{0, 0}},
         {2, 0}},
    };
    for (const RoomCase& c : cases) {
        PlayLevel play = playLevel(c.board);
        SolverBoard board;
        ASSERT_TRUE(board.build(solverInputOf(*play.copy))) << c.why;
        const GoalPlan plan(board);
        ASSERT_TRUE(plan.enabled()) << c.why;
        ASSERT_EQ(plan.order().size(), static_cast<std::size_t>(board.targetCount())) << c.why;
        bool firstFound = false;
        for (const auto& [x, y] : c.firstAnyOf)
            firstFound = firstFound || plan.order().front() == inside(play, x, y);
        EXPECT_TRUE(firstFound) << c.why << ": first " << plan.order().front();
        if (c.last.first >= 0) {
            EXPECT_EQ(plan.order().back(), inside(play, c.last.first, c.last.second)) << c.why;
        }
        expectKeepsEveryTargetFillable(board, plan, c.why);
    }
}

TEST(GoalPlan, TakesBoxesOutOnlyWhereBoxesCanComeIn) {
    TEK_SKIP_WITHOUT_SHARED_LEVELS();
    // Level 12's goal room has a door at the top and one at the bottom of its left column, but the
    // bottom door opens on a room boxes cannot be pushed into: a box pulled out that way could
    // never have come in. So the boxes of the left column's lower targets come down that column
    // before the middle column closes the way to them.
    LevelList list = pathtest::readLevelFile("Original_and_Extra.sok");
    PlayLevel play = pathtest::playLevelFromList(list, 11);
    SolverBoard board;
    ASSERT_TRUE(board.build(solverInputOf(*play.copy)));
    const GoalPlan plan(board);
    ASSERT_TRUE(plan.enabled());
    EXPECT_TRUE(plan.complete());
    EXPECT_TRUE(plan.demandsArrivals());
    const std::vector<std::uint16_t>& order = plan.order();
    const auto place = [&](int x, int y) {
        return std::find(order.begin(), order.end(), play.at(x, y)) - order.begin();
    };
    for (const int y : {7, 8, 9})
        EXPECT_LT(place(13, y), place(14, 7)) << "left column, line " << y;
}

TEST(GoalPlan, ParksABoxWhenTwoTargetsEachNeedTheOtherEmpty) {
    // The box for the target at the back door of the pocket (column 2 of the top line) can only
    // come in through the pocket, and the man gets behind a box bound for the deep target (column
    // 4, line 2) only through that back door. So the first box waits beside the back door's
    // target (parked) while the deep target is filled, and goes in after it.
    PlayLevel play = playLevel("###########\n#  .  #   #\n# #.    @ #\n# ##..# # #\n# ##### # "
                               "#\n#  $ $ $$ #\n#         #\n###########");
    SolverBoard board;
    ASSERT_TRUE(board.build(solverInputOf(*play.copy)));
    const GoalPlan plan(board);
    ASSERT_TRUE(plan.enabled());
    EXPECT_TRUE(plan.complete());
    const int backDoor = inside(play, 2, 0);
    const int deep = inside(play, 4, 2);
    const std::vector<PlanStep>& steps = plan.steps();
    ASSERT_EQ(steps.size(), 5u);
    const auto place = [&](int cell, int owner) {
        for (std::size_t k = 0; k < steps.size(); ++k)
            if (steps[k].cell == cell && steps[k].owner == owner)
                return static_cast<int>(k);
        return -1;
    };
    int parking = -1;
    for (const PlanStep& step : steps)
        if (step.owner == backDoor)
            parking = step.cell;
    ASSERT_GE(parking, 0);
    EXPECT_FALSE(board.isTarget(parking));
    EXPECT_LT(place(parking, backDoor), place(deep, -1));
    EXPECT_LT(place(deep, -1), place(backDoor, -1));
    // The next step follows the boxes: the parking first, then the deep target. The goal macro
    // from the entrance between the two groups brings a box to the parking first as well.
    std::vector<std::uint8_t> occupied(static_cast<std::size_t>(board.size()), 0);
    EXPECT_EQ(plan.nextStep(occupied), steps.front().cell);
    const int between = inside(play, 3, 1);
    ASSERT_TRUE(plan.isEntrance(between));
    EXPECT_EQ(plan.nextTarget(between, occupied), parking);
    occupied[static_cast<std::size_t>(parking)] = 1;
    EXPECT_EQ(plan.nextTarget(between, occupied), deep);
    for (std::size_t k = 0; steps[k].cell != deep; ++k)
        occupied[steps[k].cell] = 1;
    EXPECT_EQ(plan.nextStep(occupied), deep);
}

TEST(GoalPlan, OrdersOfLargeGoalRoomsKeepEveryTargetFillable) {
    TEK_SKIP_WITHOUT_SHARED_LEVELS();
    LevelList list = pathtest::readLevelFile("Original_and_Extra.sok");
    // Rooms with several entrances and a room with boxes on targets at the start.
    for (const std::size_t number : {11u, 12u, 14u, 15u, 16u}) {
        PlayLevel play = pathtest::playLevelFromList(list, number - 1);
        SolverBoard board;
        ASSERT_TRUE(board.build(solverInputOf(*play.copy))) << number;
        const GoalPlan plan(board);
        ASSERT_TRUE(plan.enabled()) << number;
        expectKeepsEveryTargetFillable(board, plan, "level " + std::to_string(number));
    }
}

TEST(GoalPlan, OffWithOneTargetOrSurplusBoxes) {
    for (const char* text : {"#####\n#@$.#\n#####", "#######\n#@$ $.#\n#     #\n#######"}) {
        PlayLevel play = playLevel(text);
        SolverBoard board;
        ASSERT_TRUE(board.build(solverInputOf(*play.copy))) << text;
        EXPECT_FALSE(GoalPlan(board).enabled()) << text;
    }
}

// Replays `steps` from `box` on `occupied` with the man on `man`: each push needs the man able to
// walk behind the box and a free cell ahead. Returns the box's last cell, -1 on a bad push.
int replaySteps(const SolverBoard& board, std::vector<std::uint8_t> occupied, int box, int man,
                const std::vector<std::uint8_t>& steps) {
    for (const std::uint8_t direction : steps) {
        const int behind = box - board.offset(direction);
        const int ahead = box + board.offset(direction);
        std::vector<std::uint8_t> seen(occupied.size(), 0);
        std::vector<int> queue{man};
        seen[static_cast<std::size_t>(man)] = 1;
        for (std::size_t head = 0; head < queue.size(); ++head)
            for (int d = 0; d < 4; ++d) {
                const int next = queue[head] + board.offset(d);
                const std::size_t n = static_cast<std::size_t>(next);
                if (board.isWall(next) || occupied[n] != 0 || seen[n] != 0)
                    continue;
                seen[n] = 1;
                queue.push_back(next);
            }
        if (seen[static_cast<std::size_t>(behind)] == 0 || board.isWall(ahead) ||
            occupied[static_cast<std::size_t>(ahead)] != 0)
            return -1;
        occupied[static_cast<std::size_t>(box)] = 0;
        occupied[static_cast<std::size_t>(ahead)] = 1;
        man = box;
        box = ahead;
    }
    return box;
}

TEST(GoalMacro, FindsAPushPathRoundACornerAndRespectsTheOtherBoxes) {
    struct PathCase {
        const char* why;
        const char* board;
        std::pair<int, int> box, target;
        int pushes; // -1 when no path exists
    };
    const PathCase cases[] = {
        {"left twice and up once",
         "########\n#.     #\n#  $   #\n#     @#\n########",
         {2, 1},
         {0, 0},
         3},
        {"left, then up from below",
         "#######\n#.#   #\n# $  @#\n#     #\n#######",
         {1, 1},
         {0, 0},
         2},
        {"a box in a corner moves nowhere", "#####\n#. $#\n#  @#\n#####", {2, 0}, {0, 0}, -1},
        {"another box stands in the only way", "########\n#.$ $ @#\n########", {3, 0}, {0, 0}, -1},
        {"the man must walk round to push down",
         "######\n#@   #\n#  $ #\n#    #\n#  . #\n######",
         {2, 1},
         {2, 3},
         2},
    };
    for (const PathCase& c : cases) {
        PlayLevel play = playLevel(c.board);
        SolverBoard board;
        ASSERT_TRUE(board.build(solverInputOf(*play.copy))) << c.why;
        std::vector<std::uint8_t> occupied = boxesOf(play);
        const std::vector<std::uint8_t> before = occupied;
        GoalMacro macro(board);
        std::vector<std::uint8_t> steps;
        int manAfter = -1;
        const int box = inside(play, c.box.first, c.box.second);
        const int target = inside(play, c.target.first, c.target.second);
        const bool found =
            macro.findPath(occupied, box, board.startMan(), target, 100, steps, manAfter);
        EXPECT_EQ(occupied, before) << c.why;
        ASSERT_EQ(found, c.pushes >= 0) << c.why;
        if (!found)
            continue;
        EXPECT_EQ(static_cast<int>(steps.size()), c.pushes) << c.why;
        EXPECT_EQ(replaySteps(board, occupied, box, board.startMan(), steps), target) << c.why;
        EXPECT_EQ(manAfter, target - board.offset(steps.back())) << c.why;
        // A bound below the path's length finds nothing.
        EXPECT_FALSE(
            macro.findPath(occupied, box, board.startMan(), target, c.pushes - 1, steps, manAfter))
            << c.why;
    }
}

TEST(GoalMacro, SolutionsOfTheSearchThatUsesItReplay) {
    // One search only: the greedy one, which follows the goal plan.
    const char* const levels[] = {
        "#########\n#...    #\n#.  $$  #\n#  $ $ @#\n#       #\n#########",
        "#######\n#..   #\n#.. $ #\n#  $$@#\n#   $ #\n#     #\n#######",
        "#########\n#   @   #\n# $   $ #\n#       #\n###.#####\n###.#####\n#########",
    };
    for (const char* text : levels) {
        PlayLevel play = playLevel(text);
        SolverOptions options;
        options.seconds = 5.0;
        options.threads = 1;
        SolverControl control;
        const SolverResult result = solvePosition(solverInputOf(*play.copy), options, control);
        ASSERT_EQ(result.status, SolverStatus::Solved) << text;
        const CountedSolution counted = countSolution(*play.copy, result.moves);
        EXPECT_TRUE(counted.solves) << text << "\n" << result.moves;
        EXPECT_EQ(counted.numbers[kPushes], static_cast<int>(result.pushes.size())) << text;
    }
}

TEST(GoalMacro, ASearchThatUsedItProvesNothing) {
    // The two boxes at the corridor's mouth lock each other, so the level is unsolvable; the room
    // boxes reach the entrances of the room's targets, where the macro stands in for pushes.
    PlayLevel play =
        playLevel("###############\n#@       $$..#\n#  $  .  #####\n#  $  .  #\n##########");
    SolverControl control;
    SolverOptions options;
    options.seconds = 5.0;
    options.threads = 1; // the greedy search with the macro alone cannot prove it
    SolverResult result = solvePosition(solverInputOf(*play.copy), options, control);
    EXPECT_EQ(result.status, SolverStatus::Timeout);
    EXPECT_LT(result.seconds, 4.0); // it gave up when it ran out of positions
    options.threads = 2;            // the weighted search keeps every push and proves it
    result = solvePosition(solverInputOf(*play.copy), options, control);
    EXPECT_EQ(result.status, SolverStatus::Unsolvable);
}

TEST(GoalPlan, AnEntranceServesOnlyTheTargetsNextToIt) {
    // The corridor's targets come first in the order, but a box at an entrance of the room's
    // targets goes to those.
    PlayLevel play =
        playLevel("###############\n#@       $$..#\n#  $  .  #####\n#  $  .  #\n##########");
    SolverBoard board;
    ASSERT_TRUE(board.build(solverInputOf(*play.copy)));
    const GoalPlan plan(board);
    ASSERT_TRUE(plan.enabled());
    std::vector<std::uint8_t> occupied(static_cast<std::size_t>(board.size()), 0);
    EXPECT_EQ(plan.order().front() / play.copy->width(), inside(play, 0, 0) / play.copy->width());
    const int room = plan.nextTarget(inside(play, 4, 1), occupied);
    EXPECT_TRUE(room == inside(play, 5, 1) || room == inside(play, 5, 2));
    EXPECT_EQ(plan.nextTarget(inside(play, 9, 0), occupied), inside(play, 11, 0));
    occupied[static_cast<std::size_t>(inside(play, 11, 0))] = 1;
    EXPECT_EQ(plan.nextTarget(inside(play, 9, 0), occupied), inside(play, 10, 0));
}

} // namespace
} // namespace tek
