// The solve driver: board analysis, the search threads, progress, and turning pushes into moves.
#include "core/solver/solver.h"

#include "core/level/level.h"
#include "core/moves/step_rule.h"
#include "core/solver/best_first_search.h"
#include "core/solver/bidirectional_search.h"
#include "core/solver/fess_search.h"
#include "core/solver/goal_plan.h"
#include "core/solver/position_relay.h"
#include "core/solver/relay_search.h"
#include "core/solver/solver_board.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

namespace tek {

const char* solverStatusName(SolverStatus status) {
    switch (status) {
    case SolverStatus::Solved:
        return "solved";
    case SolverStatus::Unsolvable:
        return "unsolved";
    case SolverStatus::Timeout:
        return "timeout";
    case SolverStatus::Memory:
        return "memory";
    case SolverStatus::Cancelled:
        return "cancelled";
    case SolverStatus::Invalid:
        return "invalid";
    }
    return "invalid";
}

namespace {

using Clock = std::chrono::steady_clock;

// The searches that run side by side. The feature-space search (FessSearch) finds solutions where
// a single priority sinks into dead branches. Beside it, a weighted search that keeps the pushes
// so far in view runs for a tenth of the time (at most a second): it keeps every push, so its
// running out of positions proves small positions unsolvable. Then a bidirectional search takes
// over that thread: a greedy search forward that also counts the boxes off target, so it keeps
// filling goal rooms, and the areas of free cells the man is shut out of, so it keeps his room in
// one piece, and follows the goal plan with the goal macro; beside it a pull search backward from
// the solved position (goal rooms are easy to empty by pulls), until the two meet.
constexpr SearchSettings kGreedy{0, 1, 3, std::size_t{0}, true, 4};

// When the second thread stops its bidirectional search from the start and starts over from
// positions the feature-space search hands on (RelaySearch): after a fifth of the time, at most
// ten seconds in. The levels that search solves, it solves within a few seconds; the relay's
// chances grow with the positions it gets to try.
constexpr double kRelayFrom = 0.2;
constexpr double kRelayLatest = 10.0;
constexpr double kRelayMinimum = 2.0;

SearchOutcome runFeatureSearch(const SolverBoard& board, const GoalPlan& plan, std::size_t memory,
                               SearchShared& shared, PositionRelay* relay) {
    SearchSettings settings;
    settings.memoryBytes = memory;
    FessSearch search(board, plan, settings, shared);
    search.setRelay(relay);
    SearchOutcome outcome = search.run();
    if (relay != nullptr)
        relay->close();
    return outcome;
}

// The second thread: the weighted search, then the bidirectional one (the greedy search alone with
// TEKAMORA_SOLVER_SECOND=greedy, for comparisons), then, when `relay` is given, the relay search
// (see kRelayFrom), and the bidirectional search again if the relay runs dry. The driver raises
// `shared.stop` on Cancel as well.
SearchOutcome runSecondSearch(const SolverInput& input, const SolverBoard& board,
                              const GoalPlan& plan, std::size_t memory, SearchShared& shared,
                              Clock::time_point start, double seconds, PositionRelay* relay) {
    const auto until = [&](double share) {
        return std::min(shared.deadline, start + std::chrono::duration_cast<Clock::duration>(
                                                     std::chrono::duration<double>(share)));
    };
    SearchSettings weighted = kWeightedSearch;
    weighted.memoryBytes = memory;
    SearchOutcome outcome =
        runSearchPart(shared, until(std::clamp(seconds / 10, 0.0, 1.0)), [&](SearchShared& part) {
            BestFirstSearch search(board, plan, weighted, part);
            return search.run();
        });
    if (outcome.end == SearchEnd::Solved || outcome.end == SearchEnd::Exhausted ||
        shared.stop.load())
        return outcome;
    SearchSettings settings = kGreedy;
    settings.memoryBytes = memory;
    const char* second = std::getenv("TEKAMORA_SOLVER_SECOND");
    if (second != nullptr && std::strcmp(second, "greedy") == 0) {
        BestFirstSearch search(board, plan, settings, shared);
        return search.run();
    }
    if (relay == nullptr) {
        BidirectionalSearch search(board, plan, settings, shared);
        return search.run();
    }
    outcome = runSearchPart(shared, until(std::min(seconds * kRelayFrom, kRelayLatest)),
                            [&](SearchShared& part) {
                                BidirectionalSearch search(board, plan, settings, part);
                                return search.run();
                            });
    if (outcome.end == SearchEnd::Solved || outcome.end == SearchEnd::Memory || shared.stop.load())
        return outcome;
    RelaySearch relaySearch(input, *relay, settings, shared);
    outcome = relaySearch.run();
    if (!relaySearch.ranDry())
        return outcome;
    // The feature-space search ended before the deadline (out of positions or memory): the
    // bidirectional search from the start gets the time left.
    BidirectionalSearch search(board, plan, settings, shared);
    return search.run();
}

// Shortest walk of the man from `from` to `to` over free cells, as walk letters; false when none.
bool walkBetween(const std::vector<std::uint8_t>& cells, int width, int from, int to,
                 std::string& letters) {
    if (from == to)
        return true;
    const std::size_t size = cells.size();
    std::vector<int> previous(size, -1);
    std::vector<int> queue;
    queue.reserve(size);
    queue.push_back(from);
    previous[static_cast<std::size_t>(from)] = from;
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const int cell = queue[head];
        for (int d = 0; d < 4; ++d) {
            const int next = cell + directionOffset(d, width);
            if (next < 0 || static_cast<std::size_t>(next) >= size)
                continue;
            const std::size_t n = static_cast<std::size_t>(next);
            if (previous[n] != -1 || (cells[n] & (kWallBit | kBoxBit)) != 0)
                continue;
            previous[n] = cell;
            if (next == to) {
                std::string reversed;
                for (int at = to; at != from; at = previous[static_cast<std::size_t>(at)]) {
                    const int step = at - previous[static_cast<std::size_t>(at)];
                    for (int k = 0; k < 4; ++k)
                        if (directionOffset(k, width) == step)
                            reversed.push_back(kWalkLetters[k]);
                }
                letters.append(reversed.rbegin(), reversed.rend());
                return true;
            }
            queue.push_back(next);
        }
    }
    return false;
}

// Plays `moves` from the input position with the step rule; true when each step is legal and the
// position ends solved.
bool playsToSolved(const SolverInput& input, const std::string& moves) {
    std::vector<std::uint8_t> cells = input.cells;
    int man = input.manCell;
    cells[static_cast<std::size_t>(man)] &= static_cast<std::uint8_t>(~kManBit);
    int remaining = countRemaining(cells);
    for (const char letter : moves) {
        const int direction = directionOfLetter(letter);
        if (direction < 0 ||
            applyStep(cells, input.width, man, direction, remaining) == StepKind::Illegal)
            return false;
    }
    return remaining == 0;
}

} // namespace

