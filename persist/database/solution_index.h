// SolutionIndex: the list of a level's solution records and extra start positions, kept in the
// 24-byte block after its level record and, past five entries, in an overflow block.
//
// Main block (payload 24 bytes, user flags 1), six 32-bit little-endian slots:
//   offset  size  meaning
//   0       20    slots 0..4: the first five entries
//   20      4     slot 5: 0, or with six or more entries the position of the overflow block
// Overflow block (user flags 3): the remaining entries, 4 bytes each, then zeros.
// Entry values:
//   even, non-zero   position of a solution record
//   odd e            an extra start position of the man, cell e >> 1 of the compact board
//   0                empty
// Start-position entries come first, solution positions after them, the newest last.
//
// Reading rules (files of every writer must be readable):
//   1. Slot 5 is an overflow pointer only when it is non-zero and the block there has user
//      flags 3; otherwise it is an ordinary entry.
//   2. Zero entries are dropped wherever they are (trailing zeros of both blocks, gaps).
//
// Writing order (no journal; a killed process must not lose an entry that was committed):
//   (1) with six or more entries, the overflow entries go to a fresh block (a released block of
//       exactly its size, or appended); the old overflow block is never rewritten in place,
//   (2) the main block is rewritten in place with one write: this is the commit; the blocks
//       written before it (the caller's new solution record, the fresh overflow) are synced to
//       disk first (BlockStore::sync), and the caller syncs again after it,
//   (3) the old overflow block is released.
// A kill before (2) leaves the old index whole (the fresh overflow leaks as unreached space);
// a kill after (2) leaves the new one whole (the old overflow leaks until a check lists it).
#pragma once

#include "core/status.h"
#include "persist/store/block_store.h"
#include "persist/store/free_space_tree.h"

#include <cstdint>
#include <vector>

namespace tek {

inline constexpr std::uint32_t kIndexBytes = 24;
inline constexpr std::size_t kIndexMainEntries = 5;

struct SolutionIndex {
    std::vector<std::uint32_t> entries; // non-zero entries in order
    std::uint32_t overflowPosition = 0; // 0 when there is no overflow block
    std::uint32_t overflowCapacity = 0;
    std::uint32_t mainCapacity = 0; // capacity of the main block as read
};

inline bool isStartEntry(std::uint32_t entry) {
    return (entry & 1) != 0;
}
inline bool isSolutionEntry(std::uint32_t entry) {
    return entry != 0 && (entry & 1) == 0;
}

// Reads the index whose main block is at `position`.
Result<SolutionIndex> readSolutionIndex(BlockStore& store, std::uint32_t position);

// Writes `entries` as the index at `position` in the order above; `old` is the index as read
// before (its overflow block is released after the commit). Refuses (Corrupt) a main block whose
// capacity is not that of a 24-byte payload, rather than overwrite a neighbour.
Status writeSolutionIndex(BlockStore& store, FreeSpaceTree& freeSpace, std::uint32_t position,
                          const std::vector<std::uint32_t>& entries, const SolutionIndex& old);

} // namespace tek
