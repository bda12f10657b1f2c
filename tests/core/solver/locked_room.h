// A test level for the solver's limits: twelve boxes in a room and a corridor off it whose two
// boxes lock each other once the near one is pushed. It is unsolvable, but only a search through
// every arrangement of the room would show it, far more than a test's time or memory allows; a
// search on it runs until its deadline, its memory bound or Cancel stops it.
#pragma once

#include <string>

namespace tek::solvertest {

inline std::string lockedRoom() {
    std::string text = "#############################\n";
    for (int row = 1; row <= 9; ++row) {
        std::string line = "#";
        for (int column = 1; column <= 20; ++column) {
            const bool lane = row == 3 || row == 6;
            line += row == 1 && column == 1                ? '@'
                    : lane && column >= 3 && column <= 8   ? '$'
                    : lane && column >= 12 && column <= 17 ? '.'
                                                           : ' ';
        }
        line += row == 1 ? " $ $..#" : "#######";
        text += line + "\n";
    }
    return text + "#############################";
}

} // namespace tek::solvertest
