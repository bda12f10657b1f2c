// Compact moves: the directions of a move string packed into 4-bit run codes.
//
// Only directions are stored (l r u d = 0 1 2 3); whether a move pushes follows from replaying
// it. Codes, two per byte, high half first: bits 0-1 direction, bits 2-3 length class; class
// 0..2 is a run of 1..3 moves, class 3 a long run whose length is 7 + the next code (0..15).
// Runs of 4..6 are written as 3 and the rest; runs above 22 as long runs of 22 and the rest.
// An odd number of codes is padded with 15 (a long run with nothing after it, ignored).
#pragma once

#include "core/canonical/compact_encoding.h"
#include "core/status.h"

#include <string>
#include <string_view>
#include <vector>

namespace tek {

// Packs move letters "lrudLRUD"; fails (Invalid) on any other character.
Result<std::vector<std::uint8_t>> packMoves(std::string_view moves);
// Unpacks compact moves into lower-case letters "lrud". Never fails: a trailing long-run code
// without its length is ignored.
std::string unpackMoves(ByteSpan packed);

} // namespace tek
