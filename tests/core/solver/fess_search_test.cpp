// The feature-space search on its own: solutions replayed by the move engine, no proof of
// unsolvable positions, the time, Cancel and memory bounds.
#include "core/path_helpers.h"
#include "core/solver/fess_doors.h"
#include "core/solver/fess_search.h"
#include "core/solver/level_solve.h"
#include "core/solver/solver.h"
#include "tests/core/solver/locked_room.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace tek {
namespace {

using pathtest::PlayLevel;
using pathtest::playLevel;
using solvertest::lockedRoom;
using Clock = std::chrono::steady_clock;

struct SearchRun {
    SearchOutcome outcome;
    double seconds = 0.0;
    std::uint64_t states = 0; // positions counted for the progress shown
    std::uint64_t expansions = 0;
};

// Runs the search alone on `input` within `seconds` and `memory` bytes.
SearchRun runSearch(const SolverInput& input, double seconds,
                    std::size_t memory = std::size_t{64} << 20,
                    const std::atomic<bool>* cancel = nullptr) {
    SolverBoard board;
    EXPECT_TRUE(board.build(input));
    const GoalPlan plan(board);
    SearchShared shared;
    shared.cancel = cancel;
    const Clock::time_point start = Clock::now();
    shared.deadline =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    SearchSettings settings;
    settings.memoryBytes = memory;
    FessSearch search(board, plan, settings, shared);
    SearchRun run;
    run.outcome = search.run();
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.states = shared.states.load();
    run.expansions = search.expansions();
    return run;
}

struct SolvableCase {
    const char* why;
    const char* board;
    int fewestPushes; // no solution has fewer pushes (worked out by hand)
};

// Every solution is replayed on the level by the move engine: it solves the level, and its pushes
// are the pushes the search reported (a macro move's pushes included), never fewer than the
// optimum.
TEST(FessSearch, SolutionsReplayOnTheLevel) {
    const SolvableCase cases[] = {
        {"one push", "#####\n#@$.#\n#####", 1},
        {"box through a tunnel", "#########\n#@$    .#\n#########", 5},
        {"two boxes in order", "#######\n#.$ $.#\n#  @  #\n#######", 2},
        {"two boxes round the walls", "########\n#  ..  #\n# $##$ #\n#  @   #\n########", 4},
        {"more boxes than targets", "#######\n#@$ $.#\n#     #\n#######", 1},
        {"fewer boxes than targets", "######\n#@ $.#\n#   .#\n######", 1},
        // A goal room filled from the back: the packing advisor's macro moves bring the boxes
        // to the deepest empty target across the room.
        {"goal room filled from the back",
         "##########\n#@       #\n# $ $ $  #\n#        ###\n#####  ....#\n    ########", 18},
        {"two boxes up into the corners", "######\n#.  .#\n# $$ #\n#  @ #\n######", 4},
    };
    for (const SolvableCase& c : cases) {
        PlayLevel play = playLevel(c.board);
        const SolverInput input = solverInputOf(*play.copy);
        const SearchRun run = runSearch(input, 10.0);
        ASSERT_EQ(run.outcome.end, SearchEnd::Solved) << c.why;
        bool ok = false;
        const std::string moves = movesForPushes(input, run.outcome.pushes, ok);
        ASSERT_TRUE(ok) << c.why;
        const CountedSolution counted = countSolution(*play.copy, moves);
        EXPECT_TRUE(counted.solves) << c.why << ": " << moves;
        EXPECT_EQ(counted.numbers[kPushes], static_cast<int>(run.outcome.pushes.size())) << c.why;
        EXPECT_GE(counted.numbers[kPushes], c.fewestPushes) << c.why;
    }
}

// The packing advisor brings each box across the room to the deepest empty target in one move,
// so a goal room is filled in about one expansion per box; plain pushes take many more. The
// advisor tries a box only when a flood of it (the other boxes fixed) reaches the target: a box
// kept out wrongly here would cost many expansions.
TEST(FessSearch, PackingAdvisorFillsAGoalRoomInAFewExpansions) {
    const struct {
        const char* why;
        const char* board;
        std::uint64_t expansions;
    } cases[] = {
        {"three boxes, room on the right",
         "##########\n#@       #\n# $ $ $  #\n#        ###\n#####  ....#\n    ########", 8},
    };
    for (const auto& c : cases) {
        PlayLevel play = playLevel(c.board);
        const SearchRun run = runSearch(solverInputOf(*play.copy), 10.0);
        EXPECT_EQ(run.outcome.end, SearchEnd::Solved) << c.why;
        EXPECT_LE(run.expansions, c.expansions) << c.why;
    }
}

// Doors are the floor cells whose loss splits the floor: the corridor between two rooms and the
// room cells at its mouths, the neck of a dead end; not the other cells of a room (they can be
// walked round) nor the end of a dead end.
TEST(FessDoors, AreTheCellsThatSplitTheFloor) {
    PlayLevel play = playLevel("#########\n#@ #   ##\n#$     ##\n#  #   ##\n#####.###\n#########");
    SolverBoard board;
    ASSERT_TRUE(board.build(solverInputOf(*play.copy)));
    const FessDoors doors(board);
    // Column, line (the outer walls counted), door?
    const struct {
        int x, y;
        bool door;
    } cells[] = {
        {1, 1, false}, {1, 2, false}, {2, 2, true}, {3, 2, true},  {4, 2, true},
        {5, 2, false}, {6, 1, false}, {5, 3, true}, {5, 4, false},
    };
    for (const auto& c : cells)
        EXPECT_EQ(doors.isDoor(play.at(c.x, c.y)), c.door) << c.x << "," << c.y;
}

// Proofs are the weighted search's work: running out of positions on an unsolvable level ends
// Stopped, never Exhausted, so the driver never reports a level unsolvable from this search.
TEST(FessSearch, NeverClaimsAProof) {
    const char* boards[] = {
        "######\n#@  .#\n#$   #\n######",  // box in a corner
        "#########\n#..$ $ @#\n#########", // the far box cannot pass the near one
        "#######\n#@ $  #\n#    .#\n### ###\n#######",
    };
    for (const char* text : boards) {
        PlayLevel play = playLevel(text);
        EXPECT_EQ(runSearch(solverInputOf(*play.copy), 5.0).outcome.end, SearchEnd::Stopped)
            << text;
    }
}

TEST(FessSearch, StopsAtTheDeadlineOnCancelAndAtTheMemoryBound) {
    PlayLevel play = playLevel(lockedRoom());
    const SolverInput input = solverInputOf(*play.copy);

    const SearchRun timed = runSearch(input, 0.3);
    EXPECT_EQ(timed.outcome.end, SearchEnd::Timeout);
    EXPECT_GE(timed.seconds, 0.3);
    EXPECT_LT(timed.seconds, 0.5);
    // It searched until the deadline rather than stopping at the start (how far it got depends on
    // the build and on the machine's load).
    EXPECT_GT(timed.states, 10u);

    std::atomic<bool> cancel{true};
    const SearchRun cancelled = runSearch(input, 60.0, std::size_t{64} << 20, &cancel);
    EXPECT_EQ(cancelled.outcome.end, SearchEnd::Stopped);
    EXPECT_LT(cancelled.seconds, 0.5);
    EXPECT_EQ(cancelled.states, 1u); // the start position, shown at once

    const SearchRun bounded = runSearch(input, 60.0, std::size_t{1} << 20);
    EXPECT_EQ(bounded.outcome.end, SearchEnd::Memory);
    EXPECT_LT(bounded.seconds, 30.0);
}

} // namespace
} // namespace tek
