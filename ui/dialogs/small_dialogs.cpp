// The small option dialogs.
#include "ui/dialogs/small_dialogs.h"

#include "ui/dialogs/dialog_texts.h"
#include "ui/platform/qt_text.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSettings>
#include <QVBoxLayout>

#include <optional>

namespace tek {
namespace {

// Tags the widget with control number `id` through setControlId and returns the same pointer, so a
// widget can be created, numbered and placed in one expression. The numbers used are the ones the
// binding tables below pair with text keys.
template <typename W> W* withId(W* widget, int id) {
    setControlId(widget, id);
    return widget;
}

// Builds a label that shows the default text of `key` under control number `id`. translateDialog
// can later replace that text through a binding with the same number.
QLabel* label(TextKey key, int id, QWidget* parent) {
    return withId(new QLabel(toQString(defaultText(key)), parent), id);
}

// OK (control 1) and Cancel (control 2); `cancelIsDefault` makes Cancel the default button.
QDialogButtonBox* okCancel(QDialog* dialog, bool cancelIsDefault = false) {
    // Only one of the two buttons gets both default and autoDefault, so Enter triggers exactly
    // that one. UninstallDialog passes true, so Enter cancels there.
    auto* buttons = new QDialogButtonBox(dialog);
    auto* ok = withId(
        buttons->addButton(toQString(defaultText(TextKey::OK)), QDialogButtonBox::AcceptRole), 1);
    auto* cancel = withId(
        buttons->addButton(toQString(defaultText(TextKey::Cancel)), QDialogButtonBox::RejectRole),
        2);
    ok->setDefault(!cancelIsDefault);
    cancel->setDefault(cancelIsDefault);
    ok->setAutoDefault(!cancelIsDefault);
    cancel->setAutoDefault(cancelIsDefault);
    // Connecting through the pointer to the virtual QDialog::accept still dispatches to an
    // override, so OK reaches PreservedSolutionsDialog::accept.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

// ---- Select transformation ----
constexpr std::array<TextKey, 8> kTransformKeys = {
    TextKey::xformOriginal,     TextKey::xformHmirror,  TextKey::xformVmirror,
    TextKey::xformRotate180,    TextKey::xformMirrorD1, TextKey::xformLeftRotated,
    TextKey::xformRightRotated, TextKey::xformMirrorD2};
// Row i shows kTransformKeys[i] with this shortcut beside it. Row i is also transformation code i,
// so the two arrays must keep the same order.
constexpr std::array<const char*, 8> kTransformShortcuts = {
    "Shift-O", "Shift-H", "Shift-V", "Shift-U", "Shift-\\", "Shift-L", "Shift-R", "Shift-/"};
// The index order matches kTransformCheckOptions, m_checks and the four TransformationValues flags
// (keep, up arrow, shrink, export). Control number 1033 + i is built from the same index.
constexpr std::array<TextKey, 4> kTransformCheckKeys = {
    TextKey::xformKeepXform, TextKey::xformUpMirror, TextKey::xformShrinkSize,
    TextKey::xformUse4Export};
// Setting numbers of the four checks.
constexpr std::array<int, 4> kTransformCheckOptions = {12, 14, 13, 36};

// Pairs each text key with the control number its widget receives. The radio buttons are 1025 +
// code and the checks are 1033 + index, exactly as the constructor numbers them.
constexpr auto kTransformBindings = std::to_array<TextBinding>({
    {TextKey::TransformationsBox, kTransformationDialogId},
    {TextKey::xformOriginal, 1025},
    {TextKey::xformHmirror, 1026},
    {TextKey::xformVmirror, 1027},
    {TextKey::xformRotate180, 1028},
    {TextKey::xformMirrorD1, 1029},
    {TextKey::xformLeftRotated, 1030},
    {TextKey::xformRightRotated, 1031},
    {TextKey::xformMirrorD2, 1032},
    {TextKey::xformKeepXform, 1033},
    {TextKey::xformUpMirror, 1034},
    {TextKey::xformShrinkSize, 1035},
    {TextKey::xformUse4Export, 1036},
    {TextKey::xformText1, 1064},
    {TextKey::xformText2, 1065},
    {TextKey::OK, 1},
    {TextKey::Cancel, 2},
});

// ---- Select number of preserved solutions ----
constexpr std::array<TextKey, 5> kLimitKeys = {
    TextKey::NumSolBestPush, TextKey::NumSolBestMove, TextKey::NumSolBestInline,
    TextKey::NumSolBestChanges, TextKey::NumSolBestSteps};
// Only the labels (1064 + row) and the buttons are bound. The edits (1044 + row) have no entry, so
// translation never touches the typed numbers.
constexpr auto kLimitBindings = std::to_array<TextBinding>({
    {TextKey::NumSolutionsBox, kPreservedSolutionsDialogId},
    {TextKey::NumSolBestPush, 1064},
    {TextKey::NumSolBestMove, 1065},
    {TextKey::NumSolBestInline, 1066},
    {TextKey::NumSolBestChanges, 1067},
    {TextKey::NumSolBestSteps, 1068},
    {TextKey::OK, 1},
    {TextKey::Cancel, 2},
});
// Row i of the dialog and index i of preservedSolutionLimits both map to setting 40 + i. For
// example, the steps row (i = 4) is setting 44.
constexpr int kFirstLimitOption = 40; // BestPushN .. BestStepN are 40 .. 44

// Control 1065, the label holding the settings location, has no binding, so translation keeps the
// location text as built.
constexpr auto kUninstallBindings = std::to_array<TextBinding>({
    {TextKey::Uninstall, kUninstallDialogId},
    {TextKey::Uninstall1, 1064},
    {TextKey::Uninstall2, 1066},
    {TextKey::OK, 1},
    {TextKey::Cancel, 2},
});

// Only the title and OK are bound. The credit text and the version line (1007) keep the text they
// are built with.
constexpr auto kAboutBindings = std::to_array<TextBinding>({
    {TextKey::AboutBox, kAboutDialogId},
    {TextKey::OK, 1},
});

// Returns a reference to the Settings member that stores setting `number`, using the member
// pointer found by findNumberOption, so callers can read and write it in place. Precondition:
// `number` must be one that findNumberOption finds.
int& optionField(Settings& s, int number) {
    return s.*(findNumberOption(number)->field);
}

} // namespace

// ---- Select transformation ------------------------------------------------------------------

TransformationValues transformationValues(const Settings& s, int code) {
    TransformationValues v;
    // Any code outside 0..7 falls back to 0, so exactly one radio button starts checked; for
    // example, code 9 shows the first transformation. Each flag counts as on for any non-zero
    // setting value.
    v.code = code >= 0 && code < 8 ? code : 0;
    v.keepTransformation = s.keepTransformation != 0;
    v.upArrowMirrors = s.useUpArrowAsVmirror != 0;
    v.shrinkAfterRotation = s.shrinkAfterXform != 0;
    v.useForExport = s.use4Export != 0;
    return v;
}

TransformationDialog::TransformationDialog(const TransformationValues& values,
                                           TextRegistry& registry, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(toQString(defaultText(TextKey::TransformationsBox)));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    // Radio button i goes in column 0 of grid row i, and its shortcut text goes in column 1. Radio
    // buttons sharing a parent are mutually exclusive in Qt, so checking one clears the others.
    for (int i = 0; i < 8; ++i) {
        const auto at = static_cast<std::size_t>(i);
        m_codes[at] =
            withId(new QRadioButton(toQString(defaultText(kTransformKeys[at])), this), 1025 + i);
        m_codes[at]->setChecked(i == values.code);
        grid->addWidget(m_codes[at], i, 0);
        grid->addWidget(new QLabel(QString::fromLatin1(kTransformShortcuts[at]), this), i, 1);
    }
    layout->addLayout(grid);
    layout->addWidget(label(TextKey::xformText1, 1064, this));
    // Must follow the order of kTransformCheckKeys so that check i, control 1033 + i, shows the
    // matching value.
    const std::array<bool, 4> checked = {values.keepTransformation, values.upArrowMirrors,
                                         values.shrinkAfterRotation, values.useForExport};
    for (std::size_t i = 0; i < 4; ++i) {
        m_checks[i] = withId(new QCheckBox(toQString(defaultText(kTransformCheckKeys[i])), this),
                             1033 + static_cast<int>(i));
        m_checks[i]->setChecked(checked[i]);
        layout->addWidget(m_checks[i]);
    }
    auto* note = label(TextKey::xformText2, 1065, this);
    note->setWordWrap(true);
    layout->addWidget(note);
    layout->addWidget(okCancel(this));
    // Runs after every numbered widget has been created, so each binding's control number can be
    // matched.
    translateDialog(this, kTransformationDialogId, kTransformBindings, registry);
}

// Scans all eight buttons and keeps the last checked one. If none is checked, the code stays at
// its default of 0.
TransformationValues TransformationDialog::values() const {
    TransformationValues v;
    for (int i = 0; i < 8; ++i)
        if (m_codes[static_cast<std::size_t>(i)]->isChecked())
            v.code = i;
    v.keepTransformation = m_checks[0]->isChecked();
    v.upArrowMirrors = m_checks[1]->isChecked();
    v.shrinkAfterRotation = m_checks[2]->isChecked();
    v.useForExport = m_checks[3]->isChecked();
    return v;
}

void storeTransformationOptions(const TransformationValues& chosen, Settings& s,
                                SettingsLoader& loader) {
    // Index i pairs with kTransformCheckOptions[i], so the order must match the array above.
    const std::array<bool, 4> values = {chosen.keepTransformation, chosen.upArrowMirrors,
                                        chosen.shrinkAfterRotation, chosen.useForExport};
    for (std::size_t i = 0; i < 4; ++i) {
        int& field = optionField(s, kTransformCheckOptions[i]);
        // The loader receives the setting number, the current member value and the new 0 or 1. Its
        // result is written back into the member, so the Settings copy holds whatever
        // storeFlagSetting returns.
        field = loader.storeFlagSetting(kTransformCheckOptions[i], field, values[i] ? 1 : 0);
    }
}

// ---- Select number of preserved solutions ---------------------------------------------------

PreservedSolutionsDialog::PreservedSolutionsDialog(const std::array<int, 5>& limits,
                                                   TextRegistry& registry, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(toQString(defaultText(TextKey::NumSolutionsBox)));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    for (int i = 0; i < 5; ++i) {
        const auto at = static_cast<std::size_t>(i);
        grid->addWidget(label(kLimitKeys[at], 1064 + i, this), i, 0);
        // Row i holds a label (1064 + i) and an edit (1044 + i) prefilled with the current limit.
        m_edits[at] = withId(new QLineEdit(QString::number(limits[at]), this), 1044 + i);
        // The pattern allows digits only but accepts an empty field. An empty edit is caught later
        // in accept by parseLimit.
        m_edits[at]->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9]*")), m_edits[at]));
        grid->addWidget(m_edits[at], i, 1);
    }
    layout->addLayout(grid);
    layout->addWidget(okCancel(this));
    translateDialog(this, kPreservedSolutionsDialogId, kLimitBindings, registry);
}

namespace {
// A keep limit typed into an edit: digits only (not empty); above 10000 counts as 10000.
std::optional<int> parseLimit(const QString& typed) {
    // The text is trimmed first, so surrounding spaces do not cause a rejection.
    const std::string text = toStdString(typed.trimmed());
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    // Text longer than six digits is capped without calling stoi, which keeps stoi from throwing
    // out_of_range. For example, "12345678" gives 10000, while "123456" goes through stoi and the
    // min to 10000.
    if (text.size() > 6)
        return kMaxPreservedSolutions;
    return std::min(std::stoi(text), kMaxPreservedSolutions);
}
} // namespace

// Text that parseLimit refuses yields 0. accept never closes the dialog with such text, but
// values() may still be read after a cancel.
std::array<int, 5> PreservedSolutionsDialog::values() const {
    std::array<int, 5> v{};
    for (std::size_t i = 0; i < 5; ++i)
        v[i] = parseLimit(m_edits[i]->text()).value_or(0);
    return v;
}

void PreservedSolutionsDialog::accept() {
    // Checks the edits top to bottom and stops at the first bad one. Focusing that edit and
    // selecting its text lets the user retype at once. The dialog closes only when all five parse.
    for (QLineEdit* edit : m_edits) {
        if (!parseLimit(edit->text())) {
            // This message is a fixed English text and does not come from the registry.
            QMessageBox::warning(this, windowTitle(), QStringLiteral("Please enter an integer."));
            edit->setFocus();
            edit->selectAll();
            return;
        }
    }
    QDialog::accept();
}

std::array<int, 5> preservedSolutionLimits(const Settings& s) {
    // The order (pushes, moves, inlines, changes, steps) matches the dialog rows and settings 40
    // to 44.
    return {s.bestPushN, s.bestMoveN, s.bestInlnN, s.bestChngN, s.bestStepN};
}

void storePreservedSolutionLimits(const std::array<int, 5>& chosen, Settings& s,
                                  SettingsLoader& loader) {
    for (int i = 0; i < 5; ++i) {
        int& field = optionField(s, kFirstLimitOption + i);
        // The cap is applied again here, so a caller's value above it, for example 25000, is
        // stored as 10000.
        const int value = std::min(chosen[static_cast<std::size_t>(i)], kMaxPreservedSolutions);
        field = loader.storeNumberSetting(kFirstLimitOption + i, field, value);
    }
}

// ---- Uninstall ------------------------------------------------------------------------------

std::string settingsLocation() {
#ifdef Q_OS_WIN
    // On Windows the location is a fixed registry key text.
    return "HKEY_CURRENT_USER\\Software\\KVT\\Tekamora";
#else
    // Elsewhere, a QSettings built with the same organisation and application names reports the
    // file it uses.
    const QSettings settings(QStringLiteral("KVT"), QStringLiteral("Tekamora"));
    return toStdString(settings.fileName());
#endif
}

UninstallDialog::UninstallDialog(const std::string& location, TextRegistry& registry,
                                 QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(toQString(defaultText(TextKey::Uninstall)));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label(TextKey::Uninstall1, 1064, this));
    // The label is made mouse-selectable on the next line so the location can be copied.
    auto* where = withId(new QLabel(toQString(location), this), 1065); // never translated
    where->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(where);
    layout->addWidget(label(TextKey::Uninstall2, 1066, this));
    // Cancel is the default button, so pressing Enter does not confirm.
    layout->addWidget(okCancel(this, true));
    translateDialog(this, kUninstallDialogId, kUninstallBindings, registry);
}

