// Compact moves: packing directions into run codes and back into letters.
#include "core/canonical/compact_moves.h"

namespace tek {

namespace {

// A long run is one code of class 3 followed by a length code 0..15, covering runs of 7..22 moves.
constexpr int kLongRunMin = 7;
constexpr int kLongRunMax = 22;
// The pad code 15 is direction 3 with class 3, a long run with no length after it, which
// unpackMoves skips.
constexpr std::uint8_t kPadCode = 15;
// The letters are indexed by direction number, the same numbering directionOf returns.
constexpr char kLetters[] = "lrud";

int directionOf(char letter) {
    switch (letter) {
    case 'l':
    case 'L':
        return 0;
    case 'r':
    case 'R':
        return 1;
    case 'u':
    case 'U':
        return 2;
    case 'd':
    case 'D':
        return 3;
    default:
        return -1;
    }
}

// Splits one run into codes. For example, run 30 becomes a long run of 22 (code, 15) and then a
// long run of 8 (code, 1). Run 5 becomes class 2 (three moves) and then class 1 (two moves). Run
// 25 becomes 22 and then class 2.
void putCodes(std::vector<std::uint8_t>& codes, int direction, int run) {
    const auto code = [direction](int lengthClass) {
        // The direction goes in bits 0-1 and the length class in bits 2-3.
        return static_cast<std::uint8_t>(direction | (lengthClass << 2));
    };
    while (run > kLongRunMax) {
        codes.push_back(code(3));
        codes.push_back(static_cast<std::uint8_t>(kLongRunMax - kLongRunMin));
        run -= kLongRunMax;
    }
    if (run >= kLongRunMin) {
        codes.push_back(code(3));
        codes.push_back(static_cast<std::uint8_t>(run - kLongRunMin));
        return;
    }
    if (run > 3) {
        codes.push_back(code(2));
        run -= 3;
    }
    codes.push_back(code(run - 1));
}

} // namespace

Result<std::vector<std::uint8_t>> packMoves(std::string_view moves) {
    std::vector<std::uint8_t> codes;
    codes.reserve(moves.size() / 2 + 2);
    std::size_t i = 0;
    // Each step takes a maximal run of one direction. Case is folded, so "lL" is a single run of
    // two.
    while (i < moves.size()) {
        const int direction = directionOf(moves[i]);
        if (direction < 0)
            return Status::error(Status::Code::Invalid, "not a move letter in the moves");
        std::size_t end = i + 1;
        while (end < moves.size() && directionOf(moves[end]) == direction)
            ++end;
        putCodes(codes, direction, static_cast<int>(end - i));
        i = end;
    }
    // Codes go two per byte, so an odd count gets one pad code.
    if (codes.size() % 2 != 0)
        codes.push_back(kPadCode);
    std::vector<std::uint8_t> bytes(codes.size() / 2);
    for (std::size_t k = 0; k < bytes.size(); ++k)
        bytes[k] = static_cast<std::uint8_t>((codes[2 * k] << 4) | codes[2 * k + 1]);
    return bytes;
}

std::string unpackMoves(ByteSpan packed) {
    std::string moves;
    const std::size_t codeCount = packed.size() * 2;
    const auto codeAt = [packed](std::size_t k) {
        const std::uint8_t b = packed[k / 2];
        return static_cast<std::uint8_t>(k % 2 == 0 ? b >> 4 : b & 0x0F);
    };
    // A class 3 code takes the following code as its length, advancing k past it.
    for (std::size_t k = 0; k < codeCount; ++k) {
        const std::uint8_t code = codeAt(k);
        const char letter = kLetters[code & 3];
        const int lengthClass = code >> 2;
        if (lengthClass < 3) {
            moves.append(static_cast<std::size_t>(lengthClass + 1), letter);
        } else if (k + 1 < codeCount) {
            // For example, code 13 is direction 1 ('r') with class 3; if the next code is 4, it
            // adds 7 + 4 = 11 'r's.
            moves.append(static_cast<std::size_t>(kLongRunMin + codeAt(++k)), letter);
        }
    }
    return moves;
}

} // namespace tek
