// Bookmarks: the ten level bookmarks on the digit keys. A slot holds a level number and the
// collection it belongs to; the collection is shared, so it stays alive while a slot holds it.
#pragma once

#include <array>
#include <memory>

namespace tek {

class Collection;

struct Bookmark {
    int levelNumber = 0; // 1-based; 0 when the slot is empty
    std::shared_ptr<Collection> collection;

    bool isSet() const { return levelNumber > 0 && collection != nullptr; }
};

class Bookmarks {
public:
    static constexpr int kSlots = 10;

    // Stores `levelNumber` of `collection` in `slot` (0..9), releasing what the slot held.
    // Nothing for a slot out of range, a number below 1 or no collection.
    void store(int slot, int levelNumber, std::shared_ptr<Collection> collection);
    // The slot's bookmark; an empty one for a slot out of range.
    const Bookmark& at(int slot) const;
    // Bit n set when slot n holds a level.
    unsigned setSlots() const;

private:
    std::array<Bookmark, kSlots> m_slots;
};

} // namespace tek
