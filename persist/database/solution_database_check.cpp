// SolutionDatabase::check: walks the header, every tree, record and index and the block chain.
#include "core/canonical/compact_board.h"
#include "persist/database/solution_database.h"
#include "persist/database/solution_database_parts.h"
#include "persist/database/solution_index.h"
#include "persist/database/solution_record.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace tek {

namespace {

// Marks `position` in the bitmap of blocks reached so far. A block reached a second time means two
// structures claim the same block, and a position the bitmap does not cover points past the end of
// the file; both are errors. A block that no call marks stays unmarked for the final block scan.
void markBlock(BlockBitmap& reached, CheckReport& report, std::uint32_t position,
               const char* what) {
    switch (reached.mark(position)) {
    case BlockBitmap::Mark::Marked:
        break;
    case BlockBitmap::Mark::AlreadyMarked:
        report.error(position, std::string(what) + " reached twice");
        break;
    case BlockBitmap::Mark::OutOfRange:
        report.error(position, std::string(what) + " outside the file");
        break;
    }
}

// Compares four bytes, so the magic "KVT" and the zero byte after it at offset 3 must both match.
// A bad magic or version does not stop the unused-state test below.
void checkHeader(BlockStore& store, CheckReport& report) {
    std::array<std::uint8_t, SolutionDatabase::kHeaderSize> header{};
    if (Status st = store.readAt(0, header); !st) {
        report.error(st);
        return;
    }
    if (std::memcmp(header.data(), "KVT", 4) != 0 || header[4] != 3)
        report.error(0, "header: not a version 3 database");
    for (std::uint32_t offset : {kUnusedTreeState1, kUnusedTreeState2}) {
        if (le::load32(header.data() + offset) != 0 || le::load32(header.data() + offset + 4) != 0)
            report.error(offset, "header: unused tree state is not zero");
    }
}

// Checks one level tree entry. A record that cannot be read is reported and nothing behind it is
// checked, because its block size is what locates the index.
void checkLevel(BlockStore& store, BlockBitmap& reached, CheckReport& report, std::int32_t key,
                std::uint32_t position, std::uint32_t counter) {
    std::uint32_t blockSize = 0;
    Result<LevelRecord> record = readLevelRecord(store, position, &blockSize);
    if (!record) {
        report.error(position, "level record unreadable: " + record.status().message());
        return;
    }
    markBlock(reached, report, position, "level record");
    Result<std::uint32_t> boardKey = levelKey(record->board);
    // Tree keys are signed 32-bit values, so the board's unsigned key is cast before the two are
    // compared.
    if (!boardKey || static_cast<std::int32_t>(*boardKey) != key)
        report.error(position, "level record does not match its key in the level tree");
    // Serials start at 1 and may not pass the level tree's change counter. When that counter could
    // not be read it is 0, and every record is then reported.
    if (record->serial == 0 || record->serial > counter)
        report.error(position, "level record serial above the level tree's counter");
    Result<ExpandedBoard> board = expandBoard(record->board);
    if (!board)
        report.error(position, "level record board unreadable: " + board.status().message());
    // The index block starts right after the record block. For example, a record at 4096 with a
    // 64-byte block has its index at 4160.
    const std::uint32_t indexPosition = position + blockSize;
    Result<SolutionIndex> index = readSolutionIndex(store, indexPosition);
    if (!index) {
        report.error(indexPosition, "solution index unreadable: " + index.status().message());
        return;
    }
    markBlock(reached, report, indexPosition, "solution index");
    if (index->overflowPosition != 0)
        markBlock(reached, report, index->overflowPosition, "index overflow");
    // With an unreadable board, cells is 0 and the start-position range test is skipped. The
    // 64-bit product keeps width times height from overflowing.
    const std::int64_t cells = board ? std::int64_t{board->width} * board->height : 0;
    for (std::uint32_t entry : index->entries) {
        if (isStartEntry(entry)) {
            // A start entry holds its cell number shifted left by one. On a 5 by 4 board (20
            // cells), any entry whose cell number, entry >> 1, is 20 or more is an error.
            if (board && (entry >> 1) >= cells)
                report.error(indexPosition,
                             "start position " + std::to_string(entry >> 1) + " outside the board");
            continue;
        }
        // Every other entry is the file position of a solution record.
        Result<KeptSolution> solution = readSolutionRecord(store, entry);
        if (!solution) {
            report.error(entry, "solution record unreadable: " + solution.status().message());
            continue;
        }
        // A solution record is marked only once it reads back, so an unreadable one is reported
        // once, not also as a block nobody reaches.
        markBlock(reached, report, entry, "solution record");
        if (solution->levelSerial != record->serial)
            report.error(entry, "solution record of level serial " +
                                    std::to_string(solution->levelSerial) + " listed by level " +
                                    std::to_string(record->serial));
    }
}

// A level record that no level tree entry reaches is a level of the player gone missing when
// its index lists anything (solutions or start positions): an error. A record with an empty
// index is what a save killed between writing a new level's record and linking it leaves
// behind; it holds nothing of the player's and stays a warning (leaked space).
std::string describeLostLevel(BlockStore& store, const BlockInfo& block) {
    // An empty string adds nothing, so the block stays a leaked-space warning. Only a record block
    // that reads as a level record with a non-empty index gets a description.
    if (block.flags != kRecordFlags)
        return {};
    std::uint32_t blockSize = 0;
    Result<LevelRecord> record = readLevelRecord(store, block.position, &blockSize);
    if (!record)
        return {}; // a solution or text record, or no record at all
    Result<SolutionIndex> index = readSolutionIndex(store, block.position + blockSize);
    if (!index || index->entries.empty())
        return {};
    // Start entries make the index non-empty but are left out of the solution count in the
    // message.
    const auto solutions =
        std::count_if(index->entries.begin(), index->entries.end(),
                      [](std::uint32_t entry) { return isSolutionEntry(entry); });
    return "level record (serial " + std::to_string(record->serial) + ", " +
           std::to_string(solutions) +
           " solutions) is reached by no level tree entry: a level "
           "gone missing from the tree";
}

} // namespace