// ---- About ----------------------------------------------------------------------------------

AboutDialog::AboutDialog(TextRegistry& registry, QWidget* parent) : QDialog(parent) {
    setWindowTitle(toQString(defaultText(TextKey::AboutBox)));
    auto* layout = new QVBoxLayout(this);
    // The credit text has no control number, so it is shown as written in every language.
    auto* credit = new QLabel(
        QStringLiteral("Sokoban, the puzzle of the warehouse keeper who pushes boxes onto their\n"
                       "storage places, was invented by Hiroyuki Imabayashi in 1981.\n\n"
                       "Tekamora is a player for it, written by the Tekamora developers.\n"
                       "Thanks to everyone who designs levels and shares them."),
        this);
    credit->setAlignment(Qt::AlignCenter);
    layout->addWidget(credit);
    const QString version = QCoreApplication::applicationVersion();
    // An empty application version falls back to kVersionText. Otherwise the version is formatted
    // into the version sentence.
    auto* versionLine =
        withId(new QLabel(version.isEmpty() ? QString::fromLatin1(kVersionText)
                                            : QStringLiteral("Tekamora version %1").arg(version),
                          this),
               1007);
    versionLine->setAlignment(Qt::AlignCenter);
    layout->addWidget(versionLine);
    // Builds its own one-button box instead of using okCancel. Only accepted is connected, and
    // Escape still closes the dialog through QDialog's reject.
    auto* buttons = new QDialogButtonBox(this);
    withId(buttons->addButton(toQString(defaultText(TextKey::OK)), QDialogButtonBox::AcceptRole),
           1);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    translateDialog(this, kAboutDialogId, kAboutBindings, registry);
}

} // namespace tek
