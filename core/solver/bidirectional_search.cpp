// Bidirectional search: turns between the push and pull sides, and the joining of their paths.
#include "core/solver/bidirectional_search.h"

#include "core/solver/pull_search.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace tek {

namespace {

using Clock = std::chrono::steady_clock;

// Expansions per turn: long enough that the clock costs nothing, short enough that the sides
// stay within a few milliseconds of each other.
constexpr int kTurn = 64;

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

// The share of the time the backward side gets: TEKAMORA_PULL_SHARE (0 to 1) for experiments.
double backwardShare() {
    if (const char* text = std::getenv("TEKAMORA_PULL_SHARE")) {
        const double share = std::atof(text);
        if (share > 0.0 && share < 1.0)
            return share;
    }
    return 0.5;
}

} // namespace

BidirectionalSearch::BidirectionalSearch(const SolverBoard& board, const GoalPlan& plan,
                                         SearchSettings forward, SearchShared& shared)
    : m_board(board), m_plan(plan), m_forward(forward), m_shared(shared) {}

SearchOutcome BidirectionalSearch::run() {
    SearchOutcome outcome;
    SearchSettings settings = m_forward;
    settings.memoryBytes = m_forward.memoryBytes / 2;
    if (const char* text = std::getenv("TEKAMORA_BIDIR_FORWARD")) {
        int macro = 0;
        std::sscanf(text, "%d,%d,%d,%d,%d", &settings.gFactor, &settings.hFactor,
                    &settings.offTargetFactor, &settings.areaFactor, &macro);
        settings.goalMacro = macro != 0;
    }
    BestFirstSearch forward(m_board, m_plan, settings, m_shared);
    PullSearch backward(m_board, m_forward.memoryBytes - settings.memoryBytes, m_shared);
    const ForwardProbe forwardProbe(forward);
    bool backwardOn = backward.start();
    forward.setMeetProbe(&backward);
    backward.setMeetProbe(&forwardProbe);
    bool ended = !forward.start(outcome);
    const double share = backwardShare();
    double forwardTime = 0.0;
    double backwardTime = 0.0;
    while (!ended) {
        const Clock::time_point turnStart = Clock::now();
        if (backwardOn && backwardTime * (1.0 - share) <= forwardTime * share) {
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
