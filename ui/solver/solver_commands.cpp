// The Solve and hint commands: starting a background solve, the progress window, the results.
#include "ui/solver/solver_commands.h"

#include "core/level/level.h"
#include "core/solver/solver.h"
#include "ui/dialogs/progress_window.h"
#include "ui/solver/solver_host.h"
#include "ui/solver/solver_run.h"
#include "ui/solver/solver_texts.h"

#include <cstdio>

namespace tek {

namespace {

std::string number(double value, const char* format) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

} // namespace

SolverCommands::SolverCommands(SolverHost& host, QObject* parent)
    : QObject(parent), m_host(host), m_run(std::make_unique<SolverRun>()) {
    connect(m_run.get(), &SolverRun::progressed, this, &SolverCommands::showProgress);
    connect(m_run.get(), &SolverRun::finished, this, &SolverCommands::onFinished);
    // The progress window only records Cancel; this poll hands it to the search.
    m_cancelPoll.setInterval(20);
    connect(&m_cancelPoll, &QTimer::timeout, this, [this] {
        if (m_progress && m_progress->cancelled())
            m_run->cancel();
    });
}

SolverCommands::~SolverCommands() = default;

bool SolverCommands::running() const {
    return m_run->running();
}

SolverCommands::Position SolverCommands::positionOf(const Level& level) const {
    return {&level, level.cells(), level.manCell()};
}

bool SolverCommands::begin(Purpose purpose, double seconds) {
    Level* level = m_host.solverLevel();
    if (level == nullptr || m_run->running() || m_progress || m_host.solverBusy())
        return false;
    m_purpose = purpose;
    m_seconds = seconds;
    m_input = solverInputOf(*level);
    m_searched = positionOf(*level);
    m_historyAtStart = m_host.solverHistory();
    // The window first: making it lets pending events run, and the search's result must not
    // arrive before the window it closes exists.
    // (A press that arrives while it is made finds m_starting set and is ignored.)
    if (m_starting)
        return false;
    m_starting = true;
    m_progress = std::make_unique<ProgressWindow>(
        m_host.solverWindow(), std::string(purpose == Purpose::Solve ? kSolveTitle : kHintTitle));
    m_starting = false;
    m_progress->beginModal();
    m_progress->setRange(0, 1000);
    showProgress({});
    SolverOptions options;
    options.seconds = seconds;
    if (!m_run->start(m_input, options)) {
        m_progress->finish();
        m_progress.reset();
        return false;
    }
    m_cancelPoll.start();
    return true;
}

void SolverCommands::showProgress(const SolverProgress& progress) {
    if (!m_progress)
        return;
    m_progress->setMessage(formatSolverText(kSolveProgress, std::to_string(progress.states),
                                            std::to_string(progress.depth),
                                            number(progress.seconds, "%.1f")));
    m_progress->setPosition(static_cast<std::int64_t>(1000.0 * progress.seconds / m_seconds));
}

void SolverCommands::solve() {
    begin(Purpose::Solve, kSolveSeconds);
}

void SolverCommands::hint() {
    Level* level = m_host.solverLevel();
    if (level == nullptr || m_run->running() || m_progress || m_host.solverBusy())
        return;
    // A second press in the position of the hint shown plays its push.
    if (m_hintResult.status == SolverStatus::Solved && !m_hintResult.pushes.empty() &&
        m_hintPosition == positionOf(*level)) {
        bool ok = false;
        const std::string moves =
            movesForPushes(solverInputOf(*level), {m_hintResult.pushes.front()}, ok);
        m_hintResult = {};
        m_hintPosition = {};
        if (ok)
            m_host.playSolverMoves(moves);
        return;
    }
    begin(Purpose::Hint, kHintSeconds);
}

void SolverCommands::onFinished(const SolverResult& result) {
    m_cancelPoll.stop();
    if (m_progress) {
        m_progress->finish();
        m_progress.reset();
    }
    // The player may not have changed the position meanwhile (the window was disabled), but a
    // level change from outside voids the result.
    Level* level = m_host.solverLevel();
    if (level != nullptr && positionOf(*level) == m_searched) {
        if (m_purpose == Purpose::Solve)
            finishSolve(result);
        else
            finishHint(result);
    }
    emit searchFinished(result);
}

void SolverCommands::finishSolve(const SolverResult& result) {
    Level& level = *m_host.solverLevel();
    switch (result.status) {
    case SolverStatus::Solved: {
        if (result.pushes.empty()) {
            m_host.solverMessage(std::string(kAlreadySolvedText));
            return;
        }
        // The move engine checks and counts the solution on the position it was found for.
        const CountedSolution counted = countSolution(level, result.moves);
        if (!counted.solves)
            return;
        const std::string whole = m_historyAtStart + result.moves;
        m_solvedOrigin = level.origin();
        m_solvedOriginCells = level.origin()->cells();
        m_solvedMoves = level.untransformMoves(whole, level.transformation());
        m_host.placeSolverSolution(whole, result.moves);
        m_host.solverMessage(formatSolverText(kSolvedText, std::to_string(counted.numbers[kPushes]),
                                              std::to_string(counted.numbers[kMoves])));
        return;
    }
    case SolverStatus::Unsolvable:
        m_host.solverMessage(std::string(kUnsolvableText));
        return;
    case SolverStatus::Timeout:
        m_host.solverMessage(formatSolverText(kTimeoutText, number(m_seconds, "%g")));
        return;
    case SolverStatus::Memory:
        m_host.solverMessage(
            formatSolverText(kMemoryText, std::to_string(SolverOptions{}.memoryMiB)));
        return;
    case SolverStatus::Cancelled:
    case SolverStatus::Invalid:
        return;
    }
}

void SolverCommands::finishHint(const SolverResult& result) {
    if (result.status == SolverStatus::Cancelled)
        return;
    const Hint hint = hintFrom(result);
    if (hint.kind == Hint::Kind::Push) {
        m_hintResult = result;
        m_hintPosition = m_searched;
    }
    if (hint.kind == Hint::Kind::Push)
        m_host.markHintBox(hint.boxCell);
    m_host.solverNote(hintText(hint, m_input.width, m_seconds));
}

std::string SolverCommands::solutionFor(const Level& origin) const {
    if (&origin != m_solvedOrigin || origin.cells() != m_solvedOriginCells)
        return {};
    return m_solvedMoves;
}

} // namespace tek
