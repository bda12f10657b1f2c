// The main window's level navigation, level field, title, counters and solution field.
#include "core/level/transform.h"
#include "persist/language/text_registry.h"
#include "ui/browser/window_browser.h"
#include "ui/help/help_window.h"
#include "ui/help/number_labels.h"
#include "ui/platform/qt_text.h"
#include "ui/window/main_window.h"
#include "ui/window/window_texts.h"

#include <algorithm>

namespace tek {

// ---- levels --------------------------------------------------------------------------------

int MainWindow::goToLevel(int index) {
    // Without a collection, nothing changes and 0 is returned.
    if (!m_collection)
        return 0;
    // The keeper is told while the old level and its game are still shown.
    m_gameKeeper.leaveLevel();
    Level* oldOrigin = m_level ? m_level->origin() : nullptr;
    m_level.reset();
    const int count = m_collection->slotCount();
    // An empty collection clears the view and returns -1; no level is entered.
    if (count == 0) {
        m_boardView.showLevel(nullptr);
        updateTitle();
        m_gameKeeper.enterLevel(false);
        return -1;
    }
    // An index of 12 with 10 slots becomes 9; -1 becomes 0.
    index = std::clamp(index, 0, count - 1);
    if (Level* level = m_collection->levelAt(index))
        m_level = level->makePlayCopy();
    resetGame();
    m_pushableMarks.clear();
    m_boardView.showLevel(m_level.get());
    if (m_level)
        m_boardView.fitWindowToLevel(m_settings.autoShrink != 0);
    // The kept solutions of the new level are loaded only when registerLevel or showLevelAgain
    // runs.
    m_levelRegistered = false;
    setLevelField(index + 1);
    updateCounters();
    updateSolutionField(0);
    // The fresh copy is untransformed, so the field reads 0 first; the old transformation comes
    // back on the same level always, and on another level only with KeepTransformation.
    const int taken = m_transformation;
    m_transformation = 0;
    Level* newOrigin = m_level ? m_level->origin() : nullptr;
    if (m_level && taken != 0 && (newOrigin == oldOrigin || m_settings.keepTransformation))
        applyTransformation(taken);
    updateTransformationButton();
    updateTitle();
    // With box hint 1, the marks are hidden again at every level shown.
    if (m_settings.boxHint == 1)
        m_settings.showNonPushableMarks = false;
    if (m_level) {
        updateDrawState();
        m_boardView.followSelection(m_level->manCell(), true, true);
    }
    // The solution lists of the level left behind are dropped once another level is shown.
    if (oldOrigin != nullptr && oldOrigin != newOrigin)
        oldOrigin->keptSolutions().clearLists();
    // Showing the same level again is a restart; another level brings back its kept game.
    m_gameKeeper.enterLevel(m_level && newOrigin != oldOrigin);
    return index;
}

void MainWindow::stepLevel(int direction, bool toUnsolved, bool toMismatch) {
    if (!m_collection)
        return;
    const int count = m_collection->slotCount();
    // The field's 1-based number is turned into an index and moved one step in the given
    // direction.
    int candidate = levelFieldNumber() - 1 + direction;
    const auto inside = [count](int i) { return i >= 0 && i < count; };
    if (toMismatch) {
        for (; inside(candidate); candidate += direction) {
            Level* level = m_collection->levelAt(candidate);
            if (level == nullptr)
                continue;
            std::unique_ptr<Level> copy = level->makePlayCopy();
            // The count is taken on a play copy; the search stops at the first level whose boxes
            // and targets differ.
            if (copy->boxCount() != copy->targetCount())
                break;
        }
    } else if (toUnsolved) {
        for (; inside(candidate); candidate += direction) {
            Level* level = m_collection->levelAt(candidate);
            if (level == nullptr)
                continue;
            m_levelRegistered = true;
            // The search stops at the first level with boxes and no kept solution; box-less levels
            // count as solved, and without a database no level stops it.
            if (level->boxCount() > 0 && m_player && m_player->hasDatabase() &&
                !m_player->loadSolutions(*level, false))
                break;
            // The lists loaded while passing a level are dropped again, unless it is the level
            // shown.
            if (level != (m_level ? m_level->origin() : nullptr))
                level->keptSolutions().clearLists();
        }
    }
    // When the search ran past either end, the shown level stays.
    if (inside(candidate))
        goToLevel(candidate);
    updateSolutionField(0);
}

// ---- games in progress ---------------------------------------------------------------------

KeptGame MainWindow::shownGame() const {
    const MoveHistory& history = m_session.history();
    return KeptGame{history.history, history.redo};
}

// The history is played at once (instant moves, timer ticks run here); the redo buffer follows
// only when every move could be played again.
void MainWindow::playKeptGame(const KeptGame& game) {
    if (!m_level)
        return;
    const bool instant = m_session.instantMoves();
    m_session.setInstantMoves(true);
    m_session.queuePath(game.history);
    // At most twice the number of moves plus 4 ticks: 10 moves allow 24; the loop ends as soon as
    // the queue is no longer playing.
    for (std::size_t ticks = 2 * game.history.size() + 4;
         ticks > 0 && m_session.mode() == GameMode::playQueue; --ticks)
        m_session.tick();
    m_session.setInstantMoves(instant);
    // Moves still queued after the last tick are stopped, not left to play on.
    if (m_session.mode() == GameMode::playQueue)
        m_session.stopMoves();
    // The redo moves come back only when the whole history was played again and the game is not
    // solved.
    if (m_session.history().history == game.history && m_session.mode() != GameMode::solved)
        m_session.transformableHistory().redo = game.redo;
    repaintBoard();
    updateCounters();
    m_boardView.followSelection(m_level->manCell(), true, true);
}

std::string MainWindow::progressPlayerFile() const {
    return m_player && m_player->hasDatabase() ? m_player->fileName() : std::string();
}

void MainWindow::progressWarning(const std::string& text) {
    m_prompter->message(text);
}

void MainWindow::showLevelBrowser() {
    runLevelBrowser(*this);
}

void MainWindow::showHelp() {
    showHelpWindow(*this);
}

void MainWindow::restoreAutoSaved(const std::string& moves) {
    if (moves.empty() || !m_level)
        return;
    const MoveHistory& history = m_session.history();
    // Compared in the level's own orientation; moves already on the board need nothing.
    if (m_level->untransformMoves(history.history, m_transformation) == moves)
        return;
    // When moves have been played, the same level is shown again from its start, which goToLevel
    // treats as a restart.
    if (!history.history.empty() || !history.redo.empty())
        goToLevel(levelFieldNumber() - 1); // the same level from its start
    restoreMoves(moves);
}

int MainWindow::levelFieldNumber() const {
    bool ok = false;
    const int number = m_levelEdit.text().toInt(&ok);
    // Text that is not a number counts as 0.
    return ok ? number : 0;
}

void MainWindow::setLevelField(int number) {
    m_levelEdit.setText(QString::number(number));
}

void MainWindow::levelFieldEdited(const QString& text) {
    if (!m_collection)
        return;
    bool ok = false;
    const int number = text.toInt(&ok);
    if (!ok)
        return;
    // goToLevel clamps, so 0 or a negative number shows the first level and too large a number the
    // last.
    goToLevel(number - 1);
}

void MainWindow::levelSpinStepped(int delta) {
    if (!m_collection) {
        setLevelField(0);
        return;
    }
    const int count = m_collection->slotCount();
    // The delta is taken away: field 5 with delta 1 gives index 3, level 4; the upper bound never
    // drops below 0.
    const int index = std::clamp(levelFieldNumber() - delta - 1, 0, std::max(0, count - 1));
    goToLevel(index);
    // The focus goes back to the board strip and the game goes idle after the jump.
    m_strip.setFocus();
    setGameIdle();
}

// ---- title and status line -----------------------------------------------------------------

void MainWindow::updateTitle() {
    std::string title = windowTitleText(m_level.get(), m_collection.get(),
                                        m_settings.showLevelSize != 0, m_settings.levelSizeString);
    // A deadlock's message is added to the title.
    if (m_deadlock.deadlocked())
        title += " - " + m_deadlock.message();
    setWindowTitle(toQString(title));
}

void MainWindow::updateCounters() {
    const std::array<int, 5> counters = currentCounters();
    // Unchanged counters are not written again; m_counterRewrites counts only real rewrites.
    if (counters == m_shownCounters)
        return;
    m_shownCounters = counters;
    ++m_counterRewrites;
    for (std::size_t i = 0; i < counters.size(); ++i) {
        int value = counters[i];
        // With PushAddsMove, the moves counter includes the pushes: 7 moves and 3 pushes show 10.
        if (i == 1 && m_settings.pushAddsMove)
            value += counters[0];
        m_counterLabels[i].setText(toQString(counterText(m_counterCaptions[i], value)));
    }
}

void MainWindow::updateSolutionField(int selection) {
    std::vector<std::string> entries;
    m_solutionIndices.clear();
    if (isSolvedMode()) {
        // A solved level shows one entry: whether the game replayed the loaded solution or was a
        // new one.
        entries.push_back(m_playedSolution ? text(TextKey::SolutionPlayed)
                                           : text(TextKey::Congratulations));
    } else if (m_player && m_player->hasDatabase() && m_level && m_levelRegistered) {
        entries = solutionEntries();
        if (entries.empty() && m_level->boxCount() == 0)
            entries.push_back(text(TextKey::trivial));
    }
    // Whatever produced no entry shows as not solved.
    if (entries.empty())
        entries.push_back(text(TextKey::NotSolved));
    // A deadlock replaces the whole list, except on a solved level.
    if (m_deadlock.deadlocked() && !isSolvedMode())
        entries = {m_deadlock.shortMessage()};
    showSolutionEntries(entries, selection);
}

// Entry `i` of the solution list in words: its five numbers labelled and its letters; empty for
// an entry that is no kept solution.
QString MainWindow::labelledSolutionEntry(std::size_t i, const std::string& entry) const {
    if (!m_level || i >= m_solutionIndices.size())
        return {};
    const KeptList& all = m_level->origin()->keptSolutions().all;
    const int index = m_solutionIndices[i];
    // An index outside the kept list or an empty slot gives no label.
    if (index < 0 || static_cast<std::size_t>(index) >= all.size() ||
        !all[static_cast<std::size_t>(index)])
        return {};
    QString text = labelledNumbers(all[static_cast<std::size_t>(index)]->liveNumbers);
    const std::size_t space = entry.find_last_of(' ');
    const std::string tag = space == std::string::npos ? std::string() : entry.substr(space + 1);
    // The entry's last word is added only when it consists of P, M, I, C and S alone: an entry
    // ending in PM adds PM.
    if (!tag.empty() && tag.find_first_not_of("PMICS") == std::string::npos)
        text += QStringLiteral("  ") + toQString(tag);
    return text;
}

void MainWindow::showSolutionEntries(const std::vector<std::string>& entries, int selection) {
    // A single entry shows as plain text in place of the list, with its label and the legend as
    // tooltip.
    if (entries.size() == 1) {
        m_solutionList.hide();
        m_solutionText.setText(toQString(entries.front()));
        const QString labelled = labelledSolutionEntry(0, entries.front());
        m_solutionText.setToolTip(
            labelled.isEmpty() ? QString() : labelled + QStringLiteral("\n") + numberLegend());
        m_solutionText.show();
        return;
    }
    // The current index is read before clearing, so a negative selection can keep the previous
    // choice.
    const int current = m_solutionList.currentIndex();
    m_solutionText.hide();
    m_solutionList.clear();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Empty entries get no item in the list.
        if (entries[i].empty())
            continue;
        m_solutionList.addItem(toQString(entries[i]));
        const QString labelled = labelledSolutionEntry(i, entries[i]);
        if (!labelled.isEmpty())
            m_solutionList.setItemData(m_solutionList.count() - 1, labelled, kLabelledRole);
    }
    showLabelledEntries(m_solutionList);
    m_solutionList.setToolTip(numberLegend());
    if (selection < 0)
        selection = current < 0 ? 0 : current;
    if (selection >= m_solutionList.count())
        selection = 0;
    m_solutionList.setCurrentIndex(selection);
    m_solutionList.show();
}

int MainWindow::selectedSolution() const {
    // A hidden list means a single text entry, which counts as selection 0.
    if (m_solutionList.isHidden())
        return 0;
    return std::max(0, m_solutionList.currentIndex());
}

void MainWindow::updateTransformationButton() {
    m_transformButton.setText(QString(QLatin1Char(transformLetter(m_transformation))));
    // The title is refreshed along with the button.
    updateTitle();
}

} // namespace tek
