// DeadlockOverlay: paints the deadlock marks over the board: a red ring with a cross on every box
// of a deadlock, and a faint dot on dead squares while they are shown. Drawn with the painter,
// so every skin gets the same marks at its own tile size.
#pragma once

#include "ui/deadlock/deadlock_watch.h"
#include "ui/render/board_overlay.h"

namespace tek {

class DeadlockOverlay : public BoardOverlay {
public:
    // `watch` is not owned and must outlive the overlay.
    explicit DeadlockOverlay(const DeadlockWatch& watch) : m_watch(watch) {}
    void paintOverlay(QPainter& painter, const QRect& clip, const BoardView& view) override;

private:
    const DeadlockWatch& m_watch;
};

} // namespace tek
