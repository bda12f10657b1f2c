// WindowBrowserHost: the level browser's questions answered by the main window.
#include "ui/browser/window_browser.h"

#include "core/moves/kept_solutions.h"
#include "ui/browser/level_browser.h"
#include "ui/window/main_window.h"

namespace tek {

int WindowBrowserHost::browserLevelCount() const {
    return m_window.levelCount();
}

Level* WindowBrowserHost::browserLevel(int index) {
    Collection* collection = m_window.currentCollection();
    return collection ? collection->levelAt(index) : nullptr;
}

// The kept solutions are loaded to read the best numbers and released again, except for the
// level on screen, whose lists the window keeps loaded.
LevelSummary WindowBrowserHost::browserSummary(int index) {
    LevelSummary summary;
    Level* level = browserLevel(index);
    if (level == nullptr)
        return summary;
    const Level* shown = m_window.currentLevel();
    const bool onScreen = shown != nullptr && level == shown->origin();
    // The level on screen is kept only when it is left: its own game tells.
    summary.inProgress = onScreen ? !m_window.shownGame().empty() && !m_window.shownGameSolved()
                                  : !m_window.gameKeeper().keptGame(*level, 0).empty();
    Player* player = m_window.player();
    if (player == nullptr || !player->hasDatabase() || level->boxCount() == 0)
        return summary;
    summary.solved = player->loadSolutions(*level, false);
    const KeptSolutions& kept = level->keptSolutions();
    if (!kept.ranked[kMetricPushes].empty())
        summary.bestPushes = kept.ranked[kMetricPushes].front()->solution.pushes();
    if (!kept.ranked[kMetricMoves].empty())
        summary.bestMoves = kept.ranked[kMetricMoves].front()->solution.moves();
    if (!onScreen)
        level->keptSolutions().clearLists();
    return summary;
}

int WindowBrowserHost::browserCurrentIndex() const {
    return m_window.currentLevel() ? m_window.levelFieldNumber() - 1 : -1;
}

// Opening the level on screen leaves its game as it is.
void WindowBrowserHost::openBrowsedLevel(int index) {
    if (index != browserCurrentIndex())
        m_window.goToLevel(index);
}

void runLevelBrowser(MainWindow& window) {
    if (window.levelCount() <= 0)
        return;
    WindowBrowserHost host(window);
    LevelBrowser browser(host, &window);
    browser.exec();
}

} // namespace tek
