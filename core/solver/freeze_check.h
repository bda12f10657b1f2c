// Freeze deadlocks: a pushed box that can never move again, off a target, or holding such boxes.
#pragma once

#include "core/solver/solver_board.h"

#include <cstdint>
#include <vector>

namespace tek {

// `occupied` has one byte per cell, non-zero where a box stands; it is used as scratch during
// the check and restored before returning. True when the box on `cell` is frozen (it can never be
// pushed along either axis) together with every box that blocks it, and one of those boxes is off
// a target. Only meaningful while the board prunes (no more boxes than targets).
bool isFreezeDeadlock(const SolverBoard& board, std::vector<std::uint8_t>& occupied, int cell);

} // namespace tek
