// Collection: the ordered levels of one level file or of a text held in memory, with the
// loader that reads and checks them.
#pragma once

#include "core/level/level.h"
#include "core/prompter.h"
#include "core/text/level_list_reader.h"
#include "persist/players/settings_store.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tek {

class Collection {
public:
    const std::string& author() const { return m_author; }
    // The header's collection title; for a file, the display name (see displayName).
    const std::string& title() const { return m_title; }
    // As chosen, relative to the application directory when inside it; empty for a text.
    const std::string& fileName() const { return m_fileName; }
    bool isFromText() const { return m_fileName.empty(); }
    // The text a collection read from memory consumed (kept as "levelPaste").
    const std::string& consumedText() const { return m_consumedText; }

    int slotCount() const { return static_cast<int>(m_levels.size()); }
    // The level in slot `index` (0-based), or null outside the list or for an empty slot.
    Level* levelAt(int index) const;
    // Title when not empty, else the file name.
    const std::string& shownTitle() const { return m_title.empty() ? m_fileName : m_title; }
    // Empties every level's kept solutions and unlinks it from the solution database.
    void forgetKeptSolutions();

private:
    friend struct CollectionLoader;
    std::string m_author;
    std::string m_title;
    std::string m_fileName;
    std::string m_consumedText;
    std::vector<std::unique_ptr<Level>> m_levels;
};

struct CollectionLoadOptions {
    bool fromText = false;  // the name is the level text itself
    bool showErrors = true; // report a file that cannot be opened
    bool boxesEqTargets = false;
    std::string appDir; // names inside it are stored relative to it
};

// Loads a collection. For a file: the name (double quotes around it removed) is opened with mode
// 769; a failure is reported as "Can not open file <name>" when errors are shown. Every level is
// read and checked; each rejected level leaves its slot empty, and all rejected levels together
// are told in one detailed message (see describeLevelCheck). A text without any level gives
// "Invalid file with sokoban levels!"; a text whose levels are all rejected is no level file and
// is refused as a whole: null, and the store is not touched. On success the store gets
// "collectionFname" (files only) and "levelPaste" (the consumed text, or empty).
// The name must not be empty: choosing a file is the caller's business. A relative name is
// taken as stored, relative to the application directory; callers make command-line names
// absolute first. Returns null on failure.
std::shared_ptr<Collection> loadCollection(std::string_view nameOrText,
                                           const CollectionLoadOptions& options, Prompter& prompter,
                                           SettingsStore& store);

// One message for the rejected levels of a text: a summary (how many levels were read and how
// many rejected, or that the text is no level file) and the details (the first few reasons with
// their line numbers, then how many more). Both empty when nothing was rejected.
struct LevelCheckText {
    std::string summary;
    std::string details;
};
LevelCheckText describeLevelCheck(const LevelCheckReport& report);

// The display name of a file: the name after its last '/', then after its last '\', then after
// its last ':', followed by " (", the name as chosen and ")".
std::string collectionDisplayName(std::string_view chosenName);

// The level-count label: "of" (translated), a space and the count, for any count (the window
// sizes the label for the widest).
std::string levelCountLabel(int slotCount);

} // namespace tek
