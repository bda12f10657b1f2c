// salvageDatabase: rebuilds a player's solutions from the bytes of a damaged database file.
//
// The walk does not trust the header or any tree. It goes through the file from the first block
// on, 16 bytes at a time wherever the chain of blocks is broken, and takes every block whose
// head, tail and checksum verify:
//   - level records (type 4) give the levels; their boards are rebuilt into levels and must
//     normalize back to the same compact board;
//   - the 24-byte index block after a level record gives the order of its solutions and its
//     extra start positions (when it is whole);
//   - solution records (type 14) belong to the level record with the same level serial;
//   - released blocks (flags 0, head and tail whole) are skipped as free space.
// Each solution is replayed on its level and saved into the fresh database under the keep
// limits read from the damaged file's number map, oldest first (index order, then file order),
// so that ties rank as before. The number and text maps are copied where their trees still read
// back; keep limits that do not read back are taken as the largest (nothing is dropped for want
// of them).
#pragma once

#include "core/canonical/compact_encoding.h"
#include "core/moves/kept_solutions.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace tek {

class SolutionDatabase;

// What a salvage found and kept.
struct SalvageCounts {
    int levels = 0;              // whole level records whose board rebuilds
    int levelsWithSolutions = 0; // of those, levels with at least one solution stored
    int solutions = 0;           // solutions stored in the new database
    int damagedStretches = 0;    // stretches of bytes that hold no whole block
    std::uint64_t damagedBytes = 0;
    int badLevels = 0;       // whole level records whose board does not rebuild
    int orphanSolutions = 0; // whole solution records whose level record is lost
    int badSolutions = 0;    // whole solution records that do not solve their level
    int notKept = 0;         // duplicates, or ranking in no list under the keep limits
    int notStored = 0;       // solutions that could not be written into the new database
    int numberSettings = 0;  // settings copied from the number map
    int textSettings = 0;    // settings copied from the text map
    bool limitsRead = false; // all five keep limits came from the damaged file
    bool cancelled = false;  // stopped by the cancel flag before every level was saved
    KeepLimits limits;       // the keep limits the solutions were saved under

    // Whole solution records left out, for whatever reason.
    int skippedSolutions() const { return orphanSolutions + badSolutions + notKept + notStored; }
};

// The keep limit used for a metric whose limit does not read back.
inline constexpr int kSalvageKeepAll = 10000;

// Walks `damaged` (the whole file) and saves what it holds into `fresh`, an open, empty
// database. Never fails as a whole: damage only shows in the counts. `cancel` (may be null) is
// looked at before each level; once it is set the salvage stops (counts.cancelled).
SalvageCounts salvageDatabase(ByteSpan damaged, SolutionDatabase& fresh,
                              const std::atomic<bool>* cancel = nullptr);

// One line per count, for the command line and the window's details.
std::string describeSalvage(const SalvageCounts& counts);

} // namespace tek
