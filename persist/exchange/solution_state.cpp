// Saving and loading solution state files.
#include "persist/exchange/solution_state.h"

#include "core/level/level.h"
#include "core/level/state_file_level.h"
#include "core/moves/move_strings.h"
#include "core/streams/byte_stream.h"
#include "persist/files/atomic_file.h"
#include "persist/files/file_stream.h"
#include "persist/language/text_registry.h"

namespace tek {

namespace {

constexpr std::uint32_t kStateReadMode = 1; // read an existing file
constexpr int kStateTabWidth = 8;

// The same puzzle, cell for cell: a collection whose level at the saved number has another board
// has changed since the file was saved, and the saved moves belong to the board in the file.
bool sameBoard(const Level& a, const Level& b) {
    return a.width() == b.width() && a.height() == b.height() && a.cells() == b.cells() &&
           !a.cells().empty();
}

// Every line of `file` from its start, joined with "\r\n".
std::string wholeText(ByteStream& file) {
    file.seek(0, SeekOrigin::Start);
    std::string text;
    std::string line;
    bool first = true;
    while (!file.atEnd()) {
        if (!file.readLine(&line, kStateTabWidth) || file.status() == StreamStatus::Failed)
            break;
        if (!first)
            text += "\r\n";
        text += line;
        first = false;
    }
    return text;
}

// Passes on what a collection load wrote into a scratch store.
void keepLoadValues(const SettingsStore& scratch, SettingsStore& store) {
    if (!scratch.readText("", "collectionFname", "").empty())
        store.writeText("", "collectionFname", scratch.readText("", "collectionFname", ""));
    store.writeText("", "levelPaste", scratch.readText("", "levelPaste", ""));
}

} // namespace

bool writeSolutionState(ByteStream& out, const SolutionStateSource& source) {
    const Level& shown = *source.level;
    const int orientation = shown.transformation();
    bool ok = true;
    bool header = false;
    if (!source.collectionFile.empty()) {
        ok = out.writeText("file:") && out.writeText(source.collectionFile) &&
             out.writeNewlines(1) && out.writeText("level: ") && out.writeInt(source.levelNumber) &&
             out.writeNewlines(1);
        header = true;
    }
    if (ok && orientation > 0 && orientation < 8) {
        ok = out.writeText("orientation: ") && out.writeInt(orientation) && out.writeNewlines(1);
        header = true;
    }
    if (ok && header)
        ok = out.writeNewlines(1);
    if (!ok)
        return false;
    shown.origin()->writeLiveBoard(out, 0, 0);
    if (out.status() == StreamStatus::Failed)
        return false;
    if (source.moves.empty())
        return true;
    const std::string moves = shown.untransformMoves(toStandardLetters(source.moves), orientation);
    return out.writeNewlines(1) && out.writeText("moves: ") && out.writeText(moves);
}

std::string withDefaultExtension(std::string_view name, std::string_view extension) {
    std::string result(name);
    const std::size_t slash = result.find_last_of("/\\");
    const std::size_t baseStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = result.rfind('.');
    if (dot == std::string::npos || dot <= baseStart)
        result += extension;
    return result;
}

bool saveSolutionState(const std::string& path, const SolutionStateSource& source,
                       Prompter& prompter) {
    if (source.level == nullptr)
        return false;
    const std::string name = withDefaultExtension(path, ".tss");
    AtomicFileWriter file;
    if (file.open(name) && writeSolutionState(file, source) && file.commit())
        return true;
    file.discard();
    prompter.message(text(TextKey::ErrorSavingState) + name + "!");
    return false;
}

LoadedSolutionState loadSolutionState(const std::string& path, CollectionLoadOptions options,
                                      Prompter& prompter, SettingsStore& store) {
    LoadedSolutionState loaded;
    FileStream file;
    if (!file.open(withDefaultExtension(path, ".tss"), kStateReadMode))
        return loaded;
    StateFileLevel saved;
    std::string pending;
    (void)saved.readText(file, pending, 0, nullptr, nullptr, false, nullptr);
    loaded.moves = toStandardLetters(saved.moves());
    loaded.orientation = saved.orientation() > 0 ? saved.orientation() : -1;

    // Each candidate is loaded into a scratch store first: a collection that is not used must
    // not become the one reopened at the next start.
    if (!saved.fileName().empty() && saved.levelNumber() >= 1) {
        MemorySettingsStore scratch;
        options.fromText = false;
        options.showErrors = false;
        std::shared_ptr<Collection> named =
            loadCollection(saved.fileName(), options, prompter, scratch);
        const Level* level = named ? named->levelAt(saved.levelNumber() - 1) : nullptr;
        if (level != nullptr && sameBoard(*level, saved)) {
            keepLoadValues(scratch, store);
            loaded.collection = std::move(named);
            loaded.levelIndex = saved.levelNumber() - 1;
            loaded.fromCollectionFile = true;
            return loaded;
        }
    }

    // The file's own level; a text whose first level fails the checks counts as not loaded.
    MemorySettingsStore scratch;
    options.fromText = true;
    options.showErrors = true;
    std::shared_ptr<Collection> own = loadCollection(wholeText(file), options, prompter, scratch);
    if (!own || own->levelAt(0) == nullptr)
        return LoadedSolutionState{};
    keepLoadValues(scratch, store);
    loaded.collection = std::move(own);
    loaded.levelIndex = 0;
    loaded.fromCollectionFile = false;
    return loaded;
}

} // namespace tek
