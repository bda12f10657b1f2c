// The texts the main window builds from a level: the window title with its size text and the
// counters of the status line.
#pragma once

#include <string>
#include <string_view>

namespace tek {

class Collection;
class Level;

inline constexpr std::string_view kApplicationName = "Tekamora";

// `pattern` with every "%r" replaced by the rows, then every "%c" by the columns, "%b" by the
// boxes and "%t" by the targets, as decimal numbers.
std::string levelSizeText(std::string_view pattern, int columns, int rows, int boxes, int targets);

// The window title: the application name; with a level its author, else the collection's shown
// title, followed by " - " and the level's title when it has one; then, when `showLevelSize`
// is set, the size text of the level without its border ring. `collection` may be null.
std::string windowTitleText(const Level* level, const Collection* collection, bool showLevelSize,
                            std::string_view sizePattern);

// One counter of the status line: "%s %d" of its label and value.
std::string counterText(std::string_view label, int value);

} // namespace tek
