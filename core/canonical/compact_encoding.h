// Compact numbers and the checksum: the rotate-left-and-add checksum, packed and short numbers.
//
// Packed number: an unsigned 32-bit value in groups of 7 bits, most significant group first;
// every byte but the last has bit 7 set, the last has it clear (0 -> 00, 300 -> 82 2C). At most
// 5 bytes.
// Short number: a value below 128 is one byte; 128..16383 is two bytes, (n >> 7) | 0x80 and then
// n & 0x7F. Read back as (first & 0x7F) * 128 + second when the first byte has bit 7 set.
#pragma once

#include "core/status.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tek {

using ByteSpan = std::span<const std::uint8_t>;

// Checksum of `bytes`: starting at `seed`, for each byte c = rotl(c, 1) + byte (mod 2^32).
// An empty input gives the seed.
std::uint32_t checksum(ByteSpan bytes, std::uint32_t seed = 0);

// A number read from bytes and how many bytes it took.
struct ReadNumber {
    std::uint32_t value = 0;
    std::size_t length = 0;
};

// Appends the packed form of `value` (1 to 5 bytes) to `out`.
void writePacked(std::uint32_t value, std::vector<std::uint8_t>& out);
// Reads a packed number from the start of `bytes`. Fails (Corrupt) when the bytes end before a
// byte with bit 7 clear, when more than 5 bytes are used, or when the value exceeds 32 bits.
Result<ReadNumber> readPacked(ByteSpan bytes);

inline constexpr std::uint32_t kShortNumberMax = 16383;
// Appends the short form of `value`; false (nothing written) when it exceeds kShortNumberMax.
bool writeShort(std::uint32_t value, std::vector<std::uint8_t>& out);
// Reads a short number from the start of `bytes`; fails (Corrupt) when they end too soon.
Result<ReadNumber> readShort(ByteSpan bytes);

} // namespace tek
