// The "FitBoard" option: the board fills the window (scaled tiles) or keeps the skin's own tile
// size. Stored for the player like the other options, under a setting number of its own, and
// on unless the player turned it off.
#pragma once

#include "persist/players/settings.h"

#include <string_view>

namespace tek {

inline constexpr int kFitBoardOption = 48;
inline constexpr std::string_view kFitBoardName = "FitBoard";
inline constexpr int kFitBoardDefault = 1;

// The option for the player whose maps `loader` reads (the store's value without a player).
bool readFitBoard(SettingsLoader& loader);
// Keeps a changed value in the player's options; returns `after`.
bool storeFitBoard(SettingsLoader& loader, bool before, bool after);

} // namespace tek
