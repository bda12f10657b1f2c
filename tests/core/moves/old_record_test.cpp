#include "core/moves/old_record.h"

#include <gtest/gtest.h>

namespace {

using tek::Cell;

// Packs 3-bit codes most significant bits first, the way old player files hold them.
std::vector<std::uint8_t> packCodes(std::initializer_list<int> codes) {
    std::vector<std::uint8_t> bytes;
    std::size_t bit = 0;
    for (int code : codes)
        for (int i = 2; i >= 0; --i, ++bit) {
            if (bit % 8 == 0)
                bytes.push_back(0);
            if ((code >> i) & 1)
                bytes.back() |= static_cast<std::uint8_t>(0x80 >> (bit % 8));
        }
    return bytes;
}

TEST(OldRecord, BoardCodesExpandToCells) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> packed;
        int width;
        std::vector<Cell> cells;
    } cases[] = {
        {"singles", packCodes({0, 1, 2, 3, 4}), 5, {0, 0x20, 0x80, 0xA0, 16}},
        {"two walls", packCodes({5, 0}), 3, {16, 16, 0}},
        {"five walls", packCodes({5, 4, 1}), 6, {16, 16, 16, 16, 16, 0x20}},
        {"k + 6 walls", packCodes({6, 2, 2}), 9, {16, 16, 16, 16, 16, 16, 16, 16, 0x80}},
        {"k + 3 floors", packCodes({7, 1, 4}), 5, {0, 0, 0, 0, 16}},
        {"cells beyond W x H dropped", packCodes({6, 7}), 4, {16, 16, 16, 16}},
        {"cells left over stay floor", packCodes({4}), 3, {16, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tek::decodeOldBoard(c.packed, c.width, 1), c.cells) << c.name;
}

TEST(OldRecord, LastSixOrSevenWithoutCountIsOneCell) {
    // One byte gives two codes: 4 (wall) then 6 in the low bits "110" of the first six bits,
    // with no room for a count.
    std::vector<std::uint8_t> wallLast = packCodes({4, 6});
    wallLast.resize(1);
    EXPECT_EQ(tek::decodeOldBoard(wallLast, 3, 1), (std::vector<Cell>{16, 16, 0}));
    std::vector<std::uint8_t> floorLast = packCodes({1, 7});
    floorLast.resize(1);
    EXPECT_EQ(tek::decodeOldBoard(floorLast, 3, 1), (std::vector<Cell>{0x20, 0, 0}));
}

TEST(OldRecord, MovesDecodeSinglesAndRepeats) {
    EXPECT_EQ(tek::decodeOldMoves(std::vector<std::uint8_t>{0x01, 0x23, 0x45, 0x67}), "lrudLRUD");
    // 0x8 + letter l, count 2 -> 5 times; 0xF (D) count 0 -> 3 times.
    EXPECT_EQ(tek::decodeOldMoves(std::vector<std::uint8_t>{0x82, 0xF0}), "lllllDDD");
    // A repeat code as the very last half byte has no count: 3 letters.
    EXPECT_EQ(tek::decodeOldMoves(std::vector<std::uint8_t>{0x39}), "drrr");
    EXPECT_EQ(tek::decodeOldMoves({}), "");
}

TEST(OldRecord, EncodersRoundTrip) {
    // Wall runs of every length from 1 to 15 between single floors and boxes.
    std::vector<Cell> board;
    for (int run = 1; run <= 15; ++run) {
        board.insert(board.end(), static_cast<std::size_t>(run), tek::kWall);
        board.push_back(run % 2 ? tek::kFloor : tek::kBoxBit);
    }
    board.insert(board.end(), {0, 0, 0, 0, 0x20, 0x80, 0xA0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(tek::decodeOldBoard(tek::encodeOldBoard(board), static_cast<int>(board.size()), 1),
              board);
    for (const char* moves : {"rrrrUUUUUUUUUUUUUUUUUUUUUUldL", "uuuRRlDDDD", "LLLr", "rrrrrrrrr"}) {
        EXPECT_EQ(tek::decodeOldMoves(tek::encodeOldMoves(moves)), moves) << moves;
    }
}

} // namespace
