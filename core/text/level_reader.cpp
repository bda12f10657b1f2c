// The level text reader: reads one level (board, key lines, solutions) from a ByteStream.
#include "core/text/level_reader.h"

#include "core/level/level.h"
#include "core/streams/byte_stream.h"

#include <algorithm>
#include <cctype>
#include <climits>

namespace tek {

namespace {

constexpr std::string_view kBlanks = " \t";

// Returns a view into `text`. A text made only of `what` characters gives an empty view.
std::string_view trim(std::string_view text, std::string_view what) {
    const std::size_t first = text.find_first_not_of(what);
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(what);
    return text.substr(first, last - first + 1);
}

std::string upper(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        // The cast to unsigned char keeps std::toupper's argument in its allowed range for bytes
        // above 127.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return result;
}

// "SOLUTION", or "SOLUTION" followed by " " or "(" and anything.
bool isSolutionKey(std::string_view key) {
    constexpr std::string_view kSolution = "SOLUTION";
    if (key.substr(0, kSolution.size()) != kSolution) {
        return false;
    }
    // "SOLUTION (2)" and "SOLUTION(best)" match; "SOLUTIONS" does not.
    return key.size() == kSolution.size() || key[kSolution.size()] == ' ' ||
           key[kSolution.size()] == '(';
}

void appendEcho(std::string* echo, std::string_view key, std::string_view value) {
    if (echo != nullptr) {
        // Echo lines take the form "KEY:value" followed by a newline. Callers pass the key already
        // upper-cased.
        echo->append(key).append(":").append(value).append("\n");
    }
}

} // namespace

bool isBoardLine(std::string_view line) {
    const std::size_t first = line.find_first_not_of(kFloorCharacters);
    // The first non-floor character must be '#' or '*', and a line of only floor characters is no
    // board line. Every character between the first and last non-floor characters must be a board
    // character.
    if (first == std::string_view::npos || (line[first] != '#' && line[first] != '*')) {
        return false;
    }
    const std::size_t last = line.find_last_not_of(kFloorCharacters);
    for (std::size_t i = first; i <= last; ++i) {
        if (kBoardCharacters.find(line[i]) == std::string_view::npos) {
            return false;
        }
    }
    return true;
}

bool isMoveText(std::string_view text) {
    return !text.empty() && text.find_first_not_of(kTextMoveLetters) == std::string_view::npos;
}

// Numbers may be separated by spaces, tabs and commas and carry a sign. Parsing stops at the first
// thing that is not a number and returns what it has: "3, -2,x5" gives {3, -2}.
std::vector<int> parsePositions(std::string_view value) {
    std::vector<int> numbers;
    std::size_t i = 0;
    for (;;) {
        while (i < value.size() && (value[i] == ' ' || value[i] == '\t' || value[i] == ',')) {
            ++i;
        }
        bool negative = false;
        std::size_t j = i;
        if (j < value.size() && (value[j] == '+' || value[j] == '-')) {
            negative = value[j] == '-';
            ++j;
        }
        const std::size_t digitsStart = j;
        long long number = 0;
        while (j < value.size() && value[j] >= '0' && value[j] <= '9') {
            number = number * 10 + (value[j] - '0');
            // The limit INT_MAX + 1 lets the magnitude of INT_MIN through. After the sign is
            // applied, "-2147483648" is kept and "2147483648" stops the list.
            if (number > static_cast<long long>(INT_MAX) + 1) {
                return numbers; // does not fit in an int
            }
            ++j;
        }
        if (j == digitsStart) {
            return numbers;
        }
        if (negative) {
            number = -number;
        }
        if (number > INT_MAX || number < INT_MIN) {
            return numbers;
        }
        numbers.push_back(static_cast<int>(number));
        i = j;
    }
}

// Returns the number of the last line read. The caller passes it back in for the next level
// together with `pendingLine`.
int Level::readText(ByteStream& reader, std::string& pendingLine, int lineNumber,
                    Level* previousLevel, Level* headerLevel, bool solutionsMode,
                    std::string* echo) {
    m_firstLine = 0;
    m_lastLine = 0;
    // Starting far below any line number means the first bare move line can never count as
    // continuing a solution.
    int lastSolutionLine = -1000;
    // A title standing alone above a board: the line, a blank line, the board.
    std::string titleAbove;
    std::string aloneLine;
    int aloneLineNumber = -1;
    int blankLineNumber = -1;
    // A title seen above this level's board was stored on the previous level. That level read up
    // to this board, so the title is taken over only when continuing with its pending line.
    if (!pendingLine.empty() && lineNumber != 0 && previousLevel != nullptr)
        titleAbove = std::move(previousLevel->m_titleAboveNext);
    if (previousLevel != nullptr)
        previousLevel->m_titleAboveNext.clear();
    m_titleAboveNext.clear();
    std::vector<std::string> boardLines;
    std::string line;
    std::int64_t lastEmptyLineEnd = -1;
    bool oversized = false;
    if (lineNumber == 0) {
        pendingLine.clear(); // a pending line only belongs to a text already being read
    }

    for (;;) {
        if (!pendingLine.empty()) {
            line.swap(pendingLine);
            pendingLine.clear();
        } else {
            // Stopping at INT_MAX keeps ++lineNumber from overflowing.
            if (reader.atEnd() || lineNumber == INT_MAX) {
                break;
            }
            if (!reader.readLine(&line, kLevelTextTabWidth) ||
                reader.status() == StreamStatus::Failed) {
                break; // a failing read ends the level like the end of the text
            }
            if (line.empty()) {
                // A real empty line always moves past its terminator; a stream that stops
                // moving while not at its end would otherwise give empty lines forever.
                const std::int64_t position = reader.tell();
                if (position == lastEmptyLineEnd) {
                    break;
                }
                lastEmptyLineEnd = position;
            }
            // A pending line is not counted again: the previous call already counted it.
            ++lineNumber;
        }

        if (isBoardLine(line)) {
            // A board starts either before any board line or after this level's board has ended. A
            // title is a lone line, then a blank line, then the board. When the board starts a
            // second level, the title is kept in m_titleAboveNext for that next level.
            const bool startsBoard = m_firstLine == 0 || m_lastLine != 0;
            if (startsBoard && aloneLineNumber == lineNumber - 2 &&
                blankLineNumber == lineNumber - 1) {
                (m_firstLine == 0 ? titleAbove : m_titleAboveNext) = aloneLine;
            }
            if (m_firstLine == 0) {
                m_firstLine = lineNumber;
            }
            // A second board ends this level; its first line becomes the next call's pending line.
            if (m_lastLine != 0) {
                pendingLine.swap(line); // first line of the next level's board
                break;
            }
            const std::size_t end = line.find_last_not_of(kBlanks);
            line.resize(end == std::string::npos ? 0 : end + 1);
            // Leading '-', '=', '_' and ' ' are not counted toward the width limit; only the part
            // from the first other character is.
            const std::size_t lead = line.find_first_not_of("-=_ ");
            if (line.size() - lead > static_cast<std::size_t>(kMaxBoardSide) ||
                boardLines.size() >= static_cast<std::size_t>(kMaxBoardSide)) {
                oversized = true; // too large to build: the rest of it is read but not kept
            }
            // Once a board is too large, every kept line is dropped and the rest of its lines are
            // skipped. parseBoard is then never called, which leaves the level without cells.
            if (oversized) {
                boardLines.clear();
                continue;
            }
            if (echo != nullptr) {
                echo->append(line).append("\n");
            }
            boardLines.push_back(std::move(line));
            line.clear();
            continue;
        }

        if (m_lastLine == 0 && m_firstLine != 0) {
            // The first non-board line after the board fixes its last line as the one before.
            m_lastLine = lineNumber - 1;
        }
        {
            const std::string_view text = trim(line, kBlanks);
            // A candidate title has no colon, does not start with ';', contains a letter or digit,
            // and is not move text in solutions mode. A blank line does not clear the candidate,
            // which lets "title, blank, board" be recognised; any other line clears it.
            if (text.empty()) {
                blankLineNumber = lineNumber;
            } else if (text.find(':') == std::string_view::npos && text.front() != ';' &&
                       std::any_of(
                           text.begin(), text.end(),
                           [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }) &&
                       !(solutionsMode && isMoveText(text))) {
                aloneLine = text;
                aloneLineNumber = lineNumber;
            } else {
                aloneLineNumber = -1;
            }
        }
        // Key lines before this level's board belong to the previous level (the header for the
        // first level); lines after it belong to this level.
        Level* const attached = m_firstLine != 0 ? this : previousLevel;
        const std::size_t colon = line.find(':');
        if (colon != std::string::npos) {
            const std::string key = upper(trim(std::string_view(line).substr(0, colon), kBlanks));
            const std::string value(trim(std::string_view(line).substr(colon + 1), kBlanks));
            if (key == "MOUSE") {
                const std::string mode = upper(value);
                // Only ON and OFF, in any case, are taken. Any other value is ignored and not
                // echoed.
                if (mode == "OFF" || mode == "ON") {
                    if (attached != nullptr) {
                        attached->m_mouseMode = mode == "ON" ? 1 : 0;
                    }
                    appendEcho(echo, key, value);
                }
            } else if (key == "AUTHOR" || key == "TITLE") {
                if (attached != nullptr) {
                    (key == "AUTHOR" ? attached->m_author : attached->m_title) = value;
                }
                appendEcho(echo, key, value);
            } else if (key == "COLLECTION") {
                if (headerLevel != nullptr) {
                    // COLLECTION always sets the header's title, whatever level is being read.
                    headerLevel->m_title = value;
                }
                appendEcho(echo, key, value);
            } else if (solutionsMode && key == "POSITIONS") {
                // Positions go to this level even when they appear before its board.
                const std::vector<int> numbers = parsePositions(value);
                m_readStartPositions.insert(m_readStartPositions.end(), numbers.begin(),
                                            numbers.end());
            } else if (solutionsMode && isSolutionKey(key)) {
                // A solution key whose value is not move text is dropped. A valid one records its
                // line so that the next bare move line can continue it.
                if (isMoveText(value)) {
                    lastSolutionLine = lineNumber;
                    if (attached != nullptr) {
                        attached->m_readSolutions.push_back(value);
                        attached->m_readSolutionLines.push_back(lineNumber);
                    }
                }
            } else {
                // Every other key, and MOUSE with a bad value, is handed to onExtraKey and not
                // echoed.
                onExtraKey(key, value);
            }
            continue;
        }

        if (solutionsMode) {
            const std::string_view moves = trim(line, " \t\r\n\v\f");
            if (isMoveText(moves) && attached != nullptr) {
                if (attached->m_readSolutions.empty() || lineNumber != lastSolutionLine + 1) {
                    attached->m_readSolutions.emplace_back();
                    attached->m_readSolutionLines.push_back(lineNumber);
                }
                attached->m_readSolutions.back().append(moves);
                lastSolutionLine = lineNumber;
            }
        }
    }

    if (m_firstLine != 0) {
        // A board that runs to the end of the text ends on the last line read.
        if (m_lastLine == 0) {
            m_lastLine = lineNumber;
        }
        // The title found above the board is used only when no TITLE key set one.
        if (m_title.empty() && !titleAbove.empty()) {
            m_title = titleAbove;
            appendEcho(echo, "TITLE", m_title);
        }
        if (!oversized) {
            parseBoard(boardLines);
        }
        if (echo != nullptr) {
            echo->append("\n");
        }
    }
    return lineNumber;
}

} // namespace tek
