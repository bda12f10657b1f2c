// Text export of collections and of a player's solutions.
#include "persist/exchange/text_export.h"

#include "core/level/level.h"
#include "core/streams/byte_stream.h"
#include "core/text/solution_list.h"
#include "persist/database/solution_database.h"
#include "persist/exchange/solution_state.h"
#include "persist/files/atomic_file.h"
#include "persist/language/text_registry.h"
#include "persist/players/collection.h"
#include "persist/players/player.h"

#include <cstdio>
#include <memory>

namespace tek {

namespace {

// Where the last path component of a name starts.
std::size_t nameStart(std::string_view name) {
    // Only '/' counts as a separator here, so a name with backslashes is taken whole. For example,
    // "out/set%" gives 4 and "set%" gives 0.
    const std::size_t slash = name.find_last_of('/');
    return slash == std::string_view::npos ? 0 : slash + 1;
}

// Counts digits by repeated division by ten; 0 and negative values give 1. For example, 120 gives
// 3, which becomes the zero-padding width in exportFileName.
int decimalDigits(int value) {
    int digits = 1;
    for (; value >= 10; value /= 10)
        ++digits;
    return digits;
}

// Strips spaces and tabs at both ends; an empty or all-blank text gives an empty view. For
// example, "  best " becomes "best".
std::string_view trimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The completion message of each command.
TextKey completionKey(ExportKind kind) {
    // LevelsOnly, like any value the switch does not name, gets the no-solutions message.
    switch (kind) {
    case ExportKind::CollectionWithSolutions:
        return TextKey::CollectionExportedSolutions;
    case ExportKind::SolvedLevels:
        return TextKey::SolvedLevelsExportedSolutions;
    case ExportKind::UnsolvedLevels:
        return TextKey::NonsolvedLevelsExported;
    case ExportKind::LevelsOnly:
        break;
    }
    return TextKey::CollectionExportedNoSolutions;
}

// One export in progress: the pattern, the open file(s) and what has gone wrong.
class LevelExporter {
public:
    // Works out the modes from the last path component only. For example, "d/a%%b" collapses to
    // "d/a%b" and sets m_split (except for UnsolvedLevels) and m_perLevel. "d/lv%" sets m_perLevel
    // alone. "d/all" becomes "d/all.txt".
    LevelExporter(const std::string& pattern, ExportKind kind, Collection& collection,
                  Player& player, const ExportOptions& options, Prompter& prompter)
        : m_kind(kind), m_collection(collection), m_player(player), m_options(options),
          m_prompter(prompter) {
        m_withSolutions =
            kind == ExportKind::CollectionWithSolutions || kind == ExportKind::SolvedLevels;
        // "%%" and "%" count only in the file's own name: the folder is the one chosen.
        const std::size_t start = nameStart(pattern);
        m_pattern = pattern;
        std::string name = pattern.substr(start);
        if (name.find("%%") != std::string::npos) {
            std::string single;
            // Collapses each "%%" pair into one '%' and keeps a lone '%'. For example, "a%%%b"
            // becomes "a%%b", which still counts as per-level.
            for (std::size_t i = 0; i < name.size(); ++i) {
                single.push_back(name[i]);
                if (name[i] == '%' && i + 1 < name.size() && name[i + 1] == '%')
                    ++i;
            }
            name = single;
            m_split = kind != ExportKind::UnsolvedLevels;
        }
        m_pattern = pattern.substr(0, start) + name;
        // Decided after the collapse: any '%' left means one file per level, so a ".txt" default
        // applies only to the single-file name.
        m_perLevel = name.find('%') != std::string::npos;
        if (!m_perLevel)
            m_pattern = withDefaultExtension(m_pattern, ".txt");
    }

    // Visits every slot in order and stops after a Cancel. A run that is cancelled leaves open
    // files uncommitted, and the writers' destructors discard them.
    ExportOutcome run() {
        const int count = m_collection.slotCount();
        const Level* current = m_collection.levelAt(m_options.currentLevel);
        // Tested before the loop, because the loop empties the kept solutions of every level.
        const bool reloadCurrent = current != nullptr && !current->keptSolutions().all.empty();
        for (int i = 0; i < count && !m_cancelled; ++i) {
            Level* level = m_collection.levelAt(i);
            if (level == nullptr)
                continue;
            exportLevel(*level, i);
            // Emptied for every non-null level, written or not, so that kept lists do not pile up
            // across the collection.
            level->keptSolutions() = KeptSolutions{};
        }
        if (!m_cancelled && !m_perLevel)
            finishFiles();
        // The false argument loads the full kept lists again, as isWritten does when it writes
        // solutions.
        if (reloadCurrent)
            m_player.loadSolutions(*m_collection.levelAt(m_options.currentLevel), false);
        // levelsWritten counts the levels chosen even when their files failed; the message stays
        // empty unless the export completed.
        m_outcome.completed = !m_failed;
        if (m_outcome.completed)
            m_outcome.message = m_outcome.levelsWritten == 0 ? nothingToExportText(m_kind)
                                                             : text(completionKey(m_kind));
        return m_outcome;
    }

private:
    // A level with no box to push counts as solved through its trivial solution. When nothing is
    // written, only a count is loaded.
    bool isSolved(Level& level) {
        // Kept solutions are needed for writing them; for the decision alone a count will do.
        const bool stored = m_player.loadSolutions(level, !m_withSolutions);
        return stored || level.hasTrivialSolution();
    }

