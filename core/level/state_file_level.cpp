// StateFileLevel: a level read from a solution state file, keeping its FILE, LEVEL, MOVES and
// ORIENTATION.
#include "core/level/state_file_level.h"

#include <climits>

namespace tek {

namespace {

// Decimal value of the leading digits of `text` (after an optional sign); 0 when there are
// none, clamped to the int range.
int decimalValue(const std::string& text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > INT_MAX) {
            value = INT_MAX;
        }
    }
    return static_cast<int>(negative ? -value : value);
}

} // namespace

StateFileLevel::~StateFileLevel() = default;

void StateFileLevel::onExtraKey(const std::string& key, const std::string& value) {
    if (key == "FILE") {
        m_fileName = value;
    } else if (key == "LEVEL") {
        m_levelNumber = decimalValue(value);
    } else if (key == "MOVES") {
        m_moves = value;
    } else if (key == "ORIENTATION") {
        if (value.size() == 1 && value[0] >= '0' && value[0] <= '7') {
            m_orientation = value[0] - '0';
        }
    }
}

} // namespace tek
