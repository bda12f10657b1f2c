// The main window's side of the game session: what the session asks of the window (repaints,
// the status line, registering and showing the level again, replaying a kept solution), the
// solved handling with its saves, restored moves and the board transformation.
#include "core/level/transform.h"
#include "core/moves/move_strings.h"
#include "core/text/solution_list.h"
#include "persist/language/text_registry.h"
#include "ui/platform/qt_text.h"
#include "ui/window/main_window.h"

namespace tek {

namespace {

// A window waits this long for another program's lock before it retries on a later tick.
constexpr std::chrono::milliseconds kWindowLockWait{250};
// Retries of a save that found the player's file locked, and when the player is told.
constexpr int kSaveRetryMs = 1000;
constexpr std::chrono::seconds kTellAfter{10};

} // namespace

// ---- the session ---------------------------------------------------------------------------

void MainWindow::startGameTimer() {
    m_boardMouse = std::make_unique<BoardMouse>(m_boardView, m_mouse, m_session);
    m_moveTimer = std::make_unique<MoveTimer>(m_session);
    // The view keeps its own frame, which painting a selected cell moves on; it only follows
    // the steps the session's counter takes.
    connect(m_moveTimer.get(), &MoveTimer::ticked, this, [this] {
        m_boardView.followAnimation(m_session.history().animationPhase);
        m_deadlock.positionChanged();
    });
}

void MainWindow::resetGame() {
    m_loadedSolution.clear();
    m_playedSolution = false;
    m_session.startLevel(m_level.get());
    m_deadlock.startLevel(m_level.get());
}

bool MainWindow::isSolvedMode() const {
    return m_session.mode() == GameMode::solved;
}

std::array<int, 5> MainWindow::currentCounters() const {
    const SolutionMetrics& c = m_session.counters();
    return {c.pushes, c.moves, c.inlines, c.changes, c.steps};
}

void MainWindow::setGameIdle() {
    m_session.setMode(GameMode::idle);
}

void MainWindow::restoreMoves(const std::string& moves) {
    if (m_level && !moves.empty())
        m_session.queuePath(moves);
}

// Kept in the level's own orientation: the next start shows the level untransformed (unless
// KeepTransformation) and replays them there.
std::string MainWindow::autoSavedMoves() const {
    if (isSolvedMode() || m_settings.autoSave == 0 || !m_level)
        return {};
    return m_level->untransformMoves(m_session.history().history, m_transformation);
}

void MainWindow::stopGame() {
    m_boardMouse.reset();
    m_moveTimer.reset();
    m_saveRetryTimer.stop();
}

// ---- GameHost ------------------------------------------------------------------------------

void MainWindow::repaintCell(int cell) {
    if (m_level && cell >= 0)
        m_boardView.updateCells(*m_level, std::span<const int>(&cell, 1), false);
}

// The view takes a new snapshot of the board; the marks and the selection's map are drawn again.
void MainWindow::repaintBoard() {
    m_boardView.refreshLevel(m_level.get());
    updateDrawState();
}

void MainWindow::repaintInnerBoard() {
    m_boardView.followAnimation(m_session.history().animationPhase);
    m_boardView.repaintBoard();
}

// The Space rules wrote the mode without its side effects; the drawing still follows it.
void MainWindow::modeWritten() {
    updateDrawState();
}

// The session names every cell a tick changed here: its square is copied and repainted, and the
// view follows it.
void MainWindow::followSelection(int cell, bool force, bool centre) {
    if (m_level && cell >= 0 && cell < static_cast<int>(m_level->cells().size()))
        m_boardView.updateCells(*m_level, std::span<const int>(&cell, 1), false);
    m_boardView.followSelection(cell, force, centre);
}

void MainWindow::dropPushableMarks() {
    if (m_pushableMarks.empty())
        return;
    m_pushableMarks.clear();
    if (m_settings.showNonPushableMarks)
        updateDrawState();
}

bool MainWindow::nonPushableMarksShown() const {
    return m_settings.showNonPushableMarks;
}

// Called whenever the mode changed: the view draws by the mode and follows again.
void MainWindow::resumeFollowing() {
    updateDrawState();
    m_boardView.resumeFollowing();
}

void MainWindow::focusBoard() {
    m_strip.setFocus();
}

// ---- MouseHost -----------------------------------------------------------------------------

void MainWindow::setNonPushableMarksShown(bool shown) {
    m_settings.showNonPushableMarks = shown;
}

void MainWindow::showNextLevel() {
    if (m_collection && levelFieldNumber() < levelCount())
        goToLevel(levelFieldNumber());
}

void MainWindow::selectionChanged() {
    updateDrawState();
}

void MainWindow::registerLevel() {
    if (m_levelRegistered || !m_level || !m_player || !m_player->hasDatabase())
        return;
    m_levelRegistered = true;
    m_player->loadSolutions(*m_level->origin(), false);
    updateSolutionField(0);
}

void MainWindow::showLevelAgain(int selection, std::optional<bool> autoShrink) {
    const int keep = m_settings.autoShrink;
    if (autoShrink)
        m_settings.autoShrink = *autoShrink ? 1 : 0;
    goToLevel(levelFieldNumber() - 1);
    m_settings.autoShrink = keep;
    if (m_level && m_player && m_player->hasDatabase()) {
        m_levelRegistered = true;
        m_player->loadSolutions(*m_level->origin(), false);
    }
    updateSolutionField(selection);
}

bool MainWindow::canReplay() {
    if (!m_level)
        return false;
    if (m_level->boxCount() == 0 || !solverCommands().solutionFor(*m_level->origin()).empty())
        return true;
    return m_player && m_player->hasDatabase() &&
           m_player->loadSolutions(*m_level->origin(), false);
}

std::string MainWindow::replayMoves(int selection) {
    if (!m_level)
        return {};
    Level& origin = *m_level->origin();
    std::string moves;
    if (m_level->boxCount() == 0) {
        moves = origin.trivialSolution();
    } else if (const std::string solved = solverCommands().solutionFor(origin); !solved.empty()) {
        moves = solved; // the solver's solution is the loaded one until another level is shown
    } else {
        if (m_solutionIndices.empty())
            solutionEntries();
        if (selection < 0 || selection >= static_cast<int>(m_solutionIndices.size()))
            selection = 0;
        if (m_solutionIndices.empty())
            return {};
        moves = keptSolutionText(origin, m_solutionIndices[static_cast<std::size_t>(selection)]);
    }
    moves = m_level->transformMoves(moves, m_transformation);
    m_loadedSolution = moves;
    return moves;
}

// ---- the solved level ----------------------------------------------------------------------

void MainWindow::levelSolved() {
    m_playedSolution = false;
    const std::string& history = m_session.history().history;
    if (!history.empty() && m_player && m_player->hasDatabase() && m_level) {
        Level& origin = *m_level->origin();
        std::string played =
            m_level->untransformMoves(toStandardLetters(history), m_transformation);
        if (m_settings.savePasted == 0 && !m_loadedSolution.empty()) {
            std::string playedCheck = played;
            std::string loaded =
                m_level->untransformMoves(toStandardLetters(m_loadedSolution), m_transformation);
            if (origin.replay(playedCheck, nullptr, 0) && origin.replay(loaded, nullptr, 0))
                m_playedSolution = playedCheck == loaded;
        }
        if (!m_playedSolution) {
            updateSolutionField(-1);
            saveSolvedGame(PendingSave{m_collection, &origin, std::move(played), {}, false});
        }
    } else if (!history.empty() && m_level && !(m_player && m_player->hasDatabase())) {
        m_playerFileCare.tellNothingKept();
    }
    updateSolutionField(-1);
    updateCounters();
}

// Hands a solved game to the player's database. A file that another program keeps locked is
// tried again on later ticks; the moves are kept until the save settles.
void MainWindow::saveSolvedGame(PendingSave save) {
    if (!m_player || !m_player->hasDatabase())
        return;
    save.firstTry = std::chrono::steady_clock::now();
    const SaveResult result = trySave(save);
    if (isRetryable(result)) {
        m_pendingSaves.push_back(std::move(save));
        m_saveRetryTimer.start(kSaveRetryMs);
    }
}

SaveResult MainWindow::trySave(PendingSave& save) {
    const SolvedGameOutcome kept =
        keepSolvedGame(*m_player, *save.level, save.moves, m_settings.no1BoxSave != 0,
                       m_settings.noIncorrectSave != 0, *m_prompter);
    m_playerFileCare.tellKept(kept, m_player->fileName());
    return kept.result;
}

void MainWindow::retryPendingSaves() {
    if (!m_player || !m_player->hasDatabase()) {
        m_pendingSaves.clear();
    }
    const auto now = std::chrono::steady_clock::now();
    for (auto it = m_pendingSaves.begin(); it != m_pendingSaves.end();) {
        if (!isRetryable(trySave(*it))) {
            it = m_pendingSaves.erase(it);
            continue;
        }
        if (!it->told && now - it->firstTry >= kTellAfter) {
            it->told = true;
            m_prompter->message("Another program keeps the player's file <" + m_player->fileName() +
                                "> locked. The solution is kept and stored as soon as the file "
                                "is free.");
        }
        ++it;
    }
    if (m_pendingSaves.empty())
        m_saveRetryTimer.stop();
}

// Last tries before the player or the window goes: with the database's full wait, then the
// player is told which solutions are lost.
void MainWindow::flushPendingSaves() {
    if (m_pendingSaves.empty())
        return;
    if (SolutionDatabase* database = m_player ? m_player->database() : nullptr)
        database->setLockWait(std::chrono::seconds(3));
    int lost = 0;
    for (PendingSave& save : m_pendingSaves) {
        if (m_player && isRetryable(trySave(save))) {
            // The lock stayed held: the game goes to the pending file beside the database.
            const SolvedGameOutcome kept =
                keepPending(*m_player, *save.level, save.moves, *m_prompter);
            m_playerFileCare.tellKept(kept, m_player->fileName());
            if (!kept.pending)
                ++lost;
        } else if (!m_player) {
            ++lost;
        }
    }
    m_pendingSaves.clear();
    m_saveRetryTimer.stop();
    if (SolutionDatabase* database = m_player ? m_player->database() : nullptr)
        database->setLockWait(kWindowLockWait);
    if (lost > 0)
        m_prompter->message(std::to_string(lost) +
                            " solved game(s) could not be stored: another program kept the "
                            "player's file locked.");
}

void MainWindow::setWindowLockWait() {
    if (SolutionDatabase* database = m_player ? m_player->database() : nullptr)
        database->setLockWait(kWindowLockWait);
}

// ---- the solution field --------------------------------------------------------------------

std::vector<std::string> MainWindow::solutionEntries() {
    std::vector<std::string> entries;
    m_solutionIndices.clear();
    if (!m_level)
        return entries;
    SolutionList list = buildSolutionList(*m_level->origin(), false);
    m_solutionIndices = std::move(list.indices);
    for (SolutionListEntry& entry : list.entries)
        entries.push_back(std::move(entry.label));
    return entries;
}

// ---- transformations -----------------------------------------------------------------------

void MainWindow::applyTransformation(int code) {
    if (!m_level || !isTransformCode(code))
        return;
    int selected = m_session.selection().cell;
    std::array<int, 1> cells{selected};
    MoveHistory& history = m_session.transformableHistory();
    std::string* moves[] = {&history.history, &history.redo, &history.pending, &m_loadedSolution};
    std::vector<std::int32_t>& records = history.pushRecords;
    std::vector<int> pushRecords(records.begin(), records.end());
    pushRecords.push_back(history.lastPushRecord);
    TransformCarry carry{cells, pushRecords, moves};
    if (m_level->applyTransformId(code, carry)) {
        m_transformation = code;
        std::copy(pushRecords.begin(), pushRecords.end() - 1, records.begin());
        history.lastPushRecord = pushRecords.back();
        m_session.selection().cell = cells[0];
    }
    m_pushableMarks.clear();
    m_boardView.showLevel(m_level.get());
    m_boardView.fitWindowToLevel(m_settings.shrinkAfterXform != 0);
    if (m_session.selection().hasReachMap())
        m_session.setMode(GameMode::idle);
    updateTransformationButton();
}

} // namespace tek
