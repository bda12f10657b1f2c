// MoveTimer: the QTimer that drives a GameSession, re-armed whenever the session's interval
// changes.
#pragma once

#include "ui/game/game_host.h"

#include <QObject>
#include <QTimer>

namespace tek {

class GameSession;

class MoveTimer : public QObject, public TimerSink {
    Q_OBJECT
public:
    // Registers itself as the session's timer sink and starts at the session's interval. The
    // session must outlive the timer; the timer unregisters itself when destroyed.
    explicit MoveTimer(GameSession& session, QObject* parent = nullptr);
    ~MoveTimer() override;

    void armTimer(int intervalMs) override;
    int interval() const { return m_timer.interval(); }
    bool isActive() const { return m_timer.isActive(); }

signals:
    // After every tick, with the number of cells the tick changed.
    void ticked(int changedCells);

private:
    void onTimeout();

    GameSession& m_session;
    QTimer m_timer;
};

} // namespace tek
