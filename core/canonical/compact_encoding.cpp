// Compact numbers and the checksum.
#include "core/canonical/compact_encoding.h"

namespace tek {

// The checksum rotates left by one bit, then adds the byte. For example, seed 0 with bytes 1 and 2
// gives 0+1 = 1, then rotl(1) = 2, plus 2, which is 4.
std::uint32_t checksum(ByteSpan bytes, std::uint32_t seed) {
    std::uint32_t c = seed;
    for (std::uint8_t b : bytes)
        c = ((c << 1) | (c >> 31)) + b;
    return c;
}

void writePacked(std::uint32_t value, std::vector<std::uint8_t>& out) {
    // A 32-bit value splits into at most five 7-bit groups, because 5 × 7 = 35 bits.
    std::uint8_t groups[5];
    int n = 0;
    // Using do-while means zero still writes one group, the single byte 00.
    do {
        groups[n++] = static_cast<std::uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    // The groups were gathered least significant first, so they are written from the top down. For
    // example, 300 gives the groups {0x2C, 0x02}, which come out as 0x82 0x2C.
    while (n > 1)
        out.push_back(static_cast<std::uint8_t>(groups[--n] | 0x80));
    out.push_back(groups[0]);
}

Result<ReadNumber> readPacked(ByteSpan bytes) {
    constexpr std::size_t kMaxLength = 5;
    std::uint64_t value = 0;
    // The value is held in 64 bits so that a fifth byte pushing it past 32 bits is caught before
    // it is narrowed.
    for (std::size_t i = 0; i < bytes.size() && i < kMaxLength; ++i) {
        value = (value << 7) | (bytes[i] & 0x7Fu);
        if (value > UINT32_MAX)
            return Status::error(Status::Code::Corrupt, "packed number exceeds 32 bits");
        if ((bytes[i] & 0x80) == 0)
            return ReadNumber{static_cast<std::uint32_t>(value), i + 1};
    }
    // This tells apart five bytes that all had bit 7 set from input that simply ended.
    if (bytes.size() >= kMaxLength)
        return Status::error(Status::Code::Corrupt, "packed number longer than 5 bytes");
    return Status::error(Status::Code::Corrupt, "packed number cut short");
}

bool writeShort(std::uint32_t value, std::vector<std::uint8_t>& out) {
    if (value > kShortNumberMax)
        return false;
    // For example, 300 writes (300 >> 7) | 0x80 = 0x82, then 300 & 0x7F = 0x2C, the same bytes as
    // its packed form.
    if (value >= 128)
        out.push_back(static_cast<std::uint8_t>((value >> 7) | 0x80));
    out.push_back(static_cast<std::uint8_t>(value & 0x7F));
    return true;
}

Result<ReadNumber> readShort(ByteSpan bytes) {
    if (bytes.empty())
        return Status::error(Status::Code::Corrupt, "short number missing");
    if ((bytes[0] & 0x80) == 0)
        return ReadNumber{bytes[0], 1};
    if (bytes.size() < 2)
        return Status::error(Status::Code::Corrupt, "short number cut short");
    // The second byte is added unmasked. For example, 0x82 0x2C reads back as 2 × 128 + 44 = 300.
    return ReadNumber{(bytes[0] & 0x7Fu) * 128u + bytes[1], 2};
}

} // namespace tek
