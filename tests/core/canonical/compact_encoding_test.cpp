// Tests of the checksum, packed numbers and short numbers.
#include "core/canonical/compact_encoding.h"

#include <gtest/gtest.h>

#include <vector>

namespace tek {
namespace {

using Bytes = std::vector<std::uint8_t>;

// For each byte, the sum is rotated left by one bit and the byte is added, wrapping at 32 bits.
TEST(Checksum, RotatesLeftAndAdds) {
    struct Case {
        Bytes bytes;
        std::uint32_t seed;
        std::uint32_t sum;
    };
    // With seed 0x80000000, the top bit rotates round to 1 and adding byte 1 gives 2. With no
    // bytes, the seed comes back unchanged.
    const Case cases[] = {
        {{}, 0, 0},
        {{}, 0x12345678, 0x12345678},
        {{1}, 0x80000000, 2},
        {{1, 2, 3}, 0, 11},       // ((1 * 2) + 2) * 2 + 3
        {{1}, 0xFFFFFFFF, 0},     // rotation keeps all ones, the add wraps
        {{0xFF}, 0, 0xFF},        // bytes are unsigned
        {{0x80, 0x80}, 0, 0x180}, // 0x80 * 2 + 0x80
    };
    for (const Case& c : cases)
        EXPECT_EQ(checksum(c.bytes, c.seed), c.sum);
}

TEST(PackedNumber, KnownFormsRoundTrip) {
    struct Case {
        std::uint32_t value;
        Bytes bytes;
    };
    // Seven bits per byte, most significant group first, with bit 7 set on every byte but the
    // last. 300 = 2 * 128 + 44 gives 0x82 0x2C, and UINT32_MAX needs five bytes whose first holds
    // only the top four bits, 0x8F.
    const Case cases[] = {
        {0, {0x00}},
        {127, {0x7F}},
        {128, {0x81, 0x00}},
        {300, {0x82, 0x2C}},
        {16383, {0xFF, 0x7F}},
        {16384, {0x81, 0x80, 0x00}},
        {UINT32_MAX, {0x8F, 0xFF, 0xFF, 0xFF, 0x7F}},
    };
    for (const Case& c : cases) {
        Bytes out = {0xAA}; // appends after what is there
        writePacked(c.value, out);
        EXPECT_EQ(Bytes(out.begin() + 1, out.end()), c.bytes) << c.value;
        Bytes withTail = c.bytes;
        // The trailing 0x05 must be left unread, so length counts only the number's own bytes.
        withTail.push_back(0x05);
        const Result<ReadNumber> read = readPacked(withTail);
        ASSERT_TRUE(read.isOk()) << c.value;
        EXPECT_EQ(read->value, c.value);
        EXPECT_EQ(read->length, c.bytes.size());
    }
}

TEST(PackedNumber, DamagedBytesFail) {
    // Each input ends while bit 7 still asks for more, holds more than 32 bits, or is longer than
    // the five bytes UINT32_MAX needs.
    const Bytes cases[] = {
        {},
        {0x80},
        {0x81, 0x82},
        {0x90, 0x80, 0x80, 0x80, 0x00}, // 33 bits
        {0x80, 0x80, 0x80, 0x80, 0x80, 0x00},
        {0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    };
    for (const Bytes& bytes : cases) {
        const Result<ReadNumber> read = readPacked(bytes);
        EXPECT_FALSE(read.isOk()) << bytes.size() << " bytes";
        EXPECT_EQ(read.status().code(), Status::Code::Corrupt);
    }
}

TEST(ShortNumber, KnownFormsRoundTripAndLimits) {
    struct Case {
        std::uint32_t value;
        Bytes bytes;
    };
    const Case cases[] = {
        {0, {0x00}}, {127, {0x7F}}, {128, {0x81, 0x00}}, {200, {0x81, 0x48}}, {16383, {0xFF, 0x7F}},
    };
    for (const Case& c : cases) {
        Bytes out;
        EXPECT_TRUE(writeShort(c.value, out));
        EXPECT_EQ(out, c.bytes) << c.value;
        const Result<ReadNumber> read = readShort(out);
        ASSERT_TRUE(read.isOk());
        EXPECT_EQ(read->value, c.value);
        EXPECT_EQ(read->length, c.bytes.size());
    }
    Bytes out;
    // 16384 would need a third byte, so writeShort refuses it and leaves out empty. Reading fails
    // on no bytes and on a first byte whose second byte is missing.
    EXPECT_FALSE(writeShort(16384, out));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(readShort(Bytes{}).isOk());
    EXPECT_FALSE(readShort(Bytes{0x81}).isOk());
}

} // namespace
} // namespace tek
