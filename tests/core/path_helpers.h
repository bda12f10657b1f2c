// Test helpers for the path searches: play copies from board text, cells by column and row, an
// independent move player and a brute-force push counter.
#pragma once

#include "core/level/level.h"
#include "core/text/level_list_reader.h"

#include <memory>
#include <string>
#include <string_view>

namespace tek::pathtest {

// A collection level and its play copy (the copy needs its parent alive).
struct PlayLevel {
    std::unique_ptr<Level> origin;
    std::unique_ptr<Level> copy;

    SokobanLevel& level() const { return static_cast<SokobanLevel&>(*copy); }
    // The cell of 0-based column `x` and line `y` of the board text (the first text character
    // is the top-left inner cell, 1,1 of the level).
    int at(int x, int y) const { return (y + 1) * copy->width() + x + 1; }
};

// Board lines separated by '\n'.
PlayLevel playLevel(std::string_view board);
// The play copy of level `index` (0-based) of a list read from a file of TEKAMORA_LEVELS_DIR.
PlayLevel playLevelFromList(LevelList& list, std::size_t index);
// The levels of a file of TEKAMORA_LEVELS_DIR; without the shared collections none, and the
// running test is marked skipped.
LevelList readLevelFile(const std::string& name);

// Plays `moves` (walk letters "lrud", push letters "LRUD") on `cells` from `man`, checking every
// letter: a walk needs a walkable cell, a push a box and a push-free cell beyond. False at the
// first illegal letter; `cells` and `man` then hold the position before it.
bool playMoves(std::vector<Cell>& cells, int width, int& man, const std::string& moves);

// Fewest pushes that bring the box on `box` to `target` with the man on `man`, the other boxes
// fixed: a breadth-first search over (box cell, man area) states. -1 when impossible.
int bruteForcePushes(const std::vector<Cell>& cells, int width, int man, int box, int target);

} // namespace tek::pathtest
