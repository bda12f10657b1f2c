// RecentList: the most-recent-first lists of collections (100 entries, "collection_%02d") and
// players (10 entries, "player_%02d"), as the drop-downs show them and the store keeps them.
#pragma once

#include "persist/players/settings_store.h"

#include <string>
#include <string_view>
#include <vector>

namespace tek {

// One entry, split: the title shown, the zero-based level number (0 when the entry has none)
// and the file name.
struct RecentEntry {
    std::string title;
    int levelNumber = 0;
    std::string file;
};

class RecentList {
public:
    // capacity: 100 for collections, 10 for players. valueFormat: "collection_%02d" or
    // "player_%02d" (the stored value names, numbered from 00).
    RecentList(int capacity, std::string valueFormat);

    // Puts an entry for `file` at the front: "title;level;file", or "title;file" when the level
    // number is negative. An entry with the same file moves to the front with the new text; else
    // the new entry is inserted and the last one falls out when the list is full.
    void rememberRecent(std::string_view file, std::string_view title, int levelNumber);

    // Splits entry `index` at its first ';' (title before it) and at the next ';' (decimal level
    // number before it, file after it). Without a second ';' the level is 0 and the rest is the
    // file; without any ';' the entry is a file alone. A relative file name gets appDir in front.
    RecentEntry readRecent(int index, std::string_view appDir) const;

    void remove(int index);
    int size() const { return static_cast<int>(m_entries.size()); }
    int capacity() const { return m_capacity; }
    const std::vector<std::string>& entries() const { return m_entries; }

    // Reads the entries from the store, every slot up to the capacity; an absent or blank value
    // (no file named) is skipped and the entries after it are kept.
    void load(const SettingsStore& store);
    // Writes every slot up to the capacity; a slot without entry deletes its value.
    void save(SettingsStore& store) const;

private:
    std::string valueName(int index) const;
    int m_capacity;
    std::string m_valueFormat;
    std::vector<std::string> m_entries;
};

// The items a drop-down shows for a recent list: the entries' titles, then "*** select ***"
// and, for collections, "*** validate ***" (in the current language).
std::vector<std::string> recentDropDownItems(const RecentList& list, bool withValidate);

} // namespace tek
