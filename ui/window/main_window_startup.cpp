// The main window's start-up sequence and its shut-down writes.
#include "persist/files/app_dir.h"
#include "persist/language/language_loader.h"
#include "persist/language/text_registry.h"
#include "persist/players/player_selection.h"
#include "ui/language/language_apply.h"
#include "ui/menu/status_notices.h"
#include "ui/platform/qt_text.h"
#include "ui/render/fit_board_setting.h"
#include "ui/window/main_window.h"
#include "ui/window/window_texts.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cctype>

namespace tek {

namespace {

constexpr int kSkinOption = 39;
constexpr int kFollowManOption = 34;

// True when `name` begins with `prefix`, ignoring ASCII case.
bool startsWithIgnoringCase(std::string_view name, std::string_view prefix) {
    if (prefix.empty() || name.size() < prefix.size())
        return false;
    return std::equal(prefix.begin(), prefix.end(), name.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    });
}

// Skin names are kept relative to the folder the skins come from.
std::string shortenSkinName(const std::string& name, std::string_view dir) {
    return startsWithIgnoringCase(name, dir) ? name.substr(dir.size()) : name;
}

std::string skinValueName(int slot) {
    return "skinFname" + std::to_string(slot);
}

void fillList(QComboBox& list, const std::vector<std::string>& items) {
    list.clear();
    for (const std::string& item : items)
        list.addItem(toQString(item));
}

} // namespace

// ---- start-up ------------------------------------------------------------------------------

void MainWindow::start(const QStringList& arguments) {
    if (m_started)
        return;
    m_started = true;
    // Installation values, among them "ShowHashCodes" and "SavePastedOption".
    m_values.load(*m_store);
    textRegistry().setLanguages(loadLanguages(m_locations.resourceDir, *m_prompter));
    extendSystemMenu();
    // The window icon is the application's (app/main.cpp).
    readSkinNames();
    harvestDialog(this, kMainWindowId, kMainWindowBindings, textRegistry());
    chooseLanguage();
    m_systemMenu->markCurrentLanguage();
    fillRecentLists();
    openStartUpPlayer();
    // The skin of the option "skin", from the six names the options hold.
    std::array<QString, 6> skins;
    for (std::size_t i = 0; i < skins.size(); ++i)
        skins[i] = toQString(m_settings.skinFname[i]);
    m_boardView.setSkinFiles(skins, toQString(m_locations.resourceDir));
    // Fitting the window to a narrow level keeps the top strip's controls whole.
    m_boardView.setMinimumFitWidth(m_layout.referenceSize().width());
    applySettingsToView();
    loadSkin(m_skinNumber, false);
    layOut();
    startGameTimer();
    restoreWindowPlacement();
    if (!openCommandLine(arguments))
        reopenLastCollection();
    m_boardView.setFollowMan(m_settings.followMan != 0);
    if (m_settings.stayOnTop)
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
    m_systemMenu->setStayOnTopMark(m_settings.stayOnTop != 0);
    m_strip.setFocus();
}

// The six skin names with their defaults, an older four-skin setting moved up by two places,
// and every name kept relative to the skin folder.
void MainWindow::readSkinNames() {
    const std::string& dir = m_locations.resourceDir;
    std::array<std::string, 6> names;
    for (int slot = 1; slot <= 6; ++slot)
        names[slot - 1] = m_store->readText("", skinValueName(slot), defaultSkinFname(dir, slot));
    const auto stored = [this](int slot) { return m_store->readText("", skinValueName(slot), ""); };
    bool olderSetting = false;
    for (int slot = 1; slot <= 4; ++slot)
        olderSetting = olderSetting || !stored(slot).empty();
    if (stored(6).empty() && olderSetting) {
        for (int slot = 6; slot >= 3; --slot)
            names[slot - 1] = names[slot - 3];
        names[0] = defaultSkinFname(dir, 1);
        names[1] = defaultSkinFname(dir, 2);
        m_store->writeNumber("", "skin", m_store->readNumber("", "skin", 5) + 2);
        for (int slot = 6; slot >= 1; --slot)
            m_store->writeText("", skinValueName(slot), shortenSkinName(names[slot - 1], dir));
    }
    for (int slot = 0; slot < 6; ++slot)
        m_settings.skinFname[slot] = shortenSkinName(names[slot], dir);
}

