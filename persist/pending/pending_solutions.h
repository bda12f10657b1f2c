// The pending file: solved games a player's database could not take (a damaged or read-only
// file, a full disk, the file size limit, a lock held too long), kept beside the database until
// they can be stored.
//
// File "<database file>.pending", written whole through AtomicFileWriter (a failure part-way
// leaves the previous pending file as it was). It is level text as the import reads it, one
// block per solved game, in the order they were kept:
//   the level's canonical board (inside a wall frame), CR LF line ends
//   "Solution: " and the solution's moves in the board's orientation, lower case
//   an empty line
// Storing them is importSolutions on that file (persist/exchange/solution_import.h): every
// solution replays on its board, ranks under the player's keep limits, and a solution the
// database already holds is a duplicate that changes nothing, so storing twice is harmless.
#pragma once

#include "core/moves/solution.h"
#include "core/status.h"
#include "persist/exchange/solution_import.h"

#include <string>

namespace tek {

class Level;
class SolutionDatabase;

// The pending file that belongs to the database file `databasePath`.
std::string pendingFilePath(const std::string& databasePath);

// Adds the solved game `solution` (from storeSolution on origin() of `level`) to the pending
// file of `databasePath`, keeping the games already there. Io with the cause ("disk full",
// "read-only", ...) when the file cannot be written; the previous pending file stays whole.
Status addPendingSolution(const std::string& databasePath, Level& level, const Solution& solution);

// The number of solved games waiting in the pending file of `databasePath` (0 without one).
int countPendingSolutions(const std::string& databasePath);

struct PendingStoreResult {
    ImportResult import;  // what the import of the pending file did
    bool removed = false; // every game settled and the pending file is gone
    Status status;        // Ok, or why the pending file could not be read or removed
};

// Stores the games of the pending file of `databasePath` into `db` (open and writable) under
// `limits`. The saving rules (no single-box levels, boxes equal to targets) were applied when
// the games were solved and are not applied again. Removes the file only when every game that
// solves its level is settled in the database; otherwise the file stays whole for a later try.
// Without a pending file: nothing.
PendingStoreResult storePendingSolutions(const std::string& databasePath, SolutionDatabase& db,
                                         const KeepLimits& limits);

} // namespace tek
