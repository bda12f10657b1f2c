// Text export: the levels of a collection, with or without their kept solutions, to one text
// file or to one file per level; and every solution of a player's database to one text file.
#pragma once

#include "core/prompter.h"

#include <string>
#include <string_view>
#include <vector>

namespace tek {

class Collection;
class Player;
class SolutionDatabase;

// The four export commands of the system menu.
enum class ExportKind {
    CollectionWithSolutions, // every level, with solutions
    SolvedLevels,            // levels with a stored solution (or no box to push), with solutions
    UnsolvedLevels,          // the other levels, without solutions
    LevelsOnly,              // every level, without solutions
};

struct ExportOptions {
    int exportLevelNo = 2;      // "ExportLevelNo": 1 number before the board, 2 after it, else none
    bool use4Export = false;    // "Use4Export": write boards and moves in `orientation`
    int orientation = 0;        // the transformation id (0..7) the board is shown in
    bool showHashCodes = false; // "ShowHashCodes": hash-code lines and short solution headers
    bool solutionAlone = true;  // "SolutionAlone": the moves on the header's line
    // The level on screen (0-based, -1 for none): its kept solutions are loaded again at the end
    // when they were loaded before, since the export empties every level's kept lists.
    int currentLevel = -1;
};

struct ExportOutcome {
    // True when every file was written; false after an error or a Cancel.
    bool completed = false;
    // The completion message to show as information ("Collection levels (with solutions)
    // exported!" ...), or nothingToExportText when no level was to be written; empty when not
    // completed or when nothing was asked of the export.
    std::string message;
    // The files written, in order.
    std::vector<std::string> files;
    // The levels the command chose to write.
    int levelsWritten = 0;
};

// The message of an export that found no level to write (no solved, or no nonsolved levels),
// shown instead of the completion message.
std::string nothingToExportText(ExportKind kind);

// The name of the file of level `number` (1-based) of a collection with `levelCount` slots under
// the pattern `name`: every '%' becomes the number with leading zeros to the width of
// `levelCount`'s digits, then `extension` (".xsb" or ".xht") is appended. Only the last path
// component of `name` is rewritten: a '%' in a folder name stays, so the files land only in the
// folder that was chosen.
std::string exportFileName(std::string_view name, int number, int levelCount,
                           std::string_view extension);

// Exports the levels of `collection` as `kind` says, to the name pattern `pattern` (the chosen
// file name): without '%' in its last component one file (".txt" appended when it has no
// extension); with '%' one ".xsb" file per level (exportFileName); with "%%" (which becomes '%')
// also one ".xht" file of moves per level, except for UnsolvedLevels. Each level is preceded by a
// line break and written with title and author lines and its number as `options` says; the kept
// solutions follow in the order of the solution list (long labels), a level without boxes having
// its trivial solution. Files are written whole or not at all (AtomicFileWriter). A file that
// cannot be written asks "Error exporting %1% in %2%" with OK (go on) and Cancel (stop); either
// way the export is not completed. Needs a player with an open database and a collection with a
// slot; otherwise it does nothing and returns an empty outcome.
ExportOutcome exportLevels(const std::string& pattern, ExportKind kind, Collection& collection,
                           Player& player, const ExportOptions& options, Prompter& prompter);

// Writes every solution of `database` to `path` (".txt" appended when it has no extension) with
// dumpAll and the hash-code lines when `showHashCodes`; the file is replaced whole or not at
// all. Returns the message to show: "All solutions exported!" or "Error exporting all
// solutions!"; `written` (may be null) tells which.
std::string exportAllSolutions(const std::string& path, SolutionDatabase& database,
                               bool showHashCodes, bool* written = nullptr);

} // namespace tek
