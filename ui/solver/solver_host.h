// SolverHost: what the solve and hint commands need from the window, and nothing more.
#pragma once

#include <string>

class QWidget;

namespace tek {

class Level;

class SolverHost {
public:
    virtual ~SolverHost() = default;
    // The play copy of the level on screen in its current position, or null without a level.
    // Its cells, man cell and orientation are those on screen.
    virtual Level* solverLevel() = 0;
    // The moves played so far (screen orientation), to which a solution from here is appended.
    virtual std::string solverHistory() = 0;
    // True while moves are still playing or the level is solved: no solve starts then.
    virtual bool solverBusy() = 0;
    // The solution from the current position: `remaining` goes into the redo buffer (ready for
    // redo, not played), `whole` (history + remaining) becomes the loaded solution.
    virtual void placeSolverSolution(const std::string& whole, const std::string& remaining) = 0;
    // Plays `moves` from the current position (a hint's walk and push).
    virtual void playSolverMoves(const std::string& moves) = 0;
    // Shows a notice to the player.
    virtual void solverMessage(const std::string& text) = 0;
    // Shows a short notice that needs no answer (a hint) where it does not stop the game.
    virtual void solverNote(const std::string& text) = 0;
    // Points out the box of a hinted push (a cell of solverLevel()).
    virtual void markHintBox(int cell) = 0;
    // The window that owns the progress window.
    virtual QWidget* solverWindow() = 0;
};

} // namespace tek
