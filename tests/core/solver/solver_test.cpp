// The solver on small boards: solutions that the move engine replays, proofs of unsolvable
// positions, the time and memory bounds, Cancel, freeze deadlocks and hints.
#include "core/moves/step_rule.h"
#include "core/path_helpers.h"
#include "core/solver/freeze_check.h"
#include "core/solver/level_solve.h"
#include "core/solver/solver.h"
#include "core/solver/solver_board.h"
#include "tests/core/solver/locked_room.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace tek {
namespace {

using pathtest::PlayLevel;
using pathtest::playLevel;
using solvertest::lockedRoom;

SolverResult solveLevel(const Level& level, double seconds = 5.0) {
    SolverOptions options;
    options.seconds = seconds;
    SolverControl control;
    return solvePosition(solverInputOf(level), options, control);
}

struct SolvableCase {
    const char* name;
    const char* board;
    int fewestPushes; // the optimum, found by hand
};

const SolvableCase kSolvable[] = {
    {"one push", "#####\n#@$.#\n#####", 1},
    {"down a side passage", "######\n#@   #\n# $  #\n#  ###\n# .#\n####", 2},
    {"two boxes in order", "#######\n#.$ $.#\n#  @  #\n#######", 2},
    {"more boxes than targets", "#######\n#@$ $.#\n#     #\n#######", 1},
    {"fewer boxes than targets", "######\n#@ $.#\n#   .#\n######", 1},
    {"already solved", "#####\n#@* #\n#####", 0},
    {"box through a tunnel", "#########\n#@$    .#\n#########", 5},
    {"two boxes round the walls", "########\n#  ..  #\n# $##$ #\n#  @   #\n########", 4},
};

class SolvableLevels : public ::testing::TestWithParam<SolvableCase> {};

// Every solution is replayed by the move engine on the level and counted with the five metrics;
// its pushes match the pushes the search reported, and no solution beats the optimum.
TEST_P(SolvableLevels, SolutionReplaysOnTheLevel) {
    const SolvableCase& c = GetParam();
    PlayLevel play = playLevel(c.board);
    const SolverResult result = solveLevel(*play.copy);
    ASSERT_EQ(result.status, SolverStatus::Solved) << solverStatusName(result.status);
    const CountedSolution counted = countSolution(*play.copy, result.moves);
    EXPECT_TRUE(counted.solves) << result.moves;
    EXPECT_EQ(counted.numbers[kPushes], static_cast<int>(result.pushes.size()));
    EXPECT_GE(counted.numbers[kPushes], c.fewestPushes);
    EXPECT_EQ(c.fewestPushes == 0, result.pushes.empty());
}

INSTANTIATE_TEST_SUITE_P(Solver, SolvableLevels, ::testing::ValuesIn(kSolvable),
                         [](const auto& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p != 0; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST(Solver, SolvesFromTheCurrentPosition) {
    // After the man has walked down and pushed the box right once, the level needs one more
    // push; the solution from there starts where the man stands.
    PlayLevel play = playLevel("#######\n#@    #\n# $  .#\n#######");
    Level& level = *play.copy;
    int man = level.manCell();
    int remaining = level.remaining();
    for (const int direction : {kDown, kRight})
        applyStep(level.cells(), level.width(), man, direction, remaining);
    level.setManCell(man);
    level.setRemaining(remaining);
    const SolverResult result = solveLevel(level);
    ASSERT_EQ(result.status, SolverStatus::Solved);
    EXPECT_EQ(result.moves, "RR");
    EXPECT_TRUE(countSolution(level, result.moves).solves);
}

TEST(Solver, ProvesUnsolvablePositions) {
    const char* boards[] = {
        "######\n#@  .#\n#$   #\n######",              // box in a corner
        "#########\n#..$ $ @#\n#########",             // the far box cannot pass the near one
        "#######\n#@ $  #\n#    .#\n### ###\n#######", // the box cannot leave the top wall
    };
    for (const char* board : boards) {
        PlayLevel play = playLevel(board);
        EXPECT_EQ(solveLevel(*play.copy).status, SolverStatus::Unsolvable) << board;
    }
}

TEST(Solver, HonoursTheTimeLimit) {
    PlayLevel play = playLevel(lockedRoom());
    const SolverResult result = solveLevel(*play.copy, 0.5);
    ASSERT_EQ(result.status, SolverStatus::Timeout);
    EXPECT_GE(result.seconds, 0.5);
    EXPECT_LE(result.seconds, 0.55);
}

TEST(Solver, ReportsMemoryInsteadOfGrowing) {
    PlayLevel play = playLevel(lockedRoom());
    SolverOptions options;
    options.memoryMiB = 1;
    SolverControl control;
    const SolverResult result = solvePosition(solverInputOf(*play.copy), options, control);
    EXPECT_EQ(result.status, SolverStatus::Memory);
}

TEST(Solver, CancelStopsTheSearch) {
    PlayLevel play = playLevel(lockedRoom());
    SolverOptions options;
    options.seconds = 60;
    SolverControl control;
    int reports = 0;
    control.onProgress = [&](const SolverProgress& progress) {
        ++reports;
        EXPECT_GT(progress.states, 0u);
        control.cancel = true;
    };
    const SolverResult result = solvePosition(solverInputOf(*play.copy), options, control);
    EXPECT_EQ(result.status, SolverStatus::Cancelled);
    EXPECT_EQ(reports, 1);
    EXPECT_LT(result.seconds, 5.0);
}

TEST(Solver, RejectsBoardsItCannotSolve) {
    SolverInput input;
    input.width = 3;
    input.height = 3;
    input.cells.assign(8, kWall); // one cell short
    SolverControl control;
    EXPECT_EQ(solvePosition(input, {}, control).status, SolverStatus::Invalid);
    input.cells.assign(9, kWall);
    input.cells[4] = kBoxBit;
    input.manCell = 4; // the man on a box
    EXPECT_EQ(solvePosition(input, {}, control).status, SolverStatus::Invalid);
}

struct FreezeCase {
    const char* board; // the box marked by the column and line below is the one pushed last
    int x, y;
    bool deadlock;
};

TEST(FreezeCheck, FindsBoxesThatCanNeverMove) {
    const FreezeCase cases[] = {
        {"######\n#@   #\n# $$ #\n# $$ #\n#....#\n######", 2, 2, true},  // 2x2 block off targets
        {"######\n#@   #\n# ** #\n# ** #\n#    #\n######", 2, 2, false}, // the block on targets
        {"#####\n#@  #\n# $$#\n#..##\n#####", 2, 2, false},              // it can still go down
        {"#####\n#@ $#\n#  $#\n#..##\n#####", 3, 1, true},               // in the corner
        {"######\n#@   #\n#  * #\n#  $ #\n#.   #\n######", 3, 3, false}, // free on the sides
    };
    for (const FreezeCase& c : cases) {
        PlayLevel play = playLevel(c.board);
        SolverBoard board;
        ASSERT_TRUE(board.build(solverInputOf(*play.copy))) << c.board;
        std::vector<std::uint8_t> occupied(static_cast<std::size_t>(board.size()), 0);
        for (int cell = 0; cell < board.size(); ++cell)
            occupied[static_cast<std::size_t>(cell)] =
                (play.copy->cells()[static_cast<std::size_t>(cell)] & kBoxBit) != 0 ? 1 : 0;
        EXPECT_EQ(isFreezeDeadlock(board, occupied, play.at(c.x, c.y)), c.deadlock) << c.board;
    }
}

TEST(Hint, NamesTheNextPush) {
    // The box must go down: the man walks round to push it from above.
    PlayLevel play = playLevel("#####\n#@  #\n# $ #\n# . #\n#####");
    const Hint hint = hintFrom(solveLevel(*play.copy));
    ASSERT_EQ(hint.kind, Hint::Kind::Push);
    EXPECT_EQ(hint.boxCell, play.at(2, 2));
    EXPECT_EQ(hint.direction, kDown);

    PlayLevel stuck = playLevel("######\n#@  .#\n#$   #\n######");
    EXPECT_EQ(hintFrom(solveLevel(*stuck.copy)).kind, Hint::Kind::Deadlock);
    PlayLevel done = playLevel("#####\n#@* #\n#####");
    EXPECT_EQ(hintFrom(solveLevel(*done.copy)).kind, Hint::Kind::AlreadySolved);
    EXPECT_EQ(hintFrom(SolverResult{SolverStatus::Timeout, {}, {}, 0, 1.0}).kind,
              Hint::Kind::NotFound);
}

} // namespace
} // namespace tek
