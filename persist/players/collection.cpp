// Loading and checking collections.
#include "persist/players/collection.h"

#include "core/streams/memory_stream.h"
#include "core/text/level_list_reader.h"
#include "persist/files/app_dir.h"
#include "persist/files/file_stream.h"
#include "persist/language/text_registry.h"

namespace tek {

namespace {

constexpr std::uint32_t kCollectionReadMode = 0x301; // open existing, others may read and write

// Quotes are removed only as a pair at both ends: "\"a.xsb\"" gives "a.xsb". A name of length 1,
// or one with a quote at only one end, is returned unchanged.
std::string_view stripQuotes(std::string_view name) {
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
        return name.substr(1, name.size() - 2);
    return name;
}

// The message of a rejected level in the current language, on one line.
std::string rejectedLevelLine(const RefusedLevel& level) {
    // The check's text numbers are the keys of the text registry.
    const TextKey key = *textKeyFromNumber(level.problemText);
    // The placeholders take the level's number as %1%, its first line as %2% and its last line as
    // %3%. Line breaks are then turned into spaces so that each reason fills exactly one line of
    // the details.
    std::string line = formatText(key, defaultText(key),
                                  {std::to_string(level.number), std::to_string(level.firstLine),
                                   std::to_string(level.lastLine)});
    for (char& c : line)
        if (c == '\n' || c == '\r')
            c = ' ';
    return line;
}

// For example 1 gives "1 level", and 0 or 7 give "0 levels" or "7 levels".
std::string levelsWord(int count) {
    return std::to_string(count) + (count == 1 ? " level" : " levels");
}

} // namespace

// Null for an index outside [0, slotCount) and for a slot the loader left empty because its level
// was refused.
Level* Collection::levelAt(int index) const {
    if (index < 0 || index >= slotCount())
        return nullptr;
    return m_levels[static_cast<std::size_t>(index)].get();
}

// Resets the kept solutions of every non-empty slot; empty slots are skipped.
void Collection::forgetKeptSolutions() {
    for (auto& level : m_levels)
        if (level)
            level->keptSolutions() = KeptSolutions{};
}

LevelCheckText describeLevelCheck(const LevelCheckReport& report) {
    LevelCheckText out;
    if (report.refused == 0)
        return out;
    // No valid level: the translated invalid-file text, then for example "none of the 3 levels
    // read is valid." This branch then goes on to build the details.
    if (report.noValidLevel()) {
        out.summary =
            text(TextKey::InvalidSokoFile) + "\nNot a level file: " +
            (report.read == 1 ? std::string("the one level read is not valid.")
                              : "none of the " + levelsWord(report.read) + " read is valid.");
    } else if (report.refused == 1) {
        // One bad level among good ones: its reason says it all.
        out.summary = rejectedLevelLine(report.firstRefused.front());
        // With exactly one refused level, details stay empty.
        return out;
    } else {
        // For example 10 read and 3 refused gives "10 levels read, 3 of them refused; the other 7
        // levels can be played."
        out.summary = levelsWord(report.read) + " read, " + std::to_string(report.refused) +
                      " of them refused; the other " + levelsWord(report.read - report.refused) +
                      " can be played.";
    }
    for (const RefusedLevel& level : report.firstRefused) {
        out.details += rejectedLevelLine(level);
        out.details += '\n';
    }
    // firstRefused may list fewer than were refused. For example 12 refused with 5 listed adds
    // "... and 7 more refused levels."
    const int untold = report.refused - static_cast<int>(report.firstRefused.size());
    if (untold > 0)
        out.details += "... and " + std::to_string(untold) + " more refused " +
                       (untold == 1 ? "level" : "levels") + ".\n";
    // Drops the last '\n' so the details do not end in an empty line.
    if (!out.details.empty())
        out.details.pop_back();
    return out;
}

std::string collectionDisplayName(std::string_view chosenName) {
    std::string_view base = chosenName;
    // Each separator cuts what the previous one left. For "C:\lv\a.xsb", '/' finds nothing, '\'
    // leaves "a.xsb" and ':' finds nothing, giving "a.xsb (C:\lv\a.xsb)".
    for (char separator : {'/', '\\', ':'}) {
        std::size_t at = base.rfind(separator);
        if (at != std::string_view::npos)
            base = base.substr(at + 1);
    }
    std::string out(base);
    out += " (";
    out += chosenName;
    out += ")";
    return out;
}

std::string levelCountLabel(int slotCount) {
    return text(TextKey::of) + " " + std::to_string(slotCount);
}

// A friend of Collection, so it fills the private fields directly.
struct CollectionLoader {
    static std::shared_ptr<Collection> load(std::string_view nameOrText,
                                            const CollectionLoadOptions& options,
                                            Prompter& prompter, SettingsStore& store) {
        std::string chosen;
        LevelList list;
        std::string consumed;
        if (options.fromText) {
            MemoryStream stream(nameOrText);
            // Only the text path passes `consumed`, so only a collection read from memory gets its
            // consumed text.
            list = readLevelList(stream, false, &consumed);
        } else {
            chosen = std::string(stripQuotes(nameOrText));
            FileStream file;
            // An empty name left after stripping quotes fails the same way as an open failure. The
            // message appears only with showErrors, but null is returned either way.
            if (chosen.empty() ||
                !file.open(absoluteAppPath(options.appDir, chosen), kCollectionReadMode)) {
                if (options.showErrors)
                    prompter.message(text(TextKey::CantOpenFile) + " <" + chosen + ">");
                return nullptr;
            }
            list = readLevelList(file, false);
        }
        // A source with no level at all is always reported, whatever showErrors says.
        if (list.levels.empty()) {
            prompter.message(text(TextKey::InvalidSokoFile));
            return nullptr;
        }
        const LevelCheckReport report = checkLevelList(list, options.boxesEqTargets);
        // Refused levels are reported before the decision below, so the player sees why even when
        // the whole collection is refused.
        if (report.refused > 0) {
            const LevelCheckText told = describeLevelCheck(report);
            prompter.detailedMessage(told.summary, told.details);
        }
        // Returns before any store write, so "collectionFname" and "levelPaste" keep their
        // previous values.
        if (report.noValidLevel())
            return nullptr; // the collection shown and the last collection stay

        auto collection = std::make_shared<Collection>();
        collection->m_levels = std::move(list.levels);
        if (list.header) {
            collection->m_author = list.header->author();
            collection->m_title = list.header->title();
        }
        // For a file, the header's title is replaced by the display name, and the name is stored
        // relative to the application directory.
        if (!options.fromText) {
            std::string stored = relativeAppPath(options.appDir, chosen);
            store.writeText("", "collectionFname", stored);
            collection->m_fileName = stored;
            collection->m_title = collectionDisplayName(chosen);
        } else {
            collection->m_consumedText = consumed;
        }
        // Written in both cases. A file collection has an empty consumed text, so loading a file
        // clears a previously kept paste.
        store.writeText("", "levelPaste", collection->m_consumedText);
        return collection;
    }
};

std::shared_ptr<Collection> loadCollection(std::string_view nameOrText,
                                           const CollectionLoadOptions& options, Prompter& prompter,
                                           SettingsStore& store) {
    return CollectionLoader::load(nameOrText, options, prompter, store);
}

} // namespace tek
