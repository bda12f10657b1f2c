// ByteStream: the text operations implemented once over the raw ones.
#include "core/streams/byte_stream.h"

#include <array>
#include <cstring>
#include <limits>
#include <utility>

namespace tek {

namespace {

// Read-only fill pieces. The fill buffer for other characters lives on the caller's stack, so
// streams on different threads never share a mutable buffer.
constexpr std::array<char, ByteStream::kChunk> kSpaces = [] {
    // The array is built at compile time, so this space piece and the zero piece below are
    // read-only and can be shared by every stream.
    std::array<char, ByteStream::kChunk> a{};
    a.fill(' ');
    return a;
}();
constexpr std::array<char, ByteStream::kChunk> kZeros{};

// Digits are indexed by remainder, so radixes above 10 use lowercase letters after 9; for example,
// 255 in radix 16 gives "ff".
constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";

// Digits of `value` in `radix` (out-of-range radixes act as 10), most significant first.
std::string digitsOf(std::uint64_t value, int radix) {
    // Radix 0 (documented as 10) and every other value outside 2..36 fall back to base 10.
    if (radix < 2 || radix > 36)
        radix = 10;
    // Base 2 gives the longest output, and a 64-bit value has at most 64 binary digits, so 64
    // bytes always suffice.
    char buffer[64];
    std::size_t n = 0;
    // The do-while makes zero yield the single digit "0". Digits come out least significant first
    // (1234 fills "4321") and are reversed into the result below.
    do {
        buffer[n++] = kDigits[value % static_cast<unsigned>(radix)];
        value /= static_cast<unsigned>(radix);
    } while (value != 0);
    std::string digits(n, '0');
    for (std::size_t i = 0; i < n; ++i)
        digits[i] = buffer[n - 1 - i];
    return digits;
}

} // namespace

// The position moves only when seekTarget can represent the result. Otherwise it stays, the status
// becomes Failed with error 0, and the unchanged position is returned. The size is not checked, so
// the position may end up past the end.
std::int64_t ByteStream::seekInMemory(std::int64_t& position, std::int64_t offset,
                                      SeekOrigin origin) {
    std::int64_t target = 0;
    if (seekTarget(position, size(), offset, origin, target)) {
        position = target;
        succeed();
    } else {
        fail(0);
    }
    return position;
}

bool ByteStream::seekTarget(std::int64_t position, std::int64_t size, std::int64_t offset,
                            SeekOrigin origin, std::int64_t& target) {
    std::int64_t base = 0;
    switch (origin) {
    case SeekOrigin::Start:
        base = 0;
        break;
    case SeekOrigin::Current:
        base = position;
        break;
    // End counts from the size: with size 10, offset -3 gives 7.
    case SeekOrigin::End:
        base = size;
        break;
    default:
        return false;
    }
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    // Overflow is tested before adding. For a positive offset, base + offset overflows exactly
    // when base > max - offset; the negative case mirrors it. Unknown origins were already
    // rejected above.
    if ((offset > 0 && base > kMax - offset) || (offset < 0 && base < kMin - offset))
        return false;
    target = base + offset;
    return true;
}

// The base makes no system call: it only forgets the handle and reports Ok.
bool ByteStream::close() {
    if (m_handle == kNoHandle)
        return true;
    // The base has no operating system; a stream that holds a real handle overrides close().
    m_handle = kNoHandle;
    succeed();
    return true;
}

void ByteStream::attach(Handle handle, bool owns) {
    // An owned previous handle is released through the virtual close(), so a derived stream's own
    // close runs. A borrowed handle is just dropped. The owns flag is then reset to true.
    if (m_handle != kNoHandle) {
        if (m_ownsHandle)
            close();
        setHandle(kNoHandle, true);
    }
    if (handle != kNoHandle)
        setHandle(handle, owns);
}

// `piece` must hold at least kChunk bytes. The loop stops at the first short write; for example,
// count 600 is written as 256, 256 and 88 bytes.
bool ByteStream::writeRepeated(const char* piece, std::size_t count) {
    while (count > 0) {
        const std::size_t n = count < kChunk ? count : kChunk;
        if (write(piece, n) != n)
            return false;
        count -= n;
    }
    return true;
}

bool ByteStream::writeFill(char c, std::size_t count) {
    if (count == 0)
        return true;
    // One byte needs no fill buffer.
    if (count == 1)
        return write(&c, 1) == 1;
    if (c == 0)
        return writeZeros(count);
    if (c == ' ')
        return writeSpaces(count);
    // Other characters get a buffer on this call's stack, so no mutable buffer is shared.
    std::array<char, kChunk> piece;
    piece.fill(c);
    return writeRepeated(piece.data(), count);
}

bool ByteStream::writeSpaces(std::size_t count) {
    return writeRepeated(kSpaces.data(), count);
}

bool ByteStream::writeZeros(std::size_t count) {
    return writeRepeated(kZeros.data(), count);
}

bool ByteStream::writePadded(std::string_view sign, std::string_view digits, std::int8_t width,
                             char fill) {
    // The sign counts toward the length. For example, sign "-" and digits "42" give "  -42" with
    // width 5, "-42  " with width -5, and "*-42*" with width 2. The && chains stop at the first
    // failed write.
    const std::size_t length = sign.size() + digits.size();
    const int w = width;
    const std::size_t columns = static_cast<std::size_t>(w < 0 ? -w : w);
    bool ok = true;
    if (w == 0) {
        ok = writeText(sign) && writeText(digits);
    } else if (length > columns) {
        ok = writeText("*") && writeText(sign) && writeText(digits) && writeText("*");
    } else if (w > 0) {
        ok = writeFill(fill, columns - length) && writeText(sign) && writeText(digits);
    } else {
        ok = writeText(sign) && writeText(digits) && writeFill(fill, columns - length);
    }
    return ok;
}

bool ByteStream::writeInt(std::int64_t value, std::int8_t width, int radix) {
    // Negate in unsigned arithmetic so that the most negative value does not overflow.
    const bool negative = value < 0;
    // For INT64_MIN, the cast gives 2^63, and 0 minus 2^63 in unsigned arithmetic is again 2^63,
    // the correct magnitude.
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    // writeInt always pads with spaces.
    return writePadded(negative ? "-" : "", digitsOf(magnitude, radix), width, ' ');
}

bool ByteStream::writeUnsigned(std::uint64_t value, std::int8_t width, int radix, char fill) {
    // Fill 0 is mapped to a space, so padding never becomes zero bytes.
    return writePadded("", digitsOf(value, radix), width, fill == 0 ? ' ' : fill);
}

bool ByteStream::writeText(std::string_view text) {
    // Empty text succeeds without calling write().
    if (text.empty())
        return true;
    return write(text.data(), text.size()) == text.size();
}

bool ByteStream::writeNewlines(std::size_t count) {
    // The string holds 8 "\r\n" pairs; sizeof includes the terminating zero, hence the -1. For
    // example, count 20 is written as 8, 8 and 4 pairs.
    static constexpr char kLineBreaks[] = "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n";
    constexpr std::size_t kPairs = (sizeof kLineBreaks - 1) / 2;
    while (count > 0) {
        const std::size_t pairs = count < kPairs ? count : kPairs;
        if (write(kLineBreaks, 2 * pairs) != 2 * pairs)
            return false;
        count -= pairs;
    }
    return true;
}

bool ByteStream::isOpen() const {
    return m_handle != kNoHandle;
}

bool ByteStream::readLine(std::string* out, int tabWidth) {
    if (out != nullptr)
        out->clear();
    // read() takes whole chunks and may go past the terminator, so the start is kept and the final
    // seek puts the position right after the line.
    const std::int64_t start = tell();
    std::int64_t lineLength = 0;
    std::int64_t terminatorLength = 0;
    // Set when a chunk ends with '\r'. The first byte of the next chunk then decides between
    // "\r\n" (2 bytes) and a lone "\r" (1 byte).
    bool carriedCr = false;
    char chunk[kChunk];
    for (;;) {
        const std::size_t n = read(chunk, kChunk);
        if (n == 0) {
            // End of the data: a carried "\r" is a terminator of its own.
            terminatorLength = carriedCr ? 1 : 0;
            break;
        }
        // That chunk belongs to the next line, so nothing of it is appended.
        if (carriedCr) {
            terminatorLength = chunk[0] == '\n' ? 2 : 1;
            break;
        }
        std::size_t i = 0;
        while (i < n && chunk[i] != '\n' && chunk[i] != '\r')
            ++i;
        if (out != nullptr)
            out->append(chunk, i);
        lineLength += static_cast<std::int64_t>(i);
        // The whole chunk was line text; the loop reads on.
        if (i == n)
            continue; // no terminator in this chunk
        if (chunk[i] == '\n') {
            terminatorLength = 1;
            break;
        }
        // The byte after '\r' is in this chunk, so the terminator is settled here.
        if (i + 1 < n) {
            terminatorLength = chunk[i + 1] == '\n' ? 2 : 1;
            break;
        }
        carriedCr = true; // "\r" is the last byte: its "\n" may start the next chunk
    }
    // For example, "ab\r\ncd" read from 0 gives 2 + 2, so the position is 4, at "cd". At the end
    // of the data with no terminator, only the line length is added.
    seek(start + lineLength + terminatorLength, SeekOrigin::Start);

    // The column is counted in the expanded text. With tabWidth 4, "a\tb" becomes "a", then 3
    // spaces, then "b".
    if (out != nullptr && tabWidth > 0 && out->find('\t') != std::string::npos) {
        std::string expanded;
        expanded.reserve(out->size() + 8);
        for (char c : *out) {
            if (c == '\t') {
                const std::size_t column = expanded.size();
                expanded.append(static_cast<std::size_t>(tabWidth) -
                                    column % static_cast<std::size_t>(tabWidth),
                                ' ');
            } else {
                expanded.push_back(c);
            }
        }
        *out = std::move(expanded);
    }
    return true;
}

// A position past the size also counts as the end, since memory seeks are not bounded.
bool ByteStream::atEnd() {
    return tell() >= size();
}

// The base has no file to flush.
bool ByteStream::flush() {
    return false;
}

// The base refuses locks; streams with real ranges override these.
bool ByteStream::lockRange(std::int64_t, std::int64_t) {
    return false;
}

bool ByteStream::unlockRange(std::int64_t, std::int64_t) {
    return false;
}

} // namespace tek
