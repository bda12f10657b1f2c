// Reads every level of a level text the way a collection is loaded, and checks the levels.
#pragma once

#include "core/level/level.h"
#include "core/prompter.h"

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

// Checks the levels from the last to the first; each failing one is reported to `prompter`
// and its slot emptied (the numbering of the others is kept). Returns the number removed.
int checkLevelList(LevelList& list, bool boxesEqualTargets, Prompter& prompter);

} // namespace tek
