// Path planning of SokobanLevel: the flags of the walk searches and the marks of pushableMarks.
#pragma once

#include "core/paths/box_path.h"
#include "core/paths/go_through.h"
#include "core/paths/push_optimizer.h"

#include <cstdint>

namespace tek {

// Marks pushableMarks sets on box cells (a box the man can push directly gets none).
inline constexpr std::uint8_t kMarkPassable = 1;     // the box can be passed (go-through map)
inline constexpr std::uint8_t kMarkStuck = 16;       // no push possible
inline constexpr std::uint8_t kMarkThroughOnly = 64; // a push only after passing other boxes

} // namespace tek
