// Level: construction from a parent, origin() and the base bodies of the level model.
#include "core/level/level.h"

#include "core/canonical/compact_board.h"

namespace tek {

// m_parent is set before the null test, so a level built with a null parent ends origin() at
// itself; fields not copied here keep their defaults.
Level::Level(Level* parent) : m_parent(parent) {
    if (parent == nullptr) {
        m_mouseMode = 1;
        return;
    }
    m_transformation = parent->m_transformation;
    m_typeCode = parent->m_typeCode;
    m_firstLine = parent->m_firstLine;
    m_lastLine = parent->m_lastLine;
    m_mouseMode = parent->m_mouseMode;
    m_author = parent->m_author;
    m_title = parent->m_title;
    m_manCount = parent->m_manCount;
    m_width = parent->m_width;
    m_height = parent->m_height;
    m_cells = parent->m_cells;
    m_manCell = parent->m_manCell;
    m_remaining = parent->m_remaining;
}

Level::~Level() = default;

// Follows parent links upward one level per step until it meets a level whose m_parent is null.
Level* Level::origin() {
    Level* level = this;
    while (level->m_parent != nullptr) {
        level = level->m_parent;
    }
    return level;
}

const Level* Level::origin() const {
    const Level* level = this;
    while (level->m_parent != nullptr) {
        level = level->m_parent;
    }
    return level;
}

void Level::onExtraKey(const std::string&, const std::string&) {}

int Level::canonicalBoxCount() const {
    if (m_canonicalBoard.empty()) {
        return -1;
    }
    // The compact board is expanded again on every call, and a board that fails to expand gives
    // -1, like an empty one.
    const Result<ExpandedBoard> board = expandBoard(m_canonicalBoard);
    if (!board.isOk()) {
        return -1;
    }
    int boxes = 0;
    for (const Cell cell : board->cells) {
        // A box on a target counts: 0xA0 masked with 0x30 leaves 0x20, the box bit alone.
        boxes += (cell & (kBoxBit | kWallBit)) == kBoxBit ? 1 : 0;
    }
    return boxes;
}

} // namespace tek
