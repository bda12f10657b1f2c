// Reads every level of a level text the way a collection is loaded, and checks the levels.
#include "core/text/level_list_reader.h"

#include "core/level/level_messages.h"
#include "core/streams/byte_stream.h"

#include <string>

namespace tek {

LevelList readLevelList(ByteStream& stream, bool solutionsMode, std::string* echo,
                        const LevelFactory& makeLevel) {
    auto create = [&makeLevel]() -> std::unique_ptr<Level> {
        // With no factory, each level is a SokobanLevel.
        return makeLevel ? makeLevel() : std::make_unique<SokobanLevel>();
    };
    LevelList list;
    list.header = create();
    std::string pending;
    int lineNumber = 0;
    // The header is the first "previous" level, so key lines before the first board land on it.
    Level* previous = list.header.get();
    // A pending line keeps the loop going even at stream end. That line is the first board line of
    // the next level, read but not used by the level before.
    while (!stream.atEnd() || !pending.empty()) {
        std::unique_ptr<Level> level = create();
        const bool hadPending = !pending.empty();
        const std::int64_t before = stream.tell();
        const int next = level->readText(stream, pending, lineNumber, previous, list.header.get(),
                                         solutionsMode, echo);
        // With no pending line, a call that advanced neither the line count nor the stream
        // position read nothing, so the loop stops. A call that read only non-board lines still
        // yields a level, one without cells.
        if (!hadPending && (next == lineNumber || stream.tell() <= before)) {
            break; // nothing could be read: a failing stream, not a level
        }
        lineNumber = next;
        if (level->mouseMode() == kMouseModeNotGiven) {
            level->setMouseMode(list.header->mouseMode());
        }
        previous = level.get();
        list.levels.push_back(std::move(level));
    }
    list.lastLine = lineNumber;
    return list;
}

int levelProblemText(const Level& level, bool boxesEqualTargets) {
    // The checks run in this order: a level with no man and unequal boxes reports the no-person
    // text.
    if (level.manCount() == 0)
        return kTextNoPerson;
    if (level.manCount() > 1)
        return kTextTooManyPersons;
    if (boxesEqualTargets && level.boxCount() != level.targetCount())
        return kTextBoxesNotTargets;
    return 0;
}

std::string levelProblem(const Level& level, int number, bool boxesEqualTargets) {
    const int text = levelProblemText(level, boxesEqualTargets);
    if (text == 0) {
        return {};
    }
    return fillPlaceholders(defaultLevelText(text), std::to_string(number),
                            std::to_string(level.firstLine()), std::to_string(level.lastLine()));
}

LevelCheckReport checkLevelList(LevelList& list, bool boxesEqualTargets) {
    LevelCheckReport report;
    // Empty slots are skipped and not counted. Level numbers are slot index + 1, so they keep the
    // text's numbering after earlier rejections.
    for (std::size_t i = 0; i < list.levels.size(); ++i) {
        if (!list.levels[i]) {
            continue;
        }
        ++report.read;
        const Level& level = *list.levels[i];
        const int problem = levelProblemText(level, boxesEqualTargets);
        if (problem == 0) {
            continue;
        }
        ++report.refused;
        // Every refused level is counted, but only the first kKeptReasons are kept.
        if (report.firstRefused.size() < LevelCheckReport::kKeptReasons) {
            report.firstRefused.push_back(
                {static_cast<int>(i + 1), level.firstLine(), level.lastLine(), problem});
        }
        // Resetting rather than erasing keeps the other levels at their places.
        list.levels[i].reset();
    }
    return report;
}

std::string refusedLevelMessage(const RefusedLevel& level) {
    return fillPlaceholders(defaultLevelText(level.problemText), std::to_string(level.number),
                            std::to_string(level.firstLine), std::to_string(level.lastLine));
}

} // namespace tek
