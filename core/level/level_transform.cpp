// Turning a play copy (caches and carried game state too) or an export copy into an orientation.
#include "core/level/level.h"
#include "core/level/transform.h"

#include <cstddef>
#include <utility>

namespace tek {
namespace {

// The four single-step codes that applyTransformPrimitive accepts; other codes reach it split into
// these steps by applyTransformLetter.
bool isPrimitive(int code) {
    return code == kRowFlip || code == kColumnFlip || code == kTranspose || code == kAntiTranspose;
}

// Multiplies in size_t so a large width times height cannot overflow int.
std::size_t cellCount(int width, int height) {
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

bool onBoard(int cell, int width, int height) {
    return cell >= 0 && static_cast<std::size_t>(cell) < cellCount(width, height);
}

// An array that is either absent (empty) or holds one byte per cell.
bool isCacheShaped(const std::vector<std::uint8_t>& array, int width, int height) {
    return array.empty() || array.size() == cellCount(width, height);
}

} // namespace

// Gives -1 for an invalid code, a board without cells or a cell off the board; otherwise the
// cell's index under `code` on the current width and height.
int SokobanLevel::transformCell(int cell, int code) const {
    if (!isTransformCode(code) || m_width <= 0 || m_height <= 0 ||
        !onBoard(cell, m_width, m_height)) {
        return -1;
    }
    return transformCellIndex(cell, m_width, m_height, code);
}

// An invalid code returns the moves unchanged.
std::string SokobanLevel::transformMoves(const std::string& moves, int code) const {
    std::string mapped = moves;
    if (isTransformCode(code)) {
        transformMoveLetters(mapped, code);
    }
    return mapped;
}

std::string SokobanLevel::untransformMoves(const std::string& moves, int code) const {
    std::string mapped = moves;
    if (isTransformCode(code)) {
        untransformMoveLetters(mapped, code);
    }
    return mapped;
}

// Every check runs before anything changes, so a false return leaves the level and the carried
// state untouched; m_transformation must itself be valid because the new step is composed onto it.
bool Level::applyTransformPrimitive(int primitive, const TransformCarry& carry) {
    const int width = m_width;
    const int height = m_height;
    if (!isPrimitive(primitive) || !isTransformCode(m_transformation) || width < 0 || height < 0 ||
        m_cells.size() != cellCount(width, height) || !isCacheShaped(m_wallShapes, width, height)) {
        return false;
    }
    for (const auto& corner : m_corners) {
        if (!isCacheShaped(corner, width, height)) {
            return false;
        }
    }

    // Cells and caches, all turned the same way.
    m_cells = transformGrid(m_cells, width, height, primitive);
    // An empty wall-shape array means no cache and stays empty.
    if (!m_wallShapes.empty()) {
        m_wallShapes = transformGrid(m_wallShapes, width, height, primitive);
        for (std::uint8_t& shape : m_wallShapes) {
            shape = transformWallShape(shape, primitive);
        }
    }
    // Built in a fresh array because corner slot `corner` lands in slot transformCorner(corner,
    // primitive); writing in place could overwrite a slot not yet read.
    std::array<std::vector<std::uint8_t>, 4> corners;
    for (int corner = 0; corner < 4; ++corner) {
        std::vector<std::uint8_t>& turned = corners[transformCorner(corner, primitive)];
        turned = transformGrid(m_corners[corner], width, height, primitive);
        for (std::uint8_t& code : turned) {
            code = transformCornerCode(code, primitive);
        }
    }
    m_corners = std::move(corners);

    // Cell 0 is the border corner, never a man: it means "no man" and stays so.
    if (m_manCell != 0 && onBoard(m_manCell, width, height)) {
        m_manCell = transformCellIndex(m_manCell, width, height, primitive);
    }
    // Off-board values such as -1 are left as they are.
    for (int& cell : carry.cells) {
        if (onBoard(cell, width, height)) {
            cell = transformCellIndex(cell, width, height, primitive);
        }
    }
    // A record's cell is record / 4; negative records and records whose cell is off the board are
    // not changed.
    for (int& record : carry.pushRecords) {
        if (record >= 0 && onBoard(record / 4, width, height)) {
            record = transformPushRecord(record, width, height, primitive);
        }
    }
    // Null move strings are skipped.
    for (std::string* moves : carry.moves) {
        if (moves != nullptr) {
            transformMoveLetters(*moves, primitive);
        }
    }

    // Width and height change only now, since every index mapping above needs the old dimensions;
    // transposes swap them.
    const GridSize size = transformedSize(width, height, primitive);
    m_width = size.width;
    m_height = size.height;
    m_transformation = applyPrimitive(primitive, m_transformation);
    return true;
}

bool Level::applyTransformLetter(char letter, const TransformCarry& carry) {
    const int code = transformCodeOfLetter(letter);
    if (code < 0) {
        return false;
    }
    // The first step checks the level; a second step then meets the same consistent arrays.
    const PrimitiveSteps steps = primitiveSteps(code);
    for (int k = 0; k < steps.count; ++k) {
        if (!applyTransformPrimitive(steps.steps[k], carry)) {
            return false;
        }
    }
    return true;
}

// A '\0' letter means the level already has orientation `id`; that returns true with no change.
bool Level::applyTransformId(int id, const TransformCarry& carry) {
    if (!isTransformCode(id) || !isTransformCode(m_transformation)) {
        return false;
    }
    const char letter = transformLetterBetween(m_transformation, id);
    return letter == '\0' || applyTransformLetter(letter, carry);
}

// Turns only cells and the man cell: caches and carried state are not touched, and
// m_transformation is set to `id` outright, not composed, so the result has orientation `id` only
// when starting from 0.
bool Level::transformCopy(int id) {
    if (!isTransformCode(id) || m_width < 0 || m_height < 0 ||
        m_cells.size() != cellCount(m_width, m_height)) {
        return false;
    }
    // The letter from id 0 to `id` is `id` itself; its primitive steps compose to the one code.
    m_cells = transformGrid(m_cells, m_width, m_height, id);
    if (m_manCell != 0 && onBoard(m_manCell, m_width, m_height)) {
        m_manCell = transformCellIndex(m_manCell, m_width, m_height, id);
    }
    const GridSize size = transformedSize(m_width, m_height, id);
    m_width = size.width;
    m_height = size.height;
    m_transformation = id;
    return true;
}

} // namespace tek
