// The option table and the rules for reading and storing options.
#include "persist/players/settings.h"

#include <algorithm>
#include <cstdlib>

namespace tek {

namespace {

using K = OptionKind;
using S = Settings;

// Each entry holds a setting number, stored name, default, kind and the Settings field it fills.
// Number 18 has no entry. findNumberOption searches this table, and loadNumberSettings uses its
// result without a null check, so every number in kLoadOrder needs an entry here.
constexpr NumberOption kNumberOptions[] = {
    {1, "ShowPushHints", 0, K::Flag, &S::showPushHints},
    {2, "AutoSelectPushable", 2, K::Value, &S::autoSelectPushable},
    {3, "LeftMouse", 0, K::Value, &S::leftMouse},
    {4, "MiddleMouse", 4, K::Value, &S::middleMouse},
    {5, "RightMouse", 2, K::Value, &S::rightMouse},
    {6, "AutoSave", 1, K::Value, &S::autoSave},
    {7, "pushAddsMove", 1, K::Flag, &S::pushAddsMove},
    {8, "WheelUndo", 1, K::Flag, &S::wheelUndo},
    {9, "WheelRedo", 1, K::Flag, &S::wheelRedo},
    {10, "MouseSupport", 1, K::Flag, &S::mouseSupport},
    {11, "BoxHint", 0, K::Value, &S::boxHint},
    {12, "KeepTransformation", 0, K::Flag, &S::keepTransformation},
    {13, "ShrinkAfterXform", 0, K::Flag, &S::shrinkAfterXform},
    {14, "UseUpArrowAsVmirror", 0, K::Flag, &S::useUpArrowAsVmirror},
    {15, "AutoShrink", 0, K::Flag, &S::autoShrink},
    {16, "GoThroughBoxes", 0, K::Flag, &S::goThroughBoxes},
    {17, "AtLeastOnePush", 1, K::Flag, &S::atLeastOnePush},
    {19, "ShowLineChange", 1, K::Flag, &S::showLineChange},
    {20, "ShowLevelSize", 0, K::Flag, &S::showLevelSize},
    {21, "weightPush", 0, K::Value, &S::weightPush},
    {22, "weightMove", 100, K::Value, &S::weightMove},
    {23, "weightInline", 0, K::Value, &S::weightInline},
    {24, "weightUse", 0, K::Value, &S::weightUse},
    {25, "weightPushAddsMove", 1, K::Flag, &S::weightPushAddsMove},
    {26, "No1BoxSave", 1, K::Flag, &S::no1BoxSave},
    {27, "RLEunderscore", 0, K::Flag, &S::rleUnderscore},
    {28, "NoIncorrectSave", 1, K::Flag, &S::noIncorrectSave},
    {29, "StayOnTop", 0, K::Flag, &S::stayOnTop},
    {30, "SolutionAlone", 1, K::Flag, &S::solutionAlone},
    {31, "OneLineSolution", 0, K::Flag, &S::oneLineSolution},
    {32, "SavePasted", 0, K::Flag, &S::savePasted},
    {33, "AutoEnlarge", 1, K::Flag, &S::autoEnlarge},
    {34, "FollowMan", 1, K::Flag, &S::followMan},
    {35, "ExportLevelNo", 2, K::Value, &S::exportLevelNo},
    {36, "Use4Export", 0, K::Flag, &S::use4Export},
    {37, "ShowNet", 1, K::Flag, &S::showNet},
    {38, "NoSkinOutside", 0, K::Magnitude, &S::noSkinOutside},
    {39, "skin", 5, K::Value, &S::skin},
    {40, "BestPushN", 1, K::Value, &S::bestPushN},
    {41, "BestMoveN", 1, K::Value, &S::bestMoveN},
    {42, "BestInlnN", 1, K::Value, &S::bestInlnN},
    {43, "BestChngN", 1, K::Value, &S::bestChngN},
    {44, "BestStepN", 1, K::Value, &S::bestStepN},
    {45, "boxesEQtargets", 0, K::Flag, &S::boxesEqTargets},
    {46, "DeadlockWarnings", 1, K::Flag, &S::deadlockWarnings},
    {47, "ShowDeadSquares", 0, K::Flag, &S::showDeadSquares},
};

// The order in which loadNumberSettings reads the options. `skin` (39) is not among them:
// start-up reads it after both loads.
constexpr int kLoadOrder[] = {1,  2,  35, 3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 36,
                              14, 15, 33, 16, 17, 26, 28, 34, 19, 20, 32, 45, 21, 22, 23,
                              24, 25, 27, 29, 30, 31, 37, 38, 40, 41, 42, 43, 44, 46, 47};

// This setting's default is replaced by the pushAddsMove value already loaded. That works because
// 7 comes before 25 in kLoadOrder.
constexpr int kWeightPushAddsMove = 25;
// The text-map number of LevelSizeString. It is kept apart from 1..6, which the six skin names
// use.
constexpr int kLevelSizeString = 10;
// Indexed by skin minus 1: skin 1 gives "08" and skin 6 gives "36".
constexpr std::string_view kSkinDigits[6] = {"08", "10", "12", "20", "28", "36"};

// Flag turns any nonzero value into 1, so 7 and -1 both load as 1. Magnitude drops the sign, so a
// stored -3 loads as 3. Value passes the number through unchanged.
int applyKind(OptionKind kind, int value) {
    switch (kind) {
    case OptionKind::Flag:
        return value != 0 ? 1 : 0;
    case OptionKind::Magnitude:
        return value < 0 ? -value : value;
    case OptionKind::Value:
        break;
    }
    return value;
}

} // namespace

// The span covers the whole table in declaration order, which is setting-number order.
std::span<const NumberOption> numberOptions() {
    return kNumberOptions;
}

// This is a linear search. An unknown number such as 18 gives null.
const NumberOption* findNumberOption(int number) {
    auto it = std::find_if(std::begin(kNumberOptions), std::end(kNumberOptions),
                           [number](const NumberOption& o) { return o.number == number; });
    return it == std::end(kNumberOptions) ? nullptr : &*it;
}

// No separator is inserted, so appDir must already end with one: "/game/" with skin 3 gives
// "/game/skin12.bmp". The skin is clamped first, so 0 uses "08" and 9 uses "36".
std::string defaultSkinFname(std::string_view appDir, int skin) {
    std::string name(appDir);
    name += "skin";
    name += kSkinDigits[std::clamp(skin, 1, 6) - 1];
    name += ".bmp";
    return name;
}

// The store is always read in the empty section.
int SettingsLoader::readNumberSetting(std::string_view name, int number, int defaultValue) {
    if (m_maps == nullptr)
        return m_store.readNumber("", name, defaultValue);
    // The flag was fixed once at the start of loadNumberSettings. Later options keep coming from
    // the store even after the first setNumber has made the map non-empty. Only values that differ
    // from the default are copied, so defaults never get map entries.
    if (m_numberMapWasEmpty) {
        int value = m_store.readNumber("", name, defaultValue);
        if (value != defaultValue)
            m_maps->setNumber(number, value);
        return value;
    }
    // An entry missing from a non-empty map reads as the default.
    return m_maps->getNumber(number, defaultValue);
}

std::string SettingsLoader::readTextSetting(std::string_view name, int number,
                                            std::string_view defaultValue) {
    if (m_maps == nullptr)
        return m_store.readText("", name, defaultValue);
    // This works like readNumberSetting, using the text map's emptiness captured in
    // loadTextSettings.
    if (m_textMapWasEmpty) {
        std::string value = m_store.readText("", name, defaultValue);
        if (value != defaultValue)
            m_maps->setText(number, value);
        return value;
    }
    return m_maps->getText(number, defaultValue);
}

// The loop assigns each field through its member pointer. The derived fields below therefore see
// the freshly loaded values.
void SettingsLoader::loadNumberSettings(Settings& settings) {
    // This is captured before any read, because migrating copies can fill the map during the loop.
    m_numberMapWasEmpty = m_maps != nullptr && m_maps->isNumberMapEmpty();
    for (int number : kLoadOrder) {
        const NumberOption* option = findNumberOption(number);
        int defaultValue = option->defaultValue;
        // Example: if pushAddsMove loaded as 0, a player with no weightPushAddsMove value also
        // gets 0.
        if (number == kWeightPushAddsMove)
            defaultValue = settings.pushAddsMove;
        int value = readNumberSetting(option->name, number, defaultValue);
        settings.*(option->field) = applyKind(option->kind, value);
    }
    // The values are taken only after the loop, so they reflect what was loaded. A boxHint of 2
    // turns the non-pushable marks on; 0 or 1 leaves them off.
    settings.followManAtLoad = settings.followMan;
    settings.showNonPushableMarks = settings.boxHint > 1;
    settings.rankingPushAddsMove = settings.pushAddsMove;
    // This is read from the store only, never from the player's map. A savePasted that is on
    // forces it to 1.
    settings.savePastedOption = m_store.readNumber("", "SavePastedOption", 0);
    if (settings.savePasted)
        settings.savePastedOption = 1;
}

void SettingsLoader::loadTextSettings(Settings& settings, std::string_view appDir) {
    // Like the number load, the emptiness is fixed once for all seven text reads.
    m_textMapWasEmpty = m_maps != nullptr && m_maps->isTextMapEmpty();
    settings.levelSizeString = readTextSetting("LevelSizeString", kLevelSizeString, " [%cx%r]");
    for (int i = 0; i < 6; ++i) {
        // The names skinFname1..skinFname6 map to text numbers 1..6. Each default points at that
        // skin's bitmap under appDir.
        std::string name = "skinFname" + std::to_string(i + 1);
        settings.skinFname[i] = readTextSetting(name, i + 1, defaultSkinFname(appDir, i + 1));
    }
}

// Only the player's map is written, never the store, and only when the value changed and a
// database is open. The new value is returned so the caller can assign it in one step.
int SettingsLoader::storeNumberSetting(int number, int oldValue, int newValue) {
    if (newValue != oldValue && m_maps != nullptr)
        m_maps->setNumber(number, newValue);
    return newValue;
}

// Only the low bytes are compared, so old 1 and new 257 count as unchanged and nothing is written.
int SettingsLoader::storeFlagSetting(int number, int oldValue, int newValue) {
    if (static_cast<std::uint8_t>(newValue) != static_cast<std::uint8_t>(oldValue) &&
        m_maps != nullptr)
        m_maps->setNumber(number, newValue);
    return newValue;
}

std::string SettingsLoader::storeTextSetting(int number, std::string_view oldValue,
                                             std::string_view newValue) {
    // An unchanged text is not written, and without a database nothing is kept.
    if (newValue != oldValue && m_maps != nullptr)
        m_maps->setText(number, newValue);
    return std::string(newValue);
}

} // namespace tek
