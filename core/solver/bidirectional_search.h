// A forward greedy search and a backward pull search that meet in the middle.
//
// The forward side is a BestFirstSearch from the start position; the backward side a PullSearch
// from the solved position. They take turns in batches of expansions, the backward side getting
// nine tenths of the time. Each side checks every position it stores against the other
// side's table; the first position both hold joins the forward pushes to it with the backward
// pulls from it, reversed into pushes. When the backward side cannot go on (no positions left,
// or its half of the memory is used up) the forward side runs on alone and still meets the
// positions the backward side stored. It never claims that a level is unsolvable.
#pragma once

#include "core/solver/best_first_search.h"
#include "core/solver/goal_plan.h"
#include "core/solver/solver_board.h"

namespace tek {

class BidirectionalSearch {
public:
    // `forward` sets the forward search; its memory bound is the budget of both sides together.
    BidirectionalSearch(const SolverBoard& board, const GoalPlan& plan, SearchSettings forward,
                        SearchShared& shared);
    SearchOutcome run();

private:
    const SolverBoard& m_board;
    const GoalPlan& m_plan;
    SearchSettings m_forward;
    SearchShared& m_shared;
};

} // namespace tek
