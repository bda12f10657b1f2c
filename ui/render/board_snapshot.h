// BoardSnapshot and DrawState: the read-only copy of a level and of the game's drawing state
// that the board is painted from.
#pragma once

#include "core/level/level.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace tek {

// A copy of what a play copy's board looks like: size with the border ring, cell bytes, wall
// shapes, the four corner-code arrays and the man's cell. The level it was taken from may
// change or go away afterwards.
struct BoardSnapshot {
    int width = 0;
    int height = 0;
    std::vector<Cell> cells;
    std::vector<std::uint8_t> wallShapes;             // empty when the level has none
    std::array<std::vector<std::uint8_t>, 4> corners; // empty when the level has none
    int manCell = -1;

    // Snapshot of `level`; empty (no cells) when its arrays do not match its size.
    static BoardSnapshot of(const Level& level);
    bool isEmpty() const { return cells.empty(); }
    // Inner cells are columns 1..width-2 and rows 1..height-2.
    bool isInner(int column, int row) const {
        return column >= 1 && row >= 1 && column <= width - 2 && row <= height - 2;
    }
    int index(int column, int row) const { return row * width + column; }
    // Copies the bytes of `changed` cells (indices) and the man cell from `level`, which must
    // have this snapshot's size. False (nothing copied) when it has not.
    bool refresh(const Level& level, std::span<const int> changed);
};

// The game's state that changes what the board shows. The numbers of `mode` are those of the
// window's game mode: 0 idle, 1 man selected, 2 box selected, 3 box stuck, 4 playing a queue,
// 5 key moves, 6 undoing, 8 redo group, 9 redo all, 10 redo one, 11 solved.
struct DrawState {
    static constexpr int kIdle = 0;
    static constexpr int kManSelected = 1;
    static constexpr int kBoxSelected = 2;
    static constexpr int kBoxStuck = 3;
    static constexpr int kPlayQueue = 4;
    static constexpr int kRedoGroup = 8;
    static constexpr int kRedoAll = 9;
    static constexpr int kRedoOne = 10;
    static constexpr int kSolved = 11;

    int mode = kIdle;
    int selectedCell = -1;
    // Non-pushable-box marks shown (with the cells of `pushableMarks` drawn in place of the
    // level's while the mode is below kPlayQueue), and the BoxHint option.
    bool showNonPushableMarks = false;
    int boxHint = 0;
    std::vector<Cell> pushableMarks;
    // Reach map of the mouse selection, one entry per cell; empty when there is none.
    std::vector<int> reachMap;
};

} // namespace tek
