// SolutionDatabase::quickCheck: the bounded check run when a player's file is opened.
#include "core/canonical/compact_board.h"
#include "persist/database/solution_database.h"
#include "persist/database/solution_database_parts.h"
#include "persist/database/solution_index.h"
#include "persist/database/solution_record.h"

#include <array>
#include <cstring>
#include <vector>

namespace tek {

namespace {

// Every finding becomes Corrupt, including a header that cannot be read.
Status damaged(const std::string& what) {
    return Status::error(Status::Code::Corrupt, what);
}

// The header's tree states point inside the file at 16-byte aligned block starts.
Status checkStates(BlockStore& store, std::uint64_t fileSize) {
    std::array<std::uint8_t, SolutionDatabase::kHeaderSize> header{};
    if (Status st = store.readAt(0, header); !st)
        return damaged("the header cannot be read");
    if (std::memcmp(header.data(), "KVT", 4) != 0 || header[4] != 3)
        return damaged("the header is not that of a version 3 database");
    for (std::uint32_t offset : {kUnusedTreeState1, kUnusedTreeState2}) {
        if (le::load32(header.data() + offset) != 0 || le::load32(header.data() + offset + 4) != 0)
            return damaged("an unused tree state in the header is not zero");
    }
    for (std::uint32_t offset :
         {kFreeSpaceState, kLevelTreeState, kNumberMapState, kTextMapState}) {
        // A root of 0 is an empty tree. Any other root must lie past the header, on a block
        // alignment, and below the file size; a root equal to the file size has no block after it.
        const std::uint32_t root = le::load32(header.data() + offset);
        if (root != 0 &&
            (root < SolutionDatabase::kHeaderSize || root % kBlockAlign != 0 || root >= fileSize))
            return damaged("a tree root in the header points outside the blocks");
    }
    return Status::ok();
}

// The file ends with the tail of a whole block: a cut-off file does not.
Status checkLastBlock(BlockStore& store, std::uint64_t fileSize) {
    // A file holding only the header has no blocks, so there is no last block to test.
    if (fileSize == SolutionDatabase::kHeaderSize)
        return Status::ok();
    if (fileSize < SolutionDatabase::kHeaderSize || fileSize % kBlockAlign != 0)
        return damaged("the file is cut off: it does not end at the end of a block");
    std::array<std::uint8_t, 4> tail{};
    if (Status st = store.readAt(fileSize - tail.size(), tail); !st)
        return damaged("the end of the file cannot be read");
    // The size is read from the file's last four bytes. When low has bit 4 set, the two bytes
    // before it form the high half of a 32-bit size. Otherwise low alone gives the size, and 0
    // stands for kSmallBlockMax. The four low bits are cleared in both cases. For example, low
    // 0x0048 gives size 64 with bit 8 set.
    const std::uint16_t low = le::load16(tail.data() + 2);
    std::uint32_t size = 0;
    if ((low & 4u) != 0) {
        const std::uint32_t value = static_cast<std::uint32_t>(le::load16(tail.data())) << 16 | low;
        size = value & ~15u;
    } else {
        size = low & ~15u;
        if (size == 0)
            size = kSmallBlockMax;
    }
    // Bit 8 must be set, and the size must fit between the header and the end of the file.
    if ((low & 8u) == 0 || size == 0 || size > fileSize - SolutionDatabase::kHeaderSize)
        return damaged("the file is cut off: its last block is not whole");
    // The header of the block where that size says the last block starts must give the same size.
    Result<BlockInfo> last = store.blockInfo(static_cast<std::uint32_t>(fileSize - size));
    if (!last || last->size != size)
        return damaged("the file is cut off: its last block is not whole");
    return Status::ok();
}

} // namespace

// Stops at the first finding. The order is: the header states, the file's end, the free-space
// root, the walks of the three trees, the text records, then the sampled levels.
Status SolutionDatabase::quickCheck(std::size_t sampleLevels) {
    if (!m_parts)
        return Status::error(Status::Code::Invalid, "database not open");
    BlockStore& store = m_parts->store;
    Result<std::uint64_t> size = store.fileSize();
    if (!size)
        return size.status();
    if (Status st = checkStates(store, *size); !st)
        return st;
    if (Status st = checkLastBlock(store, *size); !st)
        return st;
    // The root of the free-space tree is a released block.
    if (Result<TreeState> free = store.readState(kFreeSpaceState); free && free->root != 0) {
        Result<BlockInfo> root = store.blockInfo(free->root);
        if (!root || root->flags != 0)
            return damaged("the root of the free space is not a released block");
    }
    // Every node of the three trees (their walks read and verify them all).
    std::vector<std::uint32_t> levels;
    if (Status st = m_parts->levels.walk([&levels](std::int32_t, std::int32_t value) {
            levels.push_back(static_cast<std::uint32_t>(value));
            return true;
        });
        !st)
        return damaged("the level tree cannot be read: " + st.message());
    std::vector<std::uint32_t> texts;
    // Both maps are walked so that every node is read, but only the text map's values are
    // positions to check.
    for (BlockTree* map : {&m_parts->numbers, &m_parts->texts}) {
        if (Status st = map->walk([&texts, map, this](std::int32_t, std::int32_t value) {
                if (map == &m_parts->texts)
                    texts.push_back(static_cast<std::uint32_t>(value));
                return true;
            });
            !st)
            return damaged("a settings map cannot be read: " + st.message());
    }
    for (std::uint32_t position : texts) {
        Result<Block> block = store.readBlock(position);
        if (!block || block->info.flags != kRecordFlags)
            return damaged("a text setting cannot be read");
    }
    // A sample of levels spread over the tree: record, index and every solution record.
    const std::size_t step = sampleLevels == 0
                                 ? levels.size() + 1
                                 : std::max<std::size_t>(1, levels.size() / sampleLevels);
    for (std::size_t i = 0; i < levels.size(); i += step) {
        std::uint32_t blockSize = 0;
        Result<LevelRecord> record = readLevelRecord(store, levels[i], &blockSize);
        if (!record)
            return damaged("a level record cannot be read: " + record.status().message());
        Result<SolutionIndex> index = readSolutionIndex(store, levels[i] + blockSize);
        if (!index)
            return damaged("a solution index cannot be read: " + index.status().message());
        // Start entries are skipped here; unlike check(), their cells are not tested against the
        // board.
        for (std::uint32_t entry : index->entries) {
            if (!isSolutionEntry(entry))
                continue;
            Result<KeptSolution> solution = readSolutionRecord(store, entry);
            if (!solution)
                return damaged("a solution record cannot be read: " + solution.status().message());
            if (solution->levelSerial != record->serial)
                return damaged("a solution record belongs to another level");
        }
    }
    return Status::ok();
}

} // namespace tek
