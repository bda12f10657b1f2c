// Generated levels with their solutions: test data that needs no shared level collections.
#pragma once

#include <string>

namespace tek::testdata {

// A level text of `count` generated two-box levels, each with its solution on a "Solution: "
// line: two rows of one box and one target at distances 2 + first .. 2 + first + count - 1,
// below them `extraRows` empty rows. Different (first, extraRows) give different levels.
inline std::string generatedCollection(int first, int count, int extraRows = 0) {
    std::string text = "Generated levels\r\n\r\n";
    for (int i = 0; i < count; ++i) {
        const int distance = 2 + first + i; // box column 2, target column 2 + distance
        const int width = distance + 4;
        const std::string wall(static_cast<std::size_t>(width), '#');
        const std::string gap(static_cast<std::size_t>(distance - 1), ' ');
        text += "Title: generated " + std::to_string(first + i) + "/" + std::to_string(extraRows) +
                "\r\n";
        text += wall + "\r\n";
        text += "#@$" + gap + ".#\r\n";
        text += "# $" + gap + ".#\r\n";
        for (int r = 0; r < extraRows; ++r)
            text += "#" + std::string(static_cast<std::size_t>(width - 2), ' ') + "#\r\n";
        text += wall + "\r\n";
        const std::string push(static_cast<std::size_t>(distance), 'R');
        text += "Solution: " + push + std::string(static_cast<std::size_t>(distance), 'l') + "d" +
                push + "\r\n\r\n";
    }
    return text;
}

} // namespace tek::testdata
