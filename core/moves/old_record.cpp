// The 3-bit board and 4-bit move codes of old player files.
#include "core/moves/old_record.h"

#include <algorithm>

namespace tek {

namespace {

// Code c (0..7) stands for kOldMoveLetters[c]; decoding indexes it directly and encoding searches
// only its first eight characters, so the terminating NUL is never matched.
constexpr char kOldMoveLetters[] = "lrudLRUD";

// Reads 3-bit codes, most significant bits first.
class CodeReader {
public:
    explicit CodeReader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
    // The reader is at its end once fewer than three bits remain, so the padding bits of a last
    // byte are skipped: one byte (8 bits) gives two codes and leaves two bits unread.
    bool atEnd() const { return m_bit + 3 > m_bytes.size() * 8; }
    // Reads from a copy, so the position stays put; like next, it needs !atEnd().
    int peek() const {
        CodeReader copy = *this;
        return copy.next();
    }
    int next() {
        int code = 0;
        // A code may straddle two bytes: starting at bit 6, it takes the last two bits of one byte
        // and the top bit of the next.
        for (int i = 0; i < 3; ++i, ++m_bit) {
            std::uint8_t byte = m_bytes[m_bit / 8];
            code = (code << 1) | ((byte >> (7 - m_bit % 8)) & 1);
        }
        return code;
    }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_bit = 0;
};

class CodeWriter {
public:
    // Writes the low three bits of code, top bit first, opening a zeroed byte whenever the bit
    // position reaches a byte boundary; unused bits of the last byte stay zero.
    void put(int code) {
        for (int i = 2; i >= 0; --i, ++m_bit) {
            if (m_bit % 8 == 0)
                m_bytes.push_back(0);
            if ((code >> i) & 1)
                m_bytes.back() |= static_cast<std::uint8_t>(0x80 >> (m_bit % 8));
        }
    }
    std::vector<std::uint8_t> take() { return std::move(m_bytes); }

private:
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_bit = 0;
};

} // namespace

std::vector<Cell> decodeOldBoard(std::span<const std::uint8_t> packed, int width, int height) {
    const std::size_t size = width > 0 && height > 0 ? std::size_t(width) * std::size_t(height) : 0;
    std::vector<Cell> cells(size, kFloor);
    std::size_t at = 0;
    // Clips at the board's end, so a run crossing the last cell is cut short and codes read after
    // the board is full change nothing.
    auto put = [&](Cell value, int count) {
        for (int i = 0; i < count && at < size; ++i)
            cells[at++] = value;
    };
    CodeReader codes(packed);
    while (!codes.atEnd() && at < size) {
        int code = codes.next();
        switch (code) {
        case 0:
            put(kFloor, 1);
            break;
        case 1:
            put(kBoxBit, 1);
            break;
        case 2:
            put(kTargetBit, 1);
            break;
        case 3:
            put(kBoxOnTarget, 1);
            break;
        case 4:
            put(kWall, 1);
            break;
        case 5: // 5 followed by 4 is one code for five walls
            // The peeked 4 is consumed only when it completes the five-wall pair; otherwise it
            // stays in the stream and the next loop pass reads it as a single wall.
            if (!codes.atEnd() && codes.peek() == 4) {
                codes.next();
                put(kWall, 5);
            } else {
                put(kWall, 2);
            }
            break;
        // A count code k (0..7) gives 6..13 walls here and 3..10 floors under code 7.
        case 6:
            if (codes.atEnd())
                put(kWall, 1);
            else
                put(kWall, codes.next() + 6);
            break;
        case 7:
            if (codes.atEnd())
                put(kFloor, 1);
            else
                put(kFloor, codes.next() + 3);
            break;
        }
    }
    return cells;
}

std::string decodeOldMoves(std::span<const std::uint8_t> packed) {
    std::string moves;
    std::vector<int> codes;
    // Each byte gives two 4-bit codes, high half first: byte 0xA2 yields codes 10 and 2, which
    // decode to 'u' repeated five times.
    codes.reserve(packed.size() * 2);
    for (std::uint8_t byte : packed) {
        codes.push_back(byte >> 4);
        codes.push_back(byte & 0x0F);
    }
    for (std::size_t i = 0; i < codes.size(); ++i) {
        int c = codes[i];
        if (c < 8) {
            moves += kOldMoveLetters[c];
            continue;
        }
        // The count code adds 0..15, so a repeat covers 3..18 letters; ++i steps past the count so
        // it is never read as a letter.
        int count = 3;
        if (i + 1 < codes.size())
            count += codes[++i];
        moves.append(static_cast<std::size_t>(count), kOldMoveLetters[c - 8]);
    }
    return moves;
}

std::vector<std::uint8_t> encodeOldBoard(std::span<const Cell> cells) {
    CodeWriter out;
    std::size_t i = 0;
    while (i < cells.size()) {
        Cell c = cells[i];
        std::size_t run = 1;
        // Measures the whole run of equal cells; a branch below may use only part of it, and the
        // next pass measures the rest again.
        while (i + run < cells.size() && cells[i + run] == c)
            ++run;
        if (c == kWall && run >= 6) {
            std::size_t n = std::min<std::size_t>(run, 13);
            out.put(6);
            out.put(static_cast<int>(n - 6));
            i += n;
        } else if (c == kWall && run >= 5) {
            out.put(5);
            out.put(4);
            i += 5;
        } else if (c == kWall && run >= 2) {
            // Two walls; never let a "5" be followed by a single-wall "4" (that pair means five).
            if (run == 3) {
                // Example: three walls give codes 4, 5 and four walls give 5, 5. Because the run
                // ends at a non-wall cell, the code after the last 5 is never a single wall.
                out.put(4);
                ++i;
            }
            out.put(5);
            i += 2;
            if (run == 4) {
                out.put(5);
                i += 2;
            }
        } else if (c == kFloor && run >= 3) {
            std::size_t n = std::min<std::size_t>(run, 10);
            out.put(7);
            out.put(static_cast<int>(n - 3));
            i += n;
        } else {
            // Any cell value not matched here is written as code 0, floor.
            out.put(c == kWall          ? 4
                    : c == kBoxBit      ? 1
                    : c == kTargetBit   ? 2
                    : c == kBoxOnTarget ? 3
                                        : 0);
            ++i;
        }
    }
    return out.take();
}

std::vector<std::uint8_t> encodeOldMoves(std::string_view moves) {
    // Runs of one letter; a run of 3 or more becomes a repeat code pair (up to 18 letters).
    struct Run {
        int letter;
        std::size_t count;
    };
    std::vector<Run> runs;
    // A letter outside "lrudLRUD" is encoded as 'l'; runs are cut at 18 letters, the most one
    // repeat pair can hold.
    for (std::size_t i = 0; i < moves.size();) {
        const char* at = std::find(kOldMoveLetters, kOldMoveLetters + 8, moves[i]);
        int letter = at == kOldMoveLetters + 8 ? 0 : static_cast<int>(at - kOldMoveLetters);
        std::size_t n = 1;
        while (i + n < moves.size() && moves[i + n] == moves[i] && n < 18)
            ++n;
        runs.push_back({letter, n});
        i += n;
    }
    auto codeCount = [](const Run& r) -> std::size_t { return r.count >= 3 ? 2 : r.count; };
    std::size_t total = 0;
    for (const Run& r : runs)
        total += codeCount(r);
    // Codes fill whole bytes, so a trailing half byte would read as one more move: when the
    // count is odd, write one letter of a repeat run singly, which changes the parity.
    if (total % 2 == 1) {
        // Example: "ulll" has runs u(1) and l(3), three codes; the marker turns l(3) into a single
        // 'l' plus two more, giving codes 2,0,0,0 and bytes 0x20 0x00.
        for (Run& r : runs) {
            if (r.count >= 3) {
                runs.insert(runs.begin() + (&r - runs.data()), Run{r.letter, 0});
                break;
            }
        }
    }
    std::vector<int> codes;
    for (std::size_t k = 0; k < runs.size(); ++k) {
        Run r = runs[k];
        if (r.count == 0) { // the marker inserted above: split the next run
            Run& next = runs[k + 1];
            codes.push_back(next.letter);
            // Lowering the next run by one always adds exactly one code: with three letters the
            // pair becomes two singles, with four or more the pair stays, so the run plus the
            // single takes three codes instead of two.
            --next.count;
            continue;
        }
        if (r.count >= 3) {
            codes.push_back(r.letter + 8);
            codes.push_back(static_cast<int>(r.count - 3));
        } else {
            codes.insert(codes.end(), r.count, r.letter);
        }
    }
    if (codes.size() % 2 == 1) // no repeat run to split: the reader will see one extra "l"
        codes.push_back(0);
    std::vector<std::uint8_t> bytes;
    // Each byte packs two codes, the first in the high half; the code count is even here, so
    // codes[k + 1] exists.
    for (std::size_t k = 0; k < codes.size(); k += 2)
        bytes.push_back(static_cast<std::uint8_t>((codes[k] << 4) | codes[k + 1]));
    return bytes;
}

} // namespace tek
