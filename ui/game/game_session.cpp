// GameSession: the move timer's rules. Each tick plays or takes back moves on the play copy,
// one pass at a time, within a batch budget that keeps a tick to one box.
#include "ui/game/game_session.h"

#include "core/moves/redo_normalizer.h"
#include "core/moves/step_rule.h"

#include <algorithm>

namespace tek {

namespace {

// Lower- and upper-case j, k, i and m are the single-step letters that toSingleStep produces.
// undoStep ends an undo group once one of them has been taken back.
constexpr bool isSingleStepLetter(char c) {
    switch (c) {
    case 'j':
    case 'k':
    case 'i':
    case 'm':
    case 'J':
    case 'K':
    case 'I':
    case 'M':
        return true;
    default:
        return false;
    }
}

// Converts ASCII letters only; every other character is returned unchanged.
constexpr char toLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr char toUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// "lrudLRUD" -> "jkimJKIM"; other characters stay.
char toSingleStep(char c) {
    static constexpr std::string_view kPath = "lrudLRUD";
    static constexpr std::string_view kSingle = "jkimJKIM";
    // The position in kPath selects the same position in kSingle. For example, 'U' sits at
    // position 6, so it becomes 'I'.
    const std::size_t at = kPath.find(c);
    return at == std::string_view::npos ? c : kSingle[at];
}

} // namespace

// Only slots holding a cell (zero or more) are counted; tick fills slots from the front.
int ChangedCells::count() const {
    return static_cast<int>(
        std::count_if(cells.begin(), cells.end(), [](int c) { return c >= 0; }));
}

bool ChangedCells::contains(int cell) const {
    // A negative query never matches, so an unused slot can never be found as a cell.
    return cell >= 0 && std::find(cells.begin(), cells.end(), cell) != cells.end();
}

GameSession::GameSession(GameHost& host, const Settings& settings)
    : m_host(host), m_settings(settings) {}

// Zeroing the armed interval makes rearmIfChanged arm the new sink at once, because intervalMs is
// at least 1. A null sink is never armed.
void GameSession::setTimerSink(TimerSink* sink) {
    m_timer = sink;
    m_armedInterval = 0;
    rearmIfChanged();
}

// ---- level ---------------------------------------------------------------------------------

void GameSession::startLevel(Level* level) {
    m_level = level;
    m_history.reset();
    m_selection = Selection{};
    // With no level, the selection keeps its default value.
    if (m_level)
        m_selection.cell = m_level->manCell();
    setMode(GameMode::idle);
    setTimerIndex(kTimerIdle);
}

bool GameSession::isSolvedNow() const {
    // Solved means no targets remain, the count that moveBox keeps. When atLeastOnePush is set, at
    // least one push must also have been made.
    return m_level && m_level->remaining() == 0 &&
           (m_history.counters.pushes > 0 || m_settings.atLeastOnePush == 0);
}

// ---- modes and the timer -------------------------------------------------------------------

void GameSession::setMode(GameMode mode) {
    // On entering undoing from another mode, a space is appended to a non-empty redo buffer unless
    // it already ends in a separator. The moves undone next then form their own group, and a redo
    // stops at that space.
    if (mode == GameMode::undoing && m_mode != GameMode::undoing && !m_history.redo.empty() &&
        m_history.redo.back() != ' ' && m_history.redo.back() != '\t')
        m_history.redo.push_back(' ');
    const GameMode old = m_mode;
    m_mode = mode;
    // Leaving the selection modes drops the reach map and repaints the board. This happens even
    // when the mode itself does not change.
    if (m_selection.hasReachMap() && mode != GameMode::manSelected &&
        mode != GameMode::boxSelected) {
        m_selection.reachMap.clear();
        m_selection.autoselectCell = -1;
        m_host.repaintBoard();
    }
    if (old == mode)
        return;
    // Everything from here runs only on a real change of mode.
    m_host.resumeFollowing();
    if (old == GameMode::solved)
        m_host.updateSolutionField(-1);
    else if (old > GameMode::boxStuck && mode < GameMode::playQueue &&
             m_host.nonPushableMarksShown())
        m_host.repaintBoard();
    // intervalMs depends on the mode, so the timer may need a new interval.
    rearmIfChanged();
}

void GameSession::setTimerIndex(int index) {
    m_timerIndex = index;
    rearmIfChanged();
}

int GameSession::intervalMs() const {
    // An index outside kTimerIntervals uses entry 0.
    const int base = (m_timerIndex >= 0 && m_timerIndex < static_cast<int>(kTimerIntervals.size()))
                         ? kTimerIntervals[static_cast<std::size_t>(m_timerIndex)]
                         : kTimerIntervals[0];
    int divisor = 1;
    // The speed keys act only in the playing modes. Ctrl+Shift gives 1 ms, Ctrl halves the base
    // and Shift quarters it. For example, a base of 100 with Shift gives 25, and a base of 3 with
    // Shift gives 0, clamped to 1.
    if (m_mode > GameMode::boxStuck && m_mode != GameMode::solved) {
        if (m_ctrlHeld && m_shiftHeld)
            return 1;
        divisor = m_ctrlHeld ? 2 : (m_shiftHeld ? 4 : 1);
    }
    return std::max(1, base / divisor);
}

void GameSession::rearmIfChanged() {
    const int interval = intervalMs();
    // Arms only when the interval differs from the last one armed, so repeated setMode or
    // setTimerIndex calls do not restart the timer each time.
    if (m_timer && interval != m_armedInterval) {
        m_armedInterval = interval;
        m_timer->armTimer(interval);
    }
}

void GameSession::setSpeedKeys(bool ctrl, bool shift) {
    m_ctrlHeld = ctrl;
    m_shiftHeld = shift;
    rearmIfChanged();
}

void GameSession::setActive(bool active, bool ctrl, bool shift) {
    // An inactive window counts both keys as released.
    setSpeedKeys(active && ctrl, active && shift);
}

void GameSession::requestCounters() {
    // During instant moves the status line is refreshed once at the end of the tick, which checks
    // m_countersDirty, instead of after every step.
    if (m_history.instantMoves)
        m_countersDirty = true;
    else
        m_host.updateCounters();
}

// ---- commands ------------------------------------------------------------------------------

void GameSession::queueMove(char letter) {
    if (m_mode == GameMode::solved)
        return;
    m_host.repaintCell(m_selection.cell);
    setMode(GameMode::keyMoves);
    // The queue is consumed from its end: a typed move goes to the front so that it plays
    // after every move already waiting, in the order the keys were pressed.
    m_history.pending.insert(m_history.pending.begin(), letter);
}

void GameSession::queuePath(std::string_view moves) {
    if (m_mode == GameMode::solved || moves.empty())
        return;
    setMode(GameMode::playQueue);
    // Consumed from the back like queueMove. Inserting the reversed path at the front plays it in
    // order after everything already queued. For example, pending "x" plus the path "lr" becomes
    // "rlx", which plays x, then l, then r.
    m_history.pending.insert(0, std::string(moves.rbegin(), moves.rend()));
}

void GameSession::undoGroup() {
    m_host.repaintCell(m_selection.cell);
    setMode(GameMode::undoing);
    setTimerIndex(kTimerUndo);
    // Dropping pending moves keeps queued forward moves from resuming after the undo.
    m_history.pending.clear();
}

void GameSession::redoNextGroup() {
    std::string& redo = m_history.redo;
    // Acts only from idle with something to redo.
    if (m_mode != GameMode::idle || redo.empty())
        return;
    bool tabRemoved = false;
    // A leading separator is removed first. A TAB keeps the replay speed, while a space leads to
    // the play speed below. If the separator was the last character, nothing is redone.
    if (redo.back() == '\t' || redo.back() == ' ') {
        tabRemoved = redo.back() == '\t';
        redo.pop_back();
        if (tabRemoved)
            setTimerIndex(kTimerReplay);
    }
    if (redo.empty())
        return;
    m_host.repaintCell(m_selection.cell);
    setMode(GameMode::redoGroup);
    if (!tabRemoved)
        setTimerIndex(kTimerPlay);
}

void GameSession::redoKey(bool ctrl, bool shift) {
    if (m_mode == GameMode::solved)
        return;
    const GameMode before = m_mode;
    // Each press moves through the redo modes: a press during redoAll drops to redoGroup, Ctrl
    // starts redoAll, and Shift starts redoOne. A plain press during redoGroup stops it, and any
    // other plain press starts the next group.
    if (m_mode == GameMode::redoAll)
        writeMode(GameMode::redoGroup);
    else if (ctrl)
        writeMode(GameMode::redoAll);
    else if (shift)
        writeMode(GameMode::redoOne);
    else if (m_mode == GameMode::redoGroup)
        writeMode(GameMode::idle);
    else
        redoNextGroup();
    if (m_mode != before)
        m_host.modeWritten();
    rearmIfChanged();
}

void GameSession::restartLevel(bool shift) {
    // The history is copied before showLevelAgain, which restarts the level through startLevel and
    // resets the history. Putting the copy in reverse into redo lets the played moves be redone
    // from the start.
    const std::string played = m_history.history;
    m_host.showLevelAgain(m_host.selectedSolution(), shift);
    m_host.focusBoard();
    m_history.redo.assign(played.rbegin(), played.rend());
}

void GameSession::replaySolution(bool ctrl, bool shift, bool alt) {
    if (!m_level || !m_host.canReplay())
        return;
    // The drop-down position is read before showLevelAgain refreshes the solution field.
    const int selection = m_host.selectedSolution();
    m_history.redo.clear();
    if (!m_history.history.empty())
        m_host.showLevelAgain(selection, std::nullopt);
    // Checked again because showLevelAgain goes through startLevel, which sets m_level anew.
    if (!m_level)
        return;
    const std::string moves = m_host.replayMoves(selection);
    if (moves.empty())
        return;
    m_host.focusBoard();
    // Shift or Alt replays one move per group. Otherwise solutions shorter than
    // kNormalizeRedoLimit are normalized and longer ones are used as given. Ctrl stops after each
    // group, and without it everything is redone across TABs.
    if (shift || alt)
        placeRedo(moves, RedoLayout::OneGroupPerMove, GameMode::redoGroup);
    else
        placeRedo(moves,
                  moves.size() < kNormalizeRedoLimit ? RedoLayout::Normalized : RedoLayout::AsGiven,
                  ctrl ? GameMode::redoGroup : GameMode::redoAll);
}

void GameSession::placeRedo(std::string_view moves, RedoLayout layout, GameMode mode) {
    std::string& redo = m_history.redo;
    redo.clear();
    m_history.pending.clear();
    // Each move is preceded by a TAB and turned into its single-step letter. For example, "lR"
    // becomes "\tK\tj", which is read from the back as j, TAB, K, TAB, so every move is its own
    // group in redo and in undo.
    if (layout == RedoLayout::OneGroupPerMove) {
        redo.reserve(moves.size() * 2);
        for (auto it = moves.rbegin(); it != moves.rend(); ++it) {
            redo.push_back('\t');
            redo.push_back(toSingleStep(*it));
        }
    } else {
        // Reversed so the first move sits at the back, where forwardStep takes letters from.
        redo.assign(moves.rbegin(), moves.rend());
        if (layout == RedoLayout::Normalized && m_level)
            normalizeRedo(redo, m_level->cells(), m_level->width(), m_level->manCell());
    }
    setMode(mode);
    setTimerIndex(kTimerReplay);
}

void GameSession::stopMoves() {
    m_history.pending.clear();
    setMode(GameMode::idle);
    m_host.updateCounters();
}

// ---- the tick ------------------------------------------------------------------------------

ChangedCells GameSession::tick() {
    ChangedCells changed;
    if (!m_level)
        return changed;
    // A budget of 2 with fresh cell notes starts each tick. Without instant moves a tick runs one
    // pass. With instant moves passes repeat until the budget is 0, which a selection mode, idle,
    // solved, a deferred step or pushes on a second box bring about.
    m_budget = 2;
    m_manFirst = m_manLast = m_boxFirst = m_boxLast = -1;
    m_countersDirty = false;
    runPass();
    if (m_history.instantMoves) {
        while (m_budget != 0)
            runPass();
        if (m_countersDirty)
            m_host.updateCounters();
    }
    // The man's last cell goes last so that the view ends up following the man.
    const std::array<int, 4> noted = {m_manFirst, m_boxFirst, m_boxLast, m_manLast};
    std::size_t used = 0;
    for (const int cell : noted) {
        // Negative notes and cells already listed are skipped. For a plain move from 10 to 11 the
        // notes are {10, -1, -1, 11}, giving the cells {10, 11}.
        if (cell < 0 || changed.contains(cell))
            continue;
        changed.cells[used++] = cell;
        m_selection.cell = cell;
        m_host.followSelection(cell, true, false);
    }
    // The status line follows every tick that moved something, also while undoing (whose
    // steps ask for the counters only at the end of a group).
    if (used > 0 && !m_countersDirty)
        m_host.updateCounters();
    rearmIfChanged();
    return changed;
}

void GameSession::runPass() {
    switch (m_mode) {
    // The selection modes switch to the idle interval and follow the selected cell without
    // forcing, then end the tick.
    case GameMode::manSelected:
    case GameMode::boxSelected:
        setTimerIndex(kTimerIdle);
        m_host.followSelection(m_selection.cell, false, false);
        m_budget = 0;
        break;
    case GameMode::boxStuck:
        m_budget = 0;
        break;
    case GameMode::solved:
        setTimerIndex(kTimerIdle);
        // The solved animation cycles its phase through 0 to 3 once per tick.
        m_history.animationPhase = (m_history.animationPhase + 1) % 4;
        m_host.repaintInnerBoard();
        m_budget = 0;
        break;
    case GameMode::undoing:
        undoStep();
        break;
    case GameMode::playQueue:
    case GameMode::keyMoves:
    case GameMode::redoGroup:
    case GameMode::redoAll:
    case GameMode::redoOne:
        forwardStep();
        break;
    case GameMode::idle:
    default:
        idleCheck();
        m_budget = 0;
        break;
    }
}

void GameSession::idleCheck() {
    // The mode is set to solved before levelSolved is called, so the host sees the solved mode.
    if (isSolvedNow()) {
        setMode(GameMode::solved);
        m_host.levelSolved();
        return;
    }
    m_host.registerLevel();
}

// Only the first start and the last end within a tick are kept, so cells passed through in between
// are not reported.
void GameSession::noteMan(int from, int to) {
    if (m_manFirst < 0)
        m_manFirst = from;
    m_manLast = to;
}

void GameSession::noteBox(int from, int to) {
    if (m_boxFirst < 0)
        m_boxFirst = from;
    m_boxLast = to;
}

// Moves the box bit, then adjusts the remaining count: arriving on a target takes one off and
// leaving a target adds one back. A box moving from one target to another leaves the count
// unchanged.
void GameSession::moveBox(int from, int to) {
    std::vector<Cell>& cells = m_level->cells();
    cells[static_cast<std::size_t>(from)] =
        static_cast<Cell>(cells[static_cast<std::size_t>(from)] & ~kBoxBit);
    cells[static_cast<std::size_t>(to)] =
        static_cast<Cell>(cells[static_cast<std::size_t>(to)] | kBoxBit);
    int remaining = m_level->remaining();
    if (isTarget(cells[static_cast<std::size_t>(to)]))
        --remaining;
    if (isTarget(cells[static_cast<std::size_t>(from)]))
        ++remaining;
    m_level->setRemaining(remaining);
}

// One move played from the redo buffer or the pending queue.
void GameSession::forwardStep() {
    m_host.dropPushableMarks();
    MoveHistory& h = m_history;
    const bool redoing = isRedoMode(m_mode);
    if (redoing) {
        // In the redo modes the pending queue is exactly the letter taken from the buffer.
        h.pending.clear();
        if (!h.redo.empty()) {
            const char c = h.redo.back();
            h.redo.pop_back();
            // In redoGroup a TAB ends the group, because nothing is queued and the step falls to
            // idle. The other redo modes skip TABs and spaces and take the next letter. A space
            // ends every redo mode, since it queues nothing.
            if (c == '\t') {
                if (m_mode != GameMode::redoGroup) {
                    while (!h.redo.empty() && (h.redo.back() == '\t' || h.redo.back() == ' '))
                        h.redo.pop_back();
                    if (!h.redo.empty()) {
                        h.pending.push_back(h.redo.back());
                        h.redo.pop_back();
                    }
                }
                if (h.pending.empty())
                    setTimerIndex(kTimerReplay);
            } else if (c != ' ') {
                h.pending.push_back(c);
            }
        }
    } else {
        // Playing typed or queued moves empties the redo buffer.
        setTimerIndex(kTimerPlay);
        h.redo.clear();
    }
    h.animationPhase = (h.animationPhase + 1) % 4;
    requestCounters();

    const int man = m_level->manCell();
    if (h.pending.empty()) {
        m_selection.cell = man;
        m_host.repaintCell(man);
        setMode(GameMode::idle);
        return;
    }
    char letter = h.pending.back();
    h.pending.pop_back();
    std::vector<Cell>& cells = m_level->cells();
    const long size = static_cast<long>(cells.size());
    const int dir = directionOfLetter(letter);
    const int step = dir < 0 ? 0 : m_level->offset(dir);
    const int target = man + step;
    bool push = false;
    bool deferred = false;
    // A non-move letter, a target off the board or a wall sets idle. The block at the end then
    // clears both queues.
    if (dir < 0 || target < 0 || target >= size || (cells[target] & kWallBit) != 0) {
        setMode(GameMode::idle);
    } else if ((cells[target] & kBoxBit) == 0) {
        letter = toLower(letter); // a push without a box is played as a move
    } else {
        letter = toUpper(letter); // a path that meets a box pushes it
        const int beyond = target + step;
        // A blocked or off-board cell beyond the box stops playing, just as a wall does.
        if (beyond < 0 || beyond >= size || blocksPush(cells[beyond])) {
            setMode(GameMode::idle);
        } else {
            push = true;
            // lastPushRecord holds box cell × 4 + direction: /4 gives the cell and %4 the
            // direction, which relies on directions being 0 to 3. For example, 150 is a box at
            // cell 37 pushed in direction 2.
            const bool otherBox = h.lastPushRecord / 4 != target;
            // Once a push has used this tick's budget, a push of another box is deferred to the
            // next tick.
            if (m_budget == 1 && otherBox) {
                deferred = true;
            } else {
                noteBox(target, beyond);
                // The previous record is saved so that undoStep can restore it.
                h.pushRecords.push_back(h.lastPushRecord);
                if (otherBox) {
                    ++h.counters.changes;
                    ++h.counters.inlines;
                    --m_budget;
                } else if (dir != h.lastPushRecord % 4) {
                    ++h.counters.inlines;
                    if (m_settings.showLineChange != 0)
                        --m_budget;
                }
                // After the first push of a tick the budget is 1, so later pushes of another box
                // are deferred.
                if (m_budget == 2)
                    m_budget = 1;
                if (h.history.empty() || !isUpperMoveLetter(h.history.back()))
                    ++h.counters.steps;
                h.lastPushRecord = beyond * 4 + dir;
                moveBox(target, beyond);
                ++h.counters.pushes;
                // This cancels the moves increment below, so a push raises pushes but leaves moves
                // unchanged.
                --h.counters.moves;
            }
        }
    }
    if (m_mode != GameMode::idle) {
        // With showLineChange, a plain move after a push in the same tick is deferred.
        if (!push && m_settings.showLineChange != 0 && m_budget == 1)
            deferred = true;
        if (!deferred) {
            noteMan(man, target);
            m_level->setManCell(target);
            h.history.push_back(letter);
            ++h.counters.moves;
        } else {
            // A deferred letter goes back to where it came from: to the back of the redo buffer in
            // the redo modes, or to the back of pending otherwise. It is then played first on the
            // next tick.
            if (redoing) {
                h.redo.push_back(letter);
                h.pending.clear();
            } else {
                h.pending.push_back(letter);
            }
            m_budget = 0;
        }
    }

    if (m_mode == GameMode::idle) {
        // A wall, a blocked push or a character that is not a move stopped the playing.
        h.pending.clear();
        h.redo.clear();
    } else if (m_mode == GameMode::keyMoves && isSolvedNow()) {
        h.pending.clear();
        h.redo.clear();
        setMode(GameMode::idle);
        idleCheck();
    } else if (m_mode == GameMode::redoOne) {
        setMode(GameMode::idle);
        m_host.updateCounters();
    }
}

// One move taken back from the history.
void GameSession::undoStep() {
    MoveHistory& h = m_history;
    // Undo uses its own interval on every step.
    setTimerIndex(kTimerUndo);
    if (h.history.empty()) {
        setMode(GameMode::idle);
        requestCounters();
        return;
    }
    m_host.dropPushableMarks();
    const char letter = h.history.back();
    h.history.pop_back();
    // The letter goes to the back of redo, so a later redo plays it first.
    h.redo.push_back(letter);
    const int dir = directionOfLetter(letter);
    if (dir < 0) {
        // A non-move letter stays in redo and ends the undo.
        setMode(GameMode::idle);
        return;
    }
    const bool singleStep = isSingleStepLetter(letter);
    const bool push = isUpperMoveLetter(letter);
    std::vector<Cell>& cells = m_level->cells();
    const long size = static_cast<long>(cells.size());
    const int step = m_level->offset(dir);
    const int man = m_level->manCell();
    const int back = man - step;
    const int front = man + step;
    bool takenBack = false;
    if (back < 0 || back >= size || front < 0 || front >= size || !isWalkable(cells[back]) ||
        !isWalkable(cells[man])) {
        // The history no longer fits the board: drop it; the undo ends when nothing is left.
        h.history.clear();
        h.pushRecords.clear();
    } else {
        bool deferred = false;
        if (push) {
            // A push letter with no box in front of the man means the history does not fit: it is
            // dropped and the undo stops.
            if ((cells[front] & kBoxBit) == 0) {
                h.history.clear();
                h.pushRecords.clear();
                setMode(GameMode::idle);
                return;
            }
            // Only one push is taken back per tick once the budget is 1.
            if (m_budget == 1) {
                deferred = true;
            } else {
                noteBox(front, man);
                // Restores the record saved before this push, or 0 when none is saved. It is
                // compared with the man's cell, where the box now returns to.
                h.lastPushRecord = h.pushRecords.empty() ? 0 : h.pushRecords.back();
                if (!h.pushRecords.empty())
                    h.pushRecords.pop_back();
                if (h.lastPushRecord / 4 != man) {
                    --h.counters.changes;
                    --h.counters.inlines;
                    --m_budget;
                } else if (dir != h.lastPushRecord % 4) {
                    --h.counters.inlines;
                    if (m_settings.showLineChange != 0)
                        --m_budget;
                }
                // The history has already lost this letter, so its back is the preceding move. If
                // that move is not a push, this push began a step.
                if (h.history.empty() || !isUpperMoveLetter(h.history.back()))
                    --h.counters.steps;
                moveBox(front, man);
                --h.counters.pushes;
                // Cancels the decrement below, so undoing a push lowers pushes but leaves moves
                // unchanged.
                ++h.counters.moves;
            }
        }
        if (!push && m_settings.showLineChange != 0 && m_budget == 1)
            deferred = true;
        if (!deferred) {
            noteMan(man, back);
            m_level->setManCell(back);
            --h.counters.moves;
            takenBack = true;
        } else {
            // A deferred letter is put back into the history and removed from redo, so the next
            // tick takes it back again.
            h.history.push_back(letter);
            h.redo.pop_back();
            m_budget = 0;
        }
    }
    // The group ends with its single-step letter once that letter has been taken back. (A
    // deferred one stays in the history and the next tick takes it back, so one undo command
    // always removes the whole group.)
    if (singleStep && takenBack) {
        setMode(GameMode::idle);
        requestCounters();
    }
}

} // namespace tek
