// importSolutions: level by level through the text reader, each solution replayed, then saved.
#include "persist/exchange/solution_import.h"

#include "core/level/level.h"
#include "core/streams/byte_stream.h"
#include "persist/database/solution_database.h"
#include "persist/language/text_registry.h"

#include <memory>
#include <string>
#include <utility>

namespace tek {

namespace {

// The extra line of the result text when solutions could not be stored. It has no key of its
// own in the language files yet, so it is not translated.
constexpr std::string_view kNotStoredText =
    "%1% solutions could not be stored (the player file stayed locked or could not be written)!";

// Saves a solution that replays, under the player's saving options (the rules of
// Player::saveSolution).
SaveResult saveImported(SolutionDatabase& db, Level& level, const std::string& moves,
                        const ImportOptions& options) {
    Level& origin = *level.origin();
    if (options.noSingleBox && origin.boxCount() <= 1)
        return SaveResult::Ignored;
    if (options.noIncorrect && level.boxCount() != level.targetCount())
        return SaveResult::Ignored;
    RecordingPrompter silent; // the replay has just succeeded; nothing to report twice
    Solution solution;
    if (!origin.storeSolution(solution, moves, 0, true, silent))
        return SaveResult::Ignored;
    return db.saveSolution(origin, options.limits, std::move(solution));
}

// Imports the solutions of one level read from the file. False when the user cancelled.
// `locked` is set when a save found the database locked past the wait limit: the import then
// tries no more saves (each would wait as long again) and counts the solutions left as not
// stored, so that a stuck lock ends the import in seconds with a truthful count.
bool importLevel(Level& level, SolutionDatabase& db, const ImportOptions& options,
                 Prompter& prompter, ImportResult& result, bool& locked) {
    ++result.levels;
    level.normalize();
    bool counted = false;
    const std::vector<std::string>& texts = level.readSolutions();
    const std::vector<int>& lines = level.readSolutionLines();
    for (std::size_t i = texts.size(); i-- > 0;) {
        std::string moves = texts[i];
        if (!level.replay(moves, nullptr, 0)) {
            ++result.badSolutions;
            const int line = i < lines.size() ? lines[i] : 0;
            const std::string message =
                formatText(TextKey::ErrorInSolution,
                           "Error in solution (line %1%) for level starting at line %2%",
                           {std::to_string(line), std::to_string(level.firstLine())});
            if (prompter.askWarning(message, Prompter::Buttons::OkCancel) ==
                Prompter::Answer::Cancel)
                return false;
            continue;
        }
        // The replay rebuilt the moves with pushes in upper case. The save cancels back-and-forth
        // walks, which it can tell from pushes only by their case: a dump writes every move in
        // lower case, so its text as read would lose pushes.
        const SaveResult saved =
            locked ? SaveResult::Locked : saveImported(db, level, moves, options);
        if (!isSettled(saved)) {
            locked = locked || saved == SaveResult::Locked;
            ++result.notStored;
            continue;
        }
        ++result.solutions;
        if (saved == SaveResult::Saved)
            ++result.stored;
        if (!counted) {
            counted = true;
            ++result.solvedLevels;
        }
    }
    return true;
}

} // namespace

ImportResult importSolutions(ByteStream& input, SolutionDatabase& db, const ImportOptions& options,
                             Prompter& prompter, ImportProgress* progress) {
    ImportResult result;
    const std::int64_t size = input.size();
    // The reader takes the header level (the file's own data) and the level read before.
    SokobanLevel header;
    std::unique_ptr<Level> previous;
    std::string pending;
    int lineNumber = 0;
    bool locked = false;
    while (!input.atEnd() || !pending.empty()) {
        if (progress) {
            progress->update(lineNumber, input.tell(), size);
            if (progress->isCancelled()) {
                result.cancelled = true;
                break;
            }
        }
        auto level = std::make_unique<SokobanLevel>();
        const bool hadPending = !pending.empty();
        const std::int64_t before = input.tell();
        const int next =
            level->readText(input, pending, lineNumber, previous ? previous.get() : &header,
                            &header, true, nullptr);
        if (!hadPending && (next == lineNumber || input.tell() <= before))
            break; // nothing could be read: a failing stream, not a level
        lineNumber = next;
        if (level->width() != 0 && level->height() != 0 &&
            !importLevel(*level, db, options, prompter, result, locked)) {
            result.cancelled = true;
            break;
        }
        previous = std::move(level);
    }
    if (progress && !result.cancelled)
        progress->update(lineNumber, input.tell(), size);
    return result;
}

std::string importProgressText(int line) {
    // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on "\n" + std::string.
    std::string message(1, '\n');
    message += text(TextKey::ImportLevelAtLine, "Importing level at line");
    message += ": ";
    message += std::to_string(line);
    message += '\n';
    return message;
}

std::string importResultText(const ImportResult& result) {
    if (result.levels == 0)
        return text(TextKey::NoLevels, "No levels!!!\nPlease use only a file created by Tekamora "
                                       "export!\nTo import a 'solution to a single level' please "
                                       "use copy/paste.");
    std::string message =
        formatText(TextKey::ImportedResult,
                   "Total %1% levels in a file. Imported %2% solutions for %3% levels!",
                   {std::to_string(result.levels), std::to_string(result.solutions),
                    std::to_string(result.solvedLevels)});
    if (result.notStored > 0) {
        const std::string count = std::to_string(result.notStored);
        const std::string_view args[] = {count};
        message += '\n';
        message += substituteArguments(kNotStoredText, args);
    }
    return message;
}

} // namespace tek