void MainWindow::chooseLanguage() {
    TextRegistry& registry = textRegistry();
    const int chosen = chooseInitialLanguage(registry.languages(), m_values.language);
    if (chosen >= 0 && registry.selectLanguage(chosen))
        applyDialog(this, kMainWindowId, kMainWindowBindings, registry);
    const TextKey keys[] = {TextKey::mainPushes, TextKey::mainMoves, TextKey::mainInlines,
                            TextKey::mainBoxChange, TextKey::mainSteps};
    for (std::size_t i = 0; i < m_counterCaptions.size(); ++i)
        m_counterCaptions[i] = text(keys[i]);
    m_shownCounters.fill(-1);
}

void MainWindow::fillRecentLists() {
    m_recentCollections.load(*m_store);
    m_recentPlayers.load(*m_store);
    m_fillingLists = true;
    fillList(m_collectionList, recentDropDownItems(m_recentCollections, true));
    fillList(m_playerList, recentDropDownItems(m_recentPlayers, false));
    m_collectionList.setCurrentIndex(-1);
    m_playerList.setCurrentIndex(-1);
    m_fillingLists = false;
}

// Opens the last player (or the default one) and loads the options from its database, with the
// installation's store as the fallback.
void MainWindow::openStartUpPlayer() {
    PlayerSelectionContext context{m_settings, *m_prompter, *m_store, m_recentPlayers,
                                   m_locations.dataDir};
    std::unique_ptr<Player> player = selectStartUpPlayer(m_values, context);
    m_playerFileCare.checkOpened(player);
    const bool opened = player != nullptr;
    m_player = std::move(player);
    // One load: the skin number is read last with the same view of the player's maps.
    SolutionDatabase* database = m_player ? m_player->database() : nullptr;
    SettingsLoader loader(*m_store, database);
    loader.loadNumberSettings(m_settings);
    loader.loadTextSettings(m_settings, m_locations.resourceDir);
    if (database != nullptr)
        database->setPushAddsMove(m_settings.rankingPushAddsMove != 0);
    m_skinNumber = loader.readNumberSetting("skin", kSkinOption, 5);
    m_boardView.setFitBoard(readFitBoard(loader));
    m_settings.skin = m_skinNumber;
    setWindowLockWait();
    m_fillingLists = true;
    fillList(m_playerList, recentDropDownItems(m_recentPlayers, false));
    m_playerList.setCurrentIndex(opened ? 0 : -1);
    m_fillingLists = false;
}

void MainWindow::restoreWindowPlacement() {
    const InstallationValues& v = m_values;
    const int width = normalClientWidth();
    const int height = std::max(10, v.dialogB - v.dialogT);
    // The rectangle's corner is the frame's, its size the client area's.
    move(v.dialogL, v.dialogT);
    resize(width, height);
    // A hidden window gets its resize event only when shown; the board is fitted before that.
    layOut();
    // A new player (no placement kept yet) whose board fits the window starts maximized, so
    // that the level fills the screen; later starts keep the placement the player left.
    const bool firstStart = m_store->readNumber("", "zoom", -1) == -1;
    if (v.zoom != 0 || (firstStart && m_boardView.fitBoard()))
        setWindowState(windowState() | Qt::WindowMaximized);
}

bool MainWindow::openCommandLine(const QStringList& arguments) {
    if (arguments.size() < 2 || arguments.at(1).isEmpty())
        return false;
    // A saved game opened from the desktop restores the game, not only its board.
    const QString& name = arguments.at(1);
    const bool opened = name.endsWith(QLatin1String(".tss"), Qt::CaseInsensitive)
                            ? openStateFile(name)
                            : openCollection(name, 0);
    if (!opened)
        return false;
    m_store->writeText("", "levelPaste", "");
    return true;
}

// Reopens "collectionFname" at "levelNo" and replays the moves left there at the last exit;
// a file that cannot be loaded is forgotten so that the failure does not repeat.
void MainWindow::reopenLastCollection() {
    const std::string name = m_values.collectionFname;
    CollectionLoadOptions options;
    options.appDir = collectionDirectory();
    options.boxesEqTargets = m_settings.boxesEqTargets != 0;
    if (!name.empty()) {
        std::shared_ptr<Collection> loaded = loadCollection(
            absoluteAppPath(collectionDirectory(), name), options, *m_prompter, *m_store);
        if (loaded) {
            setCurrentCollection(std::move(loaded), m_values.levelNo - 1);
            const std::string autoSaved = m_values.autoSaved;
            m_store->writeText("", "AutoSaved", "");
            m_values.autoSaved.clear();
            restoreAutoSaved(autoSaved);
            m_store->writeText("", "levelPaste", "");
            return;
        }
        validateRecentCollections();
        m_collectionListReloads = true;
        m_collectionList.setCurrentIndex(-1);
        m_store->writeText("", "AutoSaved", "");
        m_store->writeText("", "levelPaste", "");
        m_store->writeText("", "collectionFname", "");
        m_values.autoSaved.clear();
        return;
    }
    if (m_values.levelPaste.empty())
        return;
    options.fromText = true;
    std::shared_ptr<Collection> loaded =
        loadCollection(m_values.levelPaste, options, *m_prompter, *m_store);
    if (loaded)
        setCurrentCollection(std::move(loaded), m_values.levelNo - 1);
    m_collectionListReloads = true;
}

