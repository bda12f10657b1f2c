// salvageDatabase: the block walk over a damaged file, the rebuilt levels and the replayed saves.
#include "persist/salvage/salvage.h"

#include "core/canonical/compact_board.h"
#include "core/canonical/compact_moves.h"
#include "core/level/level.h"
#include "core/prompter.h"
#include "core/streams/memory_stream.h"
#include "core/streams/string_stream.h"
#include "core/text/board_writer.h"
#include "persist/database/solution_database.h"
#include "persist/database/solution_database_parts.h"
#include "persist/database/solution_index.h"
#include "persist/database/solution_record.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tek {

namespace {

// copySettings turns pushAddsMove on when this key is missing or holds any nonzero value.
constexpr int kPushAddsMoveSetting = 7;
// The limit of metric m sits at key kBestPushSetting + m, for m from 0 to kMetricCount - 1.
constexpr int kBestPushSetting = 40; // BestPushN .. BestStepN are 40 .. 44

struct FoundLevel {
    // Byte offset of the level record's block in the damaged file.
    std::uint32_t position = 0;
    LevelRecord record;
    std::vector<std::uint32_t> indexEntries; // empty when the index block is not whole
};

// A decoded solution record with at least one packed move; position is its block's byte offset,
// used to match index entries.
struct FoundSolution {
    std::uint32_t position = 0;
    KeptSolution record;
};

// Everything the walk found, by position.
struct Findings {
    // Both lists are in file order, the order the walk met the blocks.
    std::vector<FoundLevel> levels;
    std::vector<FoundSolution> solutions;
};

// Walks the blocks of `store` from its first block to the end of the file. Where the chain
// holds, a block is skipped by the size its head and tail agree on; where it is broken, every
// 16-byte position is tried and only a block whose checksum verifies ends the damage.
Findings walkBlocks(BlockStore& store, std::uint64_t fileSize, SalvageCounts& counts) {
    Findings found;
    // When a level record at `at` of size s decodes, at + s is registered here, and a verified
    // record block found at that position is read as that level's index instead of as a record.
    std::map<std::uint32_t, std::size_t> indexOf; // index block position -> level
    std::uint64_t position = store.firstBlock();
    std::uint64_t damageStart = 0;
    bool inDamage = false;
    // Closes an open damage stretch at `at`, counting one stretch and its bytes; damage from 4096
    // to 4160 adds 64 bytes. Outside damage it does nothing.
    const auto endDamage = [&](std::uint64_t at) {
        if (inDamage) {
            ++counts.damagedStretches;
            counts.damagedBytes += at - damageStart;
            inDamage = false;
        }
    };
    // The walk stops once fewer than kBlockAlign bytes are left.
    while (position + kBlockAlign <= fileSize) {
        const auto at = static_cast<std::uint32_t>(position);
        Result<Block> block = store.readBlock(at);
        if (!block) {
            // A released block keeps its head and tail but not its checksum.
            Result<BlockInfo> info = store.blockInfo(at);
            // A block that fails verification but whose head reads with flags 0 and fits in the
            // file is jumped over whole and ends any damage stretch.
            if (info && info->flags == 0 && position + info->size <= fileSize) {
                endDamage(position);
                position += info->size;
                continue;
            }
            // Otherwise a damage stretch opens, or goes on, and the next aligned position is
            // tried.
            if (!inDamage) {
                inDamage = true;
                damageStart = position;
            }
            position += kBlockAlign;
            continue;
        }
        endDamage(position);
        position += block->info.size;
        // The block is passed over by its size already, so only its contents are ignored.
        if (block->info.flags != kRecordFlags)
            continue; // nodes and overflow blocks: the trees are not trusted
        const ByteSpan payload(block->payload);
        if (auto level = indexOf.find(at); level != indexOf.end()) {
            std::vector<std::uint32_t>& entries = found.levels[level->second].indexEntries;
            // Four-byte little-endian entries up to kIndexBytes; a zero entry is an empty slot and
            // is not kept. A 24-byte payload gives the slots 0, 4, ..., 20.
            for (std::size_t slot = 0; slot + 4 <= payload.size() && slot < kIndexBytes;
                 slot += 4) {
                if (const std::uint32_t entry = le::load32(payload.data() + slot); entry != 0)
                    entries.push_back(entry);
            }
            continue;
        }
        // The record type is the payload's second byte, so a payload shorter than 2 bytes cannot
        // be typed.
        if (payload.size() < 2)
            continue;
        if (payload[1] == kLevelRecordType) {
            if (Result<LevelRecord> record = decodeLevelRecord(payload)) {
                // Only the block right after the record is taken as its index; if that block is
                // lost or damaged, indexEntries stays empty.
                indexOf[at + block->info.size] = found.levels.size();
                found.levels.push_back({at, std::move(*record), {}});
            }
        } else if (payload[1] == kSolutionRecordType) {
            // A solution record with no packed moves is dropped here and counted nowhere.
            if (Result<KeptSolution> record = decodeSolutionRecord(payload);
                record && !record->solution.packedMoves.empty())
                found.solutions.push_back({at, std::move(*record)});
        }
    }
    // Bytes left after the last good block, too few for a block, count as damage; endDamage then
    // closes any stretch at the file's end.
    if (position < fileSize && !inDamage) {
        inDamage = true;
        damageStart = position;
    }
    endDamage(fileSize);
    return found;
}

// A level rebuilt from its compact canonical board, or null when the board does not expand or
// does not normalize back to the same bytes.
std::unique_ptr<Level> rebuildLevel(const std::vector<std::uint8_t>& compact) {
    // Guard against boards a few bytes claim to be huge: a code covers at most four cells.
    Result<ReadNumber> width = readShort(ByteSpan(compact));
    // Width and height are read as variable-length numbers from the start of the compact board.
    if (!width)
        return nullptr;
    Result<ReadNumber> height = readShort(ByteSpan(compact).subspan(width->length));
    // A 10-byte board may claim at most 80 cells, and no board more than kMaxBoardCells, so
    // expandBoard never builds a huge array from a few bytes.
    if (!height ||
        std::uint64_t{width->value} * height->value > 8 * std::uint64_t{compact.size()} ||
        std::uint64_t{width->value} * height->value > kMaxBoardCells)
        return nullptr;
    Result<ExpandedBoard> board = expandBoard(ByteSpan(compact));
    if (!board)
        return nullptr;
    StringStream text;
    const SokobanLevel textless;
    // Writing the board as text with a wall frame and parsing it again builds the level by the
    // same path as any board read from text.
    writeBoardText(text, board->cells, board->width, board->height,
                   kWriteWholeArray | kWriteWallFrame, 0, textless);
    std::vector<std::string> lines;
    const std::string& all = text.text();
    std::size_t start = 0;
    // Splits on CRLF; a final CRLF leaves no empty last line, so "ab\r\ncd\r\n" gives "ab" and
    // "cd".
    while (start < all.size()) {
        std::size_t end = all.find("\r\n", start);
        if (end == std::string::npos)
            end = all.size();
        lines.push_back(all.substr(start, end - start));
        start = end + 2;
    }
    auto level = std::make_unique<SokobanLevel>();
    if (!level->parseBoard(lines))
        return nullptr;
    level->setTypeCode(kSokobanTypeCode);
    level->normalize();
    // A board that expands but does not normalize back to the same bytes is refused;
    // salvageDatabase counts it in badLevels.
    if (level->canonicalBoard() != compact)
        return nullptr;
    return level;
}

// Copies the number and text maps where their trees read back, and takes the keep limits and
// pushAddsMove from the number map (counts.limits; keep-all for a limit that does not read back).
void copySettings(BlockStore& store, SolutionDatabase& fresh, SalvageCounts& counts) {
    BlockTree numbers(store, kNumberMapState, kNumberMapLock, nullptr, kLeafCapacity,
                      kInnerCapacity);
    std::map<std::int32_t, std::int32_t> numberValues;
    (void)numbers.walk([&numberValues](std::int32_t key, std::int32_t value) {
        // emplace keeps the first value seen for a key, and the std::map makes setNumber run in
        // key order.
        numberValues.emplace(key, value);
        return true;
    });
    for (const auto& [key, value] : numberValues) {
        if (fresh.setNumber(key, value))
            ++counts.numberSettings;
    }
    // limitsRead starts true; any limit that is missing or outside 0..kSalvageKeepAll turns it
    // false and becomes kSalvageKeepAll, so -1 at key 42 gives 10000 for metric 2.
    counts.limitsRead = true;
    for (int m = 0; m < kMetricCount; ++m) {
        auto value = numberValues.find(kBestPushSetting + m);
        int& limit = counts.limits.best[static_cast<std::size_t>(m)];
        if (value == numberValues.end() || value->second < 0 || value->second > kSalvageKeepAll) {
            limit = kSalvageKeepAll;
            counts.limitsRead = false;
        } else {
            limit = value->second;
        }
    }
    auto pushAddsMove = numberValues.find(kPushAddsMoveSetting);
    fresh.setPushAddsMove(pushAddsMove == numberValues.end() || pushAddsMove->second != 0);

    BlockTree texts(store, kTextMapState, kTextMapLock, nullptr, kLeafCapacity, kInnerCapacity);
    std::map<std::int32_t, std::uint32_t> textPositions;
    (void)texts.walk([&textPositions](std::int32_t key, std::int32_t value) {
        // Text-map values are the block positions of the texts.
        textPositions.emplace(key, static_cast<std::uint32_t>(value));
        return true;
    });
    for (const auto& [key, position] : textPositions) {
        Result<Block> block = store.readBlock(position);
        if (!block || block->info.flags != kRecordFlags)
            continue;
        const std::vector<std::uint8_t>& bytes = block->payload;
        // The text runs to the first zero byte, or over the whole payload when it holds none.
        const auto end = std::find(bytes.begin(), bytes.end(), 0);
        if (fresh.setText(key, std::string(bytes.begin(), end)))
            ++counts.textSettings;
    }
}

// The solutions of one level, oldest first: those its index lists, in index order, then the
// others in file order.
std::vector<const FoundSolution*> orderSolutions(const FoundLevel& level,
                                                 const std::vector<const FoundSolution*>& mine) {
    std::vector<const FoundSolution*> ordered;
    // `taken` stops a position the index lists twice from being added twice, and stops the
    // file-order pass from adding index-listed solutions again.
    std::set<std::uint32_t> taken;
    // Only solution entries match, by exact position: index [500, 300] with solutions at 300, 500,
    // 700 in file order gives 500, 300, 700.
    for (std::uint32_t entry : level.indexEntries) {
        if (!isSolutionEntry(entry))
            continue;
        for (const FoundSolution* solution : mine) {
            if (solution->position == entry && taken.insert(entry).second)
                ordered.push_back(solution);
        }
    }
    for (const FoundSolution* solution : mine) {
        if (taken.insert(solution->position).second)
            ordered.push_back(solution);
    }
    return ordered;
}

void saveLevel(Level& level, const FoundLevel& found,
               const std::vector<const FoundSolution*>& solutions, SolutionDatabase& fresh,
               SalvageCounts& counts) {
    const int cells = level.canonicalWidth() * level.canonicalHeight();
    // A start entry holds its cell shifted left by one: entry 53 gives cell 26. Cell 0 and cells
    // past the canonical board are dropped.
    for (std::uint32_t entry : found.indexEntries) {
        const auto cell = static_cast<int>(entry >> 1);
        if (isStartEntry(entry) && cell > 0 && cell < cells)
            level.readStartPositions().push_back(cell);
    }
    bool stored = false;
    for (const FoundSolution* record : orderSolutions(found, solutions)) {
        // storeSolution's messages go to a prompter that no one reads.
        RecordingPrompter silent;
        Solution solution;
        // The replay marks the pushes in upper case: the save's cancelling of back-and-forth
        // walks tells them from walks only by their case.
        std::string moves = unpackMoves(record->record.solution.packedMoves);
        // The replay must run from the level's start and storeSolution must accept the result;
        // either failure counts as badSolutions.
        if (!level.replay(moves, nullptr, 0) ||
            !level.storeSolution(solution, moves, 0, true, silent)) {
            ++counts.badSolutions;
            continue;
        }
        switch (fresh.saveSolution(level, counts.limits, std::move(solution))) {
        case SaveResult::Saved:
            ++counts.solutions;
            stored = true;
            break;
        case SaveResult::NotKept:
        case SaveResult::Ignored:
            ++counts.notKept;
            break;
        case SaveResult::Locked:
        case SaveResult::Failed:
            ++counts.notStored;
            break;
        }
    }
    // A level counts once however many of its solutions were saved.
    if (stored)
        ++counts.levelsWithSolutions;
}

} // namespace

