// The relay: positions handed from one search to another, the search that starts over from them
// (dead positions passed by, solutions joined to the pushes that led to the position and replayed
// by the move engine), and its stops at the deadline and on a stop signal.
#include "core/path_helpers.h"
#include "core/solver/level_solve.h"
#include "core/solver/position_relay.h"
#include "core/solver/relay_search.h"
#include "core/solver/solver.h"
#include "core/solver/solver_board.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

namespace tek {
namespace {

using pathtest::PlayLevel;
using pathtest::playLevel;
using Clock = std::chrono::steady_clock;

constexpr SearchSettings kForward{0, 1, 3, std::size_t{64} << 20, true, 4};

// The position after `pushes` from the start of `input` (each push: the box's cell and a
// direction), as the feature-space search would hand it on.
RelayedPosition positionAfter(const SolverInput& input, const std::vector<SolverPush>& pushes) {
    SolverBoard board;
    EXPECT_TRUE(board.build(input));
    RelayedPosition position;
    position.boxes = board.startBoxes();
    position.man = input.manCell;
    for (const SolverPush& push : pushes) {
        auto box = std::find(position.boxes.begin(), position.boxes.end(), push.boxCell);
        EXPECT_NE(box, position.boxes.end());
        position.man = push.boxCell;
        *box = static_cast<std::uint16_t>(push.boxCell + board.offset(push.direction));
    }
    std::sort(position.boxes.begin(), position.boxes.end());
    position.pushes = pushes;
    return position;
}

struct RelayRun {
    SearchOutcome outcome;
    int tried = 0;
    double seconds = 0.0;
};

RelayRun runRelay(const SolverInput& input, PositionRelay& relay, double seconds,
                  bool stopAtOnce = false) {
    SearchShared shared;
    shared.deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                         std::chrono::duration<double>(seconds));
    shared.stop.store(stopAtOnce);
    RelaySearch search(input, relay, kForward, shared);
    const Clock::time_point start = Clock::now();
    RelayRun run;
    run.outcome = search.run();
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.tried = search.tried();
    return run;
}

TEST(PositionRelay, HandsOnThePositionAskedFor) {
    PositionRelay relay;
    RelayedPosition taken;
    EXPECT_FALSE(relay.wanted());
    EXPECT_FALSE(relay.take(taken));
    EXPECT_TRUE(relay.wanted()) << "a take that finds nothing asks for a position";
    RelayedPosition first;
    first.boxes = {5, 9};
    first.man = 3;
    first.pushes = {{4, 1}};
    relay.offer(first);
    EXPECT_FALSE(relay.wanted());
    RelayedPosition second = first;
    second.man = 7;
    relay.offer(second); // the newer offer replaces the one not yet taken
    ASSERT_TRUE(relay.take(taken));
    EXPECT_EQ(taken.man, 7);
    EXPECT_EQ(taken.boxes, first.boxes);
    ASSERT_EQ(taken.pushes.size(), 1u);
    EXPECT_FALSE(relay.take(taken)) << "each offer is taken once";
}

// From a position two pushes in (a push each way, with the man walking round in between), the
// search solves the rest; its solution starts with the two pushes that led there and solves the
// level from its start.
TEST(RelaySearch, JoinsItsSolutionToThePushesThatLedToThePosition) {
    PlayLevel play = playLevel("##########\n#@       #\n# $ $ $  #\n#        ###\n#####  ....#\n"
                               "    ########");
    const SolverInput input = solverInputOf(*play.copy);
    SolverBoard board;
    ASSERT_TRUE(board.build(input));
    const int box = board.startBoxes().front();
    // Down a row, then one step right.
    const std::vector<SolverPush> led = {{box, 3}, {box + board.offset(3), 1}};
    PositionRelay relay;
    relay.offer(positionAfter(input, led));
    const RelayRun run = runRelay(input, relay, 10.0);
    ASSERT_EQ(run.outcome.end, SearchEnd::Solved);
    EXPECT_EQ(run.tried, 1);
    ASSERT_GE(run.outcome.pushes.size(), led.size());
    EXPECT_EQ(run.outcome.pushes[0].boxCell, led[0].boxCell);
    EXPECT_EQ(run.outcome.pushes[1].boxCell, led[1].boxCell);
    bool ok = false;
    const std::string moves = movesForPushes(input, run.outcome.pushes, ok);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(countSolution(*play.copy, moves).solves) << moves;
}

// A position the weighted search proves dead is passed by; with nothing more offered the search
// waits for positions until the deadline, and it claims nothing.
TEST(RelaySearch, PassesDeadPositionsByAndEndsAtTheDeadline) {
    PlayLevel play = playLevel("#######\n#     #\n#@$  .#\n#     #\n#######");
    const SolverInput input = solverInputOf(*play.copy);
    SolverBoard board;
    ASSERT_TRUE(board.build(input));
    const int box = board.startBoxes().front();
    // Pushed up against the top wall, the box can never come down to the target's row.
    PositionRelay relay;
    relay.offer(positionAfter(input, {{box, 2}}));
    const RelayRun run = runRelay(input, relay, 0.5);
    EXPECT_EQ(run.outcome.end, SearchEnd::Timeout);
    EXPECT_EQ(run.tried, 1);
    EXPECT_GE(run.seconds, 0.5);
    EXPECT_LE(run.seconds, 0.6);
    EXPECT_TRUE(relay.wanted()) << "it asked for the next position";
}

// When the offering search has ended, no position will come: the relay ends at once and says
// so, so that the thread can use the time left otherwise.
TEST(RelaySearch, EndsWhenTheRelayIsClosed) {
    PlayLevel play = playLevel("#######\n#     #\n#@$  .#\n#     #\n#######");
    PositionRelay relay;
    relay.close();
    SearchShared shared;
    shared.deadline = Clock::now() + std::chrono::seconds(10);
    RelaySearch search(solverInputOf(*play.copy), relay, kForward, shared);
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(search.run().end, SearchEnd::Stopped);
    EXPECT_TRUE(search.ranDry());
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 0.1);
}

TEST(RelaySearch, StopsWhenTheSolveStops) {
    PlayLevel play = playLevel("#######\n#     #\n#@$  .#\n#     #\n#######");
    PositionRelay relay;
    const RelayRun run = runRelay(solverInputOf(*play.copy), relay, 10.0, true);
    EXPECT_EQ(run.outcome.end, SearchEnd::Stopped);
    EXPECT_LT(run.seconds, 0.1);
}

} // namespace
} // namespace tek
