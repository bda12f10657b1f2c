// normalizeRedo: splits a redo buffer into replay groups, one group per run of pushes on a box.
#pragma once

#include "core/level/level.h"

#include <cstddef>
#include <span>
#include <string>

namespace tek {

// Redo buffers at least this long are replayed as given: they are not normalised.
inline constexpr std::size_t kNormalizeRedoLimit = 25000;

// Rewrites `redo` in place. The buffer holds moves in reverse playing order (the next move to
// redo is its last character). Its moves are walked in playing order on a scratch copy of
// `cells` (row-major, `width` columns, with a wall-like border ring) from the man on `man`;
// `cells` itself is not changed and man bits in it are ignored.
//
// Whenever a push moves another box than the previous push did, a TAB is put after that
// previous push (in playing order) and the push that starts on the other box is written with
// the upper-case single-step letter of its direction ("JKIM"); a push given as a single-step
// letter keeps its letter. Every other character keeps its letter. The walk stops at the first
// character that is not a move letter, at a step into a wall, or after a push that is blocked
// (that character is left as it is); the characters from there on are left as they are.
//
// Example: with "R" pushing one box and "D" another, the playing order "RldD" becomes
// "R", TAB, "l", "d", "M".
void normalizeRedo(std::string& redo, std::span<const Cell> cells, int width, int man);

} // namespace tek
