// MoveTimer: one QTimer, one tick of the session per timeout.
#include "ui/game/qt/move_timer.h"

#include "ui/game/game_session.h"

namespace tek {

MoveTimer::MoveTimer(GameSession& session, QObject* parent) : QObject(parent), m_session(session) {
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &MoveTimer::onTimeout);
    // The session arms its sink as soon as it is set, so the QTimer starts here at the session's
    // current interval.
    m_session.setTimerSink(this);
}

MoveTimer::~MoveTimer() {
    // Unregistering keeps the session from calling armTimer on a destroyed object.
    m_session.setTimerSink(nullptr);
}

void MoveTimer::armTimer(int intervalMs) {
    // An interval below 1 runs at 1 ms; start also restarts a running timer with the new interval.
    m_timer.start(intervalMs < 1 ? 1 : intervalMs);
}

void MoveTimer::onTimeout() {
    const ChangedCells changed = m_session.tick();
    emit ticked(changed.count());
}

} // namespace tek
