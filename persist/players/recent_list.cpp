// The recent collections and players lists.
#include "persist/players/recent_list.h"

#include "persist/files/app_dir.h"
#include "persist/language/text_registry.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace tek {

namespace {

// The file part of a stored entry, for the same-file test.
std::string_view fileOf(std::string_view entry) {
    // Splits the entry the same way readRecent does: "Ann;3;a.plr" and "Ann;a.plr" both give
    // "a.plr", and an entry without ';' is all file.
    std::size_t first = entry.find(';');
    if (first == std::string_view::npos)
        return entry;
    std::string_view rest = entry.substr(first + 1);
    std::size_t second = rest.find(';');
    return second == std::string_view::npos ? rest : rest.substr(second + 1);
}

} // namespace

RecentList::RecentList(int capacity, std::string valueFormat)
    : m_capacity(capacity), m_valueFormat(std::move(valueFormat)) {}

void RecentList::rememberRecent(std::string_view file, std::string_view title, int levelNumber) {
    std::string entry(title);
    if (levelNumber >= 0) {
        entry += ';';
        entry += std::to_string(levelNumber);
    }
    entry += ';';
    entry += file;

    // The stored file parts are compared byte for byte with `file`; only the first match is
    // removed.
    auto same = std::find_if(m_entries.begin(), m_entries.end(),
                             [file](const std::string& e) { return fileOf(e) == file; });
    if (same != m_entries.end())
        m_entries.erase(same);
    m_entries.insert(m_entries.begin(), std::move(entry));
    // The list grows by at most one per call, so trimming to the capacity drops the oldest entry.
    if (static_cast<int>(m_entries.size()) > m_capacity)
        m_entries.resize(static_cast<std::size_t>(m_capacity));
}

RecentEntry RecentList::readRecent(int index, std::string_view appDir) const {
    RecentEntry out;
    if (index < 0 || index >= size())
        return out;
    std::string_view entry = m_entries[static_cast<std::size_t>(index)];
    std::size_t first = entry.find(';');
    std::string_view file = entry;
    if (first != std::string_view::npos) {
        out.title = std::string(entry.substr(0, first));
        std::string_view rest = entry.substr(first + 1);
        std::size_t second = rest.find(';');
        file = rest;
        if (second != std::string_view::npos) {
            // atoi returns 0 for text that is not a number, so a bad level field reads as level 0.
            out.levelNumber = std::atoi(std::string(rest.substr(0, second)).c_str());
            file = rest.substr(second + 1);
        }
    }
    out.file = absoluteAppPath(appDir, file);
    return out;
}

void RecentList::remove(int index) {
    if (index >= 0 && index < size())
        m_entries.erase(m_entries.begin() + index);
}

std::string RecentList::valueName(int index) const {
    char name[64];
    // For example, "player_%02d" with 3 gives "player_03"; a name longer than 63 characters is cut
    // off.
    std::snprintf(name, sizeof name, m_valueFormat.c_str(), index);
    return name;
}

void RecentList::load(const SettingsStore& store) {
    m_entries.clear();
    for (int i = 0; i < m_capacity; ++i) {
        std::string entry = store.readText("", valueName(i), "");
        // A blank entry (no file named) is skipped; the entries after it are kept.
        const std::string_view file = fileOf(entry);
        // A missing value reads as "", whose file part is empty, so it is skipped like a blank
        // one.
        if (file.find_first_not_of(" \t") == std::string_view::npos)
            continue;
        m_entries.push_back(std::move(entry));
    }
}

// The slots past the list's size are deleted, so removed entries do not come back on the next
// load.
void RecentList::save(SettingsStore& store) const {
    for (int i = 0; i < m_capacity; ++i) {
        if (i < size())
            store.writeText("", valueName(i), m_entries[static_cast<std::size_t>(i)]);
        else
            store.deleteValue("", valueName(i));
    }
}

std::vector<std::string> recentDropDownItems(const RecentList& list, bool withValidate) {
    std::vector<std::string> items;
    // An empty appDir is passed because only the title is used here.
    for (int i = 0; i < list.size(); ++i)
        items.push_back(list.readRecent(i, "").title);
    // The select item comes straight after the titles, so its index equals size(), the index
    // selectRecentPlayer treats as having no entry.
    items.push_back(text(TextKey::SelectCbox));
    if (withValidate)
        items.push_back(text(TextKey::ValidateCbox));
    return items;
}

} // namespace tek