SalvageCounts salvageDatabase(ByteSpan damaged, SolutionDatabase& fresh,
                              const std::atomic<bool>* cancel) {
    SalvageCounts counts;
    MemoryStream stream(damaged.data(), damaged.size());
    // The block store reads the in-memory copy without a lock.
    BlockStore store(stream, SolutionDatabase::kHeaderSize, BlockStore::kNoLock);
    // Settings are copied before the walk, so counts.limits and pushAddsMove are set when the
    // solutions are saved.
    copySettings(store, fresh, counts);
    Findings found = walkBlocks(store, damaged.size(), counts);

    // Equal serials keep their insertion order in the multimap, so each level's solutions come in
    // file order.
    std::multimap<std::uint32_t, const FoundSolution*> bySerial;
    for (const FoundSolution& solution : found.solutions)
        bySerial.emplace(solution.record.levelSerial, &solution);
    // Only solutions of levels whose board rebuilt are claimed; the solutions of a refused level
    // count as orphans too.
    std::set<const FoundSolution*> claimed;
    for (const FoundLevel& record : found.levels) {
        // On cancel the counts are returned before the orphans are counted; `fresh` keeps the
        // levels already saved.
        if (cancel != nullptr && cancel->load()) {
            counts.cancelled = true;
            return counts;
        }
        std::vector<const FoundSolution*> mine;
        const auto [first, last] = bySerial.equal_range(record.record.serial);
        for (auto it = first; it != last; ++it)
            mine.push_back(it->second);
        std::unique_ptr<Level> level = rebuildLevel(record.record.board);
        if (!level) {
            ++counts.badLevels;
            continue;
        }
        ++counts.levels;
        claimed.insert(mine.begin(), mine.end());
        saveLevel(*level, record, mine, fresh, counts);
    }
    for (const FoundSolution& solution : found.solutions) {
        if (!claimed.contains(&solution))
            ++counts.orphanSolutions;
    }
    return counts;
}

