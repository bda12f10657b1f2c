// Choosing the current player: opening, creating or converting the chosen file, remembering
// it in the settings store and the recent player list, and making the new player current.
#pragma once

#include "core/prompter.h"
#include "persist/players/installation_values.h"
#include "persist/players/player.h"
#include "persist/players/recent_list.h"
#include "persist/players/settings.h"
#include "persist/players/settings_store.h"

#include <memory>
#include <string>
#include <string_view>

namespace tek {

class Collection;

// The player file opened silently when it is missing.
inline constexpr std::string_view kDefaultPlayerFile = "default.SokoInfo";
inline constexpr std::string_view kPlayerFileExtension = ".SokoInfo";

// What selectPlayer works with besides the names. Everything is borrowed.
struct PlayerSelectionContext {
    const Settings& settings; // the window's settings, which hold the keep limits
    Prompter& prompter;       // questions 33 and 34, message 26
    SettingsStore& store;     // receives "userFname" and "user"
    RecentList& recentPlayers;
    std::string appDir; // names inside it are stored relative to it
};

// Opens the player file `fileName` (a stored name, made absolute under the application
// directory) for user `userName`:
// - a file that cannot be opened is created, after question 33 unless it is the default file
//   "default.SokoInfo" of the application directory; No gives null;
// - an old file asks question 34 (No gives null): a version 2 file is upgraded in place, an
//   old ".plr" file is converted into the ".SokoInfo" file of the same name (opened, or created
//   when it cannot be opened), which becomes the player's file; the ".plr" file is only read;
// - without a database at the end "Can not open file <name>: cause" is shown (the cause as
//   describeFileFailure words it: damaged, read-only, folder missing, disk full, locked) and
//   null returned.
// On success "userFname" (relative to the application directory when inside it) and "user"
// are written and the player list gets the entry at its front. An empty file name gives null
// (choosing a file is the window's business). The current player is not touched.
std::unique_ptr<Player> selectPlayer(std::string_view fileName, std::string_view userName,
                                     PlayerSelectionContext& context);

// The player drop-down's choice of recent entry `index`: selectPlayer with the entry's file
// (made absolute) and user name; on failure the entry is removed from the list. An index
// without an entry (the fixed item "*** select ***") gives null and changes nothing: the window
// then lets the user choose a file and calls selectPlayer itself.
std::unique_ptr<Player> selectRecentPlayer(int index, PlayerSelectionContext& context);

// The player chosen at start-up: "userFname" and "user" when "loadPlayer" is set, else the
// default file with an empty user name.
std::unique_ptr<Player> selectStartUpPlayer(const InstallationValues& values,
                                            PlayerSelectionContext& context);

// The name an old player file is converted into: the extension (from the last '.' of the last
// path component) replaced by ".SokoInfo", or ".SokoInfo" appended when there is none.
std::string convertedPlayerFileName(std::string_view oldName);

// Makes `next` the current player (the old one and its database are destroyed), forgets the
// kept solutions of `collection` (may be null), and loads all number settings and then all text
// settings from the new player's database with the store as the fallback.
void makePlayerCurrent(std::unique_ptr<Player>& current, std::unique_ptr<Player> next,
                       Collection* collection, Settings& settings, SettingsStore& store,
                       std::string_view appDir);

} // namespace tek
