// Reads every level of a level text the way a collection is loaded, and checks the levels.
#pragma once

#include "core/level/level.h"
#include "core/prompter.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tek {

class ByteStream;

// The levels of one text, in text order.
struct LevelList {
    // Collects the text's own data: the collection name (title), author and mouse mode of the
    // lines before the first board.
    std::unique_ptr<Level> header;
    // One slot per level read; checkLevelList empties the slots of rejected levels.
    std::vector<std::unique_ptr<Level>> levels;
    // Number of the last line read.
    int lastLine = 0;
};

using LevelFactory = std::function<std::unique_ptr<Level>()>;

// Reads levels from `stream` until it ends: the header level goes to every reader call, the
// previous level is the level just read (the header level before the first one), and a level
// without a mouse setting takes the header level's. A text without any board gives one level
// without cells; an empty text gives none. `makeLevel` creates each level (SokobanLevel when
// empty). `echo` (may be null) receives the normalised text.
LevelList readLevelList(ByteStream& stream, bool solutionsMode, std::string* echo = nullptr,
                        const LevelFactory& makeLevel = {});

// The text number of the check a level fails, or 0 when it passes: no man (28), more than one
// man (30), boxes != targets while `boxesEqualTargets` is on (29).
int levelProblemText(const Level& level, bool boxesEqualTargets);

// The check message of level `number` (1-based) with its placeholders filled, or empty when the
// level passes: no man (28), boxes != targets while `boxesEqualTargets` is on (29), more than
// one man (30).
std::string levelProblem(const Level& level, int number, bool boxesEqualTargets);

// One level the checks refused: its 1-based place in the text, its lines and the text number
// of the check it failed (see levelProblemText).
struct RefusedLevel {
    int number = 0;
    int firstLine = 0;
    int lastLine = 0;
    int problemText = 0;
};

// What checkLevelList found: how many levels were read, how many were refused, and the first
// few refused ones in text order (a text of thousands of bad levels keeps only these).
struct LevelCheckReport {
    static constexpr std::size_t kKeptReasons = 5;
    int read = 0;
    int refused = 0;
    std::vector<RefusedLevel> firstRefused;

    // True when not one level passed, also when none was read: the text is no level file.
    bool noValidLevel() const { return refused >= read; }
};

// Checks every level; each failing one has its slot emptied (the numbering of the others is
// kept) and is counted in the report. Nothing is shown: the caller tells the user once.
LevelCheckReport checkLevelList(LevelList& list, bool boxesEqualTargets);

// The message of a refused level in the built-in texts, e.g.
// "Invalid sokoban level 2 (lines 6 - 8) no person!".
std::string refusedLevelMessage(const RefusedLevel& level);

} // namespace tek
