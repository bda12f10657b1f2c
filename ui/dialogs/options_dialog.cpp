// The Options dialog.
#include "ui/dialogs/options_dialog.h"

#include "persist/files/app_dir.h"
#include "ui/dialogs/dialog_texts.h"
#include "ui/platform/qt_text.h"
#include "ui/render/fit_board_setting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tek {
namespace {

// Setting numbers of the options the dialog edits.
constexpr int kShowNet = 37;
constexpr int kNoSkinOutside = 38;
constexpr int kBoxHint = 11;
constexpr int kPushAddsMove = 7;
constexpr int kGoThroughBoxes = 16;
constexpr int kLeftMouse = 3;
constexpr int kMiddleMouse = 4;
constexpr int kRightMouse = 5;
constexpr int kAutoSelectPushable = 2;
constexpr int kExportLevelNo = 35;
constexpr int kSavePasted = 32;
// Passed to storeTextSetting rather than findNumberOption, so it does not clash with number option
// 10 in kChecks.
constexpr int kLevelSizeString = 10; // a text option

// Ties one check box, by control id and caption key, to the setting it edits.
struct CheckOption {
    int control;
    TextKey key;
    int number; // setting number; 0 for loadPlayer and the BoxHint bit
};

// The order is the grid's: entry n goes to row n/2, column n%2. The two entries with number 0
// (controls 1038 and 1023) are handled by control id, never through field().
constexpr auto kChecks = std::to_array<CheckOption>({
    {1048, TextKey::optPutSkinNet, kShowNet},
    {1049, TextKey::optAutoShrink, 15},
    {1051, TextKey::optAutoEnlarge, 33},
    {1036, TextKey::optMWheelRedo, 9},
    {1035, TextKey::optMWheelUndo, 8},
    {1032, TextKey::optShowHints, 1},
    {1038, TextKey::optShowNonPushable, 0},
    {1050, TextKey::optGoThroughBoxes, kGoThroughBoxes},
    {1037, TextKey::optMouseSupport, 10},
    {1055, TextKey::optSolutionAtLeastOne, 17},
    {1056, TextKey::optSolution1boxNoSave, 26},
    {1058, TextKey::optSolutionNoSaveInvalid, 28},
    {1053, TextKey::optShowDirChangeIM, 19},
    {1052, TextKey::optShowLevelSize, 20},
    {1033, TextKey::optAutoSaveMoves, 6},
    {1034, TextKey::optPushAsMove, kPushAddsMove},
    {1023, TextKey::optLoadLastPlayer, 0},
    {1057, TextKey::optUseUnderscoreinRLE, 27},
    {1059, TextKey::optSingleLineSolutionEx, 30},
    {1060, TextKey::optSingleLineSolutionCopy, 31},
    {1077, TextKey::optRequireBoxEqTrg, 45},
    {1061, TextKey::optSavePasted, kSavePasted},
});

// Each caption key is bound to the control that shows it, and one key may serve several controls
// (optBrowseBtn for the six Browse buttons). The check boxes repeat kChecks' control ids, so a
// check added there needs an entry here as well to be translated.
constexpr auto kBindings = std::to_array<TextBinding>({
    {TextKey::OptionsBox, kOptionsDialogId},
    {TextKey::optSkinF3, 1064},
    {TextKey::optSkinF4, 1065},
    {TextKey::optSkinF5, 1066},
    {TextKey::optSkinF6, 1067},
    {TextKey::optSkinF7, 1068},
    {TextKey::optSkinF8, 1069},
    {TextKey::optBrowseBtn, 1016},
    {TextKey::optBrowseBtn, 1018},
    {TextKey::optBrowseBtn, 1020},
    {TextKey::optBrowseBtn, 1022},
    {TextKey::optBrowseBtn, 1025},
    {TextKey::optBrowseBtn, 1027},
    {TextKey::optOutsideCells, 1070},
    {TextKey::optTitleText, 1071},
    {TextKey::optLmouse, 1074},
    {TextKey::optMmouse, 1075},
    {TextKey::optRmouse, 1076},
    {TextKey::optPushableSelection, 1072},
    {TextKey::optNoAutoSelect, 1029},
    {TextKey::optOnlyOnTarget, 1030},
    {TextKey::optAlwaysAutoselect, 1031},
    {TextKey::optWriteLvlNumbers, 1073},
    {TextKey::optNoLevelNumber, 1028},
    {TextKey::optLevelNumberBefore, 1062},
    {TextKey::optLevelNumberAfter, 1063},
    {TextKey::OK, 1},
    {TextKey::Cancel, 2},
    // the check boxes
    {TextKey::optPutSkinNet, 1048},
    {TextKey::optAutoShrink, 1049},
    {TextKey::optAutoEnlarge, 1051},
    {TextKey::optMWheelRedo, 1036},
    {TextKey::optMWheelUndo, 1035},
    {TextKey::optShowHints, 1032},
    {TextKey::optShowNonPushable, 1038},
    {TextKey::optGoThroughBoxes, 1050},
    {TextKey::optMouseSupport, 1037},
    {TextKey::optSolutionAtLeastOne, 1055},
    {TextKey::optSolution1boxNoSave, 1056},
    {TextKey::optSolutionNoSaveInvalid, 1058},
    {TextKey::optShowDirChangeIM, 1053},
    {TextKey::optShowLevelSize, 1052},
    {TextKey::optAutoSaveMoves, 1033},
    {TextKey::optPushAsMove, 1034},
    {TextKey::optLoadLastPlayer, 1023},
    {TextKey::optUseUnderscoreinRLE, 1057},
    {TextKey::optSingleLineSolutionEx, 1059},
    {TextKey::optSingleLineSolutionCopy, 1060},
    {TextKey::optRequireBoxEqTrg, 1077},
    {TextKey::optSavePasted, 1061},
});

// The item order is the stored value: the list's current index is written to the setting, so
// reordering items changes what saved settings mean.
constexpr std::array<TextKey, 3> kOutsideItems = {TextKey::optCBuseSkin, TextKey::optCBuseSkinColor,
                                                  TextKey::optCBuseDialogColor};
// The left button's list has 4 items and the others 6, with undo and redo at 3 and 4, so the same
// index means different things: 3 is optCBshowPushableAlwaysButMan on the left button but
// optCBundo on the middle and right ones.
constexpr std::array<TextKey, 4> kLeftMouseItems = {
    TextKey::optCBselectMovePerson, TextKey::optCBshowPushableTargets,
    TextKey::optCBshowPushableAlways, TextKey::optCBshowPushableAlwaysButMan};
constexpr std::array<TextKey, 6> kOtherMouseItems = {TextKey::optCBselectMovePerson,
                                                     TextKey::optCBshowPushableTargets,
                                                     TextKey::optCBshowPushableAlways,
                                                     TextKey::optCBundo,
                                                     TextKey::optCBredo,
                                                     TextKey::optCBshowPushableAlwaysButMan};

// Check boxes of the deadlock room: label and setting number (DeadlockWarnings, ShowDeadSquares).
constexpr std::pair<const char*, int> kDeadlockChecks[] = {
    {"Warn when the level can no longer be solved", 46},
    {"Mark dead squares (Shift+F9)", 47},
};

// Reaches the Settings member of a number option through its pointer to member; the result of
// findNumberOption is used without a check, so every number passed must be one it knows.
int& field(Settings& s, int number) {
    return s.*(findNumberOption(number)->field);
}
int field(const Settings& s, int number) {
    return s.*(findNumberOption(number)->field);
}

// Tags the widget with the control id that kBindings and the translation use, and hands it back so
// creating and tagging fit in one expression.
template <typename W> W* withId(W* widget, int id) {
    setControlId(widget, id);
    return widget;
}

// The items get the built-in texts; translateList swaps in the current language once the dialog is
// built.
QComboBox* makeList(int id, std::span<const TextKey> items, int value, QWidget* parent) {
    auto* list = withId(new QComboBox(parent), id);
    for (TextKey key : items)
        list->addItem(toQString(defaultText(key)));
    // A value outside the list selects the first item: 7 in a 4-item list shows item 0.
    list->setCurrentIndex(value >= 0 && value < list->count() ? value : 0);
    return list;
}

} // namespace

