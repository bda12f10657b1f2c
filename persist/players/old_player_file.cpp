// The old player file walker and its fixture writer.
#include "persist/players/old_player_file.h"

#include "core/level/level.h"
#include "core/moves/old_record.h"

#include <cstring>
#include <unordered_set>

namespace tek {

namespace {

// The header is 1280 bytes: its root table starts at offset 256 and holds 256 four-byte links,
// which fills bytes 256 to 1279.
constexpr std::size_t kHeaderSize = 1280;
constexpr std::size_t kRecordHeaderSize = 24;
constexpr int kRootCount = 256;
// Larger boards are not levels of any old file; refusing them bounds the memory a damaged
// record can ask for.
constexpr long kMaxCells = 1L << 20;

// Little-endian: bytes 01 02 00 00 give 0x0201, which is 513.
std::uint32_t readU32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
std::uint16_t readU16(const std::uint8_t* p) {
    return std::uint16_t(p[0] | p[1] << 8);
}
void putU32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void putU16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

// True only when the seek lands exactly on `position` and the read returns all `count` bytes.
bool readExactly(ByteStream& stream, std::int64_t position, void* buffer, std::size_t count) {
    if (stream.seek(position) != position)
        return false;
    return stream.read(buffer, count) == count;
}

// The man cell is written as '+' on a target, else '@', and any other content of that cell is not
// shown. Cell values other than the four listed become ' '.
char boardChar(Cell cell, bool man) {
    if (man)
        return isTarget(cell) ? '+' : '@';
    switch (cell) {
    case kWall:
        return '#';
    case kBoxBit:
        return '$';
    case kTargetBit:
        return '.';
    case kBoxOnTarget:
        return '*';
    default:
        return ' ';
    }
}

// Reads one record; false when it is short or inconsistent. Links are returned in `next`.
bool readRecord(ByteStream& stream, std::uint32_t position, OldLevelRecord& out,
                std::uint32_t next[2]) {
    // Record header: links at offsets 0 and 4, width at 12, height at 14, man cell at 16, board
    // byte length at 18 and moves byte length at 20.
    std::uint8_t head[kRecordHeaderSize];
    if (!readExactly(stream, position, head, sizeof head))
        return false;
    int width = readU16(head + 12), height = readU16(head + 14), man = readU16(head + 16);
    std::size_t boardLength = readU16(head + 18), movesLength = readU16(head + 20);
    // A zero in any of these refuses the record, and the caller counts it as skipped.
    if (width == 0 || height == 0 || boardLength == 0 || movesLength == 0)
        return false;
    // The product is taken in long because 65535 × 65535 does not fit in an int. The man index
    // must also lie inside the width × height cells.
    if (long(width) * long(height) > kMaxCells || man >= width * height)
        return false;
    // The board and move bytes follow the header directly, so this read continues from the stream
    // position without a seek.
    std::vector<std::uint8_t> bytes(boardLength + movesLength);
    if (stream.read(bytes.data(), bytes.size()) != bytes.size())
        return false;
    std::span<const std::uint8_t> all(bytes);
    std::vector<Cell> cells = decodeOldBoard(all.first(boardLength), width, height);
    out.moves = decodeOldMoves(all.subspan(boardLength));

    // Two rings of wall around the board; the man moves with it.
    const std::string wallRow(static_cast<std::size_t>(width) + 4, '#');
    // Two wall rows above and below, and "##" on each side of every row. For example width 3 gives
    // rows of 7 '#'.
    out.boardLines = {wallRow, wallRow};
    for (int row = 0; row < height; ++row) {
        std::string line = "##";
        for (int col = 0; col < width; ++col) {
            int i = row * width + col;
            line += boardChar(cells[static_cast<std::size_t>(i)], i == man);
        }
        line += "##";
        out.boardLines.push_back(std::move(line));
    }
    out.boardLines.push_back(wallRow);
    out.boardLines.push_back(wallRow);
    // Links are returned only for a record that decoded, so a refused record's successors are
    // reached only if another link leads to them.
    next[0] = readU32(head);
    next[1] = readU32(head + 4);
    return true;
}

} // namespace

OldPlayerFile readOldPlayerFile(ByteStream& stream) {
    OldPlayerFile file;
    std::vector<std::uint8_t> header(kHeaderSize);
    if (!readExactly(stream, 0, header.data(), header.size())) {
        file.status = -1;
        return file;
    }
    // The four bytes compared include the string's terminating zero. Version bytes 4 and 5 are
    // read as signed, and a value above 1 is refused with status -2.
    if (std::memcmp(header.data(), "KVT", 4) != 0 || static_cast<std::int8_t>(header[4]) > 1 ||
        static_cast<std::int8_t>(header[5]) > 1) {
        file.status = -2;
        return file;
    }
    // The game type is a zero-terminated string at offset 16, read for at most 240 bytes.
    std::string gameType(reinterpret_cast<const char*>(header.data() + 16),
                         strnlen(reinterpret_cast<const char*>(header.data() + 16), 240));
    if (gameType != "Sokoban" && gameType != "Hexoban") {
        file.status = -3;
        return file;
    }
    file.isHexoban = gameType == "Hexoban";

    // A depth-first walk from every non-zero root. The visited set keeps a cycle or a record
    // linked twice from being read more than once.
    std::vector<std::uint32_t> stack;
    for (int i = 0; i < kRootCount; ++i)
        if (std::uint32_t root = readU32(header.data() + 256 + 4 * i); root != 0)
            stack.push_back(root);
    std::unordered_set<std::uint32_t> visited;
    while (!stack.empty()) {
        std::uint32_t position = stack.back();
        stack.pop_back();
        if (!visited.insert(position).second)
            continue;
        OldLevelRecord record;
        std::uint32_t next[2] = {0, 0};
        // A failed record is counted as skipped, and its links are not followed.
        if (!readRecord(stream, position, record, next)) {
            ++file.skippedRecords;
            continue;
        }
        for (std::uint32_t n : next)
            if (n != 0)
                stack.push_back(n);
        // Records of a Hexoban file are only counted, so `levels` stays empty for such a file.
        if (file.isHexoban)
            ++file.hexobanRecords;
        else
            file.levels.push_back(std::move(record));
    }
    return file;
}

bool writeOldPlayerFile(ByteStream& stream, const std::vector<OldLevelSource>& levels,
                        const char* gameType) {
    std::vector<std::uint8_t> bytes(kHeaderSize, 0);
    std::memcpy(bytes.data(), "KVT", 4);
    bytes[4] = 1;
    // At most 239 bytes are copied into the zeroed header, so byte 255 stays zero and the reader's
    // 240-byte window always ends in a terminator.
    std::strncpy(reinterpret_cast<char*>(bytes.data() + 16), gameType, 239);
    // Records are chained through their first link: root 0 at offset 256 points to the first
    // record, each record's offset-0 link points to the next, and the last link stays 0. Second
    // links are never set.
    std::uint32_t previousLink = 256; // where the next record's position goes: root 0 first
    for (const OldLevelSource& level : levels) {
        std::vector<std::uint8_t> board = encodeOldBoard(level.cells);
        std::vector<std::uint8_t> moves = encodeOldMoves(level.moves);
        // Positions are offsets into the byte image, which is written from offset 0, so they match
        // the file.
        auto position = static_cast<std::uint32_t>(bytes.size());
        putU32(bytes.data() + previousLink, position);
        std::uint8_t head[kRecordHeaderSize] = {};
        // Width, height, man cell and both lengths are stored cast to 16 bits.
        putU16(head + 12, static_cast<std::uint16_t>(level.width));
        putU16(head + 14, static_cast<std::uint16_t>(level.height));
        putU16(head + 16, static_cast<std::uint16_t>(level.manCell));
        putU16(head + 18, static_cast<std::uint16_t>(board.size()));
        putU16(head + 20, static_cast<std::uint16_t>(moves.size()));
        bytes.insert(bytes.end(), head, head + sizeof head);
        bytes.insert(bytes.end(), board.begin(), board.end());
        bytes.insert(bytes.end(), moves.begin(), moves.end());
        previousLink = position; // first link of this record
    }
    // The seek's result is not checked; the return value reflects only whether the write took
    // every byte.
    stream.seek(0);
    return stream.write(bytes.data(), bytes.size()) == bytes.size();
}

} // namespace tek
