// SolverRun: one solve on a thread of its own, reporting progress and the result to the GUI
// thread through queued signals, so the window never waits for the search.
#pragma once

#include "core/solver/solver_types.h"

#include <QObject>

#include <memory>
#include <thread>

namespace tek {

class SolverRun : public QObject {
    Q_OBJECT
public:
    explicit SolverRun(QObject* parent = nullptr);
    // Cancels a running solve and waits for its thread.
    ~SolverRun() override;

    // Starts solving `input`; false while another solve of this object still runs.
    bool start(SolverInput input, SolverOptions options);
    // Asks the running solve to stop; `finished` follows with SolverStatus::Cancelled.
    void cancel();
    bool running() const { return m_running; }

signals:
    void progressed(const tek::SolverProgress& progress);
    void finished(const tek::SolverResult& result);

private:
    void deliver(const SolverResult& result);

    std::shared_ptr<SolverControl> m_control;
    std::thread m_thread;
    bool m_running = false;
};

} // namespace tek
