// Default English texts (with their text numbers) of the level checks and file loading.
#include "core/level/level_messages.h"

#include <array>
#include <utility>

namespace tek {

namespace {

// Each entry pairs a text number from the header with its pattern; the "%1%", "%2%" and "%3%"
// slots hold the level number and the two line numbers, filled in by fillPlaceholders.
constexpr std::array<std::pair<int, std::string_view>, 4> kTexts = {{
    {kTextInvalidFile, "Invalid file with sokoban levels!"},
    {kTextNoPerson, "Invalid sokoban level %1% (lines %2% - %3%) no person!"},
    {kTextBoxesNotTargets,
     "Invalid sokoban level %1% (lines %2% - %3%)\nnumber of boxes != number targets!"},
    {kTextTooManyPersons, "Unsupported sokoban level %1% (lines %2% - %3%) too many persons!"},
}};

} // namespace

std::string_view defaultLevelText(int number) {
    for (const auto& [textNumber, text] : kTexts) {
        if (textNumber == number) {
            return text;
        }
    }
    // Numbers not in the table give an empty view, not an error.
    return {};
}

std::string fillPlaceholders(std::string_view pattern, std::string_view first,
                             std::string_view second, std::string_view third) {
    const std::array<std::string_view, 3> values = {first, second, third};
    std::string result;
    result.reserve(pattern.size() + 16);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // Only a digit 1 to 3 between two percent signs counts; the bound check makes sure both
        // following characters exist, so "%4%" or a trailing "%" is copied unchanged, and "a%2%b"
        // with second "7" gives "a7b".
        if (pattern[i] == '%' && i + 2 < pattern.size() && pattern[i + 1] >= '1' &&
            pattern[i + 1] <= '3' && pattern[i + 2] == '%') {
            result.append(values[static_cast<std::size_t>(pattern[i + 1] - '1')]);
            // Skips the digit and the closing percent; inserted values are not scanned again, so a
            // value containing "%1%" stays literal.
            i += 2;
        } else {
            result.push_back(pattern[i]);
        }
    }
    return result;
}

} // namespace tek
