// Test helpers for the canonical form and the move engine: levels from board text, boards as text.
#include "core/canonical_helpers.h"

#include "core/streams/string_stream.h"
#include "tests/shared_levels.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace tek::test {

namespace {

// Only exact cell values have a character; any value made of bits not listed here shows as '?'.
char cellChar(Cell c) {
    switch (c) {
    case kWall:
        return '#';
    case kFrozenBox:
        return 'F';
    case kDeadEnd:
        return 'E';
    case kSealed:
        return 'S';
    case kOutside:
        return 'O';
    case kBorder:
        return '%';
    case kFloor:
        return ' ';
    case kBoxBit:
        return '$';
    case kBoxOnTarget:
        return '*';
    case kTargetBit:
        return '.';
    case kManBit:
        return '@';
    case kManOnTarget:
        return '+';
    default:
        return '?';
    }
}

// Row and column bounds are inclusive, and the index is computed in size_t.
std::string rowsText(const std::vector<Cell>& cells, int width, int firstRow, int lastRow,
                     int firstColumn, int lastColumn) {
    std::string out;
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column)
            out.push_back(cellChar(cells[static_cast<std::size_t>(row) * width + column]));
        out.push_back('\n');
    }
    return out;
}

} // namespace

// Splits at each '\n' and keeps empty lines inside the board, then drops empty lines at the end,
// so "#@#\n" gives one line and no trailing empty one. The status from parseBoard is not checked
// here, so callers look at the level's width themselves.
std::unique_ptr<SokobanLevel> levelFromText(std::string_view board) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= board.size()) {
        const std::size_t end = board.find('\n', start);
        const std::size_t stop = end == std::string_view::npos ? board.size() : end;
        lines.emplace_back(board.substr(start, stop - start));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    auto level = std::make_unique<SokobanLevel>();
    level->setTypeCode(kSokobanTypeCode);
    (void)level->parseBoard(lines);
    return level;
}

std::string innerText(const std::vector<Cell>& cells, int width, int height) {
    // Rows 1 to height - 2 and columns 1 to width - 2, which leaves out the outer ring of cells.
    return rowsText(cells, width, 1, height - 2, 1, width - 2);
}

std::string gridText(const std::vector<Cell>& cells, int width, int height) {
    return rowsText(cells, width, 0, height - 1, 0, width - 1);
}

// Without the shared collections it returns an empty list. A file that cannot be opened fails the
// calling test, yet is still read as empty text.
LevelList readLevelsFile(const std::string& relativePath, bool solutionsMode) {
    if (!::tek::testdata::requireSharedLevels())
        return {};
    const std::string path = std::string(TEKAMORA_LEVELS_DIR) + "/" + relativePath;
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file.good()) << "cannot open " << path;
    std::ostringstream text;
    text << file.rdbuf();
    StringStream stream(text.str());
    return readLevelList(stream, solutionsMode);
}

} // namespace tek::test
