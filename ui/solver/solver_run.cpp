// The solve thread: solvePosition with its progress and result carried to the GUI thread.
#include "ui/solver/solver_run.h"

#include "core/solver/solver.h"

#include <QMetaObject>
#include <QPointer>

namespace tek {

SolverRun::SolverRun(QObject* parent) : QObject(parent) {
    // Registered so that both signals can also carry these types to receivers reached through
    // queued connections.
    qRegisterMetaType<tek::SolverProgress>("tek::SolverProgress");
    qRegisterMetaType<tek::SolverResult>("tek::SolverResult");
}

SolverRun::~SolverRun() {
    // The search is told to stop before the join, so the destructor waits only until it notices
    // rather than for the whole search; the join is needed because destroying a joinable
    // std::thread ends the program.
    if (m_control)
        m_control->cancel = true;
    if (m_thread.joinable())
        m_thread.join();
}

bool SolverRun::start(SolverInput input, SolverOptions options) {
    if (m_running)
        return false;
    // A joinable std::thread cannot be assigned over, so any earlier thread is joined first.
    if (m_thread.joinable())
        m_thread.join();
    m_running = true;
    // The thread keeps its own shared copy of this control, so a later start replacing m_control
    // leaves it intact.
    m_control = std::make_shared<SolverControl>();
    const QPointer<SolverRun> self(this);
    m_control->onProgress = [this, self](const SolverProgress& progress) {
        // Runs on the solver's thread; the slot runs on this object's.
        QMetaObject::invokeMethod(
            this,
            [self, progress] {
                // Progress queued before the result arrives but handled after deliver cleared
                // m_running is dropped; self is null once this object is gone.
                if (self && self->m_running)
                    emit self->progressed(progress);
            },
            Qt::QueuedConnection);
    };
    m_thread = std::thread([this, self, control = m_control, input = std::move(input), options] {
        const SolverResult result = solvePosition(input, options, *control);
        QMetaObject::invokeMethod(
            this,
            [self, result] {
                if (self)
                    self->deliver(result);
            },
            Qt::QueuedConnection);
    });
    return true;
}

void SolverRun::cancel() {
    if (m_control)
        m_control->cancel = true;
}

void SolverRun::deliver(const SolverResult& result) {
    // Queued by the thread's last step, so this join waits at most for the thread to return.
    if (m_thread.joinable())
        m_thread.join();
    // Cleared before the signal so that a slot of finished may start the next solve.
    m_running = false;
    emit finished(result);
}

} // namespace tek
