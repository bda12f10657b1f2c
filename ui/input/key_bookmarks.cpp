// The digit keys' level bookmarks.
#include "ui/input/key_bookmarks.h"

#include <utility>

namespace tek {

void Bookmarks::store(int slot, int levelNumber, std::shared_ptr<Collection> collection) {
    // Invalid input leaves the slot as it was. Otherwise the old shared pointer is replaced, which
    // drops the slot's hold on the previous collection.
    if (slot < 0 || slot >= kSlots || levelNumber < 1 || !collection)
        return;
    m_slots[slot].levelNumber = levelNumber;
    m_slots[slot].collection = std::move(collection);
}

const Bookmark& Bookmarks::at(int slot) const {
    // A static empty bookmark lets an out-of-range slot still return a reference; its isSet() is
    // false.
    static const Bookmark kEmpty;
    return slot >= 0 && slot < kSlots ? m_slots[slot] : kEmpty;
}

unsigned Bookmarks::setSlots() const {
    unsigned mask = 0;
    for (int slot = 0; slot < kSlots; ++slot) {
        // For example, slots 0 and 3 set give 1 + 8 = 9.
        if (m_slots[slot].isSet())
            mask |= 1u << slot;
    }
    return mask;
}

} // namespace tek