OptionsDialog::OptionsDialog(const OptionsValues& values, TextRegistry& registry, QWidget* parent)
    : QDialog(parent), m_values(values) {
    const Settings& s = values.settings;
    // Built-in texts throughout; translateDialog at the end replaces them with the current
    // language.
    setWindowTitle(toQString(defaultText(TextKey::OptionsBox)));
    auto* layout = new QVBoxLayout(this);

    // Skins F3..F8.
    auto* skins = new QGridLayout;
    constexpr std::array<int, 6> kLabelIds = {1064, 1065, 1066, 1067, 1068, 1069};
    constexpr std::array<int, 6> kEditIds = {1015, 1017, 1019, 1021, 1024, 1026};
    constexpr std::array<int, 6> kBrowseIds = {1016, 1018, 1020, 1022, 1025, 1027};
    constexpr std::array<TextKey, 6> kSkinKeys = {TextKey::optSkinF3, TextKey::optSkinF4,
                                                  TextKey::optSkinF5, TextKey::optSkinF6,
                                                  TextKey::optSkinF7, TextKey::optSkinF8};
    // Row i holds skin F3+i: its label, its file edit and its Browse button.
    for (int i = 0; i < 6; ++i) {
        const auto at = static_cast<std::size_t>(i);
        skins->addWidget(
            withId(new QLabel(toQString(defaultText(kSkinKeys[at])), this), kLabelIds[at]), i, 0);
        m_skinEdits[at] = withId(new QLineEdit(toQString(s.skinFname[at]), this), kEditIds[at]);
        skins->addWidget(m_skinEdits[at], i, 1);
        auto* browse = withId(new QPushButton(toQString(defaultText(TextKey::optBrowseBtn)), this),
                              kBrowseIds[at]);
        // i is captured by value, so each Browse button serves its own row.
        connect(browse, &QPushButton::clicked, this, [this, i] { browseSkin(i); });
        skins->addWidget(browse, i, 2);
    }
    layout->addLayout(skins);

    // Lists and the level size text.
    auto* lists = new QGridLayout;
    lists->addWidget(
        withId(new QLabel(toQString(defaultText(TextKey::optOutsideCells)), this), 1070), 0, 0);
    m_outside = makeList(1040, kOutsideItems, s.noSkinOutside, this);
    lists->addWidget(m_outside, 0, 1);
    lists->addWidget(withId(new QLabel(toQString(defaultText(TextKey::optTitleText)), this), 1071),
                     1, 0);
    m_sizeText = withId(new QLineEdit(toQString(s.levelSizeString), this), 1054);
    lists->addWidget(m_sizeText, 1, 1);
    constexpr std::array<int, 3> kMouseLabels = {1074, 1075, 1076};
    constexpr std::array<int, 3> kMouseIds = {1006, 1008, 1007};
    constexpr std::array<TextKey, 3> kMouseKeys = {TextKey::optLmouse, TextKey::optMmouse,
                                                   TextKey::optRmouse};
    const std::array<int, 3> mouseValues = {s.leftMouse, s.middleMouse, s.rightMouse};
    for (std::size_t i = 0; i < 3; ++i) {
        lists->addWidget(
            withId(new QLabel(toQString(defaultText(kMouseKeys[i])), this), kMouseLabels[i]),
            static_cast<int>(i) + 2, 0);
        // Only the left button (i 0) gets the 4-item list.
        m_mouseLists[i] = makeList(kMouseIds[i],
                                   i == 0 ? std::span<const TextKey>(kLeftMouseItems)
                                          : std::span<const TextKey>(kOtherMouseItems),
                                   mouseValues[i], this);
        lists->addWidget(m_mouseLists[i], static_cast<int>(i) + 2, 1);
    }
    layout->addLayout(lists);

    // Radio groups.
    const auto radioGroup = [this](int groupId, TextKey title, std::array<int, 3> ids,
                                   std::array<TextKey, 3> keys, int value,
                                   std::array<QRadioButton*, 3>& radios) {
        // The radio whose index equals `value` is checked; a value outside 0..2 checks none, and
        // values() then leaves that setting as it was.
        auto* group = withId(new QGroupBox(toQString(defaultText(title)), this), groupId);
        auto* box = new QVBoxLayout(group);
        for (std::size_t i = 0; i < 3; ++i) {
            radios[i] = withId(new QRadioButton(toQString(defaultText(keys[i])), group), ids[i]);
            radios[i]->setChecked(static_cast<int>(i) == value);
            box->addWidget(radios[i]);
        }
        return group;
    };
    auto* groups = new QHBoxLayout;
    groups->addWidget(radioGroup(
        1072, TextKey::optPushableSelection, {1029, 1030, 1031},
        {TextKey::optNoAutoSelect, TextKey::optOnlyOnTarget, TextKey::optAlwaysAutoselect},
        s.autoSelectPushable, m_autoSelect));
    groups->addWidget(radioGroup(
        1073, TextKey::optWriteLvlNumbers, {1028, 1062, 1063},
        {TextKey::optNoLevelNumber, TextKey::optLevelNumberBefore, TextKey::optLevelNumberAfter},
        s.exportLevelNo, m_levelNumber));
    layout->addLayout(groups);

    // Check boxes, two columns.
    auto* checks = new QGridLayout;
    // Counts cells of the two-column grid and keeps counting past kChecks, so the fit-board and
    // deadlock checks follow in the same grid.
    int row = 0;
    for (const CheckOption& option : kChecks) {
        auto* check =
            withId(new QCheckBox(toQString(defaultText(option.key)), this), option.control);
        // "Load last player" is no Settings field: it is read from and returned in the values'
        // loadPlayer.
        if (option.control == 1023) {
            check->setChecked(values.loadPlayer != 0);
            m_loadPlayer = check;
        } else if (option.control == 1038) {
            // This box shows only bit 0 of boxHint; values() keeps the other bits.
            check->setChecked((s.boxHint & 1) != 0);
            m_nonPushable = check;
        } else {
            check->setChecked(field(s, option.number) != 0);
            m_checks.emplace_back(check, option.number);
        }
        // The check is hidden, not left out: it still takes its grid cell and values() still
        // returns its value, unchanged from the one loaded.
        if (option.number == kSavePasted && !values.offerSavePasted)
            check->hide();
        checks->addWidget(check, row / 2, row % 2);
        ++row;
    }
    // Beyond the classic options: the board scaled to the window.
    m_fitBoard =
        withId(new QCheckBox(QStringLiteral("Fit the board to the window (scale the skin)"), this),
               kFitBoardControl);
    m_fitBoard->setChecked(values.fitBoard);
    checks->addWidget(m_fitBoard, row / 2, row % 2);
    ++row;
    // The deadlock warnings and the dead-square marks (not in the language files yet).
    for (const auto& [label, number] : kDeadlockChecks) {
        // These checks get no control id and no binding, so translation leaves their English
        // labels.
        auto* check = new QCheckBox(QString::fromLatin1(label), this);
        check->setChecked(field(s, number) != 0);
        m_checks.emplace_back(check, number);
        checks->addWidget(check, row / 2, row % 2);
        ++row;
    }
    layout->addLayout(checks);

    auto* buttons = new QDialogButtonBox(this);
    auto* ok = withId(
        buttons->addButton(toQString(defaultText(TextKey::OK)), QDialogButtonBox::AcceptRole), 1);
    auto* cancel = withId(
        buttons->addButton(toQString(defaultText(TextKey::Cancel)), QDialogButtonBox::RejectRole),
        2);
    ok->setDefault(true);
    (void)cancel;
    // The Cancel button needs only its id and caption; the box's rejected signal closes the
    // dialog.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // Translation comes after every control exists, since captions are found by control id;
    // translateDialog also widens the dialog for its translated title.
    translateDialog(this, kOptionsDialogId, kBindings, registry);
    translateList(m_outside, kOutsideItems, registry);
    translateList(m_mouseLists[0], kLeftMouseItems, registry);
    // The middle and right lists share the 6 items.
    translateList(m_mouseLists[1], kOtherMouseItems, registry);
    translateList(m_mouseLists[2], kOtherMouseItems, registry);
}

