// Text operations on move strings: reversing a walk, cancelling back-and-forth walks.
#pragma once

#include <string>
#include <string_view>

namespace tek {

// The walk back: letters in reverse order, left/right and up/down swapped, each letter staying
// in its set and case ("j" <-> "k", "l" <-> "r", "U" <-> "D"). Other characters are kept.
std::string reverseWalk(std::string_view moves);

// Maps the single-step letters "jkimJKIM" onto "lrudLRUD"; other characters are kept.
std::string toStandardLetters(std::string_view moves);

// Removes back-and-forth walk pairs: passes repeat until one removes nothing, and each pass
// removes the first "lr", then the first "rl", "ud" and "du" (lower case only, so pushes stay).
// Expects letters of the "lrudLRUD" set.
std::string cancelBackAndForth(std::string_view moves);

} // namespace tek
