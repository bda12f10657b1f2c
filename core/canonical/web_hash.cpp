// The web hash code text, and the level's web hash computed on its origin.
#include "core/canonical/web_hash.h"

#include "core/level/level.h"

#include <algorithm>
#include <string_view>

namespace tek {

std::string webHashText(std::uint32_t levelKey, int canonicalWidth, int canonicalHeight) {
    constexpr std::string_view kDigits = "0123456789abcdefghijklmnopqrstuvwxyz";
    // Key 1, width 10 and height 8 give 65536 + 2560 + 8 = 68104, whose base-36 digits are 1, g,
    // j, s, so the result is "1gjs".
    std::uint64_t value = (static_cast<std::uint64_t>(levelKey) << 16) |
                          (static_cast<std::uint64_t>(canonicalWidth & 0xFF) << 8) |
                          static_cast<std::uint64_t>(canonicalHeight & 0xFF);
    std::string text;
    do {
        text.push_back(kDigits[value % 36]);
        value /= 36;
    } while (value != 0);
    // Digits are produced least significant first, so they are reversed at the end.
    std::reverse(text.begin(), text.end());
    return text;
}

// The text is cached on the origin level. While that level's canonical board is empty, an empty
// string is returned and the computation is tried again on the next call.
const std::string& Level::webHashCode() {
    Level* level = origin();
    if (level->m_webHash.empty()) {
        const std::uint32_t key = level->levelKey();
        if (!level->m_canonicalBoard.empty())
            level->m_webHash = webHashText(key, level->m_canonicalWidth, level->m_canonicalHeight);
    }
    return level->m_webHash;
}

} // namespace tek
