// SystemMenu: the window's menu of commands that are not played on the board (options, export
// and import, languages, Uninstall, Stay on top, About), its command identifiers and dispatch.
#pragma once

#include "persist/exchange/text_export.h"
#include "persist/language/text_registry.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QActionGroup;
class QMenu;

namespace tek {

class OptionMaps;
class SettingsStore;
struct Settings;

// Command identifiers. They are multiples of 16: on Windows the system uses the low four bits of
// a system command itself, so the handler compares identifiers with those bits cleared.
inline constexpr int kCommandAbout = 16;
inline constexpr int kCommandOptions = 48;
inline constexpr int kCommandUninstall = 80;
inline constexpr int kCommandPushPathOptimize = 96;
inline constexpr int kCommandExportAllSolutions = 112;
inline constexpr int kCommandImportSolutions = 128;
inline constexpr int kCommandExportSolvedLevels = 144;
inline constexpr int kCommandExportUnsolvedLevels = 160;
inline constexpr int kCommandStayOnTop = 176;
inline constexpr int kCommandExportLevelsOnly = 192;
inline constexpr int kCommandExportCollection = 208;
inline constexpr int kCommandSwallowed = 224; // no item carries it; it does nothing
inline constexpr int kCommandPreservedSolutions = 240;
inline constexpr int kCommandNextMismatch = 32;   // next level whose boxes and targets differ
inline constexpr int kCommandFirstLanguage = 256; // language i is 256 + 16 * i
// Commands of the items added beyond the original set of the menu that have no free number
// below the languages: far above them (and below the system's own commands from 0xF000).
inline constexpr int kCommandLevelBrowser = 0x6000;
inline constexpr int kCommandHelp = 0x6010;
// True for the commands of language items (256 + 16 * i, below the added items).
constexpr bool isLanguageCommand(int command) {
    return command >= kCommandFirstLanguage && command < kCommandLevelBrowser;
}

// The texts of the level browser's and the help window's items.
inline constexpr std::string_view kLevelBrowserItemText = "Level bro&wser...\tCtrl+B";
inline constexpr std::string_view kHelpItemText = "&Help\tF1";
inline constexpr int kCommandSolve = 0x7000; // far above the languages

// The Solve item's text (the solver's own group, before the languages).
inline constexpr std::string_view kSolveItemText = "Solve: &find a solution\tCtrl+J";

// The About item's text when the menu is built, unless a language supplies one.
inline constexpr std::string_view kAboutItemText = "A&bout Tekamora...";

// One line of the menu: a command with its text, or a separator (command 0).
struct SystemMenuItem {
    int command = 0;
    std::string text;
};

// The items in menu order: a separator and Uninstall; a separator, Options, Push path optimize,
// preserved solutions, Stay on top; a separator, Import, Export all solutions, levels only,
// solved levels, unsolved levels, the whole collection; a separator, the next level whose
// boxes and targets differ, the level browser and help; a separator and Solve; with languages, a
// separator and one item per language (its local name); with a non-empty `aboutText`, a separator
// and About. Texts come from `registry` with the built-in defaults; About's default is `aboutText`.
std::vector<SystemMenuItem> systemMenuItems(const TextRegistry& registry,
                                            std::string_view aboutText);

// What the menu asks of the window.
class SystemMenuHost {
public:
    virtual ~SystemMenuHost() = default;
    virtual void showAbout() = 0;
    virtual void showOptions() = 0;
    virtual void showPushPathOptimize() = 0;
    virtual void showPreservedSolutions() = 0;
    virtual void importSolutions() = 0;
    virtual void exportAllSolutions() = 0;
    virtual void exportLevels(ExportKind kind) = 0;
    // Shows the Uninstall dialog; true when the user confirmed.
    virtual bool confirmUninstall() = 0;
    // The settings are gone: from now on the window writes nothing, and it closes.
    virtual void finishUninstall() = 0;
    // Puts the window in the topmost band or takes it out, without moving or sizing it.
    virtual void setStaysOnTop(bool on) = 0;
    // The options of the current player (its database), or null without one.
    virtual OptionMaps* playerOptions() = 0;
    // After selectLanguage: when `changed`, the window's bound captions get the new language;
    // in every case its other texts (counters, solution field, level count, list entries,
    // title) are refreshed.
    virtual void refreshLanguageTexts(bool changed) = 0;
    // Shows the next level whose numbers of boxes and targets differ (as Ctrl+PageDown).
    virtual void stepToMismatchLevel() {}
    // The level browser (Ctrl+B) and the help window (F1).
    virtual void showLevelBrowser() {}
    virtual void showHelp() {}
    // Solves the level on screen from its current position.
    virtual void solveLevel() {}
};

class SystemMenu : public QObject {
    Q_OBJECT
public:
    // `host`, `store` and `settings` must outlive the menu. `registry` is the process's text
    // registry unless a test passes its own.
    SystemMenu(SystemMenuHost& host, SettingsStore& store, Settings& settings,
               TextRegistry& registry = textRegistry(), QObject* parent = nullptr);
    ~SystemMenu() override;

    // Builds the items (systemMenuItems with `aboutText`) once the languages are loaded.
    void build(std::string_view aboutText = kAboutItemText);
    // The menu as shown (the items carry their command as data).
    QMenu* menu() const { return m_menu.get(); }
    // The item of `command`, or null.
    QAction* action(int command) const;
    // The commands of the items in order, 0 for a separator.
    std::vector<int> commands() const;

    // Runs system command `command` with its low four bits cleared. Returns false for a command
    // that is not the menu's, which then goes on to the platform's default handling.
    bool onSystemCommand(int command);
    // Gives every item from 48 to 240 and About the text of its key (About keeps its name,
    // kAboutItemText, where the language has none), changing each item in place by command.
    void renameSystemMenu();
    // Makes language `index` current when it is valid and another one than the current; then
    // the window's bound captions, the radio mark, and the profile value "language" unless it
    // already names the language. In every case the menu and the window's other texts are
    // refreshed.
    void selectLanguage(int index);
    // The radio mark on the item of the current language (none when no language is current), and
    // the items' texts in that language: the window calls it once it has chosen the language
    // at start, after the menu was built.
    void markCurrentLanguage();
    // The check mark of Stay on top.
    void setStayOnTopMark(bool on);

    // Stay on top: inverts the option, stores it for the player, places the window and sets the
    // check mark.
    void toggleStayOnTop();
    // Uninstall: after the dialog's OK, deletes the settings; only when that worked, the
    // maker's group when it is empty, and the window writes nothing more and closes. Returns
    // true when the settings were deleted.
    bool uninstall();

signals:
    // After every item was renamed, checked or rebuilt (a native menu mirrors it).
    void itemsChanged();

private:
    SystemMenuHost& m_host;
    SettingsStore& m_store;
    Settings& m_settings;
    TextRegistry& m_registry;
    std::unique_ptr<QMenu> m_menu;
    QPointer<QActionGroup> m_languages;
};

} // namespace tek
