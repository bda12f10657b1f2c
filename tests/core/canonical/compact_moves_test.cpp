// Tests of the compact moves.
#include "core/canonical/compact_moves.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace tek {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(CompactMoves, KnownPackings) {
    struct Case {
        std::string moves;
        Bytes bytes;
    };
    const Case cases[] = {
        {"", {}},
        {"lluR", {0x42, 0x1F}},               // l x2, u, r, pad
        {"llur", {0x42, 0x1F}},               // pushes are not stored
        {std::string(22, 'l'), {0xCF}},       // one long run: two codes
        {std::string(23, 'l'), {0xCF, 0x0F}}, // 22 + 1 and the pad
        {std::string(7, 'd'), {0xF0}},        // long run of 7
        {"dddd", {0xB3}},                     // 3 + 1
        {"rrrrrr", {0x99}},                   // 3 + 3
        {std::string(44, 'u'), {0xEF, 0xEF}}, // two long runs of 22
    };
    for (const Case& c : cases) {
        const Result<Bytes> packed = packMoves(c.moves);
        ASSERT_TRUE(packed.isOk()) << c.moves;
        EXPECT_EQ(*packed, c.bytes) << c.moves;
    }
}

TEST(CompactMoves, RoundTripGivesLowerCaseLetters) {
    std::vector<std::string> texts = {"lluR", "LRUD", std::string(100, 'R') + "l"};
    for (int run = 1; run <= 50; ++run)
        texts.push_back(std::string(static_cast<std::size_t>(run), 'u') + "d");
    std::mt19937 random(12345);
    for (int n = 0; n < 20; ++n) {
        std::string moves;
        const std::size_t length = random() % 300;
        while (moves.size() < length)
            moves.append(random() % 30 + 1, "lrudLRUD"[random() % 8]);
        texts.push_back(moves);
    }
    for (const std::string& moves : texts) {
        std::string lower = moves;
        for (char& c : lower)
            c = static_cast<char>(c | 0x20);
        const Result<Bytes> packed = packMoves(moves);
        ASSERT_TRUE(packed.isOk());
        EXPECT_EQ(unpackMoves(*packed), lower) << moves;
    }
}

TEST(CompactMoves, OtherCharactersAreRefused) {
    for (const char* moves : {"lx", "l r", "jkim", "l\n"})
        EXPECT_EQ(packMoves(moves).status().code(), Status::Code::Invalid) << moves;
}

TEST(CompactMoves, AnyBytesUnpackWithoutCrash) {
    // A long-run code at the very end has no length and is ignored.
    EXPECT_EQ(unpackMoves(Bytes{0x1C}), "r");
    EXPECT_EQ(unpackMoves(Bytes{0xC0, 0x1C}), std::string(7, 'l') + "r");
    // Every two-byte input gives at most 2 * 22 letters of "lrud".
    for (int value = 0; value < 65536; ++value) {
        const Bytes bytes = {static_cast<std::uint8_t>(value >> 8),
                             static_cast<std::uint8_t>(value & 0xFF)};
        const std::string moves = unpackMoves(bytes);
        ASSERT_LE(moves.size(), 44u);
        ASSERT_EQ(moves.find_first_not_of("lrud"), std::string::npos);
    }
}

} // namespace
} // namespace tek
