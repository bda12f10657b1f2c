// MouseCommands: press logic (what a press selects), go logic (what a release plays) and the
// wheel, over the selection held by the GameSession.
#include "ui/input/mouse_commands.h"

#include "core/paths/path_planning.h"
#include "core/paths/push_optimizer.h"

#include <algorithm>
#include <string>

namespace tek {

namespace {

// The single-step letter of a path letter: the first move of a mouse path starts an undo group.
char singleStepOf(char c) {
    // Maps a letter by its position in the first string to the letter at the same position in the
    // second, so 'r' (index 1) becomes 'k' and 'D' (index 7) becomes 'M'; a letter found in
    // neither string passes through unchanged.
    static constexpr std::string_view kPath = "lrudLRUD";
    static constexpr std::string_view kSingle = "jkimJKIM";
    const std::size_t at = kPath.find(c);
    return at == std::string_view::npos ? c : kSingle[at];
}

// Only the three show-pushable codes (1, 2 and 5) count; select, undo and redo do not.
bool isShowPushable(int code) {
    return code == kMousePushableTargets || code == kMousePushableAlways ||
           code == kMousePushableButOnMan;
}

} // namespace

MouseCommands::MouseCommands(GameSession& session, MouseHost& host, const Settings& settings)
    : m_session(session), m_host(host), m_settings(settings) {}

// ---- cells ---------------------------------------------------------------------------------

bool MouseCommands::isInside(int cell) const {
    // A negative cell (-1 or kOutsideBoardArea) is rejected before the modulo, so it never maps to
    // a column.
    const Level* level = m_session.level();
    if (!level || cell < 0)
        return false;
    const int width = level->width();
    // Cells are numbered row by row: with width 10, cell 23 is column 3 of row 2. The test
    // excludes the border ring, so cell 0 (the top-left corner) is never inside, and callers use 0
    // as a placeholder for "no real cell yet".
    const int column = cell % width;
    const int row = cell / width;
    return column > 0 && column < width - 1 && row > 0 && row < level->height() - 1;
}

// Indexes the board without a bounds check, as do hasBox and isTargetCell: callers must have a
// level and a cell on the board, normally checked through acceptsCell or isInside first.
bool MouseCommands::isWall(int cell) const {
    return (m_session.level()->cells()[static_cast<std::size_t>(cell)] & kWallBit) != 0;
}

bool MouseCommands::hasBox(int cell) const {
    const Cell c = m_session.level()->cells()[static_cast<std::size_t>(cell)];
    // A cell with both the box bit and the wall bit set does not count as a box.
    return (c & kBoxBit) != 0 && (c & kWallBit) == 0;
}

bool MouseCommands::isTargetCell(int cell) const {
    return isTarget(m_session.level()->cells()[static_cast<std::size_t>(cell)]);
}

int MouseCommands::man() const {
    return m_session.level()->manCell();
}

bool MouseCommands::isMouseDisabled() const {
    const Level* level = m_session.level();
    // With no level loaded, only the MouseSupport setting decides.
    return m_settings.mouseSupport == 0 || (level && level->mouseMode() == 0);
}

bool MouseCommands::acceptsCell(int cell) const {
    return m_session.level() && !isMouseDisabled() && isInside(cell);
}

int MouseCommands::buttonCode(MouseButton button) const {
    switch (button) {
    case MouseButton::Left:
        // The left setting 3 becomes code 5, and any other value is clamped to 0..2, so the left
        // button never undoes or redoes; for example, a stored 7 gives 2. The middle and right
        // buttons may use all of 0..5.
        return m_settings.leftMouse == 3 ? kMousePushableButOnMan
                                         : std::clamp(m_settings.leftMouse, 0, 2);
    case MouseButton::Middle:
        return std::clamp(m_settings.middleMouse, 0, 5);
    case MouseButton::Right:
    default:
        return std::clamp(m_settings.rightMouse, 0, 5);
    }
}

MouseCommands::Action MouseCommands::leftAction(const MouseState& state) const {
    // The left button with the right button or Shift: select and move, or the combined action.
    if (state.right || state.shift)
        return m_settings.leftMouse == 3 ? Action{kMousePushableAlways, true} : Action{};
    return Action{buttonCode(MouseButton::Left), false};
}

// ---- selection -----------------------------------------------------------------------------

void MouseCommands::dropReachMap() {
    // Clears the autoselect cell together with the map because autoselect reads that cell only
    // while a map exists; with no map there is nothing to clear and no repaint.
    Selection& sel = m_session.selection();
    if (!sel.hasReachMap())
        return;
    sel.reachMap.clear();
    sel.autoselectCell = -1;
    m_host.repaintBoard();
}

void MouseCommands::selectMan() {
    Selection& sel = m_session.selection();
    // On a level that is not a SokobanLevel, the man is still selected but no reach map is built.
    auto* level = dynamic_cast<SokobanLevel*>(m_session.level());
    sel.cell = man();
    sel.releasedCell = -1;
    sel.autoselectCell = -1;
    sel.reachMap.clear();
    if (m_settings.showPushHints != 0 && level) {
        sel.reachMap = level->manReachMap(man(), m_settings.goThroughBoxes != 0, false);
        // The man's own cell is zeroed so that it is not marked as a place to go.
        if (sel.hasReachMap())
            sel.reachMap[static_cast<std::size_t>(man())] = 0;
    }
    m_session.setMode(GameMode::manSelected);
    m_host.repaintBoard();
}

void MouseCommands::selectBox(int cell) {
    Selection& sel = m_session.selection();
    auto* level = dynamic_cast<SokobanLevel*>(m_session.level());
    sel.cell = cell;
    // Clears any earlier map after the new cell is stored; if the level is not a SokobanLevel,
    // only the cell changes and the mode stays as it was.
    dropReachMap();
    if (!level)
        return;
    const bool goThrough = m_settings.goThroughBoxes != 0;
    // Pushable when both neighbours on one axis are free and the man reaches one of them.
    const auto axisOpen = [&](int dirA, int dirB) {
        const int a = cell + level->offset(dirA);
        const int b = cell + level->offset(dirB);
        if (!isWalkable(level->cells()[static_cast<std::size_t>(a)]) ||
            !isWalkable(level->cells()[static_cast<std::size_t>(b)]))
            return false;
        // A distance of 0 or more means the man can reach that side of the box; a negative
        // distance means he cannot.
        return level->manDistance(man(), a, 0) >= 0 || level->manDistance(man(), b, 0) >= 0;
    };
    const bool pushable = axisOpen(kLeft, kRight) || axisOpen(kUp, kDown);
    if (pushable) {
        if (m_settings.showPushHints != 0) {
            sel.reachMap = level->boxReachMap(cell, goThrough);
            if (sel.hasReachMap())
                sel.reachMap[static_cast<std::size_t>(cell)] = 0;
            m_session.setMode(GameMode::boxSelected);
            m_host.repaintBoard();
        } else {
            m_session.setMode(GameMode::boxSelected);
        }
        m_host.repaintCell(cell);
        return;
    }
    // A box that cannot be pushed now may still move when paths may go through boxes; it is
    // selected if that search reaches anything, and otherwise it is marked stuck.
    std::vector<int> through;
    if (goThrough)
        through = level->boxReachMap(cell, true);
    if (!through.empty()) {
        if (m_settings.showPushHints != 0) {
            sel.reachMap = std::move(through);
            sel.reachMap[static_cast<std::size_t>(cell)] = 0;
        }
        m_session.setMode(GameMode::boxSelected);
    } else {
        m_session.setMode(GameMode::boxStuck);
    }
    m_host.repaintCell(cell);
}

void MouseCommands::showPushable(int cell) {
    Selection& sel = m_session.selection();
    auto* level = dynamic_cast<SokobanLevel*>(m_session.level());
    sel.autoselectCell = -1;
    dropReachMap();
    if (!level)
        return;
    int best = -1;
    // boxesForTarget also writes the best candidate box into `best`; that box is kept for
    // autoselect only when AutoSelectPushable is 2, or 1 and the clicked cell is a target.
    sel.reachMap = level->boxesForTarget(cell, best, m_settings.goThroughBoxes != 0);
    const int mode = m_settings.autoSelectPushable;
    if (mode == 2 || (mode == 1 && isTargetCell(cell)))
        sel.autoselectCell = best;
    if (sel.hasReachMap())
        sel.reachMap[static_cast<std::size_t>(cell)] = -1;
    m_host.repaintBoard();
}

bool MouseCommands::isMarkedForTarget(int cell) const {
    const Selection& sel = m_session.selection();
    if (!sel.hasReachMap() || !hasBox(cell) || sel.reachMap[static_cast<std::size_t>(cell)] <= 0)
        return false;
    // A box counts as marked only if it has a positive entry and the map still holds a -1
    // destination.
    return std::find(sel.reachMap.begin(), sel.reachMap.end(), -1) != sel.reachMap.end();
}

void MouseCommands::autoselect() {
    Selection& sel = m_session.selection();
    if (!sel.hasReachMap())
        return;
    // With no autoselected box, the placeholder 0 is stored; goLogic later replaces it with the
    // released cell.
    sel.cell = sel.autoselectCell < 0 ? 0 : sel.autoselectCell;
    m_session.setMode(GameMode::boxSelected);
    m_host.repaintCell(sel.cell);
}

// ---- press ---------------------------------------------------------------------------------

void MouseCommands::pressLogic(Action action, int cell) {
    Selection& sel = m_session.selection();
    const GameMode mode = m_session.mode();
    if (mode == GameMode::solved)
        return;
    // Repaints the previously selected cell first, so its highlight is redrawn before the
    // selection changes.
    m_host.repaintCell(sel.cell);
    m_rightFlag = false;
    int a = action.code;
    // The combined action selects or moves when pressed anywhere but the man (m_rightFlag records
    // this) and shows pushable boxes when pressed on the man.
    if (action.combined) {
        if (cell != man()) {
            a = kMouseSelect;
            m_rightFlag = true;
        } else {
            a = kMousePushableAlways;
        }
    }
    // A press on the man, unless a box is selected, toggles his selection: it unselects him when
    // he is already selected and selects him when the action is select or combined.
    if (mode != GameMode::boxSelected && cell == man() &&
        (mode == GameMode::manSelected || a == kMouseSelect || m_rightFlag)) {
        if (mode == GameMode::manSelected) {
            m_session.setMode(GameMode::idle);
            m_host.repaintBoard();
        } else {
            selectMan();
        }
        return;
    }
    if (isWall(cell) && m_settings.boxHint == 1 && !m_host.nonPushableMarksShown()) {
        m_host.setNonPushableMarksShown(true); // a click on a wall asks for the marks
        m_host.repaintBoard();
    }
    // A press on an empty square in idle mode may start a show-pushable. With the man or a box
    // selected, nothing happens here, because the release plans the walk or the push.
    if (!hasBox(cell)) {
        if (mode == GameMode::idle &&
            ((a == kMousePushableTargets && isTargetCell(cell)) ||
             (a == kMousePushableAlways && !isWall(cell)) ||
             (a == kMousePushableButOnMan && cell != man() && !isWall(cell)))) {
            sel.cell = -1;
            showPushable(cell);
        } else if (mode == GameMode::idle && a == kMousePushableButOnMan && cell == man()) {
            selectMan();
        } else if (mode != GameMode::manSelected && mode != GameMode::boxSelected &&
                   sel.hasReachMap()) {
            sel.cell = -1;
            dropReachMap();
        }
        return;
    }
    sel.autoselectCell = -1;
    sel.releasedCell = -1;
    if (mode == GameMode::boxSelected) {
        // A box a show-pushable marked (the autoselected one too) goes to the marked target on
        // the release, whatever the button's action: "right click on a square, then a left
        // click on a marked box" pushes that box there.
        if (isMarkedForTarget(cell))
            return;
        // In box-selected mode, a press on the selected box again unselects it when the action is
        // select or when the box carries no mark.
        const bool marked = sel.hasReachMap() && sel.reachMap[static_cast<std::size_t>(cell)] != 0;
        if (cell == sel.cell && (a == kMouseSelect || !marked)) {
            sel.cell = -1;
            m_session.setMode(GameMode::idle);
            return;
        }
        if (marked && a != kMouseSelect)
            return; // the release pushes this box to the marked target
    }
    // Any other box press replaces the selection with that box.
    selectBox(cell);
}

void MouseCommands::pressButton(MouseButton button, int cell, const MouseState& state) {
    if (button == MouseButton::Left) {
        m_host.focusBoard();
        if (!acceptsCell(cell))
            return;
        pressLogic(leftAction(state), cell);
        return;
    }
    // A middle or right press clears the flag, so the flag only swallows the release of a button
    // that was already down when the left button was released.
    m_ignoreNextRelease = false;
    m_host.focusBoard();
    if (!acceptsCell(cell))
        return;
    const GameMode mode = m_session.mode();
    // While moves are playing or undoing, a middle or right press does nothing; its release stops
    // the moves.
    if (mode == GameMode::playQueue || mode == GameMode::undoing)
        return;
    // Pressing middle or right while the left button is held acts as a left press with the
    // combined action, or as plain select when LeftMouse is not 3.
    if (state.left) {
        if (m_settings.leftMouse == 3) {
            m_session.selection().cell = -1;
            m_session.writeMode(GameMode::idle);
            pressLogic(Action{kMousePushableAlways, true}, cell);
        } else {
            pressLogic(Action{}, cell);
        }
        return;
    }
    const int a = buttonCode(button);
    if (a == kMouseSelect) {
        pressLogic(Action{}, cell);
        return;
    }
    Selection& sel = m_session.selection();
    // The press is left to the release when it lands on the marked destination (-1) or on a marked
    // box.
    if (mode == GameMode::boxSelected && isShowPushable(a) && sel.hasReachMap()) {
        const int entry = sel.reachMap[static_cast<std::size_t>(cell)];
        if (entry == -1 || (entry != 0 && hasBox(cell)))
            return; // the release acts
    }
    m_host.repaintCell(sel.cell);
    m_session.setMode(GameMode::idle);
    // Remembers the pressed cell in idle mode; the release acts only when it comes back on this
    // same cell.
    sel.cell = cell;
}

// ---- release -------------------------------------------------------------------------------

// Plans the walk or the pushes from the selected cell to the released cell and queues them.
MouseCommands::PathOutcome MouseCommands::findPath() {
    using Outcome = PathOutcome;
    Selection& sel = m_session.selection();
    auto* level = dynamic_cast<SokobanLevel*>(m_session.level());
    const GameMode mode = m_session.mode();
    const int to = sel.releasedCell;
    // Returns NotAsked for anything other than a SokobanLevel, for ends off the inner area, or for
    // a release on a wall or a box.
    if (!level || !isInside(sel.cell) || !isInside(to) || isWall(to) || hasBox(to))
        return Outcome::NotAsked;
    const bool goThrough = m_settings.goThroughBoxes != 0;
    std::string moves; // playing order
    // A walk is planned for a selected man, or in idle mode without a map, where goLogic has
    // already set the start to the man's cell.
    if (mode == GameMode::manSelected || (mode == GameMode::idle && !sel.hasReachMap())) {
        if (level->manPath(sel.cell, to, moves, goThrough ? kWalkThroughBoxes : 0) < 0)
            return Outcome::NoPath;
    } else if (mode == GameMode::boxSelected &&
               (!sel.hasReachMap() || sel.autoselectCell == -1 ||
                sel.reachMap[static_cast<std::size_t>(to)] == -1)) {
        PushWeights weights;
        weights.push = m_settings.weightPush;
        weights.move = m_settings.weightMove;
        weights.inlineWeight = m_settings.weightInline;
        weights.pushAddsMove = m_settings.weightPushAddsMove != 0;
        std::string reversed;
        int manEnd = 0;
        if (level->boxPath(sel.cell, to, reversed, goThrough, manEnd,
                           m_settings.weightUse != 0 ? &weights : nullptr) < 0)
            return Outcome::NoPath;
        // boxPath returns the letters last-to-first, so they are reversed into playing order
        // before being queued.
        moves.assign(reversed.rbegin(), reversed.rend());
    } else {
        return Outcome::NotAsked;
    }
    if (moves.empty())
        return Outcome::NotAsked;
    // Only the first letter is converted, so the whole mouse path is undone as one group.
    moves[0] = singleStepOf(moves[0]);
    m_session.queuePath(moves);
    // Queued is reported only when the session actually switched to playing the queue.
    return m_session.mode() == GameMode::playQueue ? Outcome::Queued : Outcome::NotAsked;
}

void MouseCommands::goLogic(Action action, int cell) {
    Selection& sel = m_session.selection();
    sel.releasedCell = cell;
    // The combined action on any cell but the man replaces a missing selection with the
    // placeholder 0, drops a show-pushable map, and makes the next middle or right release be
    // ignored.
    if (action.combined && cell != man()) {
        if (sel.cell == -1) {
            sel.cell = 0;
            m_session.setMode(GameMode::idle);
        }
        if (m_session.mode() != GameMode::manSelected && sel.hasReachMap()) {
            m_session.setMode(GameMode::idle);
            dropReachMap();
        }
        m_ignoreNextRelease = true;
    }
    if (m_session.mode() == GameMode::solved) {
        m_host.showNextLevel();
        return;
    }
    // Marks shown by a wall press are hidden on release unless BoxHint is 2 or more.
    if (m_host.nonPushableMarksShown() && m_settings.boxHint < 2) {
        m_host.setNonPushableMarksShown(false);
        m_host.repaintBoard();
    }
    if (m_session.mode() == GameMode::idle) {
        if (sel.hasReachMap()) {
            autoselect();
            return;
        }
        if (cell == man()) {
            // The press on the selected man unselected him; he is selected again and stays so
            // (nothing to go to).
            selectMan();
            return;
        }
        // A release with no selection only stores the placeholder 0; the walk happens on a later
        // release.
        if (sel.cell == -1) {
            sel.cell = 0;
            return;
        }
        sel.cell = man(); // the man walks
    }
    // Releasing on a marked box (one that is not the -1 destination) redirects the push: that box
    // becomes the selection and the marked destination becomes the released cell.
    if (m_session.mode() == GameMode::boxSelected && sel.hasReachMap() &&
        sel.reachMap[static_cast<std::size_t>(cell)] != -1 && hasBox(cell)) {
        const auto target = std::find(sel.reachMap.begin(), sel.reachMap.end(), -1);
        if (target != sel.reachMap.end()) {
            sel.cell = cell; // the clicked box goes to the marked target
            sel.releasedCell = static_cast<int>(target - sel.reachMap.begin());
        }
    }
    if (sel.cell != sel.releasedCell) {
        if (m_session.mode() == GameMode::undoing)
            m_session.stopMoves();
        // The placeholder 0 stands for the released cell itself.
        if (sel.cell == 0)
            sel.cell = sel.releasedCell;
        m_host.repaintCell(sel.cell);
        const GameMode before = m_session.mode();
        const PathOutcome outcome = findPath();
        if (outcome == PathOutcome::Queued)
            return;
        // When no path exists, the refusal names the box or the man according to the mode before
        // the search.
        if (outcome == PathOutcome::NoPath) {
            m_host.clickRefused(before == GameMode::boxSelected ? ClickRefusal::BoxCannotReach
                                                                : ClickRefusal::ManCannotReach);
            // A selected man or box stays selected: the player may choose another square.
            if (before == GameMode::manSelected || before == GameMode::boxSelected) {
                sel.releasedCell = -1;
                return;
            }
        }
        // A stuck box is cleared here too: the click after the one that selected it (on
        // another cell) ends the selection without moving anything.
        m_session.setMode(GameMode::idle);
    } else {
        // A click on the selected man or box itself: nothing to go to, so the pointer may show
        // the target cursor over the cells he or it can be sent to.
        sel.releasedCell = -1;
    }
}

// selectionChanged follows every press and release, including those that returned early, so the
// board always redraws from the current state.
void MouseCommands::press(MouseButton button, int cell, const MouseState& state) {
    pressButton(button, cell, state);
    m_host.selectionChanged();
}

void MouseCommands::release(MouseButton button, int cell, const MouseState& state) {
    releaseButton(button, cell, state);
    m_host.selectionChanged();
}

void MouseCommands::releaseButton(MouseButton button, int cell, const MouseState& state) {
    if (button == MouseButton::Left) {
        if (!acceptsCell(cell))
            return;
        goLogic(leftAction(state), cell);
        return;
    }
    // A cell of -1 passes this check; later isInside tests reject it, but the ignore flag is still
    // consumed.
    if (!m_session.level() || isMouseDisabled() || cell == kOutsideBoardArea)
        return;
    if (m_ignoreNextRelease) {
        m_ignoreNextRelease = false;
        return;
    }
    Selection& sel = m_session.selection();
    // Releasing middle or right while the left button is held runs the press logic, as if the left
    // button were pressed again.
    if (state.left) {
        if (!isInside(cell))
            return;
        if (sel.cell == -1) {
            sel.cell = 0;
            m_session.setMode(GameMode::idle);
        }
        if (m_session.mode() != GameMode::manSelected)
            dropReachMap();
        pressLogic(m_settings.leftMouse == 3 ? Action{kMousePushableAlways, true} : Action{}, cell);
        return;
    }
    const int a = buttonCode(button);
    const GameMode mode = m_session.mode();
    // Undo is still allowed in solved mode, so a solved level can be stepped back.
    if (mode != GameMode::idle && !(mode == GameMode::solved && a == kMouseUndo)) {
        if (mode == GameMode::playQueue || mode == GameMode::undoing) {
            m_session.stopMoves(); // a click stops the moves
        } else if (a == kMouseSelect) {
            if (isInside(cell))
                goLogic(Action{}, cell);
        } else if (mode == GameMode::boxSelected && isShowPushable(a) && sel.hasReachMap() &&
                   isInside(sel.releasedCell) &&
                   sel.reachMap[static_cast<std::size_t>(sel.releasedCell)] == -1) {
            const int target = sel.releasedCell;
            if (isInside(cell) && cell != target)
                sel.cell = cell;
            goLogic(Action{}, target);
        }
        return;
    }
    if (!isInside(cell))
        return;
    sel.releasedCell = cell;
    if (a == kMouseSelect) {
        goLogic(Action{}, cell);
        return;
    }
    // In idle mode, the show-pushable, undo and redo actions fire only when the release lands on
    // the cell pressed.
    if (cell != sel.cell)
        return;
    switch (a) {
    // For code 5, a release on a wall or on the man selects the man; any other cell falls through
    // to the always variant.
    case kMousePushableButOnMan:
        if (isWall(cell) || cell == man()) {
            selectMan();
            return;
        }
        [[fallthrough]];
    case kMousePushableAlways:
        if (isWall(cell))
            return;
        showPushable(cell);
        autoselect();
        return;
    case kMousePushableTargets:
        if (!isTargetCell(cell))
            return;
        showPushable(cell);
        autoselect();
        return;
    case kMouseUndo:
        m_session.undoGroup();
        return;
    case kMouseRedo:
        m_session.redoNextGroup();
        return;
    default:
        return;
    }
}

// ---- pointer and wheel ---------------------------------------------------------------------

bool MouseCommands::hover(int cell) {
    // Any cell that is not inside counts as -1, so moves within the border or the margins report
    // no change.
    const int inside = isInside(cell) ? cell : -1;
    if (inside != m_hoverCell) {
        m_host.hoveredCellChanged(m_hoverCell, inside);
        m_hoverCell = inside;
    }
    const Selection& sel = m_session.selection();
    const GameMode mode = m_session.mode();
    // The target cursor shows only while the man or a box is selected, no release is pending, and
    // the pointer is on another inner cell.
    return (mode == GameMode::manSelected || mode == GameMode::boxSelected) &&
           sel.releasedCell == -1 && inside >= 0 && inside != sel.cell;
}

WheelScroll MouseCommands::wheel(int delta, const MouseState& keys, bool verticalScrollInUse) {
    // Alt with the wheel is the desktop's (many move or zoom windows with it): nothing here.
    if (delta == 0 || keys.alt)
        return WheelScroll::None;
    const bool ctrl = keys.ctrl;
    const bool shift = keys.shift;
    // Turning towards the user undoes when WheelUndo is set and neither Ctrl nor Shift is held.
    // Otherwise it scrolls a line down when vertical scrolling is in use and Shift is not held.
    // Ctrl alone then gives nothing, and Shift gives a column left; for example, delta -120 with
    // Shift returns ColumnLeft. The mouse-disabled setting is not consulted.
    if (delta < 0) {
        if (m_settings.wheelUndo != 0 && !ctrl && !shift) {
            m_session.undoGroup();
            return WheelScroll::None;
        }
        if (verticalScrollInUse && !shift)
            return WheelScroll::LineDown;
        return ctrl ? WheelScroll::None : WheelScroll::ColumnLeft;
    }
    // Turning away from the user mirrors this, with redo, line up and column right.
    if (m_settings.wheelRedo != 0 && !ctrl && !shift) {
        m_session.redoNextGroup();
        return WheelScroll::None;
    }
    if (verticalScrollInUse && !shift)
        return WheelScroll::LineUp;
    return ctrl ? WheelScroll::None : WheelScroll::ColumnRight;
}

} // namespace tek
