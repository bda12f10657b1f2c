// The eight board orientations: their tables and the cell, grid, move and wall-code mappings.
#include "core/level/transform.h"

#include <cassert>
#include <cstddef>
#include <cstring>
#include <utility>

namespace tek {
namespace {

// Direction (0 left, 1 right, 2 up, 3 down) under each primitive.
constexpr std::array<int, 4> kRowFlipDirections = {0, 1, 3, 2};
// Swaps left and right and keeps up and down. Like the other two direction tables, it is its own
// inverse, which unmapDirection relies on.
constexpr std::array<int, 4> kColumnFlipDirections = {1, 0, 2, 3};
// Exchanges left with up and right with down, so under a transpose a step to the left becomes a
// step up.
constexpr std::array<int, 4> kTransposeDirections = {2, 3, 0, 1};

// New id after a primitive, indexed by the current id.
constexpr std::array<int, 8> kAfterRowFlip = {1, 0, 3, 2, 5, 4, 7, 6};
// Each id table pairs the ids off, so applying the same primitive twice returns to the starting
// id. For example, kAfterColumnFlip takes 0 to 2 and takes 2 back to 0.
constexpr std::array<int, 8> kAfterColumnFlip = {2, 3, 0, 1, 6, 7, 4, 5};
constexpr std::array<int, 8> kAfterTranspose = {4, 6, 5, 7, 0, 2, 1, 3};
constexpr std::array<int, 8> kAfterAntiTranspose = {7, 5, 6, 4, 3, 1, 2, 0};

// Letter taking id c (row) to id t (column); '\0' where there is nothing to do.
constexpr std::array<std::string_view, 8> kLetterBetween = {
    std::string_view("\0HVU\\LR/", 8), std::string_view("H\0UVR/\\L", 8),
    std::string_view("VU\0HL\\/R", 8), std::string_view("UVH\0/RL\\", 8),
    std::string_view("\\LR/\0HVU", 8), std::string_view("R/\\LH\0UV", 8),
    std::string_view("L\\/RVU\0H", 8), std::string_view("/RL\\UVH\0", 8),
};

// Indexed by id in the order of kTransformLetters, so kNames[5] belongs to 'L'.
constexpr std::array<std::string_view, 8> kNames = {
    "",
    "Horizontally mirrored",
    "Vertically mirrored",
    "Rotated 180 degrees",
    "Mirror '\\'",
    "Left Rotated",
    "Right rotated",
    "Mirror '/'",
};

// The four letter sets, each in direction order.
constexpr std::array<std::string_view, 4> kMoveSets = {"lrud", "LRUD", "jkim", "JKIM"};

// Applies the code's bits in the header's order: transpose, then row flip, then column flip.
// Example: left (0) under code 5 (transpose and row flip) becomes up (2) after the transpose and
// then down (3) after the row flip.
constexpr int mapDirection(int direction, int code) {
    if (code & kTranspose) {
        direction = kTransposeDirections[direction];
    }
    if (code & kRowFlip) {
        direction = kRowFlipDirections[direction];
    }
    if (code & kColumnFlip) {
        direction = kColumnFlipDirections[direction];
    }
    return direction;
}

// Undoes mapDirection by running the same self-inverse tables in reverse order, with the transpose
// last. Example: down (3) under code 5 becomes up (2) after the row flip and then left (0) after
// the transpose.
constexpr int unmapDirection(int direction, int code) {
    if (code & kRowFlip) {
        direction = kRowFlipDirections[direction];
    }
    if (code & kColumnFlip) {
        direction = kColumnFlipDirections[direction];
    }
    if (code & kTranspose) {
        direction = kTransposeDirections[direction];
    }
    return direction;
}

// The group is faithfully represented by its action on the four directions, so the composite
// of two codes is the code that moves every direction the same way.
constexpr std::array<std::array<int, 8>, 8> makeComposition() {
    std::array<std::array<int, 8>, 8> table{};
    for (int first = 0; first < kTransformCount; ++first) {
        for (int second = 0; second < kTransformCount; ++second) {
            // Searches every code k for the one whose action on all four directions equals `first`
            // followed by `second`. Example: first 1 and second 2 send up to down and left to
            // right, which only code 3 does, so table[1][2] is 3.
            for (int k = 0; k < kTransformCount; ++k) {
                bool same = true;
                for (int d = 0; d < 4; ++d) {
                    same =
                        same && mapDirection(d, k) == mapDirection(mapDirection(d, first), second);
                }
                if (same) {
                    table[first][second] = k;
                }
            }
        }
    }
    return table;
}
constexpr auto kComposition = makeComposition();

using LetterTable = std::array<std::array<char, 256>, 8>;

// Each of the 256 byte values first maps to itself, so anything other than the 16 move letters
// passes through unchanged. Then each set's four letters are rewritten by direction. Example: with
// code 5, 'l' becomes 'd' in the forward table, and 'd' becomes 'l' in the inverse table.
constexpr LetterTable makeLetterTable(bool inverse) {
    LetterTable table{};
    for (int code = 0; code < kTransformCount; ++code) {
        for (int c = 0; c < 256; ++c) {
            table[code][c] = static_cast<char>(static_cast<unsigned char>(c));
        }
        for (std::string_view set : kMoveSets) {
            for (int d = 0; d < 4; ++d) {
                int mapped = inverse ? unmapDirection(d, code) : mapDirection(d, code);
                table[code][static_cast<unsigned char>(set[d])] = set[mapped];
            }
        }
    }
    return table;
}
constexpr LetterTable kForwardLetters = makeLetterTable(false);
constexpr LetterTable kInverseLetters = makeLetterTable(true);

void mapLetters(std::string& moves, const std::array<char, 256>& table) {
    for (char& c : moves) {
        // The unsigned char cast keeps bytes above 127 from becoming negative indexes where char
        // is signed. The string keeps its length.
        c = table[static_cast<unsigned char>(c)];
    }
}

} // namespace

char transformLetter(int code) {
    return isTransformCode(code) ? kTransformLetters[code] : '?';
}

// The letters are listed in id order, so the position found is the code: 'L' sits at 5. Any other
// character, including '\0', is not found and gives -1.
int transformCodeOfLetter(char letter) {
    std::size_t at = kTransformLetters.find(letter);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

std::string_view transformName(int code) {
    return isTransformCode(code) ? kNames[code] : std::string_view();
}

// The range is checked only by assert. The table itself is indexed without a check.
int composeTransforms(int first, int second) {
    assert(isTransformCode(first) && isTransformCode(second));
    return kComposition[first][second];
}

// Searches the row of `code` for the partner that composes to the identity 0. Example: 5 and 6
// undo each other, while every other code is its own inverse.
int inverseTransform(int code) {
    assert(isTransformCode(code));
    for (int k = 0; k < kTransformCount; ++k) {
        if (kComposition[code][k] == 0) {
            return k;
        }
    }
    return 0;
}

// `primitive` is compared as a whole value rather than tested bit by bit. kAntiTranspose is the
// full code 7, while the other three primitives are single bits.
int applyPrimitive(int primitive, int id) {
    assert(isTransformCode(id));
    switch (primitive) {
    case kRowFlip:
        return kAfterRowFlip[id];
    case kColumnFlip:
        return kAfterColumnFlip[id];
    case kTranspose:
        return kAfterTranspose[id];
    case kAntiTranspose:
        return kAfterAntiTranspose[id];
    default:
        assert(false && "not a primitive");
        return id;
    }
}

char transformLetterBetween(int current, int target) {
    if (!isTransformCode(current) || !isTransformCode(target)) {
        return '\0';
    }
    // The views are built with an explicit length of 8, so the embedded '\0' on each row's
    // diagonal is kept.
    return kLetterBetween[current][target];
}

PrimitiveSteps primitiveSteps(int code) {
    switch (code) {
    case 3: // "U"
        // Row flip then column flip: applyPrimitive takes id 0 to 1 and then to 3.
        return {{kRowFlip, kColumnFlip}, 2};
    case 5: // "L"
        // Column flip then transpose: id 0 goes to 2 and then to 5, even though code 5's own bits
        // are transpose and row flip.
        return {{kColumnFlip, kTranspose}, 2};
    case 6: // "R"
        // Row flip then transpose: id 0 goes to 1 and then to 6.
        return {{kRowFlip, kTranspose}, 2};
    case kRowFlip:
    case kColumnFlip:
    case kTranspose:
    case kAntiTranspose:
        // The second slot stays 0. With a count of 1, only the first slot is read.
        return {{code, 0}, 1};
    default:
        return {};
    }
}

GridSize transformedSize(int width, int height, int code) {
    return (code & kTranspose) ? GridSize{height, width} : GridSize{width, height};
}

// Splits the cell into row and column, applies the same bit order as mapDirection, then rebuilds
// the index on the transformed board. Example: width 3, height 2, cell 1 (row 0, column 1) under
// code 6 becomes row 1, column 0 on a 2 x 3 board after the transpose, then column 1 after the
// column flip, giving index 3.
int transformCellIndex(int cell, int width, int height, int code) {
    assert(width > 0 && cell >= 0 && cell < width * height);
    int row = cell / width;
    int column = cell % width;
    if (code & kTranspose) {
        std::swap(row, column);
        // Width and height swap together with the coordinates, so the flips below and the final
        // index use the transformed board's size.
        std::swap(width, height);
    }
    if (code & kRowFlip) {
        row = height - 1 - row;
    }
    if (code & kColumnFlip) {
        column = width - 1 - column;
    }
    return column + width * row;
}

int transformDirection(int direction, int code) {
    assert(direction >= 0 && direction < 4 && isTransformCode(code));
    return mapDirection(direction, code);
}

int untransformDirection(int direction, int code) {
    assert(direction >= 0 && direction < 4 && isTransformCode(code));
    return unmapDirection(direction, code);
}

char transformMoveLetter(char letter, int code) {
    assert(isTransformCode(code));
    return kForwardLetters[code][static_cast<unsigned char>(letter)];
}

char untransformMoveLetter(char letter, int code) {
    assert(isTransformCode(code));
    return kInverseLetters[code][static_cast<unsigned char>(letter)];
}

void transformMoveLetters(std::string& moves, int code) {
    assert(isTransformCode(code));
    mapLetters(moves, kForwardLetters[code]);
}

void untransformMoveLetters(std::string& moves, int code) {
    assert(isTransformCode(code));
    mapLetters(moves, kInverseLetters[code]);
}

// Splits the record into the box cell (record / 4) and the direction (record % 4) and maps each.
// Example: record 9 on a 3 x 2 board under code 4 is cell 2 moving right. Cell 2 becomes 4 and
// right becomes down, giving 4 x 4 + 3 = 19.
int transformPushRecord(int record, int width, int height, int code) {
    if (record < 0) {
        return record;
    }
    return 4 * transformCellIndex(record / 4, width, height, code) + mapDirection(record % 4, code);
}

std::uint8_t transformWallShape(std::uint8_t shape, int code) {
    if (shape == 0 || shape > 16) {
        return shape;
    }
    // Neighbour bits in direction order: up 1, down 2, left 4, right 8 are directions 2, 3, 0, 1.
    constexpr std::array<int, 4> kDirectionOfBit = {2, 3, 0, 1};
    constexpr std::array<int, 4> kBitOfDirection = {4, 8, 1, 2};
    // Each set bit of the mask becomes its direction, which is mapped and turned back into a bit.
    // Example: shape 2 (mask 1, wall above) under code 4 turns up into left, which is bit 4, so
    // the result is 5.
    int mask = shape - 1;
    int mapped = 0;
    for (int bit = 0; bit < 4; ++bit) {
        if (mask & (1 << bit)) {
            mapped |= kBitOfDirection[mapDirection(kDirectionOfBit[bit], code)];
        }
    }
    return static_cast<std::uint8_t>(mapped + 1);
}

// Uses the same bit order as transformCellIndex on a 2 x 2 grid of corners. Example: corner 1
// (top-right) under code 4 becomes bottom-left (2). Under code 5 the row flip then makes it
// top-left (0).
int transformCorner(int corner, int code) {
    assert(corner >= 0 && corner < 4);
    // Corner index bit 0 = right side, bit 1 = bottom side.
    int right = corner & 1;
    int bottom = (corner >> 1) & 1;
    if (code & kTranspose) {
        std::swap(right, bottom);
    }
    if (code & kRowFlip) {
        bottom ^= 1;
    }
    if (code & kColumnFlip) {
        right ^= 1;
    }
    return right | (bottom << 1);
}

std::uint8_t transformCornerCode(std::uint8_t cornerCode, int code) {
    // A flip only changes which side a neighbour is on, not whether it is vertical or horizontal.
    // So without the transpose bit the corner code is unchanged.
    if (!(code & kTranspose)) {
        return cornerCode;
    }
    int vertical = (cornerCode >> 1) & 1;
    int horizontal = (cornerCode >> 2) & 1;
    // Masking with ~6 keeps bit 0 and any bits above 2 as they are. Example: 2 (vertical wall)
    // becomes 4 under a transpose.
    return static_cast<std::uint8_t>((cornerCode & ~6) | (vertical << 2) | (horizontal << 1));
}

bool transformGrid(std::span<const std::uint8_t> source, int width, int height, int code,
                   std::span<std::uint8_t> target) {
    // Every check runs before anything is written, so a false result leaves `target` untouched.
    if (width < 0 || height < 0 || !isTransformCode(code)) {
        return false;
    }
    // The product is taken in size_t, so large dimensions do not overflow int.
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (source.size() != count || target.size() != count) {
        return false;
    }
    if (count == 0) {
        return true;
    }
    const std::uint8_t* from = source.data();
    std::uint8_t* to = target.data();
    if (code == 0) {
        std::memcpy(to, from, count);
        return true;
    }
    // Gather: the source index is linear in the target row and column, so each target row is
    // read with one fixed stride from one start.
    const std::ptrdiff_t w = width;
    const std::ptrdiff_t h = height;
    const bool flipRows = (code & kRowFlip) != 0;
    const bool flipColumns = (code & kColumnFlip) != 0;
    std::ptrdiff_t start = 0;
    std::ptrdiff_t rowStep = 0;
    std::ptrdiff_t columnStep = 0;
    // Under a transpose, each target row runs down a source column. The column step is the width
    // (negated by the column flip) and the row step is 1 (negated by the row flip). Example: a 3 x
    // 2 source under code 4 gives start 0, rowStep 1 and columnStep 3, so target row 1 reads
    // source cells 1 and 4.
    if (code & kTranspose) {
        start = (flipColumns ? (h - 1) * w : 0) + (flipRows ? w - 1 : 0);
        rowStep = flipRows ? -1 : 1;
        columnStep = flipColumns ? -w : w;
    } else {
        start = (flipRows ? (h - 1) * w : 0) + (flipColumns ? w - 1 : 0);
        rowStep = flipRows ? -w : w;
        columnStep = flipColumns ? -1 : 1;
    }
    const GridSize size = transformedSize(width, height, code);
    for (int row = 0; row < size.height; ++row) {
        std::ptrdiff_t at = start + row * rowStep;
        // A step of 1 happens only with no transpose and no column flip. In that case each target
        // row is one contiguous source row.
        if (columnStep == 1) {
            std::memcpy(to, from + at, static_cast<std::size_t>(size.width));
            to += size.width;
            continue;
        }
        for (int column = 0; column < size.width; ++column) {
            *to++ = from[at];
            at += columnStep;
        }
    }
    return true;
}

std::vector<std::uint8_t> transformGrid(std::span<const std::uint8_t> source, int width, int height,
                                        int code) {
    // A grid with 0 cells also comes back empty, so an empty result alone does not show a failure.
    std::vector<std::uint8_t> target(source.size());
    if (!transformGrid(source, width, height, code, target)) {
        return {};
    }
    return target;
}

} // namespace tek
