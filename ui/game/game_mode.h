// GameMode: what the move timer does on each tick.
#pragma once

namespace tek {

// The values are ordered: code compares modes ("above boxStuck", "below playQueue").
enum class GameMode : int {
    idle = 0,        // nothing moves; each tick checks whether the level is solved
    manSelected = 1, // the man is selected by the mouse
    boxSelected = 2, // a box is selected by the mouse
    boxStuck = 3,    // a box that cannot move is selected; the next click clears it
    playQueue = 4,   // queued moves (a mouse path, restored moves, a loaded state) play
    keyMoves = 5,    // moves typed on the keyboard play
    undoing = 6,     // moves are taken back
    // 7 is not used.
    redoGroup = 8, // moves are redone up to the next group separator
    redoAll = 9,   // moves are redone across TAB separators
    redoOne = 10,  // a single move is redone
    solved = 11,   // the level is solved; the board is animated and input is limited
};

constexpr int modeValue(GameMode mode) {
    return static_cast<int>(mode);
}

constexpr bool isRedoMode(GameMode mode) {
    return mode == GameMode::redoGroup || mode == GameMode::redoAll || mode == GameMode::redoOne;
}

} // namespace tek
