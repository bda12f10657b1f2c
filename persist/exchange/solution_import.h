// importSolutions: reads a text file of levels with their solutions and saves every solution that
// solves its level into a player's database. The one implementation behind the menu's import and
// "tekamora-cli db import".
#pragma once

#include "core/moves/kept_solutions.h"
#include "core/prompter.h"

#include <cstdint>
#include <string>

namespace tek {

class ByteStream;
class SolutionDatabase;

// Progress and cancellation of an import, for a progress window. Both are called before each
// level is read.
class ImportProgress {
public:
    virtual ~ImportProgress() = default;
    // `line` is the line number the next level is read from (0 at the start); `position` the
    // bytes of the file read so far, of `size` in all (the range of a progress bar).
    virtual void update(int line, std::int64_t position, std::int64_t size) = 0;
    // True when the user asked to stop; the import then ends before the next level.
    virtual bool isCancelled() = 0;
};

// The player's options that rule the import.
struct ImportOptions {
    KeepLimits limits;       // the player's keep limits (Player::keepLimits())
    bool noSingleBox = true; // No1BoxSave: levels with at most one box are not saved
    bool noIncorrect = true; // NoIncorrectSave: levels whose boxes and targets differ are not
};

// What an import did.
struct ImportResult {
    int levels = 0;         // levels with a board in the file
    int solutions = 0;      // solutions that solve their level and are settled in the database
                            // (stored, already kept, not ranking, or refused by the options)
    int solvedLevels = 0;   // levels with at least one such solution
    int stored = 0;         // of `solutions`, those written as new records
    int notStored = 0;      // solutions that solve their level but could NOT be saved: another
                            // process kept the database locked, or it could not be written
    int badSolutions = 0;   // solution lines that do not solve their level
    bool cancelled = false; // stopped by the progress window or by Cancel on a bad solution

    // True when every solution that solves its level is safe in the database.
    bool isComplete() const { return notStored == 0; }
};

// Reads `input` level by level and saves the solutions into `db` (which must be open). For each
// level with a board: the solutions are taken from the last read to the first; one that does not
// solve the level is put to `prompter` as "Error in solution (line %1%) for level starting at
// line %2%" with OK and Cancel (Cancel stops the import; any other answer goes on); one that
// solves it is saved with `options`. A save that meets another process's lock waits for it up to
// the database's lock wait (SolutionDatabase::setLockWait); a solution still not saved then is
// counted in `notStored`, never in `solutions`, and so is every later one: after a lock that
// stayed held that long the import reads on but tries no more saves. `progress` may be null.
//
// The menu's import calls it with the current player's open database, ImportOptions{
// player.keepLimits(), settings.no1BoxSave != 0, settings.noIncorrectSave != 0}, a prompter of
// message boxes and the progress window; then shows importResultText(result), as a warning when
// result.levels == 0 or !result.isComplete().
ImportResult importSolutions(ByteStream& input, SolutionDatabase& db, const ImportOptions& options,
                             Prompter& prompter, ImportProgress* progress = nullptr);

// The message line of the progress window while the level at `line` is read:
// "\nImporting level at line: N\n" (translated).
std::string importProgressText(int line);

// The text to show when the import ends: with levels, "Total %1% levels in a file. Imported %2%
// solutions for %3% levels!" and, when some could not be stored, a second line telling how many;
// without levels, the "No levels!!!" text (shown as a warning).
std::string importResultText(const ImportResult& result);

} // namespace tek
