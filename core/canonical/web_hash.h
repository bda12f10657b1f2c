// The web hash code: level key and canonical size as one base-36 text.
#pragma once

#include <cstdint>
#include <string>

namespace tek {

// key x 65536 + (width mod 256) x 256 + (height mod 256), a 48-bit number, written in base 36
// with "0123456789abcdefghijklmnopqrstuvwxyz" (lower case, no leading zeros; "0" for zero).
std::string webHashText(std::uint32_t levelKey, int canonicalWidth, int canonicalHeight);

} // namespace tek
