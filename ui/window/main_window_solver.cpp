// MainWindow as the solver's host: the position on screen, the solution into the redo buffer
// and the loaded solution, the hint's moves, messages.
#include "ui/window/main_window.h"

#include "core/prompter.h"
#include "ui/game/game_mode.h"
#include "ui/platform/qt_text.h"

namespace tek {

SolverCommands& MainWindow::solverCommands() {
    if (!m_solverCommands)
        m_solverCommands = std::make_unique<SolverCommands>(*this);
    return *m_solverCommands;
}

void MainWindow::solveLevel() {
    solverCommands().solve();
}

Level* MainWindow::solverLevel() {
    return m_level.get();
}

std::string MainWindow::solverHistory() {
    return m_session.history().history;
}

bool MainWindow::solverBusy() {
    return m_session.mode() >= GameMode::playQueue;
}

void MainWindow::placeSolverSolution(const std::string& whole, const std::string& remaining) {
    m_loadedSolution = whole;
    m_session.placeRedo(remaining, RedoLayout::Normalized, GameMode::idle);
    updateCounters();
}

void MainWindow::playSolverMoves(const std::string& moves) {
    m_session.queuePath(moves);
}

// The solver's results are notices, not warnings: most are good news or a plain outcome.
void MainWindow::solverMessage(const std::string& text) {
    m_prompter->notice(text);
}

// A hint goes to the status line: the player reads it and plays on, with no box to close.
void MainWindow::solverNote(const std::string& text) {
    m_statusNote.show(toQString(text));
}

// The hinted box is selected as a click selects it, so it is easy to find on a big board.
void MainWindow::markHintBox(int cell) {
    m_mouse.selectBox(cell);
    selectionChanged();
}

QWidget* MainWindow::solverWindow() {
    return this;
}

} // namespace tek
