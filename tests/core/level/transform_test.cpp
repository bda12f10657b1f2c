// Tests of the orientation codes, their tables and the cell, grid, direction and letter mappings.
#include "core/level/transform.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

namespace tek {
namespace {

// A width x height grid whose bytes are all different, so any misplaced cell shows.
struct Grid {
    int width = 0;
    int height = 0;
    // Cells are row-major: cell (r, c) sits at index r * width + c, so cells must hold width *
    // height bytes.
    std::vector<std::uint8_t> cells;
    // The defaulted comparison checks width, height and every byte, so a 7 x 5 grid and a 5 x 7
    // grid with the same bytes still differ.
    friend bool operator==(const Grid&, const Grid&) = default;
};

// Fills the cells with 1, 2, 3 and so on. The counter is a byte and wraps after 255, so the values
// stay distinct only for grids of at most 255 cells, such as the 7 x 5 grid used below with values
// 1 to 35.
Grid numberedGrid(int width, int height) {
    Grid grid{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height))};
    std::iota(grid.cells.begin(), grid.cells.end(), std::uint8_t{1});
    return grid;
}

// The primitives written out from their geometric definitions, cell by cell, independently of
// the code under test: "H" row r -> H-1-r; "V" column c -> W-1-c; "\" (r, c) -> (c, r);
// "/" (r, c) -> (W-1-c, H-1-r).
Grid referencePrimitive(const Grid& in, char letter) {
    // Only the two diagonal mirrors swap the dimensions; the flips keep them.
    const bool transpose = letter == '\\' || letter == '/';
    // The output starts as a copy of the input bytes only to get the size right. Every cell is
    // then overwritten, because each primitive sends distinct input cells to distinct output
    // cells.
    Grid out{transpose ? in.height : in.width, transpose ? in.width : in.height, in.cells};
    for (int r = 0; r < in.height; ++r) {
        for (int c = 0; c < in.width; ++c) {
            int row = r;
            int column = c;
            switch (letter) {
            case 'H':
                row = in.height - 1 - r;
                break;
            case 'V':
                column = in.width - 1 - c;
                break;
            case '\\':
                row = c;
                column = r;
                break;
            // Example on 7 x 5: input (0, 0) lands at row 6, column 4. That is the last cell of
            // the 5-wide, 7-tall output, index 6 * 5 + 4 = 34.
            case '/':
                row = in.width - 1 - c;
                column = in.height - 1 - r;
                break;
            default:
                // This is a nonfatal failure; the loop goes on and leaves the cell in place.
                ADD_FAILURE() << "not a primitive: " << letter;
            }
            // The target index uses out.width, which after a diagonal mirror is the input height.
            out.cells[static_cast<std::size_t>(row * out.width + column)] =
                in.cells[static_cast<std::size_t>(r * in.width + c)];
        }
    }
    return out;
}

// The reference geometry of a code: its letters' primitive steps as the table of letters gives
// them ("U" = H V, "L" = V \, "R" = H \).
Grid referenceCode(const Grid& in, int code) {
    // The table is indexed by code, so code must lie in 0 to 7. Each string's steps are applied
    // left to right; for example, code 6 flips the rows and then mirrors along the main diagonal.
    static const std::vector<std::string> kSteps = {"", "H", "V", "HV", "\\", "V\\", "H\\", "/"};
    Grid out = in;
    for (char letter : kSteps[static_cast<std::size_t>(code)]) {
        out = referencePrimitive(out, letter);
    }
    return out;
}

// Pairs the size from transformedSize with the cells from transformGrid, so that Grid equality
// tests both the dimensions and the cell order that the code under test produces.
Grid transformed(const Grid& in, int code) {
    const GridSize size = transformedSize(in.width, in.height, code);
    return {size.width, size.height, transformGrid(in.cells, in.width, in.height, code)};
}

