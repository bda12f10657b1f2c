// Compact board: packing and unpacking run-length codes of cells, and the level key.
#include "core/canonical/compact_board.h"

#include "core/level/level.h"

namespace tek {

namespace {

// firstCode encodes a run of one. A run of n within a family is firstCode + n - 1, for n up to
// maxRun.
struct CodeFamily {
    std::uint8_t firstCode;
    int maxRun;
};

// Any cell with the wall bit goes to the wall family. Of the rest, only five exact byte values get
// their own family, and every other value is written as floor.
CodeFamily familyOf(Cell c) {
    if ((c & kWallBit) != 0)
        return {4, 4};
    switch (c) {
    case kTargetBit:
        return {8, 2};
    case kBoxBit:
        return {10, 2};
    case kBoxOnTarget:
        return {12, 2};
    case kManBit:
        return {14, 1};
    case kManOnTarget:
        return {15, 1};
    default:
        return {0, 4};
    }
}

// Collects 4-bit codes into bytes, high half first.
class NibbleWriter {
public:
    explicit NibbleWriter(std::vector<std::uint8_t>& out) : m_out(out) {}
    void put(std::uint8_t code) {
        // The first code opens a new byte in its high half and the next one fills the low half.
        // After an odd number of codes the last byte keeps a low half of 0.
        if (m_high) {
            m_out.push_back(static_cast<std::uint8_t>(code << 4));
        } else {
            m_out.back() = static_cast<std::uint8_t>(m_out.back() | code);
        }
        m_high = !m_high;
    }

private:
    std::vector<std::uint8_t>& m_out;
    bool m_high = true;
};

void putRun(NibbleWriter& writer, Cell c, int run) {
    const CodeFamily family = familyOf(c);
    // Long runs are split into full codes plus a remainder. Ten floor cells give codes 3, 3 and 1
    // (4 + 4 + 2), and three men in a row give 14, 14 and 14.
    while (run > family.maxRun) {
        writer.put(static_cast<std::uint8_t>(family.firstCode + family.maxRun - 1));
        run -= family.maxRun;
    }
    writer.put(static_cast<std::uint8_t>(family.firstCode + run - 1));
}

// The cell and run length of a code.
void decodeCode(std::uint8_t code, Cell& cell, std::size_t& run) {
    // Floor codes decode to kFloor and wall codes to kWall, so cell bytes outside the listed
    // values come back changed after packing and unpacking.
    if (code < 4) {
        cell = kFloor;
        run = code + 1u;
    } else if (code < 8) {
        cell = kWall;
        run = code - 3u;
    } else if (code < 10) {
        cell = kTargetBit;
        run = code - 7u;
    } else if (code < 12) {
        cell = kBoxBit;
        run = code - 9u;
    } else if (code < 14) {
        cell = kBoxOnTarget;
        run = code - 11u;
    } else {
        cell = code == 14 ? kManBit : kManOnTarget;
        run = 1;
    }
}

} // namespace

Result<CompactBoard> compactBoard(std::span<const Cell> cells, int width, int height) {
    // Each side is written as a short number, so it must lie in 0 to kShortNumberMax. Because both
    // sides are checked here, the writeShort results are dropped.
    if (width < 0 || height < 0 || width > static_cast<int>(kShortNumberMax) ||
        height > static_cast<int>(kShortNumberMax))
        return Status::error(Status::Code::Invalid, "board size out of range");
    if (cells.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return Status::error(Status::Code::Invalid, "cell count does not match the board size");
    CompactBoard board;
    board.width = width;
    board.height = height;
    board.bytes.reserve(4 + cells.size() / 4);
    (void)writeShort(static_cast<std::uint32_t>(width), board.bytes);
    (void)writeShort(static_cast<std::uint32_t>(height), board.bytes);
    NibbleWriter writer(board.bytes);
    std::size_t i = 0;
    while (i < cells.size()) {
        const Cell c = cells[i];
        std::size_t end = i + 1;
        // Runs are taken over the flat array, so they go on across row ends. A run needs equal
        // byte values, so two different wall-like bytes start separate runs of the wall family.
        while (end < cells.size() && cells[end] == c)
            ++end;
        const int run = static_cast<int>(end - i);
        putRun(writer, c, run);
        // Every wall-bit cell adds to wallCount. Only the exact box and box-on-target bytes add to
        // boxCount, so a man on a target counts as neither.
        if ((c & kWallBit) != 0)
            board.wallCount += run;
        else if (c == kBoxBit || c == kBoxOnTarget)
            board.boxCount += run;
        i = end;
    }
    return board;
}

Result<ExpandedBoard> expandBoard(ByteSpan bytes) {
    const Result<ReadNumber> w = readShort(bytes);
    if (!w)
        return w.status();
    const Result<ReadNumber> h = readShort(bytes.subspan(w->length));
    if (!h)
        return h.status();
    std::size_t at = w->length + h->length;
    const std::size_t total = static_cast<std::size_t>(w->value) * h->value;
    // Each byte holds at most two codes of at most four cells: refuse before allocating when
    // the bytes cannot fill the board.
    if (total > (bytes.size() - at) * 8)
        return Status::error(Status::Code::Corrupt, "compact board cut short");

    ExpandedBoard board;
    board.width = static_cast<int>(w->value);
    board.height = static_cast<int>(h->value);
    board.cells.reserve(total);
    bool high = true;
    // The high half is read before the low half, and `at` moves on only after the low half. A run
    // longer than the cells still missing is cut to fit.
    while (board.cells.size() < total) {
        if (at >= bytes.size())
            return Status::error(Status::Code::Corrupt, "compact board cut short");
        const std::uint8_t code = high ? static_cast<std::uint8_t>(bytes[at] >> 4)
                                       : static_cast<std::uint8_t>(bytes[at] & 0x0F);
        if (!high)
            ++at;
        high = !high;
        Cell cell = kFloor;
        std::size_t run = 0;
        decodeCode(code, cell, run);
        const std::size_t room = total - board.cells.size();
        board.cells.insert(board.cells.end(), run < room ? run : room, cell);
    }
    // A byte whose high half was used but whose low half was not still counts. For example, a 3x1
    // all-floor board is a single code 2 in a high half, so `at` stays on that byte and length
    // adds one for it.
    board.length = high ? at : at + 1;
    return board;
}

std::uint32_t levelKey(const CompactBoard& board) {
    const std::uint32_t seed =
        static_cast<std::uint32_t>(board.width) + static_cast<std::uint32_t>(board.height) * 65536u;
    // This seed matches the one Level::levelKey uses over its canonical bytes, so both give the
    // same key for the same compact board.
    return checksum(board.bytes, seed);
}

Result<std::uint32_t> levelKey(ByteSpan compact) {
    const Result<ReadNumber> w = readShort(compact);
    if (!w)
        return w.status();
    const Result<ReadNumber> h = readShort(compact.subspan(w->length));
    if (!h)
        return h.status();
    // The checksum covers the whole span, header included. The span must hold exactly the board's
    // bytes to give the same key as the CompactBoard overload.
    return checksum(compact, w->value + h->value * 65536u);
}

} // namespace tek
