// Title and status texts of the main window.
#include "ui/window/window_texts.h"

#include "core/level/level.h"
#include "persist/players/collection.h"

namespace tek {

namespace {

// Builds the main window's texts from level data and caller-given patterns. replaceAll swaps each
// placeholder for a decimal number and resumes searching after the inserted digits, so they are
// never rescanned. levelSizeText applies it once per placeholder, and windowTitleText appends that
// result to a title built from the author, the collection title and the level title.
void replaceAll(std::string& text, std::string_view what, int value) {
    const std::string number = std::to_string(value);
    std::size_t at = 0;
    while ((at = text.find(what, at)) != std::string::npos) {
        text.replace(at, what.size(), number);
        at += number.size();
    }
}

} // namespace

std::string levelSizeText(std::string_view pattern, int columns, int rows, int boxes, int targets) {
    std::string text(pattern);
    replaceAll(text, "%r", rows);
    replaceAll(text, "%c", columns);
    replaceAll(text, "%b", boxes);
    replaceAll(text, "%t", targets);
    return text;
}

std::string windowTitleText(const Level* level, const Collection* collection, bool showLevelSize,
                            std::string_view sizePattern) {
    std::string title(kApplicationName);
    if (level == nullptr)
        return title;
    if (!level->author().empty())
        title = level->author();
    else if (collection != nullptr && !collection->shownTitle().empty())
        title = collection->shownTitle();
    // With no author and no shown collection title, the level title follows the application name.
    if (!level->title().empty())
        title += " - " + level->title();
    if (showLevelSize) {
        // The level keeps a border ring of one cell around the board.
        const int columns = level->width() > 2 ? level->width() - 2 : 0;
        const int rows = level->height() > 2 ? level->height() - 2 : 0;
        // Appended with no separator, so the pattern supplies its own leading spacing.
        title += levelSizeText(sizePattern, columns, rows, level->boxCount(), level->targetCount());
    }
    return title;
}

std::string counterText(std::string_view label, int value) {
    std::string text(label);
    text += ' ';
    text += std::to_string(value);
    return text;
}

} // namespace tek
