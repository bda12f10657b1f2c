// The main window's collection and player drop-downs and the collection button.
#include "persist/files/app_dir.h"
#include "persist/language/text_registry.h"
#include "persist/players/player_selection.h"
#include "ui/platform/qt_text.h"
#include "ui/render/fit_board_setting.h"
#include "ui/window/main_window.h"

#include <QFileDialog>
#include <QFileInfo>

namespace tek {

namespace {

// Qt's filter string: each entry is "label (patterns)", entries are separated by ";;", and the
// first entry is the default.
QString collectionFilter() {
    return toQString(text(TextKey::SokobanCollections)) + QStringLiteral(" (*.xsb *.txt *.sok);;") +
           toQString(text(TextKey::XSokobanFiles)) + QStringLiteral(" (*.xsb *.sok);;") +
           toQString(text(TextKey::TextFiles)) + QStringLiteral(" (*.txt);;") +
           toQString(text(TextKey::AllFiles)) + QStringLiteral(" (*)");
}

} // namespace

// "*** select ***" and the collection button: a file chosen in the open-file dialog.
bool MainWindow::chooseCollectionFile() {
    // A cancelled dialog returns an empty name, which is reported as false.
    const QString name = QFileDialog::getOpenFileName(
        this, toQString(text(TextKey::SelectCollection)), QString(), collectionFilter());
    if (name.isEmpty())
        return false;
    return openCollection(name, 0);
}

void MainWindow::collectionChosen(int index) {
    // Refilling the list emits index changes; they are ignored here so that a refill does not act
    // as a choice.
    if (m_fillingLists)
        return;
    // The list holds the recent entries first, then "*** select ***" at index entries and "***
    // validate ***" at entries + 1; with three recent files, index 3 opens the dialog and index 4
    // validates.
    const int entries = m_recentCollections.size();
    // Index 0 is the collection already shown when it came from a file, so choosing it again only
    // returns focus, unless the list is marked for reload.
    if (index == 0 && entries > 0 && m_collection && !m_collection->isFromText() &&
        !m_collectionListReloads) {
        m_strip.setFocus();
        return;
    }
    if (index == entries) {
        // When nothing is opened, the selection goes back to the current collection at 0, or to
        // none.
        if (!chooseCollectionFile())
            refillCollectionList(entries > 0 && m_collection ? 0 : -1);
    } else if (index == entries + 1) {
        validateRecentCollections();
    } else if (index >= 0 && index < entries) {
        const RecentEntry entry = m_recentCollections.readRecent(index, collectionDirectory());
        CollectionLoadOptions options;
        options.appDir = collectionDirectory();
        options.boxesEqTargets = m_settings.boxesEqTargets != 0;
        std::shared_ptr<Collection> loaded =
            loadCollection(entry.file, options, *m_prompter, *m_store);
        if (loaded) {
            m_collectionListReloads = false;
            setCurrentCollection(std::move(loaded), entry.levelNumber);
        } else {
            // An entry whose file no longer loads is dropped so that the list stops offering it.
            m_recentCollections.remove(index);
            refillCollectionList(0);
        }
    }
    m_strip.setFocus();
}

void MainWindow::playerChosen(int index) {
    if (m_fillingLists)
        return;
    PlayerSelectionContext context{m_settings, *m_prompter, *m_store, m_recentPlayers,
                                   m_locations.dataDir};
    std::unique_ptr<Player> next;
    // Any index past the recent players, including the one chooseAnotherPlayer passes, asks for a
    // file instead.
    if (index >= 0 && index < m_recentPlayers.size()) {
        next = selectRecentPlayer(index, context);
    } else {
        const QString name = QFileDialog::getSaveFileName(
            this, toQString(text(TextKey::SelectPlayer)), toQString(m_locations.dataDir),
            toQString(text(TextKey::SolutionInfoFile)) + QStringLiteral(" (*.SokoInfo);;") +
                toQString(text(TextKey::OldPlrFiles)) + QStringLiteral(" (*.plr)"),
            nullptr, QFileDialog::DontConfirmOverwrite);
        if (!name.isEmpty()) {
            QString file = name;
            // A bare name gets the default extension: "p1" becomes "p1.SokoInfo" with the player
            // name "p1".
            if (QFileInfo(file).suffix().isEmpty())
                file += QStringLiteral(".SokoInfo");
            next = selectPlayer(toStdString(file), toStdString(QFileInfo(file).completeBaseName()),
                                context);
        }
    }
    m_playerFileCare.checkOpened(next);
    if (next)
        makePlayerCurrentNow(std::move(next));
    // The guard keeps clear() and addItem() from re-entering this handler.
    m_fillingLists = true;
    m_playerList.clear();
    for (const std::string& item : recentDropDownItems(m_recentPlayers, false))
        m_playerList.addItem(toQString(item));
    // Index 0 is the current player, since the recent list then lists it first.
    m_playerList.setCurrentIndex(m_player && m_recentPlayers.size() > 0 ? 0 : -1);
    m_fillingLists = false;
    m_strip.setFocus();
}

void MainWindow::chooseAnotherPlayer() {
    // The zero timer runs the choice from the event loop after the caller returns, and the index
    // equal to the count selects the dialog branch.
    QTimer::singleShot(0, this, [this] { playerChosen(m_recentPlayers.size()); });
}

// The new player replaces the old one; the options are loaded from its database, the kept
// solutions of the collection are forgotten and the level on screen is registered anew.
void MainWindow::makePlayerCurrentNow(std::unique_ptr<Player> next) {
    // Pending saves are written and the level is left while the old player is still current.
    flushPendingSaves();
    m_gameKeeper.leaveLevel();
    makePlayerCurrent(m_player, std::move(next), m_collection.get(), m_settings, *m_store,
                      m_locations.resourceDir);
    m_levelRegistered = false;
    setWindowLockWait();
    applySettingsToView();
    // F3..F8 draw the new player's skin files from now on.
    std::array<QString, 6> skins;
    for (std::size_t i = 0; i < skins.size(); ++i)
        skins[i] = toQString(m_settings.skinFname[i]);
    m_boardView.setSkinFiles(skins, toQString(m_locations.resourceDir));
    // The fit-board setting is read from the new player's database, or from the store alone when
    // there is none.
    SettingsLoader loader(*m_store, m_player ? m_player->database() : nullptr);
    m_boardView.setFitBoard(readFitBoard(loader));
    updateCounters();
    updateTitle();
    updateSolutionField(0);
}

} // namespace tek