// All marking must happen before the final block scan: the header, the nodes of every tree, then
// the level records, indexes, solutions and text records. Only then can the scan tell blocks that
// nothing reaches.
void SolutionDatabase::check(CheckReport& report) {
    if (!m_parts) {
        report.error(0, "database not open");
        return;
    }
    BlockStore& store = m_parts->store;
    Result<std::uint64_t> size = store.fileSize();
    if (!size) {
        report.error(size.status());
        return;
    }
    checkHeader(store, report);
    // The bitmap covers the file size read above, so a position past the end comes back as
    // OutOfRange.
    BlockBitmap reached(*size);
    m_parts->freeSpace.verify(reached, report);
    m_parts->levels.verify(reached, report);
    m_parts->numbers.verify(reached, report);
    m_parts->texts.verify(reached, report);

    std::vector<std::pair<std::int32_t, std::uint32_t>> levels;
    // Level positions are collected first and checked after the walk. If the walk fails, the
    // entries it did collect are still checked.
    if (Status st = m_parts->levels.walk([&levels](std::int32_t key, std::int32_t value) {
            levels.emplace_back(key, static_cast<std::uint32_t>(value));
            return true;
        });
        !st)
        report.error(st);
    Result<TreeState> levelState = store.readState(kLevelTreeState);
    const std::uint32_t counter = levelState ? levelState->counter : 0;
    for (const auto& [key, position] : levels)
        checkLevel(store, reached, report, key, position, counter);

    std::vector<std::uint32_t> texts;
    if (Status st = m_parts->texts.walk([&texts](std::int32_t, std::int32_t value) {
            texts.push_back(static_cast<std::uint32_t>(value));
            return true;
        });
        !st)
        report.error(st);
    for (std::uint32_t position : texts) {
        Result<Block> block = store.readBlock(position);
        // A text record only has to be a readable block with record flags; its bytes are not
        // examined.
        if (!block || block->info.flags != kRecordFlags) {
            report.error(position, "text record unreadable");
            continue;
        }
        markBlock(reached, report, position, "text record");
    }
    scanBlocks(store, reached, report,
               [&store](const BlockInfo& block) { return describeLostLevel(store, block); });
}

} // namespace tek
