// The Options dialog: skins, painting, mouse, solutions, export and copy options, and what its
// OK stores and changes in the window.
#pragma once

#include "persist/language/text_registry.h"
#include "persist/players/settings.h"
#include "persist/players/settings_store.h"

#include <QDialog>

#include <array>
#include <string>
#include <string_view>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace tek {

inline constexpr int kOptionsDialogId = 211;

// The values the dialog edits: the options in force (BoxHint whole; only its bit 0 is edited),
// the six skin files and the level size text inside them, and the installation's "loadPlayer".
struct OptionsValues {
    Settings settings;
    int loadPlayer = 1;
    // Offer "Save pasted solutions" ("SavePastedOption" set or SavePasted on); hidden, the
    // value still travels through the dialog unchanged.
    bool offerSavePasted = false;
    // The board fills the window ("FitBoard"); off keeps the skins' own tile sizes.
    bool fitBoard = true;
};

// The check box of "FitBoard".
inline constexpr int kFitBoardControl = 1078;

class OptionsDialog : public QDialog {
    Q_OBJECT
public:
    OptionsDialog(const OptionsValues& values, TextRegistry& registry, QWidget* parent = nullptr);
    // The values as the dialog shows them now.
    OptionsValues values() const;

private:
    void browseSkin(int skin);

    OptionsValues m_values;
    std::array<QLineEdit*, 6> m_skinEdits{};
    QComboBox* m_outside = nullptr;
    QLineEdit* m_sizeText = nullptr;
    std::array<QComboBox*, 3> m_mouseLists{}; // left, middle, right
    std::array<QRadioButton*, 3> m_autoSelect{};
    std::array<QRadioButton*, 3> m_levelNumber{};
    QCheckBox* m_loadPlayer = nullptr;
    QCheckBox* m_nonPushable = nullptr;
    QCheckBox* m_fitBoard = nullptr;
    std::vector<std::pair<QCheckBox*, int>> m_checks; // check box, setting number
};

// What the window does after OK besides storing: repaint, drop the cached pushable marks,
// refresh the solution field and counters, reload (in use) or drop (else) a changed skin, and
// set its mouse-disabled flag from MouseSupport and the level's mouse mode.
struct OptionsEffects {
    bool repaintAll = false;
    bool fitBoardChanged = false;
    bool dropPushableMarks = false;
    bool refreshCounters = false;
    std::array<bool, 6> skinChanged{};
};

// The OK of the Options dialog: every value of `chosen` that differs from `inForce` is stored
// (the player's options through `loader`, installation values in `store`; skins relative to
// `appDir`) and becomes the value in force. Unchanged values are not written.
OptionsEffects storeOptions(const OptionsValues& chosen, OptionsValues& inForce,
                            SettingsLoader& loader, SettingsStore& store, std::string_view appDir);

} // namespace tek
