// MainWindow's side of the system menu: the menu button and keys, and the commands the menu
// asks of the window (dialogs, export and import, Stay on top, Uninstall, language texts).
#include "ui/window/main_window.h"

#include "persist/files/app_dir.h"
#include "persist/language/text_registry.h"
#include "ui/language/language_apply.h"
#include "ui/menu/file_commands.h"
#include "ui/platform/qt_text.h"
#include "ui/window/window_texts.h"

#include <QMenu>
#include <QMessageBox>
#include <QShortcut>

namespace tek {

// The menu after the languages are found. On Windows its items go into the window's real system
// menu; elsewhere it opens from the button at the right end of the top strip, Alt+Space (where
// the window manager leaves that key to the window) and F10.
void MainWindow::extendSystemMenu() {
    if (!m_systemMenu) {
        m_systemMenu = std::make_unique<SystemMenu>(*this, *m_store, m_settings);
        if (NativeSystemMenu::isAvailable()) {
            m_nativeMenu = new NativeSystemMenu(*m_systemMenu, *this);
            m_menuButton.hide();
        } else {
            auto* altSpace = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), this);
            auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
            for (QShortcut* shortcut : {altSpace, f10})
                connect(shortcut, &QShortcut::activated, this, &MainWindow::showSystemMenu);
            connect(&m_menuButton, &QToolButton::clicked, this, &MainWindow::showSystemMenu);
        }
    }
    m_systemMenu->build();
    if (m_nativeMenu != nullptr)
        m_nativeMenu->sync();
}

bool MainWindow::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
    if (m_nativeMenu != nullptr && m_nativeMenu->handleNativeMessage(message, result))
        return true;
    return QWidget::nativeEvent(eventType, message, result);
}

void MainWindow::showSystemMenu() {
    if (!m_systemMenu)
        return;
    m_systemMenu->menu()->popup(m_menuButton.mapToGlobal(QPoint(0, m_menuButton.height())));
}

bool MainWindow::runSystemCommand(int command) {
    return m_systemMenu != nullptr && m_systemMenu->onSystemCommand(command);
}

// The current collection's file as an absolute path; empty for a pasted one.
QString MainWindow::currentCollectionPath() const {
    if (!m_collection || m_collection->fileName().empty())
        return {};
    return toQString(absoluteAppPath(collectionDirectory(), m_collection->fileName()));
}

void MainWindow::showNotice(const std::string& notice) {
    if (!notice.empty())
        m_statusNote.show(toQString(notice));
}

// ---- what the menu asks of the window --------------------------------------------------------

// The dialogs are opened as the window opens them elsewhere (ui/window/main_window_dialogs.cpp).
void MainWindow::showAbout() {
    openAboutDialog();
}

void MainWindow::showOptions() {
    openOptionsDialog();
}

void MainWindow::showPushPathOptimize() {
    openPushPathDialog();
}

void MainWindow::showPreservedSolutions() {
    openPreservedSolutionsDialog();
}

void MainWindow::importSolutions() {
    if (!m_player || !m_player->hasDatabase())
        return;
    const QString chosen = chooseImportFile(this, m_fileFolders, currentCollectionPath());
    if (chosen.isEmpty())
        return;
    const ImportOptions options{m_player->keepLimits(), m_settings.no1BoxSave != 0,
                                m_settings.noIncorrectSave != 0};
    const MenuImportOutcome outcome = importSolutionsFromFile(
        this, toStdString(chosen), *m_player->database(), options, *m_prompter, m_store);
    if (!outcome.opened)
        return;
    // The level on screen may have new solutions.
    m_levelRegistered = false;
    registerLevel();
    updateSolutionField(-1);
    if (outcome.warning)
        m_prompter->message(outcome.text);
    else
        QMessageBox::information(this, toQString(kApplicationName), toQString(outcome.text));
}

void MainWindow::exportAllSolutions() {
    if (!m_player || !m_player->hasDatabase())
        return;
    const QString chosen = chooseAllSolutionsFile(this, m_fileFolders, currentCollectionPath());
    if (chosen.isEmpty())
        return;
    const std::string message = tek::exportAllSolutions(toStdString(chosen), *m_player->database(),
                                                        m_values.showHashCodes != 0);
    QMessageBox::information(this, toQString(kApplicationName), toQString(message));
}

void MainWindow::exportLevels(ExportKind kind) {
    if (!m_player || !m_player->hasDatabase() || !m_collection || m_collection->slotCount() == 0)
        return;
    const QString chosen = chooseExportPattern(this, m_fileFolders, currentCollectionPath());
    if (chosen.isEmpty())
        return;
    ExportOptions options;
    options.exportLevelNo = m_settings.exportLevelNo;
    options.use4Export = m_settings.use4Export != 0;
    options.orientation = m_transformation;
    options.showHashCodes = m_values.showHashCodes != 0;
    options.solutionAlone = m_settings.solutionAlone != 0;
    options.currentLevel = levelFieldNumber() - 1;
    const ExportOutcome outcome = tek::exportLevels(toStdString(chosen), kind, *m_collection,
                                                    *m_player, options, *m_prompter);
    if (outcome.completed)
        QMessageBox::information(this, toQString(kApplicationName), toQString(outcome.message));
}

bool MainWindow::confirmUninstall() {
    return openUninstallDialog();
}

void MainWindow::finishUninstall() {
    setNoSave();
    close();
}

void MainWindow::setStaysOnTop(bool on) {
    // Changing the flag hides a shown window; show it again where it was.
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (shown)
        show();
}

OptionMaps* MainWindow::playerOptions() {
    return m_player ? m_player->database() : nullptr;
}

void MainWindow::refreshLanguageTexts(bool changed) {
    TextRegistry& registry = textRegistry();
    if (changed)
        applyDialog(this, kMainWindowId, kMainWindowBindings, registry);
    const TextKey keys[] = {TextKey::mainPushes, TextKey::mainMoves, TextKey::mainInlines,
                            TextKey::mainBoxChange, TextKey::mainSteps};
    for (std::size_t i = 0; i < m_counterCaptions.size(); ++i)
        m_counterCaptions[i] = text(keys[i]);
    m_shownCounters.fill(-1);
    updateCounters();
    updateSolutionField(-1);
    m_levelCount.setText(toQString(levelCountLabel(levelCount())));
    // The lists' last entries ("*** select ***", "*** validate ***") in the new language.
    refillCollectionList(m_collectionList.currentIndex());
    const int player = m_playerList.currentIndex();
    m_fillingLists = true;
    m_playerList.clear();
    for (const std::string& item : recentDropDownItems(m_recentPlayers, false))
        m_playerList.addItem(toQString(item));
    m_playerList.setCurrentIndex(player);
    m_fillingLists = false;
    updateTitle();
}

} // namespace tek
