// Solution ranking: the order of solutions in a level's ranked lists.
#pragma once

#include "core/moves/solution.h"

namespace tek {

// Compares a and b under metric m (0 pushes, 1 moves, 2 inlines, 3 changes, 4 steps): the
// figure of m decides first, then pushes, moves, inlines, changes and steps in that order.
// Figures are unsigned; with `pushAddsMove` the moves figure is pushes + moves. -1 when a ranks
// better, 1 when b does, 0 when all figures are equal or m is not a metric.
int compareSolutions(const Solution& a, const Solution& b, int metric, bool pushAddsMove);

} // namespace tek
