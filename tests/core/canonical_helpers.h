// Test helpers for the canonical form and the move engine: levels from board text, boards as text.
#pragma once

#include "core/level/level.h"
#include "core/text/level_list_reader.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tek::test {

// A level built from board lines separated by '\n' (the reader's board characters).
std::unique_ptr<SokobanLevel> levelFromText(std::string_view board);

// The inner cells (without the border ring) as text, one '\n'-ended line per row: '#' wall 16,
// 'F' frozen box, 'E' filled dead end, 'S' sealed, 'O' outside, '%' border, ' ' floor, '$' box,
// '*' box on target, '.' target, '@' man, '+' man on target, '?' anything else.
std::string innerText(const std::vector<Cell>& cells, int width, int height);

// A whole bare grid (no ring to drop) as text, same characters.
std::string gridText(const std::vector<Cell>& cells, int width, int height);

// The levels of a file below TEKAMORA_LEVELS_DIR (e.g. "perf/Sven_1623.xsb"), read as a collection
// is; slots of levels without cells are kept. Fails the calling test when the file is missing;
// without the shared collections returns no levels and marks the test skipped.
LevelList readLevelsFile(const std::string& relativePath, bool solutionsMode);

} // namespace tek::test
