// The system menu: items, dispatch of its commands, languages, Stay on top and Uninstall.
#include "ui/menu/system_menu.h"

#include "persist/language/language_loader.h"
#include "persist/players/settings.h"
#include "persist/players/settings_store.h"
#include "ui/platform/qt_text.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

namespace tek {

namespace {

// The setting number under which the player's Stay on top flag is stored through SettingsLoader.
constexpr int kStayOnTopSetting = 29;

// The items from Options to the whole collection, in menu order, with their keys; 0 starts a
// new group after a separator.
struct KeyedCommand {
    int command;
    TextKey key;
};
// The list is read twice: by systemMenuItems to build the items and by renameSystemMenu to retitle
// them in place, so both follow one list. The TextKey of a 0 entry is never read.
constexpr KeyedCommand kKeyedCommands[] = {
    {kCommandUninstall, TextKey::menuUninstaill},
    {0, TextKey::OK},
    {kCommandOptions, TextKey::menuOptions},
    {kCommandPushPathOptimize, TextKey::menuPushPathOptimize},
    {kCommandPreservedSolutions, TextKey::menuNumSolutions},
    {kCommandStayOnTop, TextKey::menuStayOnTop},
    {0, TextKey::OK},
    {kCommandImportSolutions, TextKey::menuImportSolutions},
    {kCommandExportAllSolutions, TextKey::menuExportAllSolutions},
    {kCommandExportLevelsOnly, TextKey::menuExportLevelsOnly},
    {kCommandExportSolvedLevels, TextKey::menuExportSolvedLevels},
    {kCommandExportUnsolvedLevels, TextKey::menuExportNonSolvedLevels},
    {kCommandExportCollection, TextKey::menuExportCollection},
    {0, TextKey::OK},
    {kCommandNextMismatch, TextKey::menuNextMismatch},
};

} // namespace

std::vector<SystemMenuItem> systemMenuItems(const TextRegistry& registry,
                                            std::string_view aboutText) {
    std::vector<SystemMenuItem> items;
    // The list opens with a separator, so on Windows, where sync appends these items after the
    // platform's own, the two groups stay apart.
    items.push_back({});
    for (const KeyedCommand& entry : kKeyedCommands) {
        if (entry.command == 0)
            items.push_back({});
        else
            items.push_back({entry.command, registry.text(entry.key)});
    }
    items.push_back({kCommandLevelBrowser, std::string(kLevelBrowserItemText)});
    items.push_back({kCommandHelp, std::string(kHelpItemText)});
    items.push_back({});
    items.push_back({kCommandSolve, std::string(kSolveItemText)});
    const std::vector<LanguageTable>& languages = registry.languages();
    if (!languages.empty()) {
        items.push_back({});
        // Language i gets command 256 + 16 * i: the third language, i = 2, gets 288.
        for (std::size_t i = 0; i < languages.size(); ++i)
            items.push_back(
                {kCommandFirstLanguage + 16 * static_cast<int>(i), languages[i].localName()});
    }
    if (!aboutText.empty()) {
        items.push_back({});
        items.push_back({kCommandAbout, registry.text(TextKey::menuAbout, aboutText)});
    }
    return items;
}

SystemMenu::SystemMenu(SystemMenuHost& host, SettingsStore& store, Settings& settings,
                       TextRegistry& registry, QObject* parent)
    : QObject(parent), m_host(host), m_store(store), m_settings(settings), m_registry(registry),
      m_menu(std::make_unique<QMenu>()) {}

SystemMenu::~SystemMenu() = default;

void SystemMenu::build(std::string_view aboutText) {
    // The old items are dropped; the new ones take their commands and texts from systemMenuItems.
    m_menu->clear();
    m_languages = new QActionGroup(m_menu.get());
    // ExclusiveOptional lets a click uncheck the checked language, which is why selectLanguage
    // marks the current one again.
    m_languages->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const SystemMenuItem& item : systemMenuItems(m_registry, aboutText)) {
        if (item.command == 0) {
            m_menu->addSeparator();
            continue;
        }
        QAction* action = m_menu->addAction(toQString(item.text));
        action->setData(item.command);
        if (item.command == kCommandStayOnTop)
            action->setCheckable(true);
        if (isLanguageCommand(item.command)) {
            action->setCheckable(true);
            m_languages->addAction(action);
        }
        const int command = item.command;
        // Each action dispatches through onSystemCommand with its own command, the same path the
        // native menu's messages take.
        connect(action, &QAction::triggered, this, [this, command] { onSystemCommand(command); });
    }
    // Both calls end in itemsChanged, so a native menu picks up the freshly built items.
    setStayOnTopMark(m_settings.stayOnTop != 0);
    markCurrentLanguage();
}

QAction* SystemMenu::action(int command) const {
    for (QAction* action : m_menu->actions())
        if (!action->isSeparator() && action->data().toInt() == command)
            return action;
    return nullptr;
}

std::vector<int> SystemMenu::commands() const {
    std::vector<int> out;
    for (QAction* action : m_menu->actions())
        out.push_back(action->isSeparator() ? 0 : action->data().toInt());
    return out;
}

