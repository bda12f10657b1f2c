// Starting over from positions the feature-space search hands on (see PositionRelay).
//
// Each position taken is first given a moment of the complete weighted search: most positions a
// wide search wanders into are dead, and that search proves it in a few hundred expansions. A
// position that survives gets a short bidirectional search of its own (a slice of time); the
// first that solves ends the search, its pushes joined to those that led to the position. On a
// board whose analysis alone takes longer than a slice the relay gives up. It never claims that a
// level is unsolvable.
#pragma once

#include "core/solver/best_first_search.h"
#include "core/solver/position_relay.h"
#include "core/solver/solver_types.h"

#include <chrono>
#include <cstddef>

namespace tek {

class RelaySearch {
public:
    // `input` is the position the whole solve started from; `forward` sets the bidirectional
    // searches' forward side, its memory bound the budget of each.
    RelaySearch(const SolverInput& input, PositionRelay& relay, SearchSettings forward,
                SearchShared& shared);
    SearchOutcome run();
    // Positions taken and started over from (for measurements).
    int tried() const { return m_tried; }
    // The last run ended because the relay was closed (no more positions will come).
    bool ranDry() const { return m_ranDry; }

private:
    bool startOver(const RelayedPosition& position, SearchOutcome& outcome);

    const SolverInput& m_input;
    PositionRelay& m_relay;
    SearchSettings m_forward;
    SearchShared& m_shared;
    int m_tried = 0;
    int m_dead = 0;
    bool m_ranDry = false;
    std::chrono::steady_clock::duration m_longestTry{};
};

} // namespace tek
