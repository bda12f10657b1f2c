// The "FitBoard" option, read and stored through the player's option maps.
#include "ui/render/fit_board_setting.h"

namespace tek {

bool readFitBoard(SettingsLoader& loader) {
    return loader.readNumberSetting(kFitBoardName, kFitBoardOption, kFitBoardDefault) != 0;
}

bool storeFitBoard(SettingsLoader& loader, bool before, bool after) {
    return loader.storeFlagSetting(kFitBoardOption, before ? 1 : 0, after ? 1 : 0) != 0;
}

} // namespace tek