// Each code 0 to 7 must map to its letter and its name, and the letter must map back to the code;
// the identity has letter 'O' and an empty name. Codes out of range give '?' or an empty name, and
// unknown letters, NUL included, give -1.
TEST(TransformCodes, LettersNamesAndCodes) {
    struct Case {
        int code;
        char letter;
        const char* name;
    };
    const Case cases[] = {
        {0, 'O', ""},
        {1, 'H', "Horizontally mirrored"},
        {2, 'V', "Vertically mirrored"},
        {3, 'U', "Rotated 180 degrees"},
        {4, '\\', "Mirror '\\'"},
        {5, 'L', "Left Rotated"},
        {6, 'R', "Right rotated"},
        {7, '/', "Mirror '/'"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(transformLetter(c.code), c.letter);
        EXPECT_EQ(transformCodeOfLetter(c.letter), c.code);
        EXPECT_EQ(transformName(c.code), c.name);
    }
    EXPECT_EQ(transformLetter(8), '?');
    EXPECT_EQ(transformLetter(-1), '?');
    EXPECT_EQ(transformCodeOfLetter('X'), -1);
    EXPECT_EQ(transformCodeOfLetter('\0'), -1);
    EXPECT_EQ(transformName(9), "");
}

// Quarter turns and the mirrors mean what their names say, on a board that is not square.
TEST(TransformGeometry, EveryCodeMatchesItsPrimitiveSteps) {
    // The grid is seven by five, not square, so a mixed-up width and height shows up as a size or
    // cell mismatch.
    const Grid grid = numberedGrid(7, 5);
    for (int code = 0; code < kTransformCount; ++code) {
        // Tags each failure with the code being checked.
        SCOPED_TRACE(code);
        EXPECT_EQ(transformed(grid, code), referenceCode(grid, code));
    }
    // Bits in order: transpose, then row flip, then column flip.
    EXPECT_EQ(transformed(grid, kAntiTranspose), referencePrimitive(grid, '/'));
    EXPECT_EQ(transformed(grid, kTranspose), referencePrimitive(grid, '\\'));
}

// Spot check of kTranspose: output (r, c) must hold input (c, r). For example, output row 2,
// column 1 (index 11) holds input index 1 * 7 + 2 = 9, whose value is 10.
TEST(TransformGeometry, TransposeOfSevenByFive) {
    const Grid grid = numberedGrid(7, 5);
    const Grid turned = transformed(grid, kTranspose);
    // These are ASSERTs so that the loop below never indexes the cells of a grid with the wrong
    // shape.
    ASSERT_EQ(turned.width, 5);
    ASSERT_EQ(turned.height, 7);
    for (int r = 0; r < 7; ++r) {
        for (int c = 0; c < 5; ++c) {
            EXPECT_EQ(turned.cells[static_cast<std::size_t>(r * 5 + c)],
                      grid.cells[static_cast<std::size_t>(c * 7 + r)]);
        }
    }
}

TEST(TransformGeometry, QuarterTurnsAreRotations) {
    // 3 x 2:  a b c      "R" (clockwise):  d a      "L" (anticlockwise):  c f
    //         d e f                        e b                            b e
    //                                      f c                            a d
    const Grid grid{3, 2, {'a', 'b', 'c', 'd', 'e', 'f'}};
    // Code 6 ('R') must turn the grid clockwise and code 5 ('L') anticlockwise, as drawn above.
    EXPECT_EQ(transformed(grid, 6), (Grid{2, 3, {'d', 'a', 'e', 'b', 'f', 'c'}}));
    EXPECT_EQ(transformed(grid, 5), (Grid{2, 3, {'c', 'f', 'b', 'e', 'a', 'd'}}));
    Grid turned = grid;
    // Four clockwise turns give the grid back, and fewer do not. After one or three turns the size
    // is 2 x 3, and after two turns the cells run backwards.
    for (int k = 0; k < 4; ++k) {
        turned = transformed(turned, 6);
        EXPECT_EQ(turned == grid, k == 3);
    }
}

// transformCellIndex must send each cell to the index where the whole-grid transform put its byte.
// The 1 x 4 column and the 6 x 6 square add the cases where a diagonal mirror changes or keeps the
// dimensions.
TEST(TransformGeometry, CellIndexFollowsTheGrid) {
    for (const Grid& grid : {numberedGrid(7, 5), numberedGrid(1, 4), numberedGrid(6, 6)}) {
        for (int code = 0; code < kTransformCount; ++code) {
            const Grid out = transformed(grid, code);
            for (int cell = 0; cell < grid.width * grid.height; ++cell) {
                const int to = transformCellIndex(cell, grid.width, grid.height, code);
                // The bounds are asserted first so that the lookup below stays inside out.cells.
                ASSERT_GE(to, 0);
                ASSERT_LT(to, out.width * out.height);
                EXPECT_EQ(out.cells[static_cast<std::size_t>(to)],
                          grid.cells[static_cast<std::size_t>(cell)])
                    << "code " << code << " cell " << cell;
            }
        }
    }
}

// The overload that writes into a target refuses four inputs: a source size other than width *
// height (5 x 2 = 10 against 12), a code out of range, negative dimensions even when their product
// is 12, and a target shorter than the grid.
TEST(TransformGeometry, GridRejectsMismatchedSizes) {
    const std::vector<std::uint8_t> source(12, 7);
    std::vector<std::uint8_t> target(12, 0);
    EXPECT_FALSE(transformGrid(source, 5, 2, 1, target));
    EXPECT_FALSE(transformGrid(source, 4, 3, 8, target));
    EXPECT_FALSE(transformGrid(source, -4, -3, 1, target));
    std::vector<std::uint8_t> shortTarget(11, 0);
    EXPECT_FALSE(transformGrid(source, 4, 3, 1, shortTarget));
    // A refused call must leave the target untouched.
    EXPECT_EQ(target, std::vector<std::uint8_t>(12, 0)) << "a refused call wrote";
    // All the source bytes are 7, so any permutation equals the source. This only checks that a
    // valid 4 x 3 call with code 5 succeeds and fills the target.
    EXPECT_TRUE(transformGrid(source, 4, 3, 5, target));
    EXPECT_EQ(target, source);
    // The overload that returns a vector signals refusal with an empty vector.
    EXPECT_TRUE(transformGrid(source, 5, 2, 1).empty());
    // An empty 0 x 0 grid is accepted.
    EXPECT_TRUE(transformGrid({}, 0, 0, 6, {}));
}

// The id tables of the primitives against what applying the primitive to the board of id i
// actually gives.
TEST(TransformTables, PrimitiveIdsMatchComposedGeometry) {
    const Grid grid = numberedGrid(7, 5);
    // Pairs each primitive's code with the letter that referencePrimitive understands.
    const std::pair<int, char> primitives[] = {
        {kRowFlip, 'H'}, {kColumnFlip, 'V'}, {kTranspose, '\\'}, {kAntiTranspose, '/'}};
    for (auto [primitive, letter] : primitives) {
        for (int id = 0; id < kTransformCount; ++id) {
            // applyPrimitive gives the orientation reached by applying the primitive to a board
            // already in orientation id. Geometrically, the primitive applied to the transformed
            // grid must equal the grid transformed by that new id.
            const int next = applyPrimitive(primitive, id);
            EXPECT_EQ(referencePrimitive(transformed(grid, id), letter), transformed(grid, next))
                << letter << " after id " << id;
            // The same table must follow from composition: id first, then the primitive.
            EXPECT_EQ(next, composeTransforms(id, primitive));
        }
    }
}

TEST(TransformTables, CompositionTableReachesTheTarget) {
    const Grid grid = numberedGrid(7, 5);
    for (int current = 0; current < kTransformCount; ++current) {
        for (int target = 0; target < kTransformCount; ++target) {
            // The letter whose primitive steps turn orientation current into orientation target,
            // or '\0' when the two are equal.
            const char letter = transformLetterBetween(current, target);
            if (current == target) {
                EXPECT_EQ(letter, '\0');
                continue;
            }
            const int code = transformCodeOfLetter(letter);
            // Code 0 ('O') and -1 (an unknown letter) both fail this check, so a real letter other
            // than the identity is required.
            ASSERT_GT(code, 0) << current << " -> " << target;
            Grid out = transformed(grid, current);
            const PrimitiveSteps steps = primitiveSteps(code);
            int id = current;
            for (int k = 0; k < steps.count; ++k) {
                // Each step is itself a code. It is applied to the grid and, through
                // applyPrimitive, to the tracked id, and both must land on target.
                out = transformed(out, steps.steps[k]);
                id = applyPrimitive(steps.steps[k], id);
            }
            EXPECT_EQ(out, transformed(grid, target)) << current << " -> " << target;
            EXPECT_EQ(id, target);
            EXPECT_EQ(composeTransforms(current, code), target);
        }
    }
    // Going from 'L' to 'R' is a half turn, letter 'U'.
    EXPECT_EQ(transformLetterBetween(5, 6), 'U');
    // An out-of-range current also gives '\0'.
    EXPECT_EQ(transformLetterBetween(8, 0), '\0');
}

// composeTransforms(first, second) means first, then second, and inverseTransform(first) must undo
// first. Both are checked on a 4 x 3 grid for all 64 pairs.
TEST(TransformTables, ComposeAndInverseMatchGeometry) {
    const Grid grid = numberedGrid(4, 3);
    for (int first = 0; first < kTransformCount; ++first) {
        EXPECT_EQ(transformed(transformed(grid, first), inverseTransform(first)), grid);
        for (int second = 0; second < kTransformCount; ++second) {
            EXPECT_EQ(transformed(transformed(grid, first), second),
                      transformed(grid, composeTransforms(first, second)))
                << first << " then " << second;
        }
    }
}

TEST(TransformTables, PrimitiveStepsOfEachLetter) {
    const Grid grid = numberedGrid(5, 3);
    for (int code = 0; code < kTransformCount; ++code) {
        const PrimitiveSteps steps = primitiveSteps(code);
        // The identity takes no step, 'U', 'L' and 'R' take two, and the other four codes take
        // one, matching kSteps in referenceCode.
        EXPECT_EQ(steps.count, code == 0 ? 0 : (code == 3 || code == 5 || code == 6) ? 2 : 1);
        Grid out = grid;
        for (int k = 0; k < steps.count; ++k) {
            out = transformed(out, steps.steps[k]);
        }
        EXPECT_EQ(out, transformed(grid, code)) << code;
    }
}

// A step in direction d from a cell lands, after the transformation, one step in the mapped
// direction from the mapped cell; push records follow the same rule.
TEST(TransformMoves, DirectionsFollowTheCells) {
    const int width = 7;
    const int height = 5;
    for (int code = 0; code < kTransformCount; ++code) {
        const GridSize size = transformedSize(width, height, code);
        // Directions index these offsets: 0 is -1 (left), 1 is +1 (right), 2 is -width (up) and 3
        // is +width (down).
        const int offsets[] = {-1, 1, -width, width};
        // Only interior cells (rows 1 to 3, columns 1 to 5) are tried, so every neighbour is still
        // on the board.
        for (int row = 1; row < height - 1; ++row) {
            for (int column = 1; column < width - 1; ++column) {
                const int cell = row * width + column;
                for (int d = 0; d < 4; ++d) {
                    const int mappedDirection = transformDirection(d, code);
                    // After a diagonal mirror the row stride is the new width, 5 instead of 7.
                    const int newOffsets[] = {-1, 1, -size.width, size.width};
                    EXPECT_EQ(transformCellIndex(cell + offsets[d], width, height, code),
                              transformCellIndex(cell, width, height, code) +
                                  newOffsets[mappedDirection])
                        << "code " << code << " direction " << d;
                    EXPECT_EQ(untransformDirection(mappedDirection, code), d);
                    // A push record packs the cell and the direction as 4 * cell + d; for example,
                    // cell 8 pushing right is 33. The transformed record must pack the mapped cell
                    // and the mapped direction the same way.
                    EXPECT_EQ(transformPushRecord(4 * cell + d, width, height, code),
                              4 * transformCellIndex(cell, width, height, code) + mappedDirection);
                }
            }
        }
    }
    // The value -1 passes through unchanged.
    EXPECT_EQ(transformPushRecord(-1, width, height, 6), -1);
}

TEST(TransformMoves, LettersKeepSetAndCase) {
    // After "L" the walk "l" reads "d" and the push "U" reads "L".
    EXPECT_EQ(transformMoveLetter('l', 5), 'd');
    EXPECT_EQ(transformMoveLetter('U', 5), 'L');
    struct Case {
        int code;
        std::string from;
        std::string to;
    };
    // Code 1 swaps only the vertical pair in each set, and code 2 only the horizontal pair. Codes
    // 4 and 7 exchange the two axes. The last case shows that characters which are not moves stay
    // as they are, and that case is kept.
    const Case cases[] = {
        {1, "lrudLRUDjkimJKIM", "lrduLRDUjkmiJKMI"}, {2, "lrudLRUDjkimJKIM", "rludRLUDkjimKJIM"},
        {4, "lrudLRUDjkimJKIM", "udlrUDLRimjkIMJK"}, {7, "lrudLRUDjkimJKIM", "durlDURLmikjMIKJ"},
        {6, "x1 ,\n\t#lR", "x1 ,\n\t#uD"},
    };
    for (const Case& c : cases) {
        std::string moves = c.from;
        transformMoveLetters(moves, c.code);
        EXPECT_EQ(moves, c.to) << "code " << c.code;
    }
}

TEST(TransformMoves, UntransformUndoesTransformForEveryCode) {
    std::string all;
    // Covers every byte value, so each letter set in both cases and all other characters are
    // tested.
    for (int c = 0; c < 256; ++c) {
        all.push_back(static_cast<char>(c));
    }
    for (int code = 0; code < kTransformCount; ++code) {
        std::string moves = all;
        transformMoveLetters(moves, code);
        if (code != 0) {
            // Any code other than the identity must change at least one letter.
            EXPECT_NE(moves, all) << code;
        }
        untransformMoveLetters(moves, code);
        EXPECT_EQ(moves, all) << code;
        // Untransforming is transforming by the inverse code.
        std::string back = all;
        untransformMoveLetters(back, code);
        std::string inverse = all;
        transformMoveLetters(inverse, inverseTransform(code));
        EXPECT_EQ(back, inverse) << code;
    }
}

// Wall shapes and corner codes against the neighbours they describe, recomputed on the
// transformed grid of walls.
TEST(TransformDrawingCodes, ShapesAndCornersFollowTheNeighbours) {
    // 1 = wall, 0 = floor; an irregular 6 x 5 pattern with a border of floor.
    const Grid walls{6, 5, {0, 0, 0, 0, 0, 0, //
                            0, 1, 1, 0, 1, 0, //
                            0, 1, 0, 1, 1, 0, //
                            0, 0, 1, 1, 0, 0, //
                            0, 0, 0, 0, 0, 0}};
    // Cells outside the board count as floor, so border walls see no neighbour there.
    auto wallAt = [](const Grid& g, int r, int c) {
        return r >= 0 && c >= 0 && r < g.height && c < g.width &&
               g.cells[static_cast<std::size_t>(r * g.width + c)] == 1;
    };
    // A shape is 1 plus a bit for each wall neighbour: above (1), below (2), left (4) and right
    // (8), giving 1 to 16. For example, the wall at row 1, column 1 has walls below and to the
    // right, so its shape is 1 + 2 + 8 = 11.
    auto shape = [&](const Grid& g, int r, int c) {
        return static_cast<std::uint8_t>(
            1 + (wallAt(g, r - 1, c) ? 1 : 0) + (wallAt(g, r + 1, c) ? 2 : 0) +
            (wallAt(g, r, c - 1) ? 4 : 0) + (wallAt(g, r, c + 1) ? 8 : 0));
    };
    // For corner k, bit 1 picks below over above and bit 0 picks right over left. The corner code
    // sets 1 for a diagonal wall, 2 for the vertical neighbour and 4 for the horizontal one; k = 3
    // looks at the lower-right corner.
    auto corner = [&](const Grid& g, int r, int c, int k) {
        const int dr = (k & 2) ? 1 : -1;
        const int dc = (k & 1) ? 1 : -1;
        return static_cast<std::uint8_t>((wallAt(g, r + dr, c + dc) ? 1 : 0) |
                                         (wallAt(g, r + dr, c) ? 2 : 0) |
                                         (wallAt(g, r, c + dc) ? 4 : 0));
    };
    for (int code = 0; code < kTransformCount; ++code) {
        const Grid out = transformed(walls, code);
        for (int cell = 0; cell < walls.width * walls.height; ++cell) {
            const int r = cell / walls.width;
            const int c = cell % walls.width;
            // Only wall cells carry shapes and corners.
            if (!wallAt(walls, r, c)) {
                continue;
            }
            const int to = transformCellIndex(cell, walls.width, walls.height, code);
            const int tr = to / out.width;
            const int tc = to % out.width;
            // The transformed shape must equal the shape recomputed at the mapped cell of the
            // transformed walls.
            EXPECT_EQ(transformWallShape(shape(walls, r, c), code), shape(out, tr, tc))
                << "code " << code << " cell " << cell;
            for (int k = 0; k < 4; ++k) {
                // transformCorner picks which corner of the new cell the old corner k has become.
                EXPECT_EQ(transformCornerCode(corner(walls, r, c, k), code),
                          corner(out, tr, tc, transformCorner(k, code)))
                    << "code " << code << " cell " << cell << " corner " << k;
            }
        }
    }
    // Under code 5, shapes 0 and 200 lie outside the range 1 to 16 built above and come back
    // unchanged.
    EXPECT_EQ(transformWallShape(0, 5), 0);
    EXPECT_EQ(transformWallShape(200, 5), 200);
}

} // namespace
} // namespace tek