void OptionsDialog::browseSkin(int skin) {
    QLineEdit* edit = m_skinEdits[static_cast<std::size_t>(skin)];
    // Skin index 0 is F3, hence skin + 3 in the title; the file dialog starts from the edit's
    // current text.
    const QString chosen = QFileDialog::getOpenFileName(
        this, QStringLiteral("Select skin for F%1").arg(skin + 3), edit->text(),
        QStringLiteral("Skin files (*.bmp *.png);;All files (*)"));
    // A cancelled file dialog gives an empty name and leaves the edit as it was.
    if (!chosen.isEmpty())
        edit->setText(chosen);
}

// Starts from the values given to the constructor, so settings the dialog does not show pass
// through unchanged.
OptionsValues OptionsDialog::values() const {
    OptionsValues v = m_values;
    Settings& s = v.settings;
    for (std::size_t i = 0; i < 6; ++i)
        s.skinFname[i] = toStdString(m_skinEdits[i]->text());
    s.noSkinOutside = m_outside->currentIndex();
    s.levelSizeString = toStdString(m_sizeText->text());
    s.leftMouse = m_mouseLists[0]->currentIndex();
    s.middleMouse = m_mouseLists[1]->currentIndex();
    s.rightMouse = m_mouseLists[2]->currentIndex();
    // For each group the checked radio's index is the value; with none checked the setting keeps
    // its earlier value.
    for (int i = 0; i < 3; ++i) {
        if (m_autoSelect[static_cast<std::size_t>(i)]->isChecked())
            s.autoSelectPushable = i;
        if (m_levelNumber[static_cast<std::size_t>(i)]->isChecked())
            s.exportLevelNo = i;
    }
    for (const auto& [check, number] : m_checks)
        field(s, number) = check->isChecked() ? 1 : 0;
    // Only bit 0 is replaced: boxHint 6 becomes 7 when checked and stays 6 when not.
    s.boxHint = (s.boxHint & ~1) | (m_nonPushable->isChecked() ? 1 : 0);
    v.loadPlayer = m_loadPlayer->isChecked() ? 1 : 0;
    v.fitBoard = m_fitBoard->isChecked();
    return v;
}

