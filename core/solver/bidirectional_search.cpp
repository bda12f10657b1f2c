// Bidirectional search: turns between the push and pull sides, and the joining of their paths.
#include "core/solver/bidirectional_search.h"

#include "core/solver/pull_search.h"

#include <chrono>

namespace tek {

namespace {

using Clock = std::chrono::steady_clock;

// Expansions per turn: long enough that the clock costs nothing, short enough that the sides
// stay within a few milliseconds of each other.
constexpr int kTurn = 64;
// The backward side's share of the time. It does most of the work: on goal-room levels it pulls
// the boxes most of the way back, and the positions it meets lie a few pushes from the start,
// where the forward side soon has been.
constexpr double kBackwardShare = 0.9;

// The forward search's table as a set of positions, remembering the last one found.
class ForwardProbe final : public MeetProbe {
public:
    explicit ForwardProbe(const BestFirstSearch& search) : m_search(search) {}
    bool holds(std::uint64_t hash, int man, const std::uint16_t* boxes) const override {
        return m_search.find(hash, man, boxes, m_last);
    }
    std::uint32_t last() const { return m_last; }

private:
    const BestFirstSearch& m_search;
    mutable std::uint32_t m_last = 0;
};

} // namespace

BidirectionalSearch::BidirectionalSearch(const SolverBoard& board, const GoalPlan& plan,
                                         SearchSettings forward, SearchShared& shared)
    : m_board(board), m_plan(plan), m_forward(forward), m_shared(shared) {}

SearchOutcome BidirectionalSearch::run() {
    SearchOutcome outcome;
    SearchSettings settings = m_forward;
    settings.memoryBytes = m_forward.memoryBytes / 2;
    BestFirstSearch forward(m_board, m_plan, settings, m_shared);
    PullSearch backward(m_board, m_forward.memoryBytes - settings.memoryBytes, m_shared);
    const ForwardProbe forwardProbe(forward);
    bool backwardOn = backward.start();
    forward.setMeetProbe(&backward);
    backward.setMeetProbe(&forwardProbe);
    bool ended = !forward.start(outcome);
    // Each turn goes to the side furthest behind its share of the time.
    double forwardTime = 0.0;
    double backwardTime = 0.0;
    while (!ended) {
        const Clock::time_point turnStart = Clock::now();
        if (backwardOn && backwardTime * (1.0 - kBackwardShare) <= forwardTime * kBackwardShare) {
            if (backward.step(kTurn)) {
                if (backward.met()) {
                    const std::uint32_t meet = backward.meetIndex();
                    outcome.end = SearchEnd::Solved;
                    outcome.pushes = forward.pushesTo(forwardProbe.last());
                    const std::vector<SolverPush> rest = backward.pushesToGoal(meet);
                    outcome.pushes.insert(outcome.pushes.end(), rest.begin(), rest.end());
                    ended = true;
                }
                backwardOn = false;
            }
            backwardTime += std::chrono::duration<double>(Clock::now() - turnStart).count();
        } else {
            if (forward.step(kTurn, outcome)) {
                ended = true;
                if (outcome.end == SearchEnd::Solved && forward.met()) {
                    const std::vector<SolverPush> rest = backward.pushesToGoal(backward.lastHeld());
                    outcome.pushes.insert(outcome.pushes.end(), rest.begin(), rest.end());
                }
            }
            forwardTime += std::chrono::duration<double>(Clock::now() - turnStart).count();
        }
    }
    // Running out of positions proves nothing here: macros and the meeting skip positions.
    if (outcome.end == SearchEnd::Exhausted)
        outcome.end = SearchEnd::Stopped;
    forward.finish(outcome);
    backward.finish();
    return outcome;
}

} // namespace tek
