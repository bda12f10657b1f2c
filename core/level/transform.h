// The eight board orientations: codes, letters, composition, and the cell, grid and move mappings.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tek {

// A transformation code 0..7 is three bits applied in this order: kTranspose (row and column
// exchanged), then kRowFlip (top and bottom exchanged), then kColumnFlip (left and right
// exchanged). The code is also the transformation's id.
inline constexpr int kTransformCount = 8;
inline constexpr int kRowFlip = 1;       // "H"
inline constexpr int kColumnFlip = 2;    // "V"
inline constexpr int kTranspose = 4;     // "\"
inline constexpr int kAntiTranspose = 7; // "/": transpose, then both flips
// The letters by id.
inline constexpr std::string_view kTransformLetters = "OHVU\\LR/";

constexpr bool isTransformCode(int code) {
    return code >= 0 && code < kTransformCount;
}

// Letter of a code; '?' when the code is not 0..7.
char transformLetter(int code);
// Code of a letter of "OHVU\LR/"; -1 for any other character.
int transformCodeOfLetter(char letter);
// Name shown for a code ("Horizontally mirrored", ...); empty for 0 and for codes out of range.
std::string_view transformName(int code);

// The id reached by applying `second` to a board whose id is `first` (both 0..7).
int composeTransforms(int first, int second);
// The code that undoes `code`.
int inverseTransform(int code);
// The id after applying one primitive (kRowFlip, kColumnFlip, kTranspose or kAntiTranspose) to
// a level whose id is `id`.
int applyPrimitive(int primitive, int id);
// The letter that takes a board from id `current` to id `target`; '\0' when they are equal or
// either is out of range.
char transformLetterBetween(int current, int target);

// The primitive steps actually carried out for a code: "U" = "H" then "V", "R" = "H" then "\",
// "L" = "V" then "\"; every other code is one primitive (none for 0).
struct PrimitiveSteps {
    std::array<int, 2> steps{};
    int count = 0;
};
PrimitiveSteps primitiveSteps(int code);

// A board size in cells.
struct GridSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const GridSize&, const GridSize&) = default;
};

// Size of a width x height board after the transformation (width and height swap with a
// transpose).
GridSize transformedSize(int width, int height, int code);

// Cell index of a width x height board mapped into the transformed board. The cell must lie on
// the board (0 <= cell < width * height).
int transformCellIndex(int cell, int width, int height, int code);

// Direction (0 left, 1 right, 2 up, 3 down) after the transformation, and its inverse mapping.
int transformDirection(int direction, int code);
int untransformDirection(int direction, int code);

// Move letters of "lrudLRUD" and "jkimJKIM" become the letter of the same set and case for the
// mapped direction; every other character stays as it is.
char transformMoveLetter(char letter, int code);
char untransformMoveLetter(char letter, int code);
void transformMoveLetters(std::string& moves, int code);
void untransformMoveLetters(std::string& moves, int code);

// A push record 4 x (box cell after the push) + direction of a width x height board, mapped
// into the transformed board. A negative record is returned as it is.
int transformPushRecord(int record, int width, int height, int code);

// Wall shape 1 + neighbour mask (up 1, down 2, left 4, right 8) after the transformation; 0 and
// values above 16 (not a wall shape) stay as they are.
std::uint8_t transformWallShape(std::uint8_t shape, int code);
// Corner arrays are numbered 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right. Returns the
// corner that `corner` becomes.
int transformCorner(int corner, int code);
// Corner code (bit 0 diagonal, bit 1 vertical, bit 2 horizontal neighbour is a wall) after the
// transformation: a transpose exchanges bits 1 and 2.
std::uint8_t transformCornerCode(std::uint8_t cornerCode, int code);

// What the game keeps beside a play copy and turns together with it. Cell indexes and push
// records that are off the board (e.g. -1 for "none") are left as they are.
struct TransformCarry {
    std::span<int> cells;                // cell indexes of the live board
    std::span<int> pushRecords;          // 4 x (box cell after the push) + direction
    std::span<std::string* const> moves; // move strings: history, redo, pending, loaded solution
};

// Writes the transformed width x height grid `source` into `target` (row-major, size after
// transformedSize). Returns false, writing nothing, when a size does not match width * height,
// a size is negative, or the code is out of range. `source` and `target` must not overlap.
bool transformGrid(std::span<const std::uint8_t> source, int width, int height, int code,
                   std::span<std::uint8_t> target);
// The same into a new array; empty when the sizes do not match.
std::vector<std::uint8_t> transformGrid(std::span<const std::uint8_t> source, int width, int height,
                                        int code);

} // namespace tek
