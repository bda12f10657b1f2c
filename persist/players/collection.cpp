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

std::string_view stripQuotes(std::string_view name) {
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
        return name.substr(1, name.size() - 2);
    return name;
}

// Reports each level that fails the checks, last to first, in the current language, and
// empties its slot so the other levels keep their numbers.
void checkLevels(LevelList& list, bool boxesEqTargets, Prompter& prompter) {
    for (std::size_t i = list.levels.size(); i-- > 0;) {
        if (!list.levels[i])
            continue;
        const Level& level = *list.levels[i];
        const int problem = levelProblemText(level, boxesEqTargets);
        if (problem == 0)
            continue;
        // The check's text numbers are the keys of the text registry.
        const TextKey key = *textKeyFromNumber(problem);
        const std::string number = std::to_string(i + 1);
        const std::string first = std::to_string(level.firstLine());
        const std::string last = std::to_string(level.lastLine());
        prompter.message(formatText(key, defaultText(key), {number, first, last}));
        list.levels[i].reset();
    }
}

} // namespace

Level* Collection::levelAt(int index) const {
    if (index < 0 || index >= slotCount())
        return nullptr;
    return m_levels[static_cast<std::size_t>(index)].get();
}

void Collection::forgetKeptSolutions() {
    for (auto& level : m_levels)
        if (level)
            level->keptSolutions() = KeptSolutions{};
}

std::string collectionDisplayName(std::string_view chosenName) {
    std::string_view base = chosenName;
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
    std::string count = std::to_string(slotCount);
    if (slotCount >= 10000)
        return " " + count;
    return text(TextKey::of) + " " + count;
}

struct CollectionLoader {
    static std::shared_ptr<Collection> load(std::string_view nameOrText,
                                            const CollectionLoadOptions& options,
                                            Prompter& prompter, SettingsStore& store) {
        std::string chosen;
        LevelList list;
        std::string consumed;
        if (options.fromText) {
            MemoryStream stream(nameOrText);
            list = readLevelList(stream, false, &consumed);
        } else {
            chosen = std::string(stripQuotes(nameOrText));
            FileStream file;
            if (chosen.empty() ||
                !file.open(absoluteAppPath(options.appDir, chosen), kCollectionReadMode)) {
                if (options.showErrors)
                    prompter.message(text(TextKey::CantOpenFile) + " <" + chosen + ">");
                return nullptr;
            }
            list = readLevelList(file, false);
        }
        if (list.levels.empty()) {
            prompter.message(text(TextKey::InvalidSokoFile));
            return nullptr;
        }
        checkLevels(list, options.boxesEqTargets, prompter);

        auto collection = std::make_shared<Collection>();
        collection->m_levels = std::move(list.levels);
        if (list.header) {
            collection->m_author = list.header->author();
            collection->m_title = list.header->title();
        }
        if (!options.fromText) {
            std::string stored = relativeAppPath(options.appDir, chosen);
            store.writeText("", "collectionFname", stored);
            collection->m_fileName = stored;
            collection->m_title = collectionDisplayName(chosen);
        } else {
            collection->m_consumedText = consumed;
        }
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
