// The texts the solve and hint commands show. %1%, %2%, %3% are filled with formatSolverText.
#pragma once

#include "core/solver/level_solve.h"
#include "core/solver/solver_types.h"

#include <string>
#include <string_view>

namespace tek {

inline constexpr std::string_view kSolveTitle = "Solving";
inline constexpr std::string_view kHintTitle = "Looking for a hint";
inline constexpr std::string_view kSolveProgress =
    "Positions searched: %1%\nDepth (pushes): %2%\nTime: %3% s";
inline constexpr std::string_view kSolvedText =
    "Solution found: %1% pushes, %2% moves.\nSpace plays it move by move, F2 replays it.";
inline constexpr std::string_view kUnsolvableText =
    "This position cannot be solved: every way on ends in a deadlock.";
inline constexpr std::string_view kTimeoutText = "No solution found within %1% seconds.";
inline constexpr std::string_view kMemoryText = "The solver ran out of memory (%1% MiB).";
inline constexpr std::string_view kAlreadySolvedText = "The level is already solved.";
inline constexpr std::string_view kHintText =
    "Next push: the box at column %1%, row %2%, %3%. Ctrl+H plays it.";
inline constexpr std::string_view kDeadlockText =
    "Deadlock: the level cannot be solved from this position.";
inline constexpr std::string_view kNoHintText = "No hint found within %1% seconds.";

// `pattern` with "%1%", "%2%", "%3%" replaced by `a`, `b`, `c`.
std::string formatSolverText(std::string_view pattern, std::string_view a, std::string_view b = {},
                             std::string_view c = {});

// "left", "right", "up" or "down".
std::string_view directionWord(int direction);

// The hint's text: its box by 1-based column and row of the board as drawn (the border ring
// the level adds around its text is not counted).
std::string hintText(const Hint& hint, int boardWidth, double seconds);

} // namespace tek
