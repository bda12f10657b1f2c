// Default English texts (with their text numbers) of the level checks and file loading.
// The language table takes these numbers over; until then these texts are shown as they stand.
#pragma once

#include <string>
#include <string_view>

namespace tek {

inline constexpr int kTextInvalidFile = 27;
inline constexpr int kTextNoPerson = 28;
inline constexpr int kTextBoxesNotTargets = 29;
inline constexpr int kTextTooManyPersons = 30;

// The built-in text of a text number of this table; empty for numbers it does not hold.
std::string_view defaultLevelText(int number);

// Replaces every "%1%", "%2%" and "%3%" in `pattern` with the given values.
std::string fillPlaceholders(std::string_view pattern, std::string_view first,
                             std::string_view second = {}, std::string_view third = {});

} // namespace tek
