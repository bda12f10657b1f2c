// OptionMaps: the player's per-setting-number option store (the number map and the text map
// of the solution database). Settings read and write options through this interface.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tek {

class OptionMaps {
public:
    virtual ~OptionMaps() = default;
    // True when the map has never been written.
    virtual bool isNumberMapEmpty() = 0;
    virtual bool isTextMapEmpty() = 0;
    // The stored value of a setting number, or defaultValue when the map has none.
    virtual std::int32_t getNumber(int number, std::int32_t defaultValue) = 0;
    virtual std::string getText(int number, std::string_view defaultValue) = 0;
    // Stores a value; does nothing when the map already holds it. True when the map holds the
    // value afterwards, false when it could not be stored (another process kept the map locked,
    // or the file could not be written).
    virtual bool setNumber(int number, std::int32_t value) = 0;
    virtual bool setText(int number, std::string_view value) = 0;
};

} // namespace tek