    // CollectionWithSolutions and LevelsOnly write every level, but only the former sets
    // m_withSolutions and loads kept solutions. SolvedLevels loads them inside isSolved.
    bool isWritten(Level& level) {
        switch (m_kind) {
        case ExportKind::CollectionWithSolutions:
        case ExportKind::LevelsOnly:
            if (m_withSolutions)
                m_player.loadSolutions(level, false);
            return true;
        case ExportKind::SolvedLevels:
            return isSolved(level);
        case ExportKind::UnsolvedLevels:
            return !isSolved(level);
        }
        return false;
    }

    // Asks whether to go on after `name` could not be written; a Cancel ends the export.
    void reportFailure(const std::string& name) {
        // Set before the question, so even OK leaves the outcome not completed.
        m_failed = true;
        const std::string what =
            text(m_kind == ExportKind::UnsolvedLevels ? TextKey::levels : TextKey::solutions);
        const std::string message = formatText(
            TextKey::ErrorExportingFmt, defaultText(TextKey::ErrorExportingFmt), {what, name});
        if (m_prompter.askWarning(message, Prompter::Buttons::OkCancel) == Prompter::Answer::Cancel)
            m_cancelled = true;
    }

    // Opens the file(s) for level `index` unless they are open. False when they cannot be.
    bool openFiles(int index) {
        // In single-file mode the writer stays open across levels. In per-level mode finishFiles
        // closes it after each level, so the next level opens new files here.
        if (m_boards.isOpen())
            return true;
        const int count = m_collection.slotCount();
        // For example, pattern "lv%" with 120 slots at index 4 gives "lv005.xsb".
        const std::string boards =
            m_perLevel ? exportFileName(m_pattern, index + 1, count, ".xsb") : m_pattern;
        if (!m_boards.open(boards)) {
            reportFailure(boards);
            return false;
        }
        if (m_split) {
            const std::string moves = exportFileName(m_pattern, index + 1, count, ".xht");
            if (!m_moves.open(moves)) {
                // The boards temporary is dropped too, so a level never gets a board file without
                // its moves file.
                m_boards.discard();
                reportFailure(moves);
                return false;
            }
        }
        return true;
    }

    // Commits the open file(s); a file that cannot be completed is reported like one that
    // cannot be opened.
    void finishFiles() {
        // The board file is committed before the moves file. Only committed names reach
        // m_outcome.files, and after a Cancel a later commit failure asks nothing more.
        for (AtomicFileWriter* file : {&m_boards, &m_moves}) {
            if (!file->isOpen())
                continue;
            const std::string name = file->targetPath();
            if (file->commit())
                m_outcome.files.push_back(name);
            else if (!m_cancelled)
                reportFailure(name);
        }
    }

    void exportLevel(Level& level, int index) {
        if (!isWritten(level))
            return;
        // Counted before the files open, so a level whose file fails still counts as chosen.
        ++m_outcome.levelsWritten;
        // After a failed open the level is skipped but the loop goes on. In single-file mode the
        // next level tries the open again.
        if (!openFiles(index))
            return;
        // With option 1 the number is negated, with option 2 it is kept, and otherwise it is 0.
        // For example, index 4 gives -5 with option 1 and 5 with option 2.
        const int number = m_options.exportLevelNo == 1   ? -(index + 1)
                           : m_options.exportLevelNo == 2 ? index + 1
                                                          : 0;
        // Only ids 1 to 7 transform; 0 or any other id writes the level as it is.
        const int orientation = m_options.use4Export ? m_options.orientation : 0;
        m_boards.writeNewlines(1);
        if (orientation > 0 && orientation < 8) {
            // The transformation is applied to `copy`, not to `level`.
            SokobanLevel copy(&level);
            copy.transformCopy(orientation);
            copy.writeLiveBoard(m_boards, kWriteDetails, number);
        } else {
            level.writeLiveBoard(m_boards, kWriteDetails, number);
        }
        if (m_options.showHashCodes) {
            m_boards.writeText("HashCode: ");
            m_boards.writeText(level.webHashCode());
            m_boards.writeNewlines(1);
        }
        if (m_withSolutions)
            writeSolutions(level, orientation);
        if (m_perLevel)
            finishFiles();
    }

