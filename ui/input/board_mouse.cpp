// BoardMouse: Qt mouse events of the board widget to board cells and mouse commands.
#include "ui/input/board_mouse.h"

#include "ui/render/board_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace tek {

namespace {

// On a release, Qt leaves the released button out of buttons(), so the state reflects the buttons
// still held.
MouseState stateOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    MouseState state;
    state.left = buttons.testFlag(Qt::LeftButton);
    state.middle = buttons.testFlag(Qt::MiddleButton);
    state.right = buttons.testFlag(Qt::RightButton);
    state.shift = modifiers.testFlag(Qt::ShiftModifier);
    state.ctrl = modifiers.testFlag(Qt::ControlModifier);
    state.alt = modifiers.testFlag(Qt::AltModifier);
    return state;
}

// Returns false for any other button, such as back or forward, so onMouse ignores those presses.
bool buttonOf(Qt::MouseButton qt, MouseButton& button) {
    switch (qt) {
    case Qt::LeftButton:
        button = MouseButton::Left;
        return true;
    case Qt::MiddleButton:
        button = MouseButton::Middle;
        return true;
    case Qt::RightButton:
        button = MouseButton::Right;
        return true;
    default:
        return false;
    }
}

} // namespace

BoardMouse::BoardMouse(BoardView& view, MouseCommands& commands, GameSession& session)
    : m_view(view), m_commands(commands), m_session(session) {
    // Tracking delivers moves even with no button held, which the hover and the target cursor
    // need.
    m_view.setMouseTracking(true);
    m_view.installEventFilter(this);
}

BoardMouse::~BoardMouse() {
    m_view.removeEventFilter(this);
}

QCursor BoardMouse::targetCursor() {
    // A ring with a cross: "send it here". White under black, so it shows on every skin.
    static const QCursor cursor = [] {
        QPixmap pixmap(32, 32);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        for (const auto& [colour, width] :
             {std::pair{QColor(Qt::white), 4.0}, std::pair{QColor(Qt::black), 2.0}}) {
            painter.setPen(QPen(colour, width));
            painter.drawEllipse(QPointF(16, 16), 9, 9);
            painter.drawLine(QPointF(16, 2), QPointF(16, 11));
            painter.drawLine(QPointF(16, 21), QPointF(16, 30));
            painter.drawLine(QPointF(2, 16), QPointF(11, 16));
            painter.drawLine(QPointF(21, 16), QPointF(30, 16));
        }
        painter.end();
        return QCursor(pixmap, 16, 16);
    }();
    return cursor;
}

// Three outcomes: kOutsideBoardArea when a level is loaded and the point lies outside the board
// area; -1 when there is no level or the view finds no cell; otherwise the row-major index, for
// example cell (3, 2) at width 20 gives 2*20+3 = 43.
int BoardMouse::cellAt(QPoint point) const {
    const Level* level = m_session.level();
    if (level && !m_view.boardLayout().boardArea(m_view.size()).contains(point))
        return kOutsideBoardArea;
    const std::optional<QPoint> cell = m_view.cellAt(point);
    if (!level || !cell)
        return -1;
    return cell->y() * level->width() + cell->x();
}

bool BoardMouse::eventFilter(QObject* watched, QEvent* event) {
    // Presses, releases and the wheel are consumed so the view never handles them itself. Moves
    // and Leave are passed on after the hover is updated.
    if (watched != &m_view)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
        onMouse(static_cast<QMouseEvent*>(event));
        return true;
    case QEvent::MouseMove:
        onMove(static_cast<QMouseEvent*>(event)->position().toPoint());
        return false;
    case QEvent::Wheel:
        onWheel(static_cast<QWheelEvent*>(event));
        return true;
    case QEvent::Leave:
        // (-1, -1) stands for "no cell", which clears the hover label and the target cursor when
        // the pointer leaves the view.
        onMove(QPoint(-1, -1));
        return false;
    default:
        return false;
    }
}

void BoardMouse::onMouse(QMouseEvent* event) {
    MouseButton button;
    if (!buttonOf(event->button(), button))
        return;
    const int cell = cellAt(event->position().toPoint());
    const MouseState state = stateOf(event->buttons(), event->modifiers());
    if (event->type() == QEvent::MouseButtonRelease)
        m_commands.release(button, cell, state);
    else
        m_commands.press(button, cell, state); // a double click counts as a press
    // The hover is worked out again after every press and release, because the command may have
    // changed which cells are targets.
    onMove(event->position().toPoint());
}

void BoardMouse::onMove(QPoint point) {
    // A negative x skips cellAt altogether. std::max folds any code below -1 into -1, so hover()
    // only ever receives a cell index or -1.
    const int cell = point.x() < 0 ? -1 : std::max(cellAt(point), -1);
    const bool target = m_commands.hover(cell);
    const Level* level = m_session.level();
    if (level && cell >= 0)
        m_view.setHoveredLabelCell(cell % level->width(), cell / level->width());
    else
        m_view.setHoveredLabelCell(-1, -1);
    // The cursor is set or unset only when the target state flips, not on every move.
    if (target == m_targetCursor)
        return;
    m_targetCursor = target;
    if (target)
        m_view.setCursor(targetCursor());
    else
        m_view.unsetCursor();
}

void BoardMouse::onWheel(QWheelEvent* event) {
    // The vertical delta takes priority. The horizontal one is used only when the vertical is 0,
    // as with a tilted wheel or a sideways touchpad swipe.
    const int delta =
        event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
    QScrollBar* rows = m_view.verticalBar();
    QScrollBar* columns = m_view.horizontalBar();
    // The vertical bar counts as in use only when it exists, is visible and has a range to scroll.
    const bool verticalInUse = rows && rows->isVisible() && rows->maximum() > rows->minimum();
    const WheelScroll scroll =
        m_commands.wheel(delta, stateOf(event->buttons(), event->modifiers()), verticalInUse);
    switch (scroll) {
    case WheelScroll::LineUp:
        rows->triggerAction(QAbstractSlider::SliderSingleStepSub);
        break;
    case WheelScroll::LineDown:
        rows->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        break;
    case WheelScroll::ColumnLeft:
        if (columns)
            columns->triggerAction(QAbstractSlider::SliderSingleStepSub);
        break;
    case WheelScroll::ColumnRight:
        if (columns)
            columns->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        break;
    case WheelScroll::None:
        break;
    }
}

} // namespace tek
