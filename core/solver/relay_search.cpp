// Relay search: a dead test and a bidirectional slice per position taken.
#include "core/solver/relay_search.h"

#include "core/level/level.h"
#include "core/solver/bidirectional_search.h"
#include "core/solver/goal_plan.h"
#include "core/solver/solver_board.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace tek {

namespace {

using Clock = std::chrono::steady_clock;

// The weighted search's moment on a position, and the bidirectional search's slice.
constexpr std::chrono::milliseconds kDeadTest{20};
constexpr std::chrono::milliseconds kSlice{200};
// The tries end this long before the solve's deadline: freeing a try's tables takes time too.
constexpr std::chrono::milliseconds kWindDown{100};

} // namespace

RelaySearch::RelaySearch(const SolverInput& input, PositionRelay& relay, SearchSettings forward,
                         SearchShared& shared)
    : m_input(input), m_relay(relay), m_forward(forward), m_shared(shared) {}

SearchOutcome RelaySearch::run() {
    SearchOutcome outcome;
    RelayedPosition position;
    while (true) {
        if (m_shared.stop.load() || (m_shared.cancel != nullptr && m_shared.cancel->load())) {
            outcome.end = SearchEnd::Stopped;
            break;
        }
        const Clock::time_point now = Clock::now();
        if (now >= m_shared.deadline) {
            outcome.end = SearchEnd::Timeout;
            break;
        }
        // A try's analysis cannot be interrupted: none starts that might not end in time (the
        // longest try so far, at least a dead test and a slice). The thread then waits out the
        // deadline while the other search goes on.
        if (m_shared.deadline - kWindDown - now <
            std::max<Clock::duration>(m_longestTry, kDeadTest + kSlice)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        if (!m_relay.take(position)) {
            if (m_relay.closed()) {
                m_ranDry = true;
                outcome.end = SearchEnd::Stopped;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        const Clock::time_point tryStart = Clock::now();
        const bool ended = startOver(position, outcome);
        m_longestTry = std::max<Clock::duration>(m_longestTry, Clock::now() - tryStart);
        if (ended)
            break;
    }
    if (std::getenv("TEKAMORA_SOLVER_STATS") != nullptr)
        std::fprintf(stderr, "relay: end %d tried %d dead %d\n", static_cast<int>(outcome.end),
                     m_tried, m_dead);
    return outcome;
}

// True when the search from `position` solved the level (the joined pushes in `outcome`), ran
// out of memory, or found the board too large to start over on (either ends the relay).
bool RelaySearch::startOver(const RelayedPosition& position, SearchOutcome& outcome) {
    SolverInput input = m_input;
    for (Cell& cell : input.cells)
        cell &= static_cast<Cell>(~(kBoxBit | kManBit));
    for (const std::uint16_t box : position.boxes)
        input.cells[box] |= kBoxBit;
    input.manCell = position.man;
    const Clock::time_point setupStart = Clock::now();
    SolverBoard board;
    if (!board.build(input))
        return false;
    ++m_tried;
    const GoalPlan plan(board);
    // On boards with a thousand boxes the analysis alone outlasts two slices, and it cannot be
    // interrupted: starting over does not pay there, and the relay leaves the time to the others.
    if (Clock::now() - setupStart > 2 * kSlice) {
        outcome.end = SearchEnd::Stopped;
        return true;
    }
    const auto run = [&](auto&& search, std::chrono::milliseconds slice) {
        return runSearchPart(m_shared,
                             std::min(m_shared.deadline - kWindDown, Clock::now() + slice), search);
    };
    SearchSettings weighted = kWeightedSearch;
    weighted.memoryBytes = m_forward.memoryBytes;
    SearchOutcome result = run(
        [&](SearchShared& local) {
            BestFirstSearch search(board, plan, weighted, local);
            return search.run();
        },
        kDeadTest);
    if (result.end == SearchEnd::Exhausted) {
        ++m_dead;
        return false;
    }
    if (result.end != SearchEnd::Solved)
        result = run(
            [&](SearchShared& local) {
                BidirectionalSearch search(board, plan, m_forward, local);
                return search.run();
            },
            kSlice);
    if (result.end == SearchEnd::Memory) {
        // Positions further on hold as many boxes: the bound holds them no better.
        outcome.end = SearchEnd::Memory;
        return true;
    }
    if (result.end != SearchEnd::Solved)
        return false;
    outcome.end = SearchEnd::Solved;
    outcome.pushes = position.pushes;
    outcome.pushes.insert(outcome.pushes.end(), result.pushes.begin(), result.pushes.end());
    return true;
}

} // namespace tek