// "*** validate ***": every recent entry whose file cannot be opened leaves the list.
void MainWindow::validateRecentCollections() {
    int removed = 0;
    for (int i = m_recentCollections.size() - 1; i >= 0; --i) {
        const RecentEntry entry = m_recentCollections.readRecent(i, collectionDirectory());
        if (!QFileInfo(toQString(entry.file)).isFile()) {
            m_recentCollections.remove(i);
            ++removed;
        }
    }
    refillCollectionList(0);
    showNotice(validatedCollectionsNotice(removed));
}

void MainWindow::refillCollectionList(int selected) {
    m_fillingLists = true;
    fillList(m_collectionList, recentDropDownItems(m_recentCollections, true));
    m_collectionList.setCurrentIndex(selected);
    m_fillingLists = false;
}

bool MainWindow::openCollection(const QString& fileName, int index) {
    QString name = fileName;
    if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
        name = name.mid(1, name.size() - 2);
    // A name from the command line is relative to the working directory, not to ours.
    if (!name.isEmpty() && QDir::isRelativePath(name))
        name = QDir::current().absoluteFilePath(name);
    CollectionLoadOptions options;
    options.appDir = collectionDirectory();
    options.boxesEqTargets = m_settings.boxesEqTargets != 0;
    std::shared_ptr<Collection> loaded =
        loadCollection(toStdString(name), options, *m_prompter, *m_store);
    if (!loaded)
        return false;
    setCurrentCollection(std::move(loaded), index);
    return true;
}

void MainWindow::setCurrentCollection(std::shared_ptr<Collection> collection, int index) {
    // The collection being left keeps the level it was left at in its recent entry.
    if (m_collection && !m_collection->isFromText())
        m_recentCollections.rememberRecent(m_collection->fileName(), m_collection->shownTitle(),
                                           std::max(0, levelFieldNumber() - 1));
    m_gameKeeper.leaveLevel();
    m_level.reset();
    m_collection = std::move(collection);
    m_levelCount.setText(toQString(levelCountLabel(m_collection->slotCount())));
    if (!m_collection->isFromText()) {
        m_recentCollections.rememberRecent(m_collection->fileName(), m_collection->shownTitle(),
                                           std::max(0, index));
        refillCollectionList(0);
    } else {
        refillCollectionList(-1);
    }
    goToLevel(index);
}

// ---- shut-down -----------------------------------------------------------------------------

void MainWindow::shutDown() {
    if (!m_started || m_shutDown)
        return;
    m_shutDown = true;
    flushPendingSaves();
    m_gameKeeper.leaveLevel();
    const int levelNumber = levelFieldNumber();
    if (!m_noSave) {
        m_values.levelNo = levelNumber;
        if (m_skinNumber >= 1 && m_skinNumber <= 6) {
            m_values.skin = m_skinNumber;
            if (SolutionDatabase* database = m_player ? m_player->database() : nullptr)
                database->setNumber(kSkinOption, m_skinNumber);
        }
        m_values.autoSaved = autoSavedMoves();
        m_recentCollections.save(*m_store);
        m_recentPlayers.save(*m_store);
        saveWindowPlacement();
        m_values.saveAtShutDown(*m_store);
        if (m_settings.followMan != m_settings.followManAtLoad) {
            SettingsLoader loader(*m_store, m_player ? m_player->database() : nullptr);
            loader.storeFlagSetting(kFollowManOption, m_settings.followManAtLoad,
                                    m_settings.followMan);
        }
    }
    stopGame();
}

void MainWindow::saveWindowPlacement() {
    m_values.zoom = isMaximized() ? 1 : 0;
    const QRect normal = isMaximized() || isMinimized() ? normalGeometry() : QRect(pos(), size());
    if (normal.isValid()) {
        m_values.dialogL = normal.left();
        m_values.dialogT = normal.top();
        m_values.dialogR = normal.left() + normal.width();
        m_values.dialogB = normal.top() + normal.height();
    }
}

// ---- system menu ---------------------------------------------------------------------------

// The system menu's own class adds its items here.
} // namespace tek
