// The backward pull search and the bidirectional search on their own: pull distances, the pull
// matching bound, paths joined where the two sides meet and replayed by the move engine, no proof
// of unsolvable positions, the time, Cancel and memory bounds.
#include "core/path_helpers.h"
#include "core/solver/bidirectional_search.h"
#include "core/solver/level_solve.h"
#include "core/solver/pull_search.h"
#include "core/solver/solver.h"
#include "tests/core/solver/locked_room.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace tek {
namespace {

using pathtest::PlayLevel;
using pathtest::playLevel;
using solvertest::lockedRoom;
using Clock = std::chrono::steady_clock;

constexpr SearchSettings kForward{0, 1, 3, std::size_t{64} << 20, true, 4};

Clock::time_point deadlineIn(double seconds) {
    return Clock::now() +
           std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

struct SearchRun {
    SearchOutcome outcome;
    double seconds = 0.0;
    std::uint64_t states = 0;
};

SearchRun runBidirectional(const SolverInput& input, double seconds,
                           std::size_t memory = std::size_t{64} << 20,
                           const std::atomic<bool>* cancel = nullptr) {
    SolverBoard board;
    EXPECT_TRUE(board.build(input));
    const GoalPlan plan(board);
    SearchShared shared;
    shared.cancel = cancel;
    const Clock::time_point start = Clock::now();
    shared.deadline = deadlineIn(seconds);
    SearchSettings settings = kForward;
    settings.memoryBytes = memory;
    BidirectionalSearch search(board, plan, settings, shared);
    SearchRun run;
    run.outcome = search.run();
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.states = shared.states.load();
    return run;
}

// Replays `pushes` on the level with the move engine: true when they solve it.
::testing::AssertionResult replaysToSolved(PlayLevel& play, const std::vector<SolverPush>& pushes) {
    bool ok = false;
    const std::string moves = movesForPushes(solverInputOf(*play.copy), pushes, ok);
    if (!ok)
        return ::testing::AssertionFailure() << "a push cannot be made";
    const CountedSolution counted = countSolution(*play.copy, moves);
    if (!counted.solves)
        return ::testing::AssertionFailure() << "does not solve: " << moves;
    if (counted.numbers[kPushes] != static_cast<int>(pushes.size()))
        return ::testing::AssertionFailure() << "push count differs: " << moves;
    return ::testing::AssertionSuccess();
}

// The lowest cell of the man's area at the start of `board`.
int startArea(const SolverBoard& board) {
    std::vector<std::uint8_t> seen(static_cast<std::size_t>(board.size()), 0);
    for (const std::uint16_t box : board.startBoxes())
        seen[box] = 1;
    std::vector<int> stack{board.startMan()};
    seen[static_cast<std::size_t>(board.startMan())] = 1;
    int lowest = board.startMan();
    while (!stack.empty()) {
        const int cell = stack.back();
        stack.pop_back();
        lowest = std::min(lowest, cell);
        for (int d = 0; d < 4; ++d) {
            const int next = cell + board.offset(d);
            if (board.isWall(next) || seen[static_cast<std::size_t>(next)] != 0)
                continue;
            seen[static_cast<std::size_t>(next)] = 1;
            stack.push_back(next);
        }
    }
    return lowest;
}

// A set holding one position: the start position of `board` (boxes, the man's area), named as
// the searches name positions.
class PositionProbe final : public MeetProbe {
public:
    explicit PositionProbe(const SolverBoard& board)
        : m_board(board), m_boxes(board.startBoxes()), m_man(startArea(board)) {
        std::sort(m_boxes.begin(), m_boxes.end());
        for (const std::uint16_t box : m_boxes)
            m_hash ^= board.boxKey(box);
    }
    bool holds(std::uint64_t hash, int man, const std::uint16_t* boxes) const override {
        return man == m_man && hash == (m_hash ^ m_board.manKey(man)) &&
               std::equal(m_boxes.begin(), m_boxes.end(), boxes);
    }

private:
    const SolverBoard& m_board;
    std::vector<std::uint16_t> m_boxes;
    int m_man;
    std::uint64_t m_hash = 0;
};

// Pull distances count the pulls that bring a box back to a start box cell, the man's sides
// taken into account; a cell no pulls lead from to any start cell is dead for pulls.
TEST(PullDistances, CountPullsBackToTheStartCells) {
    // One box in a corridor with a side room below its third cell.
    PlayLevel play = playLevel("########\n#@$   .#\n###  ###\n  ####");
    SolverBoard board;
    ASSERT_TRUE(board.build(solverInputOf(*play.copy)));
    const PullDistances distances(board, true);
    const struct {
        int x, y;
        std::uint16_t pulls; // kNoDistance: dead for pulls
    } cells[] = {
        {2, 1, 0}, // the start cell
        {3, 1, 1},           {6, 1, 4},
        {1, 1, 1},           // left of the start: pulled back by a man standing on the start cell
        {3, 2, kNoDistance}, // pushed down into the room it could only come back up against
        {4, 2, kNoDistance}, // the wall below, so no pull brings it up
    };
    for (const auto& c : cells) {
        const int cell = play.at(c.x, c.y);
        EXPECT_EQ(distances.distance(0, cell), c.pulls) << c.x << "," << c.y;
        EXPECT_EQ(distances.isDead(cell), c.pulls == kNoDistance) << c.x << "," << c.y;
    }
}

// The bound matches boxes to distinct start cells: two boxes near one start cell cannot both use
// it; re-matching one moved box gives what a full match of the moved position gives.
TEST(PullBound, MatchesBoxesToDistinctStartCells) {
    PlayLevel play = playLevel("##########\n#@$  $   #\n#        #\n##########");
    SolverBoard board;
    ASSERT_TRUE(board.build(solverInputOf(*play.copy)));
    const PullDistances distances(board, true);
    PullBound bound(board, distances);
    const auto cellsAt = [&](std::initializer_list<std::pair<int, int>> xy) {
        std::vector<std::uint16_t> cells;
        for (const auto& [x, y] : xy)
            cells.push_back(static_cast<std::uint16_t>(play.at(x, y)));
        std::sort(cells.begin(), cells.end());
        return cells;
    };
    EXPECT_EQ(bound.solve(cellsAt({{2, 1}, {5, 1}}).data()), 0);
    // Both boxes beside the right start cell: one of them must go to the far one (re-matched from
    // the last position, one box moved).
    const std::int64_t near = bound.solve(cellsAt({{5, 1}, {6, 1}}).data());
    EXPECT_EQ(near, 3 + 1);
    // Moving the box on (6,1) to (7,1) from the last solved position, and solving that anew.
    const std::vector<std::uint16_t> moved = cellsAt({{5, 1}, {7, 1}});
    const std::int64_t incremental = bound.solveMoved(play.at(6, 1), play.at(7, 1));
    PullBound fresh(board, distances);
    EXPECT_EQ(incremental, fresh.solve(moved.data()));
    EXPECT_EQ(incremental, bound.solve(moved.data()));
    // A walk of single moves, each re-matched from the last position, gives what a full match of
    // each position gives.
    const std::vector<std::vector<std::pair<int, int>>> walk = {
        {{5, 2}, {7, 1}}, {{5, 2}, {8, 2}}, {{1, 2}, {8, 2}}, {{1, 2}, {2, 1}},
        {{2, 1}, {3, 1}}, {{2, 1}, {5, 1}}, {{4, 2}, {6, 2}}, // two boxes moved at once
    };
    for (const auto& position : walk) {
        std::vector<std::uint16_t> cells;
        for (const auto& [x, y] : position)
            cells.push_back(static_cast<std::uint16_t>(play.at(x, y)));
        std::sort(cells.begin(), cells.end());
        PullBound full(board, distances);
        EXPECT_EQ(bound.solve(cells.data()), full.solve(cells.data()))
            << position[0].first << "," << position[0].second;
    }
}

// The pull search alone, meeting a probe that holds only the start position: its pulls from the
// solved position, reversed, solve the level from the start.
TEST(PullSearch, PullsBackToTheStartAndItsPathReplays) {
    const char* boards[] = {
        "#####\n#@$.#\n#####",
        "#########\n#@$    .#\n#########",
        "#######\n#.$ $.#\n#  @  #\n#######",
        "########\n#  ..  #\n# $##$ #\n#  @   #\n########",
        "##########\n#@       #\n# $ $ $  #\n#        ###\n#####  ...##\n    ########",
    };
    for (const char* text : boards) {
        PlayLevel play = playLevel(text);
        SolverBoard board;
        ASSERT_TRUE(board.build(solverInputOf(*play.copy)));
        SearchShared shared;
        shared.deadline = deadlineIn(10.0);
        PullSearch search(board, std::size_t{16} << 20, shared);
        const PositionProbe probe(board);
        search.setMeetProbe(&probe);
        ASSERT_TRUE(search.start()) << text;
        while (!search.step(64)) {
        }
        ASSERT_TRUE(search.met()) << text;
        EXPECT_TRUE(replaysToSolved(play, search.pushesToGoal(search.meetIndex()))) << text;
    }
}

// Levels the forward greedy search alone finds hard: a goal room deep inside that must be filled
// from the back. Both sides run; the joined solution replays on the level.
TEST(BidirectionalSearch, JoinedSolutionsReplayOnTheLevel) {
    const char* boards[] = {
        "#####\n#@$.#\n#####",
        "#######\n#@$ $.#\n#     #\n#######", // more boxes than targets: the forward side alone
        "##########\n#@       #\n# $ $ $  #\n#        ###\n#####  ....#\n    ########",
        "######\n#.  .#\n# $$ #\n#  @ #\n######",
        "#####\n#@* #\n#####", // already solved: no pushes
    };
    for (const char* text : boards) {
        PlayLevel play = playLevel(text);
        const SearchRun run = runBidirectional(solverInputOf(*play.copy), 10.0);
        ASSERT_EQ(run.outcome.end, SearchEnd::Solved) << text;
        EXPECT_TRUE(replaysToSolved(play, run.outcome.pushes)) << text;
    }
}

// Where the forward pushes and the backward pulls reach the same position (here the box one
// push along, the man anywhere in the room), the forward side stops there, the backward side stops
// there, and its pushes to the start's position joined to the backward side's pushes from it solve
// the level.
TEST(BidirectionalSearch, SidesStopWhereTheOtherHoldsThePositionAndTheirPathsJoin) {
    PlayLevel play = playLevel("#######\n#     #\n#@$  .#\n#     #\n#######");
    PlayLevel middle = playLevel("#######\n#     #\n#@ $ .#\n#     #\n#######");
    SolverBoard board;
    SolverBoard middleBoard;
    ASSERT_TRUE(board.build(solverInputOf(*play.copy)));
    ASSERT_TRUE(middleBoard.build(solverInputOf(*middle.copy)));
    const PositionProbe probe(middleBoard);
    const GoalPlan plan(board);
    SearchShared shared;
    shared.deadline = deadlineIn(10.0);

    BestFirstSearch forward(board, plan, kForward, shared);
    forward.setMeetProbe(&probe);
    SearchOutcome outcome;
    ASSERT_TRUE(forward.start(outcome));
    while (!forward.step(16, outcome)) {
    }
    ASSERT_EQ(outcome.end, SearchEnd::Solved);
    EXPECT_TRUE(forward.met());
    ASSERT_EQ(outcome.pushes.size(), 1u);

    PullSearch backward(board, std::size_t{16} << 20, shared);
    backward.setMeetProbe(&probe);
    ASSERT_TRUE(backward.start());
    while (!backward.step(16)) {
    }
    ASSERT_TRUE(backward.met());
    const std::vector<SolverPush> rest = backward.pushesToGoal(backward.meetIndex());
    EXPECT_EQ(rest.size(), 2u);
    outcome.pushes.insert(outcome.pushes.end(), rest.begin(), rest.end());
    EXPECT_TRUE(replaysToSolved(play, outcome.pushes));
    // The backward side's table holds the meeting position for the forward side to find.
    std::uint32_t index = 0;
    const std::vector<std::uint16_t> boxes{static_cast<std::uint16_t>(middle.at(3, 2))};
    EXPECT_TRUE(backward.find(board.boxKey(boxes[0]) ^ board.manKey(startArea(middleBoard)),
                              startArea(middleBoard), boxes.data(), index));
}

// Macros and the meeting skip positions, so running out of them proves nothing: an unsolvable
// level ends Stopped, never Exhausted.
TEST(BidirectionalSearch, NeverClaimsAProof) {
    const char* boards[] = {
        "######\n#@  .#\n#$   #\n######",
        "#########\n#..$ $ @#\n#########",
        "#######\n#@ $  #\n#    .#\n### ###\n#######",
    };
    for (const char* text : boards) {
        PlayLevel play = playLevel(text);
        EXPECT_EQ(runBidirectional(solverInputOf(*play.copy), 5.0).outcome.end, SearchEnd::Stopped)
            << text;
    }
}

TEST(BidirectionalSearch, StopsAtTheDeadlineOnCancelAndAtTheMemoryBound) {
    PlayLevel play = playLevel(lockedRoom());
    const SolverInput input = solverInputOf(*play.copy);

    const SearchRun timed = runBidirectional(input, 0.3);
    EXPECT_EQ(timed.outcome.end, SearchEnd::Timeout);
    EXPECT_GE(timed.seconds, 0.3);
    EXPECT_LT(timed.seconds, 0.5);
    EXPECT_GT(timed.states, 10u);

    std::atomic<bool> cancel{true};
    const SearchRun cancelled = runBidirectional(input, 60.0, std::size_t{64} << 20, &cancel);
    EXPECT_EQ(cancelled.outcome.end, SearchEnd::Stopped);
    EXPECT_LT(cancelled.seconds, 0.5);

    const SearchRun bounded = runBidirectional(input, 60.0, std::size_t{1} << 20);
    EXPECT_EQ(bounded.outcome.end, SearchEnd::Memory);
    EXPECT_LT(bounded.seconds, 30.0);
}

} // namespace
} // namespace tek
