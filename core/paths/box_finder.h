// Which boxes can be brought to a clicked cell: the exhaustive search and the backward pre-search.
#pragma once

#include "core/level/level.h"
#include "core/paths/search_state.h"

#include <vector>

namespace tek {

// From this many boxes on, boxesForTargetOn runs the backward pre-search.
inline constexpr int kBackwardSearchBoxes = 10;

// The finders below answer from one depth-first forest of the man's walking graph (walk_tree.h)
// and count pushes without walks (push_counter.h). A cell that a box could enter but the man could
// not walk on (a stray mark) counts as a wall.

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

// 1 on every cell the box on `box` can be pushed to (its own cell included), with the man on
// `man` over `board` (all boxes in place); with `throughBoxes` the man's sides may be reached by
// passing boxes (the go-through map). Empty when the box cannot be pushed. Found without walks,
// the same cells as a push search without a target reaches.
std::vector<int> boxReachOn(SearchState& state, const std::vector<Cell>& board, int width, int man,
                            int box, bool throughBoxes);

// The value map of the backward search from `cell`: free cells reached get -(n + 1) for n pushes
// onto `cell` (the cell itself -1); a box that may be pushed there gets 2 + 2(n + 1) when the man
// cannot be shown to manage it (settled by a forward search), one more when he can (count n + 1).
// Later waves may overwrite earlier values. `reach` (may be null) receives the man's map used
// (all 0 when he cannot move). Empty when `cell` is not an inner push-free cell.
std::vector<int> backwardSearchValues(SearchState& state, const std::vector<Cell>& board, int width,
                                      int man, int cell, bool throughBoxes,
                                      std::vector<int>* reach);

} // namespace tek
