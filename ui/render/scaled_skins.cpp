// ScaledSkins: scaled copies of the skin in use, per tile size.
#include "ui/render/scaled_skins.h"

#include <algorithm>

namespace tek {

// Each copy is stamped with a running use counter on creation and on every hit. The smallest stamp
// therefore marks the least recently used size, and that size is evicted once kKeptSizes copies
// exist. Asking for the base's own tile and scale returns the base and stamps nothing.
const Skin* ScaledSkins::at(const Skin& base, int tile, int deviceScale) {
    deviceScale = std::max(deviceScale, 1);
    if (tile == base.tileSize() && deviceScale == base.scale())
        return &base;
    // The map key holds only the tile and scale, not the skin. Copies of any other base would be
    // returned for the wrong skin, so a new base empties the cache first.
    if (&base != m_base) {
        clear();
        m_base = &base;
    }
    const std::pair<int, int> key{tile, deviceScale};
    auto found = m_copies.find(key);
    if (found != m_copies.end()) {
        found->second.first = ++m_uses;
        return found->second.second.get();
    }
    std::unique_ptr<Skin> copy = base.scaledTo(tile, deviceScale);
    if (!copy)
        return nullptr;
    if (m_copies.size() >= kKeptSizes) {
        auto oldest =
            std::min_element(m_copies.begin(), m_copies.end(), [](const auto& a, const auto& b) {
                return a.second.first < b.second.first;
            });
        m_copies.erase(oldest);
    }
    const Skin* result = copy.get();
    m_copies.emplace(key, std::make_pair(++m_uses, std::move(copy)));
    return result;
}

void ScaledSkins::clear() {
    m_copies.clear();
    m_base = nullptr;
}

} // namespace tek
