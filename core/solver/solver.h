// Solving a position: two searches side by side, the first to finish wins.
#pragma once

#include "core/solver/solver_types.h"

namespace tek {

// Solves `input` within `options`; blocks until a search finishes, the time is up, the memory
// bound is reached or `control.cancel` is set (then within a few milliseconds). Progress goes to
// `control.onProgress` about every 100 ms, from a thread of the solver. A solution comes back as
// its pushes and as moves (each push preceded by the man's shortest walk), checked step by step
// against the position before it is returned; a position that does not make a sound board gives
// SolverStatus::Invalid.
SolverResult solvePosition(const SolverInput& input, const SolverOptions& options,
                           SolverControl& control);

// The moves of `pushes` played from `input`: before each push the man's shortest walk to the cell
// behind the box. Empty (with `ok` false) when some push cannot be reached or is blocked.
std::string movesForPushes(const SolverInput& input, const std::vector<SolverPush>& pushes,
                           bool& ok);

} // namespace tek
