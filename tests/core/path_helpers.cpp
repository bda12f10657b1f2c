// Test helpers for the path searches: play copies, a move player and a brute-force push counter.
#include "path_helpers.h"

#include "core/streams/string_stream.h"
#include "tests/shared_levels.h"

#include <fstream>
#include <map>
#include <queue>
#include <sstream>
#include <vector>

namespace tek::pathtest {

// Splits the text at each '\n' into board lines; an empty line between two '\n' stays as an empty
// board line.
PlayLevel playLevel(std::string_view board) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : board) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    // A last line without a closing '\n' still counts, while a closing '\n' adds no empty line.
    if (!line.empty()) {
        lines.push_back(line);
    }
    PlayLevel play;
    auto origin = std::make_unique<SokobanLevel>();
    origin->parseBoard(lines);
    // The copy is made before `origin` is moved into `play`; moving the unique_ptr keeps the level
    // at its address, so the copy's parent lives as long as `play`.
    play.copy = origin->makePlayCopy();
    play.origin = std::move(origin);
    return play;
}

// Reads the whole file as bytes into memory and hands it to readLevelList through a StringStream.
LevelList readLevelFile(const std::string& name) {
    if (!::tek::testdata::requireSharedLevels())
        return {};
    std::ifstream in(std::string(TEKAMORA_LEVELS_DIR) + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    StringStream stream(text.str());
    return readLevelList(stream, false);
}

PlayLevel playLevelFromList(LevelList& list, std::size_t index) {
    PlayLevel play;
    // Only the copy is set: `origin` stays null, so `list` must outlive the result. `at` throws
    // std::out_of_range for an index past the end.
    play.copy = list.levels.at(index)->makePlayCopy();
    return play;
}

bool playMoves(std::vector<Cell>& cells, int width, int& man, const std::string& moves) {
    for (char letter : moves) {
        const std::string_view walks = "lrud";
        const std::string_view pushes = "LRUD";
        // Push letters are looked up first; the letter's place in "lrud" or "LRUD" is the
        // direction index handed to directionOffset.
        const bool push = pushes.find(letter) != std::string_view::npos;
        const std::size_t direction = push ? pushes.find(letter) : walks.find(letter);
        if (direction == std::string_view::npos) {
            return false;
        }
        const int step = directionOffset(static_cast<int>(direction), width);
        const int next = man + step;
        if (next < 0 || next >= static_cast<int>(cells.size())) {
            return false;
        }
        // A push needs kBoxBit on the next cell and none of the 0x30 bits beyond it; a walk needs
        // none of the 0x3F bits on the next cell. All checks come before the two writes, so a
        // refused push leaves `cells` untouched.
        if (push) {
            const int beyond = next + step;
            if ((cells[next] & kBoxBit) == 0 || beyond < 0 ||
                beyond >= static_cast<int>(cells.size()) || (cells[beyond] & 0x30) != 0) {
                return false;
            }
            cells[next] &= static_cast<Cell>(~kBoxBit);
            cells[beyond] |= kBoxBit;
        } else if ((cells[next] & 0x3F) != 0) {
            return false;
        }
        // Only `man` moves: no man bit is set or cleared in `cells`.
        man = next;
    }
    return true;
}

namespace {
// The lowest cell of the man's area with the box on `box` (the area's name).
int areaName(const std::vector<Cell>& cells, int width, int box, int man) {
    // Depth-first flood fill; neither `box` nor cells with any 0x30 bit are entered. Neighbours
    // are not bounds-checked, so such cells must close the area off.
    std::vector<char> seen(cells.size(), 0);
    std::vector<int> todo{man};
    seen[man] = 1;
    int lowest = man;
    while (!todo.empty()) {
        const int c = todo.back();
        todo.pop_back();
        lowest = std::min(lowest, c);
        for (int d : {-1, 1, -width, width}) {
            const int n = c + d;
            if (n != box && !seen[n] && (cells[n] & 0x30) == 0) {
                seen[n] = 1;
                todo.push_back(n);
            }
        }
    }
    // Two men in the same area get the same lowest cell, so comparing these values compares areas.
    return lowest;
}

bool sameArea(const std::vector<Cell>& cells, int width, int box, int from, int to) {
    return areaName(cells, width, box, from) == areaName(cells, width, box, to);
}
} // namespace

int bruteForcePushes(const std::vector<Cell>& original, int width, int man, int box, int target) {
    // Clears every man bit and lifts the searched box off the copy; its place is passed to the
    // floods as `box` instead.
    std::vector<Cell> cells = original;
    for (Cell& c : cells) {
        c &= static_cast<Cell>(~kManBit);
    }
    cells[box] &= static_cast<Cell>(~kBoxBit);
    if (box == target) {
        return 0;
    }
    std::map<std::pair<int, int>, int> pushes;
    std::queue<std::pair<int, int>> todo;
    const std::pair<int, int> start{box, areaName(cells, width, box, man)};
    pushes[start] = 0;
    todo.push(start);
    while (!todo.empty()) {
        const auto [b, area] = todo.front();
        todo.pop();
        const int count = pushes[{b, area}];
        // A push in direction d needs the man on `behind`, inside his current area, and a free
        // `ahead`.
        for (int d : {-1, 1, -width, width}) {
            const int behind = b - d;
            const int ahead = b + d;
            if ((cells[behind] & 0x30) != 0 || (cells[ahead] & 0x30) != 0 ||
                !sameArea(cells, width, b, area, behind)) {
                continue;
            }
            // States leave the queue in order of push count, so the first push onto `target` is
            // the fewest. For example, with box 10, target 11 and width 5, d = 1 gives behind 9,
            // ahead 11 and the answer 1.
            if (ahead == target) {
                return count + 1;
            }
            // After the push the man stands on the old box cell `b`, so the new area is flooded
            // from there with the box on `ahead`.
            const std::pair<int, int> next{ahead, areaName(cells, width, ahead, b)};
            // emplace fails for a state already seen, so each state is queued at most once, with
            // its first and lowest count.
            if (pushes.emplace(next, count + 1).second) {
                todo.push(next);
            }
        }
    }
    return -1;
}

} // namespace tek::pathtest
