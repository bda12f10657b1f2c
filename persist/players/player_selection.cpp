// Choosing, creating and converting the current player's file.
#include "persist/players/player_selection.h"

#include "persist/files/app_dir.h"
#include "persist/files/file_stream.h"
#include "persist/language/text_registry.h"
#include "persist/players/collection.h"
#include "persist/players/old_player_conversion.h"

namespace tek {

namespace {

// Only a Yes answer counts; any other answer is treated as No.
bool askYes(Prompter& prompter, TextKey key, std::string_view name) {
    const std::string question = formatText(key, defaultText(key), {name});
    return prompter.ask(question, Prompter::Buttons::YesNo) == Prompter::Answer::Yes;
}

// Converts the old player file `oldPath` into the ".SokoInfo" file of the same name, which
// becomes the player's file. `shownName` follows the new name.
void convertIntoNewFile(Player& player, const std::string& oldPath, std::string& shownName) {
    // The display name is renamed as well, so a later failure message names the new file and not
    // the old one.
    const std::string newPath = convertedPlayerFileName(oldPath);
    shownName = convertedPlayerFileName(shownName);
    // Only kCannotOpen leads to creation; any other failed status leaves the player without a
    // database and the function returns.
    if (player.openFile(newPath, SolutionDatabase::kNoUpgrade) == Player::kCannotOpen)
        player.createFile(newPath, 0);
    if (!player.hasDatabase())
        return;
    FileStream oldFile;
    // When the old file cannot be read, the player keeps the new database without the converted
    // solutions.
    if (oldFile.open(oldPath, Player::kOldFileMode))
        convertOldPlayerFile(oldFile, *player.database());
}

} // namespace

// For example, "dir.v/player" keeps its dot because the dot at index 3 lies before the component
// start at 6, giving "dir.v/player.SokoInfo", while "a/b.plr" becomes "a/b.SokoInfo".
std::string convertedPlayerFileName(std::string_view oldName) {
    const std::size_t separator = oldName.find_last_of("/\\:");
    const std::size_t componentStart = separator == std::string_view::npos ? 0 : separator + 1;
    const std::size_t dot = oldName.rfind('.');
    std::string name(oldName);
    if (dot != std::string_view::npos && dot >= componentStart)
        name.resize(dot);
    name += kPlayerFileExtension;
    return name;
}

std::unique_ptr<Player> selectPlayer(std::string_view fileName, std::string_view userName,
                                     PlayerSelectionContext& context) {
    if (fileName.empty())
        return nullptr;
    auto player = std::make_unique<Player>(context.settings);
    std::string shownName(fileName);
    const std::string path = absoluteAppPath(context.appDir, fileName);

    // A first open never upgrades; the version statuses tell an older file apart before the user
    // is asked.
    const int status = player->openFile(path, SolutionDatabase::kNoUpgrade);
    if (status == Player::kCannotOpen) {
        // The default file is recognised by its path relative to the application directory, so it
        // is created without a question.
        const bool isDefault = relativeAppPath(context.appDir, path) == kDefaultPlayerFile;
        if (!isDefault && !askYes(context.prompter, TextKey::NoFileCreateNew, shownName))
            return nullptr;
        player->createFile(path, 0);
    } else if (status == SolutionDatabase::kVersion1 || status == SolutionDatabase::kVersion2) {
        if (!askYes(context.prompter, TextKey::OlderFileConvert, shownName))
            return nullptr;
        if (status == SolutionDatabase::kVersion2)
            player->openFile(path, SolutionDatabase::kUpgradeVersion2);
        else
            convertIntoNewFile(*player, path, shownName);
    }
    if (!player->hasDatabase()) {
        // The cause: why the file could not be opened or created; a file that opened but is
        // no player file of a kind we read is damaged.
        const FileFailure cause = player->openFailure() == FileFailure::None
                                      ? FileFailure::Damaged
                                      : player->openFailure();
        context.prompter.message(text(TextKey::CantOpenFile) + " <" + shownName +
                                 ">: " + describeFileFailure(cause, player->openError()));
        return nullptr;
    }

    // The name stored is relative to the application directory when the file lies inside it, so
    // the settings survive a move of that directory.
    const std::string stored = relativeAppPath(context.appDir, player->fileName());
    context.store.writeText("", "userFname", stored);
    context.store.writeText("", "user", userName);
    // A level number of -1 stores the entry in the "user;file" form.
    context.recentPlayers.rememberRecent(stored, userName, -1);
    return player;
}

std::unique_ptr<Player> selectRecentPlayer(int index, PlayerSelectionContext& context) {
    if (index < 0 || index >= context.recentPlayers.size())
        return nullptr;
    const RecentEntry entry = context.recentPlayers.readRecent(index, context.appDir);
    if (entry.file.empty())
        return nullptr;
    std::unique_ptr<Player> player = selectPlayer(entry.file, entry.title, context);
    if (!player)
        context.recentPlayers.remove(index);
    return player;
}

std::unique_ptr<Player> selectStartUpPlayer(const InstallationValues& values,
                                            PlayerSelectionContext& context) {
    if (values.loadPlayer != 0)
        return selectPlayer(values.userFname, values.user, context);
    return selectPlayer(kDefaultPlayerFile, "", context);
}

void makePlayerCurrent(std::unique_ptr<Player>& current, std::unique_ptr<Player> next,
                       Collection* collection, Settings& settings, SettingsStore& store,
                       std::string_view appDir) {
    // The old player and its database are destroyed before the settings are loaded, so nothing is
    // read from the previous file.
    current = std::move(next);
    if (collection != nullptr)
        collection->forgetKeptSolutions();
    SolutionDatabase* database = current ? current->database() : nullptr;
    SettingsLoader loader(store, database);
    loader.loadNumberSettings(settings);
    loader.loadTextSettings(settings, appDir);
    // The ranking rule is passed to the database only after the number settings have been loaded,
    // so it uses the new player's value.
    if (database != nullptr)
        database->setPushAddsMove(settings.rankingPushAddsMove != 0);
}

} // namespace tek
