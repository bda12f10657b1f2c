// Settings: the player's options as plain fields, declared once in a table of setting number,
// stored name and default, with the rules that read them from the player's database or the
// installation's store and keep changed ones.
#pragma once

#include "persist/database/option_maps.h"
#include "persist/players/settings_store.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tek {

struct Settings {
    // Integer options; names follow the stored names.
    int showPushHints = 0;
    int autoSelectPushable = 2;
    int leftMouse = 0;
    int middleMouse = 4;
    int rightMouse = 2;
    int autoSave = 1;
    int pushAddsMove = 1;
    int wheelUndo = 1;
    int wheelRedo = 1;
    int mouseSupport = 1;
    int boxHint = 0;
    int keepTransformation = 0;
    int shrinkAfterXform = 0;
    int useUpArrowAsVmirror = 0;
    int autoShrink = 0;
    int goThroughBoxes = 0;
    int atLeastOnePush = 1;
    int showLineChange = 1;
    int showLevelSize = 0;
    int weightPush = 0;
    int weightMove = 100;
    int weightInline = 0;
    int weightUse = 0;
    int weightPushAddsMove = 1;
    int no1BoxSave = 1;
    int rleUnderscore = 0;
    int noIncorrectSave = 1;
    int stayOnTop = 0;
    int solutionAlone = 1;
    int oneLineSolution = 0;
    int savePasted = 0;
    int autoEnlarge = 1;
    int followMan = 1;
    int exportLevelNo = 2;
    int use4Export = 0;
    int showNet = 1;
    int noSkinOutside = 0;
    int skin = 5;
    int bestPushN = 1;
    int bestMoveN = 1;
    int bestInlnN = 1;
    int bestChngN = 1;
    int bestStepN = 1;
    int boxesEqTargets = 0;
    int deadlockWarnings = 1; // judge every push and mark a deadlock
    int showDeadSquares = 0;  // faint marks on dead squares (Shift+F9)

    // Text options.
    std::array<std::string, 6> skinFname;
    std::string levelSizeString = " [%cx%r]";

    // Derived at load time.
    int followManAtLoad = 1;           // FollowMan is stored at shut-down only when it changed
    bool showNonPushableMarks = false; // BoxHint above 1
    int rankingPushAddsMove = 1;       // the copy the ranking of kept solutions by moves uses
    int savePastedOption = 0;          // in-memory "SavePastedOption"
};

// How a loaded integer becomes the field's value.
enum class OptionKind {
    Flag,      // check box: any value other than 0 is on (1)
    Value,     // kept as read
    Magnitude, // stored as minus the choice, read back as its magnitude (NoSkinOutside)
};

struct NumberOption {
    int number;            // setting number in the player's number map
    std::string_view name; // stored name, also the fallback value name in the store
    int defaultValue;
    OptionKind kind;
    int Settings::*field;
};

struct TextOption {
    int number;
    std::string_view name;
};

// Every integer option, in setting-number order (18 is unused).
std::span<const NumberOption> numberOptions();
// The option with this setting number, or null.
const NumberOption* findNumberOption(int number);

// The default file name of skin 1..6: appDir + "skin08.bmp" with "08" replaced by
// 08, 10, 12, 20, 28, 36.
std::string defaultSkinFname(std::string_view appDir, int skin);

// Reads and stores options for one player. `maps` is the current player's database, or null
// when no player with a database is open. Not owned; must outlive the object.
class SettingsLoader {
public:
    SettingsLoader(SettingsStore& store, OptionMaps* maps) : m_store(store), m_maps(maps) {}

    // Reads all integer options (in the fixed load order), then sets the derived values.
    // "SavePastedOption" is read from the store as well.
    void loadNumberSettings(Settings& settings);
    // Reads LevelSizeString and the six skin names (defaults under appDir).
    void loadTextSettings(Settings& settings, std::string_view appDir);

    // One option: the store's value without a database; the store's value (copied into an
    // empty map when it differs from the default) while the map was empty at this load's
    // start; otherwise the map's value or the default.
    int readNumberSetting(std::string_view name, int number, int defaultValue);
    std::string readTextSetting(std::string_view name, int number, std::string_view defaultValue);

    // Keeps a changed option in the player's database; returns newValue in every case.
    int storeNumberSetting(int number, int oldValue, int newValue);
    // The same for a check box option, comparing the values as bytes.
    int storeFlagSetting(int number, int oldValue, int newValue);
    // A changed text option.
    std::string storeTextSetting(int number, std::string_view oldValue, std::string_view newValue);

private:
    SettingsStore& m_store;
    OptionMaps* m_maps;
    bool m_numberMapWasEmpty = false;
    bool m_textMapWasEmpty = false;
};

} // namespace tek