bool SystemMenu::onSystemCommand(int command) {
    // Clearing the low four bits absorbs the bits the system adds: 0x6013 dispatches as Help at
    // 0x6010, and 288 plus 5 still reaches language 288.
    command &= ~0xF;
    switch (command) {
    case kCommandAbout:
        m_host.showAbout();
        return true;
    case kCommandLevelBrowser:
        m_host.showLevelBrowser();
        return true;
    case kCommandHelp:
        m_host.showHelp();
        return true;
    case kCommandOptions:
        m_host.showOptions();
        return true;
    case kCommandUninstall:
        uninstall();
        return true;
    case kCommandPushPathOptimize:
        m_host.showPushPathOptimize();
        return true;
    case kCommandExportAllSolutions:
        m_host.exportAllSolutions();
        return true;
    case kCommandImportSolutions:
        m_host.importSolutions();
        return true;
    case kCommandExportSolvedLevels:
        m_host.exportLevels(ExportKind::SolvedLevels);
        return true;
    case kCommandExportUnsolvedLevels:
        m_host.exportLevels(ExportKind::UnsolvedLevels);
        return true;
    case kCommandStayOnTop:
        toggleStayOnTop();
        return true;
    case kCommandExportLevelsOnly:
        m_host.exportLevels(ExportKind::LevelsOnly);
        return true;
    case kCommandExportCollection:
        m_host.exportLevels(ExportKind::CollectionWithSolutions);
        return true;
    case kCommandSwallowed:
        // Accepted and dropped, so it never falls through to the platform's default handling.
        return true;
    case kCommandPreservedSolutions:
        m_host.showPreservedSolutions();
        return true;
    case kCommandNextMismatch:
        m_host.stepToMismatchLevel();
        return true;
    case kCommandSolve:
        m_host.solveLevel();
        return true;
    default:
        break;
    }
    const int languages = static_cast<int>(m_registry.languages().size());
    // The upper bound is 256 + 16 * count, for example 304 for three languages. The index is
    // (command - 241) / 16, which for 288 is 47 / 16 = 2.
    if (command >= kCommandFirstLanguage && command < (languages + 16) * 16) {
        selectLanguage((command - 241) / 16);
        return true;
    }
    return false;
}

void SystemMenu::renameSystemMenu() {
    for (const KeyedCommand& entry : kKeyedCommands) {
        // Separator entries are skipped, and so is any command with no item, for which action
        // returns null.
        QAction* item = entry.command != 0 ? action(entry.command) : nullptr;
        if (item != nullptr)
            item->setText(toQString(m_registry.text(entry.key)));
    }
    if (QAction* item = action(kCommandAbout))
        item->setText(toQString(m_registry.text(TextKey::menuAbout, kAboutItemText)));
    // The level browser, help, Solve and language items are not in kKeyedCommands and keep their
    // fixed texts here.
    emit itemsChanged();
}

void SystemMenu::selectLanguage(int index) {
    // The choice is stored in the profile's top-level "language" value only when the registry
    // reports a change. It is not rewritten when profileNamesLanguage finds that the value already
    // names it.
    const bool changed = m_registry.selectLanguage(index);
    if (changed) {
        const std::string& key = m_registry.languages()[static_cast<std::size_t>(index)].key();
        if (!profileNamesLanguage(m_store.readText("", "language", ""), key))
            m_store.writeText("", "language", key);
    }
    // Also after choosing the current language again: its item was unchecked by the click.
    markCurrentLanguage();
    // The host hears whether the language really changed, so it rebinds the window's captions only
    // then.
    m_host.refreshLanguageTexts(changed);
}

void SystemMenu::markCurrentLanguage() {
    // The group is null until build has made it, so a call before build changes nothing.
    if (!m_languages)
        return;
    const int current = m_registry.currentIndex();
    for (QAction* item : m_languages->actions()) {
        // The item's index comes back from its command: 288 gives (288 - 256) / 16 = 2.
        const int index = (item->data().toInt() - kCommandFirstLanguage) / 16;
        item->setChecked(index == current);
    }
    // A language chosen at start, after the menu was built, names the items too.
    renameSystemMenu();
}

void SystemMenu::setStayOnTopMark(bool on) {
    if (QAction* item = action(kCommandStayOnTop))
        item->setChecked(on);
    emit itemsChanged();
}

void SystemMenu::toggleStayOnTop() {
    SettingsLoader loader(m_store, m_host.playerOptions());
    // The new value is the inverse of the stored one: any nonzero value becomes 0, and 0 becomes
    // 1.
    const int on = m_settings.stayOnTop != 0 ? 0 : 1;
    // The flag is stored first, then the window is placed and the mark is set. The setting takes
    // the value that storeFlagSetting returns.
    m_settings.stayOnTop = loader.storeFlagSetting(kStayOnTopSetting, m_settings.stayOnTop, on);
    m_host.setStaysOnTop(on != 0);
    setStayOnTopMark(on != 0);
}

bool SystemMenu::uninstall() {
    if (!m_host.confirmUninstall())
        return false;
    m_store.deleteAll();
    // Whether the deletion worked is read back from the store. Any remaining key stops here,
    // before the maker's group is touched or the window is told to close.
    if (!m_store.isEmpty())
        return false; // the settings could not be deleted: the window stays and keeps them
    m_store.removeEmptyMakerGroup();
    m_host.finishUninstall();
    return true;
}

} // namespace tek
