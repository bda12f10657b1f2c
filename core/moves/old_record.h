// Decoding of the boards and moves of old player files (".plr"): 3-bit packed boards and
// 4-bit packed moves.
//
// Packed board: a stream of 3-bit codes, most significant bits first (three bytes hold eight
// codes; a final single byte gives two codes, a final pair five). The codes fill W x H cells row
// after row:
//   0 floor | 1 box | 2 goal | 3 box on goal | 4 wall | 5 two walls (5 followed by 4: five walls)
//   6,k: k + 6 walls (6 as the last code: one wall) | 7,k: k + 3 floors (7 last: one floor)
// Cells beyond W x H are dropped; cells left over stay floor.
//
// Packed moves: 4-bit codes, high half of each byte first. 0..7: one letter of "lrudLRUD";
// 8..15: the letter c - 8 of "lrudLRUD" repeated (next code + 3) times.
#pragma once

#include "core/level/level.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tek {

// W x H cells (no border) decoded from a packed board: floor 0, box 0x20, goal 0x80, box on
// goal 0xA0, wall 16. The man is not placed.
std::vector<Cell> decodeOldBoard(std::span<const std::uint8_t> packed, int width, int height);

// The move letters of packed moves. A repeat code without its count at the very end repeats 3
// times.
std::string decodeOldMoves(std::span<const std::uint8_t> packed);

// Encoders for the same formats; the tests write old player files with them.
std::vector<std::uint8_t> encodeOldBoard(std::span<const Cell> cells);
std::vector<std::uint8_t> encodeOldMoves(std::string_view moves);

} // namespace tek
