// SokobanLevel: building cells from board lines and preparing play copies.
#include "core/level/level.h"
#include "core/paths/flood_fill.h"

#include <algorithm>
#include <limits>
#include <string_view>

namespace tek {

namespace {

// Characters skipped at the start of a board line when the board is built ("^" is not one).
constexpr std::string_view kLeadFloor = "-=_ ";

// Cell byte of a board character; -1 for characters outside the board set.
int cellOfCharacter(char c) {
    // Several characters map to each cell byte; '^' counts as floor here but is not skipped as
    // leading floor.
    switch (c) {
    case '#':
    case 'H':
    case 'W':
    case 'w':
        return kWall;
    case '$':
    case 'b':
        return kBoxBit;
    case '*':
    case 'B':
        return kBoxOnTarget;
    case '.':
    case 'o':
        return kTargetBit;
    case '@':
    case 'a':
    case 'm':
    case 'p':
        return kManBit;
    case '+':
    case 'M':
    case 'P':
    case 'x':
        return kManOnTarget;
    case '-':
    case '=':
    case ' ':
    case '_':
    case '^':
        return kFloor;
    default:
        return -1;
    }
}

// Wall shape of a wall cell: 1 + up?1 + down?2 + left?4 + right?8 (only neighbours equal 16).
std::uint8_t wallShape(const std::vector<Cell>& cells, int cell, int width) {
    // Reads all four neighbours with no bounds check, so the cell must not lie on the outer ring;
    // makePlayCopy calls it only for inner cells. Example: walls above and to the right give 1 + 1
    // + 8 = 10.
    auto isWall = [&](int index) { return cells[index] == kWall; };
    return static_cast<std::uint8_t>(1 + (isWall(cell - width) ? 1 : 0) +
                                     (isWall(cell + width) ? 2 : 0) + (isWall(cell - 1) ? 4 : 0) +
                                     (isWall(cell + 1) ? 8 : 0));
}

// Corner code: bit 0 diagonal, bit 1 vertical, bit 2 horizontal neighbour is a wall (16).
std::uint8_t cornerCode(const std::vector<Cell>& cells, int cell, int vertical, int horizontal) {
    // `vertical` is -width or width and `horizontal` is -1 or 1, picking one of the four corners;
    // a wall above with a wall up-left but none to the left gives 1 | 2 = 3.
    auto isWall = [&](int index) { return cells[index] == kWall ? 1 : 0; };
    return static_cast<std::uint8_t>(isWall(cell + vertical + horizontal) |
                                     isWall(cell + vertical) << 1 | isWall(cell + horizontal) << 2);
}

} // namespace

// `lead` is the smallest count of leading floor characters over the lines with content, so the
// leftmost content lands in column 1; `longest` is never below `lead`, since the line that sets
// `lead` is longer than it.
bool SokobanLevel::parseBoard(const std::vector<std::string>& lines) {
    m_manCount = 0;
    m_manCell = 0;
    m_cells.clear();
    constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
    std::size_t lead = kNone;
    std::size_t longest = 0;
    for (const std::string& line : lines) {
        const std::size_t first = line.find_first_not_of(kLeadFloor);
        if (first != std::string::npos) {
            lead = std::min(lead, first);
        }
        longest = std::max(longest, line.size());
    }
    if (lead == kNone) {
        return false; // no board lines, or only empty ones
    }
    // One border cell on each side. Example: lines "  ###" and " #@.#" give lead 1 and longest 5,
    // so width 6 and height 4.
    const long width = static_cast<long>(longest - lead) + 2;
    const long height = static_cast<long>(lines.size()) + 2;
    // Computed in long so the limits are checked before any int overflow; on failure m_cells stays
    // empty and width and height are not updated.
    if (width > kMaxBoardSide || height > kMaxBoardSide || width * height > kMaxBoardCells) {
        return false; // too large to build: stays a level without cells
    }

    m_width = static_cast<int>(width);
    m_height = static_cast<int>(height);
    m_cells.assign(static_cast<std::size_t>(width * height), kFloor);
    // Rings the whole board with kBorder cells.
    for (int column = 0; column < m_width; ++column) {
        m_cells[column] = kBorder;
        m_cells[(m_height - 1) * m_width + column] = kBorder;
    }
    for (int row = 0; row < m_height; ++row) {
        m_cells[row * m_width] = kBorder;
        m_cells[row * m_width + m_width - 1] = kBorder;
    }

    int emptyTargets = 0;
    int boxesOff = 0;
    int boxesOn = 0;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const std::string& line = lines[k];
        const std::size_t first = line.find_first_not_of(kLeadFloor);
        if (first == std::string::npos) {
            continue;
        }
        // Row k + 1 sits below the top border; in the example, the second line (first 1, lead 1)
        // starts at cell 2 * 6 + 0 + 1 = 13.
        const int rowStart = static_cast<int>(k + 1) * m_width + static_cast<int>(first - lead) + 1;
        for (std::size_t i = first; i < line.size(); ++i) {
            const int value = cellOfCharacter(line[i]);
            // Such cells keep the floor they were filled with.
            if (value <= 0) {
                continue; // floor, or not a board character: stays floor
            }
            const int cell = rowStart + static_cast<int>(i - first);
            m_cells[cell] = static_cast<Cell>(value);
            // Every man is counted, but m_manCell keeps the first in reading order; cell 0 is
            // border, so 0 can stand for "no man yet".
            if ((value & kManBit) != 0) {
                ++m_manCount;
                if (m_manCell == 0) {
                    m_manCell = cell;
                }
            }
            // Masking with kBoxOnTarget picks out a target without a box.
            if ((value & kBoxOnTarget) == kTargetBit) {
                ++emptyTargets;
            } else if (value == kBoxBit) {
                ++boxesOff;
            } else if (value == kBoxOnTarget) {
                ++boxesOn;
            }
        }
    }
    m_boxCount = boxesOff + boxesOn;
    m_targetCount = emptyTargets + boxesOn;
    // Boxes still to be placed, bounded by both empty targets and loose boxes when the counts
    // differ.
    m_remaining = std::min(emptyTargets, boxesOff);
    // Needs at least one man; the cells are built even when this is false, and more than one man
    // is not rejected here.
    return m_manCount != 0;
}

