// The full move strings of the path searches: a walk of the man and a box brought to a cell.
#pragma once

#include "core/level/level.h"
#include "core/paths/search_state.h"
#include "core/paths/walk_search.h"

#include <string>
#include <vector>

namespace tek {

struct PushWeights;

// Flags of manDistance and manPath.
inline constexpr int kWalkThroughBoxes = 0x800;     // manPath: pass boxes when there is no walk
inline constexpr int kWalkRecordDistances = 0x1000; // keep the distance map (always kept)
inline constexpr int kWalkPreparedBoard = 0x4000;   // walk on the search state's board
inline constexpr int kWalkAnyTarget = 0x8000;       // the target need not be walkable

// The man's walk from `from` to `to` over `walkBoard`: steps (0 when equal, -1 when there is no
// way) and the walk letters. With kWalkThroughBoxes and no direct walk, the way through boxes
// over `board` (all boxes in place); its step count is the length of its move string.
int manPathOn(SearchState& state, SearchBoard walkBoard, const std::vector<Cell>& board, int from,
              int to, std::string& moves, int flags);

// Brings the box on `box` to `target` with the man on `man` over `board` (all boxes in place, no
// man bits). Returns the pushes or -1; `reversedMoves` gets the whole move string, last letter
// first; `manEnd` the box's last old cell, or `man` when no push is made. With `throughBoxes`
// a failed search is tried again with the go-through map, and the first walk may pass boxes.
int boxPathOn(SearchState& state, const std::vector<Cell>& board, int width, int man, int box,
              int target, std::string& reversedMoves, bool throughBoxes, int& manEnd,
              const PushWeights* weights);

} // namespace tek
