// Conversion of old player files into a solution database.
#include "persist/players/old_player_conversion.h"

#include "core/level/level.h"
#include "core/prompter.h"

#include <string_view>

namespace tek {

namespace {

// A record whose moves do not solve its board is counted, not shown: a conversion of a file
// with many damaged records must not stop on a message box for each.
class SilentPrompter : public Prompter {
public:
    void message(std::string_view) override {}
    Answer ask(std::string_view, Buttons) override { return Answer::No; }
};

} // namespace

OldPlayerConversion convertOldLevels(const OldPlayerFile& file, SolutionDatabase& database) {
    OldPlayerConversion result;
    result.status = file.status;
    if (file.status != 0)
        return result;
    result.skippedHexoban = file.hexobanRecords;
    result.skippedUnreadable = file.skippedRecords;
    SilentPrompter silent;
    const KeepLimits oneEach; // no keep limits: each metric keeps one
    for (const OldLevelRecord& record : file.levels) {
        SokobanLevel level;
        level.setTypeCode(kSokobanTypeCode);
        Solution solution;
        if (!level.parseBoard(record.boardLines) || record.moves.empty()) {
            ++result.skippedUnreadable;
            continue;
        }
        level.normalize();
        if (level.canonicalBoard().empty() ||
            !level.storeSolution(solution, record.moves, 0, true, silent)) {
            ++result.skippedUnreadable;
            continue;
        }
        switch (database.saveSolution(level, oneEach, std::move(solution))) {
        case SaveResult::Saved:
            ++result.solutions;
            ++result.levels;
            break;
        case SaveResult::NotKept:
            ++result.levels;
            break;
        case SaveResult::Ignored:
        case SaveResult::Locked:
        case SaveResult::Failed:
            ++result.notSaved;
            break;
        }
    }
    return result;
}

OldPlayerConversion convertOldPlayerFile(ByteStream& oldFile, SolutionDatabase& database) {
    return convertOldLevels(readOldPlayerFile(oldFile), database);
}

} // namespace tek