// One "name: count" line per count, then the keep limits in metric order, e.g. "keep limits: keep
// all (10000, 10000, 10000, 10000, 10000)".
std::string describeSalvage(const SalvageCounts& counts) {
    std::string text;
    const auto line = [&text](const std::string& what, std::uint64_t count) {
        text += what + ": " + std::to_string(count) + "\n";
    };
    line("levels", static_cast<std::uint64_t>(counts.levels));
    line("levels with solutions", static_cast<std::uint64_t>(counts.levelsWithSolutions));
    line("solutions", static_cast<std::uint64_t>(counts.solutions));
    line("skipped, level record lost", static_cast<std::uint64_t>(counts.orphanSolutions));
    line("skipped, does not solve its level", static_cast<std::uint64_t>(counts.badSolutions));
    line("skipped, duplicate or not ranking", static_cast<std::uint64_t>(counts.notKept));
    line("skipped, could not be written", static_cast<std::uint64_t>(counts.notStored));
    line("level records whose board does not rebuild",
         static_cast<std::uint64_t>(counts.badLevels));
    line("damaged stretches", static_cast<std::uint64_t>(counts.damagedStretches));
    line("damaged bytes", counts.damagedBytes);
    line("number settings", static_cast<std::uint64_t>(counts.numberSettings));
    line("text settings", static_cast<std::uint64_t>(counts.textSettings));
    text += std::string("keep limits: ") + (counts.limitsRead ? "as stored" : "keep all") + " (" +
            std::to_string(counts.limits.best[0]) + ", " + std::to_string(counts.limits.best[1]) +
            ", " + std::to_string(counts.limits.best[2]) + ", " +
            std::to_string(counts.limits.best[3]) + ", " + std::to_string(counts.limits.best[4]) +
            ")\n";
    return text;
}

} // namespace tek
