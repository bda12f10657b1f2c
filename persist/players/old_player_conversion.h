// Conversion of an old player file (".plr") into a solution database: every readable level's
// solution is saved into the database.
#pragma once

#include "core/streams/byte_stream.h"
#include "persist/database/solution_database.h"
#include "persist/players/old_player_file.h"

namespace tek {

// What a conversion carried over and what it left out.
struct OldPlayerConversion {
    // 0 converted; -1 header unreadable; -2 wrong magic or version bytes; -3 unknown game type
    // (the statuses of readOldPlayerFile; nothing is written into the database then).
    int status = 0;
    int levels = 0;            // levels now in the database with the file's solution
    int solutions = 0;         // solutions the database kept (a duplicate is not counted)
    int skippedHexoban = 0;    // records of a "Hexoban" file
    int skippedUnreadable = 0; // damaged records, and moves that do not solve their board
    int notSaved = 0;          // saves the database refused (write failure, locked, ignored)
};

// Saves the solution of every level of `file` into `database` with no keep limits (each metric
// keeps one). Each level is built from the record's board lines, normalized, and its moves
// turned into a Solution from the canonical man cell with back-and-forth walks cancelled.
// Moves that do not solve their board are skipped silently.
OldPlayerConversion convertOldLevels(const OldPlayerFile& file, SolutionDatabase& database);

// Reads the old player file on `oldFile` (readOldPlayerFile) and converts it. The old file is
// only read.
OldPlayerConversion convertOldPlayerFile(ByteStream& oldFile, SolutionDatabase& database);

} // namespace tek
