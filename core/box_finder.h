// Which boxes can be brought to a clicked cell: the exhaustive search and the backward pre-search.
#pragma once

#include "core/level.h"
#include "core/search_state.h"

#include <vector>

namespace tek {

// From this many boxes on, boxesForTargetOn runs the backward pre-search.
inline constexpr int kBackwardSearchBoxes = 10;

// Per cell the pushes that bring the box standing there to `cell` (0 for none), `cell` itself
// -1; empty when no box can be brought there. Every box is searched forwards, from the highest
// cell to the lowest. `best` gets the box not on a target with the fewest pushes, else the box on
// a target with the fewest pushes (the first found on ties), -1 when there is none.
std::vector<int> boxesForTargetAllOn(SearchState& state, const std::vector<Cell>& board, int width,
                                     int man, int cell, int& best, bool throughBoxes);

// The same with the backward pre-search from kBackwardSearchBoxes boxes on: a search back from
// `cell` settles most boxes and the forward search runs only for those it marks as uncertain;
// boxes it never meets count as unable to reach `cell`. Ties of the best box go to the lowest
// cell. Empty also when `cell` is not an inner push-free cell.
std::vector<int> boxesForTargetOn(SearchState& state, const std::vector<Cell>& board, int width,
                                  int man, int cell, int& best, bool throughBoxes);

} // namespace tek
