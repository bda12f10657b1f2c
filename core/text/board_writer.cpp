// The board writer: prints a cell array as level text, with labels, frame and detail lines.
#include "core/text/board_writer.h"

#include "core/canonical/compact_board.h"
#include "core/streams/byte_stream.h"

#include <string>

namespace tek {

namespace {

// Digits of a non-negative value, e.g. 120 gives 3; 0 and negatives give 1.
int decimalDigits(long value) {
    int digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

void writeLine(ByteStream& writer, std::string_view text) {
    writer.writeText(text);
    writer.writeNewlines(1);
}

// Label lines of numbered columns: one per decimal digit of `w`, highest place first.
void writeNumberLabels(ByteStream& writer, int w, const std::string& prefix) {
    // For w = 12 there are two lines: tens, then units. Column c shows (c / power) % 10 and is
    // blank while c < power, so the tens line is blank over columns 1..9 and reads "111" over
    // 10..12; the units line is "123456789012".
    const int places = decimalDigits(w);
    for (int p = places - 1; p >= 0; --p) {
        long power = 1;
        for (int i = 0; i < p; ++i) {
            power *= 10;
        }
        std::string line = prefix;
        for (long c = 1; c <= w; ++c) {
            line.push_back(c < power ? ' ' : static_cast<char>('0' + (c / power) % 10));
        }
        writeLine(writer, line);
    }
}

// Label lines of lettered columns: one per base-26 digit of w - 1 (none when w is 1).
void writeLetterLabels(ByteStream& writer, int w, const std::string& prefix) {
    int lines = 0;
    // Counts the base-26 digits of w - 1. For example, w = 30 gives 29, then 1, then 0, so 2
    // lines; w = 26 gives 1 line.
    for (long rest = w - 1; rest > 0; rest /= 26) {
        ++lines;
    }
    for (int j = 0; j < lines; ++j) {
        std::string line = prefix;
        // The bottom line cycles A..Z per column, restarting after Z.
        if (j == lines - 1) {
            for (long c = 1; c <= w; ++c) {
                line.push_back(static_cast<char>('A' + (c - 1) % 26));
            }
        } else {
            // Each upper line is blank over the first block of 26^k columns, then shows letter ((c
            // - 1) / block - 1) % 26. For w = 30, columns 27..30 read AA..AD.
            long block = 1;
            for (int i = 0; i < lines - 1 - j; ++i) {
                block *= 26;
            }
            for (long c = 1; c <= w; ++c) {
                line.push_back(c <= block ? ' '
                                          : static_cast<char>('A' + ((c - 1) / block - 1) % 26));
            }
        }
        writeLine(writer, line);
    }
}

void writeLevelNumber(ByteStream& writer, int number) {
    writer.writeText("; Level ");
    writer.writeInt(number);
    writer.writeNewlines(1);
}

} // namespace

// Precedence is wall, then box, then man, then target. A box on a target is '*' and a lone target
// is '.' in both modes; tag mode swaps the wall, man, man-on-target and floor characters for
// letters.
char boardCharacter(Cell cell, bool tagCharacters) {
    if ((cell & kWallBit) != 0) {
        return tagCharacters ? 'H' : '#';
    }
    if ((cell & kBoxBit) != 0) {
        return (cell & kTargetBit) != 0 ? '*' : '$';
    }
    if ((cell & kManBit) != 0) {
        if ((cell & kTargetBit) != 0) {
            return tagCharacters ? 'x' : '+';
        }
        return tagCharacters ? 'a' : '@';
    }
    if ((cell & kTargetBit) != 0) {
        return '.';
    }
    return tagCharacters ? '_' : ' ';
}

void writeBoardText(ByteStream& writer, std::span<const Cell> cells, int width, int height,
                    int flags, int levelNumber, const Level& level) {
    // Non-positive dimensions, or fewer cells than width × height, produce only a marker line.
    if (cells.empty() || width <= 0 || height <= 0 ||
        cells.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        writeLine(writer, "*** Empty level");
        return;
    }
    // The sign of levelNumber decides where "; Level n" goes: negative before the board, positive
    // after it, and 0 writes no level line.
    if (levelNumber < 0) {
        writeLevelNumber(writer, -levelNumber);
    }
    if ((flags & kWriteNoBoard) == 0) {
        const bool whole = (flags & kWriteWholeArray) != 0;
        // Without kWriteWholeArray the border ring is skipped: (width-2) × (height-2) cells
        // starting at index width+1. For example, a 7×5 array prints 5×3 cells from index 8.
        const int w = whole ? width : width - 2;
        const int h = whole ? height : height - 2;
        const int first = whole ? 0 : width + 1;
        const bool numbered = (flags & kWriteNumberedColumns) != 0;
        // Numbered columns win when both label flags are set.
        const bool lettered = !numbered && (flags & kWriteLetteredColumns) != 0;
        const bool frame = (flags & kWriteWallFrame) != 0;
        const bool tags = (flags & kWriteTagCharacters) != 0;
        // The prefix is the row-number width plus one space, so column labels line up over the
        // cells. The frame line adds 2 for the '#' on each side.
        const int digits = decimalDigits(h > 0 ? h : 0);
        const std::string labelPrefix =
            numbered || lettered ? std::string(static_cast<std::size_t>(digits) + 1, ' ') : "";
        const std::string frameLine =
            labelPrefix + std::string(static_cast<std::size_t>(w > 0 ? w : 0) + 2, '#');

        if (frame) {
            writeLine(writer, frameLine);
        }
        if (numbered) {
            writeNumberLabels(writer, w, labelPrefix);
        } else if (lettered) {
            writeLetterLabels(writer, w, labelPrefix);
        }
        std::string line;
        for (int row = 0; row < h; ++row) {
            line.clear();
            if (numbered || lettered) {
                const std::string number = std::to_string(row + 1);
                // Row numbers are right-aligned in `digits` columns.
                line.append(static_cast<std::size_t>(digits) - number.size(), ' ');
                line += number;
                line.push_back(' ');
            }
            if (frame) {
                line.push_back('#');
            }
            // Each row starts a full array width further on, which steps over the skipped border
            // columns.
            const std::size_t start =
                static_cast<std::size_t>(first) +
                static_cast<std::size_t>(row) * static_cast<std::size_t>(width);
            for (int column = 0; column < w; ++column) {
                line.push_back(
                    boardCharacter(cells[start + static_cast<std::size_t>(column)], tags));
            }
            if (frame) {
                line.push_back('#');
            }
            writeLine(writer, line);
        }
        if (frame) {
            writeLine(writer, frameLine);
        }
    }
    if (levelNumber > 0) {
        writeLevelNumber(writer, levelNumber);
    }
    if ((flags & kWriteDetails) != 0) {
        if (!level.title().empty()) {
            writeLine(writer, "Title: " + level.title());
        }
        if (!level.author().empty()) {
            writeLine(writer, "Author: " + level.author());
        }
        // "Mouse: OFF" is written only when the mouse mode is 0.
        if (level.mouseMode() == 0) {
            writeLine(writer, "Mouse: OFF");
        }
    }
    if ((flags & kWriteLineNumbers) != 0) {
        writer.writeNewlines(1);
        writer.writeText("Start line: ");
        // Line numbers are right-aligned in 5 columns.
        writer.writeInt(level.firstLine(), 5);
        writer.writeNewlines(1);
        writer.writeText("End line:   ");
        writer.writeInt(level.lastLine(), 5);
        writer.writeNewlines(1);
    }
}

void Level::writeLiveBoard(ByteStream& writer, int flags, int levelNumber) const {
    writeBoard(writer, m_cells, m_width, m_height, flags, levelNumber);
}

void Level::writeBoard(ByteStream& writer, const std::vector<Cell>& cells, int width, int height,
                       int flags, int levelNumber) const {
    writeBoardText(writer, cells, width, height, flags, levelNumber, *this);
}

void Level::writeCanonicalBoard(ByteStream& writer, int flags) const {
    // The canonical form is expanded first; an empty or undecodable form gives the marker line.
    if (!m_canonicalBoard.empty()) {
        const Result<ExpandedBoard> board = expandBoard(m_canonicalBoard);
        if (board.isOk()) {
            // Level number 0 writes no level line.
            writeBoard(writer, board->cells, board->width, board->height, flags, 0);
            return;
        }
    }
    writeLine(writer, "*** Not normalized level");
}

} // namespace tek
