// The main window's side of the game: the moves of the level on screen, its counters and mode,
// restored moves and the board transformation.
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
    return {};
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
