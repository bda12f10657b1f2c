// Level and solution records of the solution database: their byte formats, and the level-side
// record operations (writeLevelRecord, compareLevelRecord) behind the level tree.
//
// Every record is the payload of one block (persist/block_store.h) with user flags 1. Packed
// numbers are those of core/compact_encoding.h.
//
// Level record:
//   field           encoding
//   record flags    1 byte, 0
//   record type     1 byte, 4
//   level serial    packed: the level tree's change counter + 1 when the record was written
//   board length N  packed
//   compact board   N bytes: the canonical board (core/compact_board.h)
// A level record is appended at the end of the file together with its solution index, a 24-byte
// block right after it (persist/solution_index.h): index position = record position + the
// record block's size.
//
// Solution record:
//   field           encoding
//   record flags    1 byte: 0 when written; with bit 0x40 one packed number follows that
//                   readers skip
//   record type     1 byte, 14
//   level serial    packed: the serial of the level record it belongs to
//   moves length M  packed
//   compact moves   M bytes (core/compact_moves.h)
//   number count K  packed, 7 when written
//   numbers         K packed: first push cell, moves before first push, pushes, moves,
//                   inlines, changes, steps
//
// Invariants of a readable record:
//   1. Every length lies inside the block's payload; the type byte is 4 or 14 as above.
//   2. Readers keep at most seven numbers and ignore the rest; a number with bit 31 set is
//      replaced by its low 15 bits.
//   3. A level record's board is at least the two size bytes long.
#pragma once

#include "core/canonical/compact_encoding.h"
#include "core/moves/kept_solutions.h"
#include "core/status.h"
#include "persist/store/block_store.h"
#include "persist/store/block_tree.h"

#include <cstdint>
#include <vector>

namespace tek {

class Level;

inline constexpr unsigned kRecordFlags = 1;
inline constexpr unsigned kNodeFlags = 2;
inline constexpr unsigned kOverflowFlags = 3;
inline constexpr std::uint8_t kLevelRecordType = 4;
inline constexpr std::uint8_t kSolutionRecordType = 14;

struct LevelRecord {
    std::uint32_t serial = 0;
    std::vector<std::uint8_t> board; // compact canonical board
};

std::vector<std::uint8_t> encodeLevelRecord(const LevelRecord& record);
Result<LevelRecord> decodeLevelRecord(ByteSpan payload);
// Reads and decodes the level record at `position`; `blockSize` receives the block's size.
Result<LevelRecord> readLevelRecord(BlockStore& store, std::uint32_t position,
                                    std::uint32_t* blockSize = nullptr);

std::vector<std::uint8_t> encodeSolutionRecord(const KeptSolution& solution);
// A kept solution with its numbers, moves and level serial (record position left 0).
Result<KeptSolution> decodeSolutionRecord(ByteSpan payload);
// Reads the solution record at `position`; the result carries `position` as its record position.
Result<KeptSolution> readSolutionRecord(BlockStore& store, std::uint32_t position);

// Appends the level record of `level` (its compact canonical board, serial `counter` + 1) and
// its empty solution index at the end of the file, and links the level to them. A filler block
// the append needed goes to `freeSpace` (may be null). Returns the record position.
Result<std::uint32_t> writeLevelRecord(BlockStore& store, FreeSpaceTree* freeSpace, Level& level,
                                       std::uint32_t counter);

// The level tree's tie-break between `level` and the level record at `position`: 0 when the
// record holds the level's board (the level is then linked to it), else the sign of stored
// board against the level's board: the length difference, or -1 / 1 at the first unequal byte.
// A record that cannot be read never matches (1).
int compareLevelRecord(BlockStore& store, Level& level, std::uint32_t position);

// The probe of the level tree: tie-break by board, and on insert a new level record.
class LevelProbe : public BlockTreeProbe {
public:
    LevelProbe(BlockStore& store, FreeSpaceTree* freeSpace, Level& level)
        : m_store(store), m_freeSpace(freeSpace), m_level(level) {}
    int tieBreak(std::int32_t storedValue) override;
    Result<std::int32_t> makeValue(std::uint32_t counter) override;

private:
    BlockStore& m_store;
    FreeSpaceTree* m_freeSpace;
    Level& m_level;
};

} // namespace tek
