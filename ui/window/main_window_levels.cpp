// The main window's level navigation, level field, title, counters and solution field.
#include "core/level/transform.h"
#include "persist/language/text_registry.h"
#include "ui/platform/qt_text.h"
#include "ui/window/main_window.h"
#include "ui/window/window_texts.h"

#include <algorithm>

namespace tek {

// ---- levels --------------------------------------------------------------------------------

int MainWindow::goToLevel(int index) {
    if (!m_collection)
        return 0;
    Level* oldOrigin = m_level ? m_level->origin() : nullptr;
    m_level.reset();
    const int count = m_collection->slotCount();
    if (count == 0) {
        m_boardView.showLevel(nullptr);
        updateTitle();
        return -1;
    }
    index = std::clamp(index, 0, count - 1);
    if (Level* level = m_collection->levelAt(index))
        m_level = level->makePlayCopy();
    resetGame();
    m_pushableMarks.clear();
    m_boardView.showLevel(m_level.get());
    if (m_level)
        m_boardView.fitWindowToLevel(m_settings.autoShrink != 0);
    m_levelRegistered = false;
    setLevelField(index + 1);
    updateCounters();
    updateSolutionField(0);
    const int taken = m_transformation;
    m_transformation = 0;
    Level* newOrigin = m_level ? m_level->origin() : nullptr;
    if (m_level && taken != 0 && (newOrigin == oldOrigin || m_settings.keepTransformation))
        applyTransformation(taken);
    updateTransformationButton();
    updateTitle();
    if (m_settings.boxHint == 1)
        m_settings.showNonPushableMarks = false;
    if (m_level) {
        updateDrawState();
        m_boardView.followSelection(m_level->manCell(), true, true);
    }
    if (oldOrigin != nullptr && oldOrigin != newOrigin)
        oldOrigin->keptSolutions().clearLists();
    return index;
}

void MainWindow::stepLevel(int direction, bool toUnsolved, bool toMismatch) {
    if (!m_collection)
        return;
    const int count = m_collection->slotCount();
    int candidate = levelFieldNumber() - 1 + direction;
    const auto inside = [count](int i) { return i >= 0 && i < count; };
    if (toMismatch) {
        for (; inside(candidate); candidate += direction) {
            Level* level = m_collection->levelAt(candidate);
            if (level == nullptr)
                continue;
            std::unique_ptr<Level> copy = level->makePlayCopy();
            if (copy->boxCount() != copy->targetCount())
                break;
        }
    } else if (toUnsolved) {
        for (; inside(candidate); candidate += direction) {
            Level* level = m_collection->levelAt(candidate);
            if (level == nullptr)
                continue;
            m_levelRegistered = true;
            if (level->boxCount() > 0 && m_player && m_player->hasDatabase() &&
                !m_player->loadSolutions(*level, false))
                break;
            if (level != (m_level ? m_level->origin() : nullptr))
                level->keptSolutions().clearLists();
        }
    }
    if (inside(candidate))
        goToLevel(candidate);
    updateSolutionField(0);
}

int MainWindow::levelFieldNumber() const {
    bool ok = false;
    const int number = m_levelEdit.text().toInt(&ok);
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
    goToLevel(number - 1);
}

void MainWindow::levelSpinStepped(int delta) {
    if (!m_collection) {
        setLevelField(0);
        return;
    }
    const int count = m_collection->slotCount();
    const int index = std::clamp(levelFieldNumber() - delta - 1, 0, std::max(0, count - 1));
    goToLevel(index);
    m_strip.setFocus();
    setGameIdle();
}

// ---- title and status line -----------------------------------------------------------------

void MainWindow::updateTitle() {
    std::string title = windowTitleText(m_level.get(), m_collection.get(),
                                        m_settings.showLevelSize != 0, m_settings.levelSizeString);
    if (m_deadlock.deadlocked())
        title += " - " + m_deadlock.message();
    setWindowTitle(toQString(title));
}

void MainWindow::updateCounters() {
    const std::array<int, 5> counters = currentCounters();
    if (counters == m_shownCounters)
        return;
    m_shownCounters = counters;
    ++m_counterRewrites;
    for (std::size_t i = 0; i < counters.size(); ++i) {
        int value = counters[i];
        if (i == 1 && m_settings.pushAddsMove)
            value += counters[0];
        m_counterLabels[i].setText(toQString(counterText(m_counterCaptions[i], value)));
    }
}

void MainWindow::updateSolutionField(int selection) {
    std::vector<std::string> entries;
    m_solutionIndices.clear();
    if (isSolvedMode()) {
        entries.push_back(m_playedSolution ? text(TextKey::SolutionPlayed)
                                           : text(TextKey::Congratulations));
    } else if (m_player && m_player->hasDatabase() && m_level && m_levelRegistered) {
        entries = solutionEntries();
        if (entries.empty() && m_level->boxCount() == 0)
            entries.push_back(text(TextKey::trivial));
    }
    if (entries.empty())
        entries.push_back(text(TextKey::NotSolved));
    if (m_deadlock.deadlocked() && !isSolvedMode())
        entries = {m_deadlock.shortMessage()};
    showSolutionEntries(entries, selection);
}

void MainWindow::showSolutionEntries(const std::vector<std::string>& entries, int selection) {
    if (entries.size() == 1) {
        m_solutionList.hide();
        m_solutionText.setText(toQString(entries.front()));
        m_solutionText.show();
        return;
    }
    const int current = m_solutionList.currentIndex();
    m_solutionText.hide();
    m_solutionList.clear();
    for (const std::string& entry : entries) {
        if (!entry.empty())
            m_solutionList.addItem(toQString(entry));
    }
    if (selection < 0)
        selection = current < 0 ? 0 : current;
    if (selection >= m_solutionList.count())
        selection = 0;
    m_solutionList.setCurrentIndex(selection);
    m_solutionList.show();
}

int MainWindow::selectedSolution() const {
    if (m_solutionList.isHidden())
        return 0;
    return std::max(0, m_solutionList.currentIndex());
}

void MainWindow::updateTransformationButton() {
    m_transformButton.setText(QString(QLatin1Char(transformLetter(m_transformation))));
    updateTitle();
}

} // namespace tek
