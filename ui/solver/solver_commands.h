// SolverCommands: the Solve command (Ctrl+J, the "Solve" menu item) and the hint (Ctrl+H). Both
// solve the position on screen on a background thread behind the progress window; the window
// stays responsive and Cancel stops the search.
//
// Solve: the solution's moves go into the redo buffer and, joined to the moves played so far,
// become the loaded solution, which F2 replays from the start. Like a pasted solution it reaches
// the player's database only when played to the end, and then only as the SavePasted option says.
// Hint: a solve of at most kHintSeconds; the first push of its solution is named, not played; a
// second Ctrl+H in the same position plays it (the man's walk and the push).
#pragma once

#include "core/solver/level_solve.h"
#include "core/solver/solver_types.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

namespace tek {

class Level;
class ProgressWindow;
class SolverHost;
class SolverRun;

class SolverCommands : public QObject {
    Q_OBJECT
public:
    static constexpr double kSolveSeconds = 600.0;
    static constexpr double kHintSeconds = 5.0;

    // `host` must outlive the commands.
    explicit SolverCommands(SolverHost& host, QObject* parent = nullptr);
    ~SolverCommands() override;

    void solve();
    void hint();
    // True while a solve or hint search runs.
    bool running() const;

    // The solver's solution of `origin` from its start, in orientation 0, when the last solve
    // was of that level; empty otherwise. The window's F2 replays it.
    std::string solutionFor(const Level& origin) const;

    // The progress window while a search runs (tests press its Cancel), else null.
    ProgressWindow* progressWindow() const { return m_progress.get(); }
    SolverRun& run() { return *m_run; }

signals:
    // After every search, when the window has been told its result.
    void searchFinished(const tek::SolverResult& result);

private:
    enum class Purpose { Solve, Hint };
    // The position a hint was found for: same board, same man.
    struct Position {
        const Level* level = nullptr;
        std::vector<std::uint8_t> cells;
        int man = -1;
        friend bool operator==(const Position&, const Position&) = default;
    };

    Position positionOf(const Level& level) const;
    bool begin(Purpose purpose, double seconds);
    void showProgress(const SolverProgress& progress);
    void onFinished(const SolverResult& result);
    void finishSolve(const SolverResult& result);
    void finishHint(const SolverResult& result);

    SolverHost& m_host;
    std::unique_ptr<SolverRun> m_run;
    std::unique_ptr<ProgressWindow> m_progress;
    QTimer m_cancelPoll;
    bool m_starting = false;
    Purpose m_purpose = Purpose::Solve;
    double m_seconds = 0;
    SolverInput m_input;
    Position m_searched;
    std::string m_historyAtStart;

    // The last shown hint, played by a second Ctrl+H in the same position.
    Position m_hintPosition;
    SolverResult m_hintResult;
    // The last solution: the level it solves (its cells at the start identify it), the moves
    // from the start in orientation 0.
    const Level* m_solvedOrigin = nullptr;
    std::vector<std::uint8_t> m_solvedOriginCells;
    std::string m_solvedMoves;
};

} // namespace tek
