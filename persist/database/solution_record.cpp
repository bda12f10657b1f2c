// Level and solution records: encoding, range-checked decoding, and the level tree's record hooks.
#include "persist/database/solution_record.h"

#include "core/level/level.h"
#include "persist/database/solution_index.h"

#include <algorithm>
#include <cstring>

namespace tek {

namespace {

// Every decoding failure is a Corrupt status whose text starts with "record: ".
Status badRecord(const char* what) {
    return Status::error(Status::Code::Corrupt, std::string("record: ") + what);
}

// Reads packed numbers one after another from a payload, never past its end.
class PackedReader {
public:
    explicit PackedReader(ByteSpan bytes) : m_bytes(bytes) {}
    // Decodes one packed number at the current offset and moves past its encoded length; a failure
    // leaves the offset unchanged.
    Result<std::uint32_t> next() {
        Result<ReadNumber> number = readPacked(m_bytes.subspan(m_offset));
        if (!number)
            return number.status();
        m_offset += number->length;
        return number->value;
    }
    Result<std::uint8_t> byte() {
        if (m_offset >= m_bytes.size())
            return badRecord("ends early");
        return m_bytes[m_offset++];
    }
    // Compares against the bytes left rather than adding to the offset, so a huge `length` cannot
    // wrap the check.
    Result<ByteSpan> take(std::uint32_t length) {
        if (length > m_bytes.size() - m_offset)
            return badRecord("length beyond the block");
        ByteSpan part = m_bytes.subspan(m_offset, length);
        m_offset += length;
        return part;
    }

private:
    ByteSpan m_bytes;
    std::size_t m_offset = 0;
};

} // namespace

std::vector<std::uint8_t> encodeLevelRecord(const LevelRecord& record) {
    std::vector<std::uint8_t> out{0, kLevelRecordType};
    writePacked(record.serial, out);
    writePacked(static_cast<std::uint32_t>(record.board.size()), out);
    out.insert(out.end(), record.board.begin(), record.board.end());
    return out;
}

// The flags byte only has to be present; its value is not checked for level records.
Result<LevelRecord> decodeLevelRecord(ByteSpan payload) {
    PackedReader reader(payload);
    Result<std::uint8_t> flags = reader.byte();
    Result<std::uint8_t> type = reader.byte();
    if (!flags || !type)
        return badRecord("level record too short");
    if (*type != kLevelRecordType)
        return badRecord("not a level record");
    LevelRecord record;
    Result<std::uint32_t> serial = reader.next();
    if (!serial)
        return serial.status();
    record.serial = *serial;
    Result<std::uint32_t> length = reader.next();
    if (!length)
        return length.status();
    // Anything shorter than the two size bytes of a compact board is refused.
    if (*length < 2)
        return badRecord("level board too short");
    Result<ByteSpan> board = reader.take(*length);
    if (!board)
        return board.status();
    record.board.assign(board->begin(), board->end());
    return record;
}

Result<LevelRecord> readLevelRecord(BlockStore& store, std::uint32_t position,
                                    std::uint32_t* blockSize) {
    Result<Block> block = store.readBlock(position);
    if (!block)
        return block.status();
    if (block->info.flags != kRecordFlags)
        return corruptBlock(position, "level record with wrong flags");
    // Set before decoding, so the caller gets the block size even when the payload then fails to
    // decode.
    if (blockSize)
        *blockSize = block->info.size;
    return decodeLevelRecord(block->payload);
}

std::vector<std::uint8_t> encodeSolutionRecord(const KeptSolution& solution) {
    std::vector<std::uint8_t> out{0, kSolutionRecordType};
    writePacked(solution.levelSerial, out);
    const std::vector<std::uint8_t>& moves = solution.solution.packedMoves;
    writePacked(static_cast<std::uint32_t>(moves.size()), out);
    out.insert(out.end(), moves.begin(), moves.end());
    writePacked(kSolutionNumberCount, out);
    for (int number : solution.solution.numbers)
        writePacked(static_cast<std::uint32_t>(number), out);
    return out;
}

Result<KeptSolution> decodeSolutionRecord(ByteSpan payload) {
    PackedReader reader(payload);
    Result<std::uint8_t> flags = reader.byte();
    if (!flags)
        return badRecord("solution record too short");
    // Bit 0x40 of the flags means one packed number sits between the flags and the type byte and
    // is skipped.
    if (*flags & 0x40) {
        if (Result<std::uint32_t> skipped = reader.next(); !skipped)
            return skipped.status();
    }
    Result<std::uint8_t> type = reader.byte();
    if (!type)
        return badRecord("solution record too short");
    if (*type != kSolutionRecordType)
        return badRecord("not a solution record");
    KeptSolution kept;
    Result<std::uint32_t> serial = reader.next();
    if (!serial)
        return serial.status();
    kept.levelSerial = *serial;
    Result<std::uint32_t> length = reader.next();
    if (!length)
        return length.status();
    Result<ByteSpan> moves = reader.take(*length);
    if (!moves)
        return moves.status();
    kept.solution.packedMoves.assign(moves->begin(), moves->end());
    Result<std::uint32_t> count = reader.next();
    if (!count)
        return count.status();
    // Every number up to `count` is decoded so that a truncated record fails, but only the first
    // kSolutionNumberCount are kept; with fewer, the rest keep their defaults.
    for (std::uint32_t i = 0; i < *count; ++i) {
        Result<std::uint32_t> number = reader.next();
        if (!number)
            return number.status();
        std::uint32_t value = *number;
        // Example: 0xFFFFFFFF, a negative number written as unsigned, becomes 0x7FFF (32767);
        // 0x80000005 becomes 5.
        if (value & 0x80000000u)
            value &= 0x7FFF;
        if (i < kSolutionNumberCount)
            kept.solution.numbers[i] = static_cast<int>(value);
    }
    return kept;
}

Result<KeptSolution> readSolutionRecord(BlockStore& store, std::uint32_t position) {
    Result<Block> block = store.readBlock(position);
    if (!block)
        return block.status();
    if (block->info.flags != kRecordFlags)
        return corruptBlock(position, "solution record with wrong flags");
    Result<KeptSolution> kept = decodeSolutionRecord(block->payload);
    // The record position is set only on a successful decode.
    if (kept)
        kept->recordPosition = position;
    return kept;
}

Result<std::uint32_t> writeLevelRecord(BlockStore& store, FreeSpaceTree* freeSpace, Level& level,
                                       std::uint32_t counter) {
    // Normalizing is tried once to build a missing canonical board; if it is still empty the level
    // cannot be stored.
    if (level.canonicalBoard().empty())
        level.normalize();
    if (level.canonicalBoard().empty())
        return Status::error(Status::Code::Invalid, "level without a canonical board");
    const LevelRecord record{counter + 1, level.canonicalBoard()};
    const std::vector<std::uint8_t> payload = encodeLevelRecord(record);
    const std::vector<std::uint8_t> emptyIndex(kIndexBytes, 0);
    // Both blocks go into one append, so the index lands directly after the record, where the
    // level link expects it.
    const std::array<PendingBlock, 2> blocks{PendingBlock{payload, kRecordFlags},
                                             PendingBlock{emptyIndex, kRecordFlags}};
    std::uint32_t filler = 0;
    Result<std::uint32_t> position = store.append(blocks, &filler);
    // A filler block from the append is handed to free space even when the append itself failed.
    if (filler != 0 && freeSpace)
        freeSpace->release(filler);
    if (!position)
        return position.status();
    // The record must be on disk before a tree node that points at it.
    if (Status st = store.sync(); !st)
        return st;
    // The index position is the record position plus the record block's size, as readLevelRecord
    // reports it in compareLevelRecord.
    level.keptSolutions().link(record.serial, *position,
                               *position + BlockStore::blockSizeFor(payload.size()));
    return *position;
}

int compareLevelRecord(BlockStore& store, Level& level, std::uint32_t position) {
    KeptSolutions& kept = level.keptSolutions();
    // A level already linked to this record matches without reading the disk.
    if (kept.recordPosition != 0 && position == kept.recordPosition)
        return 0;
    std::uint32_t blockSize = 0;
    Result<LevelRecord> record = readLevelRecord(store, position, &blockSize);
    // An unreadable record never matches, so the tree search goes on past it.
    if (!record)
        return 1;
    const std::vector<std::uint8_t>& probe = level.canonicalBoard();
    const std::vector<std::uint8_t>& stored = record->board;
    // Length decides first: a stored board longer than the probe gives 1, a shorter one -1.
    if (stored.size() != probe.size())
        return stored.size() > probe.size() ? 1 : -1;
    const int c = std::memcmp(stored.data(), probe.data(), stored.size());
    if (c != 0)
        return c < 0 ? -1 : 1;
    // A match links the level to the record and to the index right after its block.
    kept.link(record->serial, position, position + blockSize);
    return 0;
}

int LevelProbe::tieBreak(std::int32_t storedValue) {
    // The tree stores record positions as signed values; here they are taken back as positions.
    return compareLevelRecord(m_store, m_level, static_cast<std::uint32_t>(storedValue));
}

Result<std::int32_t> LevelProbe::makeValue(std::uint32_t counter) {
    Result<std::uint32_t> position = writeLevelRecord(m_store, m_freeSpace, m_level, counter);
    if (!position)
        return position.status();
    // The new record's position becomes the tree's stored value.
    return static_cast<std::int32_t>(*position);
}

} // namespace tek