// The copy gets per-cell wall and corner caches, zero for cells that are not walls.
std::unique_ptr<Level> SokobanLevel::makePlayCopy() {
    auto copy = std::make_unique<SokobanLevel>(this);
    const int width = copy->m_width;
    const int height = copy->m_height;
    std::vector<Cell>& cells = copy->m_cells;
    const std::size_t size = cells.size();
    copy->m_wallShapes.assign(size, 0);
    for (auto& corner : copy->m_corners) {
        corner.assign(size, 0);
    }
    // A board this small or with mismatched cells keeps zeroed caches and the counts taken from
    // the source.
    if (width < 3 || height < 3 || size != static_cast<std::size_t>(width) * height) {
        return copy; // no inner cells
    }

    // Seeds a fill from each inner cell next to the border ring; cells left as kReachedMark become
    // kOutside below, so they are neither counted nor cached.
    for (int column = 1; column < width - 1; ++column) {
        floodFillReached(cells, width, width + column);
        floodFillReached(cells, width, (height - 2) * width + column);
    }
    for (int row = 1; row < height - 1; ++row) {
        floodFillReached(cells, width, row * width + 1);
        floodFillReached(cells, width, row * width + width - 2);
    }

    int emptyTargets = 0;
    int boxesOff = 0;
    int boxesOn = 0;
    for (int row = 1; row < height - 1; ++row) {
        for (int column = 1; column < width - 1; ++column) {
            const int cell = row * width + column;
            const Cell value = cells[cell];
            if (value == kReachedMark) {
                cells[cell] = kOutside;
                continue;
            }
            // Counts are redone on the copy, leaving out the cells that became kOutside.
            if ((value & kBoxOnTarget) == kTargetBit) {
                ++emptyTargets;
            } else if ((value & kBoxOnTarget) == kBoxBit) {
                ++boxesOff;
            } else if ((value & kBoxOnTarget) == kBoxOnTarget) {
                ++boxesOn;
            } else if (value == kWall) {
                copy->m_wallShapes[cell] = wallShape(cells, cell, width);
                // Corner slots are 0 up-left, 1 up-right, 2 down-left, 3 down-right.
                copy->m_corners[0][cell] = cornerCode(cells, cell, -width, -1);
                copy->m_corners[1][cell] = cornerCode(cells, cell, -width, 1);
                copy->m_corners[2][cell] = cornerCode(cells, cell, width, -1);
                copy->m_corners[3][cell] = cornerCode(cells, cell, width, 1);
            }
        }
    }
    copy->m_remaining = std::min(emptyTargets, boxesOff);
    copy->m_boxCount = boxesOff + boxesOn;
    copy->m_targetCount = emptyTargets + boxesOn;
    // The man bit is cleared in the copy's cells, so there the man is known only through
    // m_manCell.
    if (copy->m_manCell >= 0 && static_cast<std::size_t>(copy->m_manCell) < size) {
        cells[copy->m_manCell] &= static_cast<Cell>(~kManBit);
    }
    return copy;
}

} // namespace tek
