// ScaledSkins: the copies of one skin at the tile sizes the fitted board asked for, kept so
// that a paint only copies squares and a resize back to a size seen before costs nothing.
#pragma once

#include "ui/render/skin.h"

#include <map>
#include <memory>
#include <utility>

namespace tek {

class ScaledSkins {
public:
    // At most this many sizes are kept; the oldest goes first.
    static constexpr std::size_t kKeptSizes = 8;

    // `base` at `tile` logical pixels and `deviceScale`: the base itself when it already has
    // them, else its scaled copy (made on first use). Null when the copy cannot be made. The
    // result lives until clear() or until it is the oldest of more than kKeptSizes sizes.
    const Skin* at(const Skin& base, int tile, int deviceScale);
    // Forgets every copy (the base skin changed or went away).
    void clear();
    std::size_t size() const { return m_copies.size(); }

private:
    const Skin* m_base = nullptr;
    std::map<std::pair<int, int>, std::pair<unsigned, std::unique_ptr<Skin>>> m_copies;
    unsigned m_uses = 0;
};

} // namespace tek