// Compares each chosen value with the one in force, stores only the changed ones, brings inForce
// up to date, and reports in OptionsEffects what the window must redraw or refresh.
OptionsEffects storeOptions(const OptionsValues& chosen, OptionsValues& inForce,
                            SettingsLoader& loader, SettingsStore& store, std::string_view appDir) {
    OptionsEffects effects;
    const Settings& c = chosen.settings;
    Settings& f = inForce.settings;
    // 1. The installation's "load last player".
    if (chosen.loadPlayer != inForce.loadPlayer) {
        // Written straight to the store's unnamed section, not through the loader.
        store.writeNumber("", "loadPlayer", chosen.loadPlayer);
        inForce.loadPlayer = chosen.loadPlayer;
    }
    // 2. A new walking rule makes the cached marks stale.
    if (c.goThroughBoxes != f.goThroughBoxes)
        effects.dropPushableMarks = true;
    // 3. The plain options: checks, lists and radio groups.
    std::vector<int> numbers = {kLeftMouse, kMiddleMouse, kRightMouse, kAutoSelectPushable,
                                kExportLevelNo};
    // Numbers 0 are handled by control id, and kShowNet and kPushAddsMove by their own steps below
    // with their effects. goThroughBoxes (16) is stored in this loop, after step 2 compared it
    // with the old value still in force.
    for (const CheckOption& option : kChecks)
        if (option.number != 0 && option.number != kShowNet && option.number != kPushAddsMove)
            numbers.push_back(option.number);
    for (const auto& check : kDeadlockChecks)
        numbers.push_back(check.second);
    for (int number : numbers) {
        const NumberOption* option = findNumberOption(number);
        const int before = f.*(option->field);
        const int after = c.*(option->field);
        if (before == after)
            continue;
        // The value in force becomes what the loader returns, not `after` itself.
        f.*(option->field) = option->kind == OptionKind::Flag
                                 ? loader.storeFlagSetting(number, before, after)
                                 : loader.storeNumberSetting(number, before, after);
    }
    // 4. The level size text.
    // The player's text option as well: it is read before the installation's value.
    if (c.levelSizeString != f.levelSizeString) {
        // Written to the store here and then through the loader, which returns the text kept in
        // force.
        store.writeText("", "LevelSizeString", c.levelSizeString);
        f.levelSizeString =
            loader.storeTextSetting(kLevelSizeString, f.levelSizeString, c.levelSizeString);
    }
    // 5. The grid.
    if (c.showNet != f.showNet) {
        effects.repaintAll = true;
        f.showNet = loader.storeFlagSetting(kShowNet, f.showNet, c.showNet);
    }
    // 6. Outside painting: the choice is kept as a negative number.
    if (c.noSkinOutside != f.noSkinOutside) {
        // Stored negated: a change from choice 1 to 2 is stored as -1 to -2, while the value in
        // force keeps the plain choice.
        loader.storeNumberSetting(kNoSkinOutside, -f.noSkinOutside, -c.noSkinOutside);
        f.noSkinOutside = c.noSkinOutside;
        effects.repaintAll = true;
    }
    // 7. BoxHint: only bit 0 is the dialog's.
    const int boxHint = (f.boxHint & ~1) | (c.boxHint & 1);
    // A merged value equal to the one in force means nothing is stored.
    if (boxHint != f.boxHint) {
        f.boxHint = loader.storeNumberSetting(kBoxHint, f.boxHint, boxHint);
        // Recomputed only when boxHint changed: true for a value of 2 or more, that is, any bit
        // above bit 0 set.
        f.showNonPushableMarks = f.boxHint > 1;
    }
    // 8. Counting pushes as moves changes the counters and the solution labels.
    if (c.pushAddsMove != f.pushAddsMove) {
        f.pushAddsMove = loader.storeFlagSetting(kPushAddsMove, f.pushAddsMove, c.pushAddsMove);
        effects.refreshCounters = true;
    }
    // 9. The fitted board, kept for the player.
    if (chosen.fitBoard != inForce.fitBoard) {
        // Whatever storeFitBoard returns becomes the value in force.
        inForce.fitBoard = storeFitBoard(loader, inForce.fitBoard, chosen.fitBoard);
        effects.fitBoardChanged = true;
    }
    // 10. Skins, F8 down to F3.
    for (int i = 5; i >= 0; --i) {
        // Index 5 is F8. The store gets the path relative to appDir, while the value in force
        // keeps the path as chosen.
        const auto at = static_cast<std::size_t>(i);
        if (c.skinFname[at] == f.skinFname[at])
            continue;
        const std::string stored = relativeAppPath(appDir, c.skinFname[at]);
        // i + 1 serves as both the name suffix and the text option number: F3 (index 0) is
        // skinFname1 and option 1.
        const std::string name = "skinFname" + std::to_string(i + 1);
        store.writeText("", name, stored);
        loader.storeTextSetting(i + 1, f.skinFname[at], stored);
        f.skinFname[at] = c.skinFname[at];
        effects.skinChanged[at] = true;
    }
    return effects;
}

} // namespace tek
