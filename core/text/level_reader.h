// The level text reader: board characters, line recognition and key parsing used by readText.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tek {

// The full board character set, in its fixed order (23 characters).
inline constexpr std::string_view kBoardCharacters = "-= _^wW#Ho.b$B*MP+xmp@a";
// Floor characters of line recognition (the first five of the set).
inline constexpr std::string_view kFloorCharacters = "-= _^";
// Move letters accepted in text.
inline constexpr std::string_view kTextMoveLetters = "lurdLURD";
// Tab width of readLine when reading level text.
inline constexpr int kLevelTextTabWidth = 8;

// True for a board line: its first character outside "-= _^" is "#" or "*", and every character
// from there to its last character outside "-= _^" is a board character.
bool isBoardLine(std::string_view line);

// True when `text` is not empty and made only of "lurdLURD".
bool isMoveText(std::string_view text);

// Integers of a "POSITIONS" value, optionally separated by commas, up to the first item that is
// not an integer (or does not fit in an int).
std::vector<int> parsePositions(std::string_view value);

} // namespace tek