    void writeSolutions(Level& level, int orientation) {
        // The trivial solution is replayed only to fill the header counts from entries 2 to 6 of
        // `numbers`.
        if (level.hasTrivialSolution()) {
            std::string moves = level.trivialSolution();
            SolutionNumbers numbers{};
            level.replay(moves, &numbers, 0);
            char header[160];
            std::snprintf(header, sizeof header,
                          "Solution (trivial pushes %d, moves %d, inlines %d, changes %d, "
                          "steps %d):",
                          numbers[2], numbers[3], numbers[4], numbers[5], numbers[6]);
            writeSolution(m_options.showHashCodes ? "Solution: " : header, moves, level,
                          orientation);
            return;
        }
        // Written in solution-list order with long labels, so the header text comes from each
        // entry's label.
        const SolutionList list = buildSolutionList(level, true);
        for (const SolutionListEntry& entry : list.entries) {
            const std::string moves = keptSolutionText(level, entry.solutionIndex);
            const std::string header = "Solution (" + std::string(trimBlanks(entry.label)) + "): ";
            writeSolution(m_options.showHashCodes ? "Solution: " : header, moves, level,
                          orientation);
        }
    }

    // The moves are transformed with the same id as the board. In split mode only the bare moves
    // line goes to the ".xht" file, with no header.
    void writeSolution(const std::string& header, const std::string& moves, const Level& level,
                       int orientation) {
        const std::string shown =
            orientation > 0 && orientation < 8 ? level.transformMoves(moves, orientation) : moves;
        if (m_split) {
            m_moves.writeText(shown);
            m_moves.writeNewlines(1);
            return;
        }
        m_boards.writeText(header);
        // With hash codes or solutionAlone the moves stay on the header's line.
        if (!m_options.showHashCodes && !m_options.solutionAlone)
            m_boards.writeNewlines(1);
        m_boards.writeText(shown);
        m_boards.writeNewlines(1);
    }

    ExportKind m_kind;
    Collection& m_collection;
    Player& m_player;
    const ExportOptions& m_options;
    Prompter& m_prompter;
    // The pattern with "%%" collapsed and, in single-file mode, a ".txt" default added.
    std::string m_pattern;
    bool m_withSolutions = false;
    bool m_split = false;
    bool m_perLevel = false;
    // m_failed makes the export not completed. m_cancelled also stops the loop and suppresses
    // further prompts.
    bool m_failed = false;
    bool m_cancelled = false;
    // The single text file or the per-level ".xsb" file. m_moves opens only in split mode.
    AtomicFileWriter m_boards;
    AtomicFileWriter m_moves;
    ExportOutcome m_outcome;
};

} // namespace

// For example, name "out/lv%" with number 7 and levelCount 120 gives width 3, padding "007" and
// the result "out/lv007.xsb". A number wider than the width gets no zeros, and each '%' is
// replaced.
std::string exportFileName(std::string_view name, int number, int levelCount,
                           std::string_view extension) {
    const std::string digits = std::to_string(number);
    const int width = decimalDigits(levelCount);
    const std::string padded =
        std::string(static_cast<std::size_t>(std::max(0, width - decimalDigits(number))), '0') +
        digits;
    const std::size_t start = nameStart(name);
    std::string result(name.substr(0, start));
    for (char c : name.substr(start)) {
        if (c == '%')
            result += padded;
        else
            result.push_back(c);
    }
    result += extension;
    return result;
}

std::string nothingToExportText(ExportKind kind) {
    switch (kind) {
    case ExportKind::SolvedLevels:
        return "The collection has no solved levels: nothing was exported.";
    case ExportKind::UnsolvedLevels:
        return "The collection has no nonsolved levels: nothing was exported.";
    // CollectionWithSolutions and LevelsOnly share this text.
    default:
        return "The collection has no levels: nothing was exported.";
    }
}

ExportOutcome exportLevels(const std::string& pattern, ExportKind kind, Collection& collection,
                           Player& player, const ExportOptions& options, Prompter& prompter) {
    // The default ExportOutcome has completed false and an empty message.
    if (!player.hasDatabase() || collection.slotCount() == 0 || pattern.empty())
        return {};
    LevelExporter exporter(pattern, kind, collection, player, options, prompter);
    return exporter.run();
}

std::string exportAllSolutions(const std::string& path, SolutionDatabase& database,
                               bool showHashCodes, bool* written) {
    AtomicFileWriter file;
    // The chain stops at the first failure. A failed commit has already discarded the file, so the
    // discard after it does nothing.
    const bool ok = file.open(withDefaultExtension(path, ".txt")) &&
                    database.dumpAll(file, showHashCodes).isOk() && file.commit();
    if (!ok)
        file.discard();
    if (written != nullptr)
        *written = ok;
    return text(ok ? TextKey::AllSolutionsExported : TextKey::ErrorExportingAllSolutions);
}

} // namespace tek