std::string movesForPushes(const SolverInput& input, const std::vector<SolverPush>& pushes,
                           bool& ok) {
    std::vector<std::uint8_t> cells = input.cells;
    int man = input.manCell;
    if (man >= 0 && static_cast<std::size_t>(man) < cells.size())
        cells[static_cast<std::size_t>(man)] &= static_cast<std::uint8_t>(~kManBit);
    int remaining = 0;
    std::string moves;
    ok = false;
    for (const SolverPush& push : pushes) {
        const int behind = push.boxCell - directionOffset(push.direction, input.width);
        if (behind < 0 || static_cast<std::size_t>(behind) >= cells.size() ||
            !walkBetween(cells, input.width, man, behind, moves))
            return {};
        man = behind;
        if (applyStep(cells, input.width, man, push.direction, remaining) != StepKind::Push)
            return {};
        moves.push_back(kPushLetters[push.direction]);
    }
    ok = true;
    return moves;
}

SolverResult solvePosition(const SolverInput& input, const SolverOptions& options,
                           SolverControl& control) {
    const Clock::time_point start = Clock::now();
    SolverResult result;
    SolverBoard board;
    if (!board.build(input)) {
        result.status = SolverStatus::Invalid;
        return result;
    }
    const GoalPlan plan(board);
    SearchShared shared;
    shared.cancel = &control.cancel;
    shared.deadline = start + std::chrono::duration_cast<Clock::duration>(
                                  std::chrono::duration<double>(std::max(0.0, options.seconds)));
    // For experiments: TEKAMORA_SOLVER_ONLY=second runs the second thread's searches alone.
    const char* only = std::getenv("TEKAMORA_SOLVER_ONLY");
    const bool secondOnly = only != nullptr && std::strcmp(only, "second") == 0;
    const int threads = secondOnly ? 1 : std::clamp(options.threads, 1, 2);
    const std::size_t memory =
        static_cast<std::size_t>(std::max<std::int64_t>(options.memoryMiB, 1)) << 20;
    // The relay needs both threads, and time to pay: its tries take a fifth of a second each,
    // so under kRelayMinimum seconds in all the bidirectional search keeps the second thread.
    // TEKAMORA_SOLVER_RELAY=off turns it off, for comparisons.
    const char* relayMode = std::getenv("TEKAMORA_SOLVER_RELAY");
    PositionRelay relay;
    PositionRelay* relayUsed = threads == 2 && options.seconds >= kRelayMinimum &&
                                       (relayMode == nullptr || std::strcmp(relayMode, "off") != 0)
                                   ? &relay
                                   : nullptr;

    std::mutex mutex;
    std::condition_variable finishedSignal;
    int running = threads;
    std::vector<SearchOutcome> outcomes(static_cast<std::size_t>(threads));
    int winner = -1;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            const std::size_t share = memory / static_cast<std::size_t>(threads);
            SearchOutcome outcome = t == 0 && !secondOnly
                                        ? runFeatureSearch(board, plan, share, shared, relayUsed)
                                        : runSecondSearch(input, board, plan, share, shared, start,
                                                          options.seconds, relayUsed);
            const std::lock_guard lock(mutex);
            outcomes[static_cast<std::size_t>(t)] = std::move(outcome);
            const SearchEnd end = outcomes[static_cast<std::size_t>(t)].end;
            if (winner < 0 && (end == SearchEnd::Solved || end == SearchEnd::Exhausted)) {
                winner = t;
                shared.stop.store(true);
            }
            --running;
            finishedSignal.notify_all();
        });
    }
    const auto elapsed = [&] {
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    {
        // Progress every 100 ms while the searches run, none once Cancel is set.
        std::unique_lock lock(mutex);
        Clock::time_point nextReport = Clock::now() + std::chrono::milliseconds(100);
        while (running > 0) {
            finishedSignal.wait_until(lock, nextReport);
            if (control.cancel.load())
                shared.stop.store(true);
            if (running == 0 || Clock::now() < nextReport)
                continue;
            nextReport += std::chrono::milliseconds(100);
            if (control.onProgress && !control.cancel.load()) {
                SolverProgress progress;
                progress.states = shared.states.load();
                progress.depth = shared.depth.load();
                progress.seconds = elapsed();
                lock.unlock();
                control.onProgress(progress);
                lock.lock();
            }
        }
    }
    for (std::thread& worker : workers)
        worker.join();

    result.states = shared.states.load();
    if (winner >= 0 && outcomes[static_cast<std::size_t>(winner)].end == SearchEnd::Solved) {
        bool ok = false;
        result.pushes = outcomes[static_cast<std::size_t>(winner)].pushes;
        result.moves = movesForPushes(input, result.pushes, ok);
        result.status =
            ok && playsToSolved(input, result.moves) ? SolverStatus::Solved : SolverStatus::Invalid;
    } else if (winner >= 0) {
        result.status = SolverStatus::Unsolvable;
    } else if (control.cancel.load()) {
        result.status = SolverStatus::Cancelled;
    } else if (std::all_of(outcomes.begin(), outcomes.end(),
                           [](const SearchOutcome& o) { return o.end == SearchEnd::Memory; })) {
        result.status = SolverStatus::Memory;
    } else {
        result.status = SolverStatus::Timeout;
    }
    result.seconds = elapsed();
    return result;
}

} // namespace tek
