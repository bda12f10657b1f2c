// Compact board: a board of cell bytes packed into run-length codes, and its level key.
//
// Bytes: short number W, short number H (core/compact_encoding.h), then the cells in row-major
// order as 4-bit codes, two per byte, high half first; an odd last code leaves a low half of 0.
// Each code is a run of equal cell bytes (runs go on across row ends):
//   0-3   floor (and any value not listed below)  run of code + 1
//   4-7   wall (any cell with bit 0x10)           run of code - 3
//   8-9   target 0x80                             run of code - 7
//   10-11 box 0x20                                run of code - 9
//   12-13 box on target 0xA0                      run of code - 11
//   14    man 0x40                                one cell
//   15    man on target 0xC0                      one cell
// Neighbouring cells with different bytes start a new run even when they share a code family
// (a wall 16 next to a wall-like 27). Expanding writes walls as 16.
// Cells are the board bytes of the level model (core/level.h).
// Level key: the checksum of the compact bytes seeded with W + H * 65536.
#pragma once

#include "core/canonical/compact_encoding.h"

#include <cstdint>
#include <span>
#include <vector>

namespace tek {

struct CompactBoard {
    std::vector<std::uint8_t> bytes;
    int width = 0;
    int height = 0;
    int wallCount = 0; // cells written as wall
    int boxCount = 0;  // boxes, on target or not
};

// Packs `cells` (width * height bytes, row-major). Fails (Invalid) when a side is negative or
// above kShortNumberMax or the cell count does not match.
Result<CompactBoard> compactBoard(std::span<const std::uint8_t> cells, int width, int height);

struct ExpandedBoard {
    std::vector<std::uint8_t> cells;
    int width = 0;
    int height = 0;
    std::size_t length = 0; // bytes of the compact board that were used
};

// Unpacks a compact board from the start of `bytes`; a code that would overrun the board is cut
// short. Fails (Corrupt) when the bytes end before W * H cells are filled.
Result<ExpandedBoard> expandBoard(ByteSpan bytes);

std::uint32_t levelKey(const CompactBoard& board);
// The level key of compact board bytes (W and H are read from them); fails when they cannot be.
Result<std::uint32_t> levelKey(ByteSpan compact);

} // namespace tek
