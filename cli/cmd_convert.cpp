// tekamora-cli convert OLD.plr NEW.SokoInfo: carries the solutions of an old player file over
// into a solution database.
#include "cli/commands.h"

#include "persist/files/file_stream.h"
#include "persist/players/old_player_conversion.h"
#include "persist/players/player.h"
#include "persist/players/settings.h"

#include <ostream>

namespace tek::cli {

namespace {

constexpr int kUsage = 64;
constexpr int kNotOldFile = 1;
constexpr int kCannotOpen = 2;
constexpr int kSavesFailed = 3;

const char* headerProblem(int status) {
    switch (status) {
    case -1:
        return "the header cannot be read";
    case -2:
        return "wrong magic or version bytes";
    default:
        return "unknown game type";
    }
}

int runConvert(const Args& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 2) {
        err << "usage: tekamora-cli convert OLD.plr NEW.SokoInfo\n";
        return kUsage;
    }
    const std::string& oldPath = args[0];
    const std::string& newPath = args[1];
    FileStream oldFile;
    if (!oldFile.open(oldPath, Player::kOldFileMode)) {
        err << "Can not open file <" << oldPath << ">\n";
        return kCannotOpen;
    }
    // The old file is read completely before the new one is touched: a file that is no old
    // player file leaves no empty database behind.
    const OldPlayerFile old = readOldPlayerFile(oldFile);
    oldFile.close();
    if (old.status != 0) {
        err << "Not an old player file <" << oldPath << ">: " << headerProblem(old.status) << "\n";
        return kNotOldFile;
    }

    const Settings settings; // keep limits are not used: a conversion keeps one per metric
    Player player(settings);
    const int status = player.openFile(newPath, SolutionDatabase::kNoUpgrade);
    if (status == Player::kCannotOpen)
        player.createFile(newPath, 0);
    if (!player.hasDatabase()) {
        if (status == Player::kCannotOpen)
            err << "Can not open file <" << newPath << ">\n";
        else
            err << "Not a version 3 solution database <" << newPath << "> (status " << status
                << ")\n";
        return kCannotOpen;
    }

    const OldPlayerConversion result = convertOldLevels(old, *player.database());
    out << "levels carried over: " << result.levels << "\n"
        << "solutions carried over: " << result.solutions << "\n"
        << "skipped Hexoban: " << result.skippedHexoban << "\n"
        << "skipped unreadable: " << result.skippedUnreadable << "\n"
        << "not saved: " << result.notSaved << "\n";
    return result.notSaved > 0 ? kSavesFailed : 0;
}

} // namespace

Command convertCommand() {
    return {"convert", "convert OLD.plr NEW.SokoInfo",
            "Converts an old player file into a solution database (created when missing, else "
            "added to) and prints how many levels and solutions it carried over and how many "
            "records it skipped (Hexoban, unreadable) or could not save. Exit 0 when done, 1 "
            "when OLD is no old player file, 2 when a file cannot be opened or NEW is no current "
            "database, 3 when saves failed.",
            runConvert};
}

} // namespace tek::cli
