// The main window's side of the game: the moves of the level on screen, its counters and mode,
// restored moves and the board transformation.
#include "core/solution_list.h"
#include "core/transform.h"
#include "ui/main_window.h"

namespace tek {

void MainWindow::resetGame() {
    m_counters.fill(0);
    m_history.clear();
    m_solved = false;
    m_playedSolution = false;
}

bool MainWindow::isSolvedMode() const {
    return m_solved;
}

std::array<int, 5> MainWindow::currentCounters() const {
    return m_counters;
}

void MainWindow::setGameIdle() {}

void MainWindow::restoreMoves(const std::string& moves) {
    m_history = moves;
}

std::string MainWindow::autoSavedMoves() const {
    if (isSolvedMode() || m_settings.autoSave == 0)
        return {};
    return m_history;
}

void MainWindow::stopGame() {}

std::vector<std::string> MainWindow::solutionEntries() {
    std::vector<std::string> entries;
    if (!m_level)
        return entries;
    SolutionList list = buildSolutionList(*m_level->origin(), false);
    m_solutionIndices = std::move(list.indices);
    for (SolutionListEntry& entry : list.entries)
        entries.push_back(std::move(entry.label));
    return entries;
}

void MainWindow::registerLevel() {
    if (m_levelRegistered || !m_level || !m_player || !m_player->hasDatabase())
        return;
    m_levelRegistered = true;
    m_player->loadSolutions(*m_level->origin(), false);
    updateSolutionField(0);
}

void MainWindow::applyTransformation(int code) {
    if (!m_level || !isTransformCode(code))
        return;
    TransformCarry carry;
    if (m_level->applyTransformId(code, carry))
        m_transformation = code;
    m_boardView.showLevel(m_level.get());
    updateTransformationButton();
}

} // namespace tek
