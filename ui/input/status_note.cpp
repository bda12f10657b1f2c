// The status line's short notes.
#include "ui/input/status_note.h"

#include <QLabel>

namespace tek {

StatusNote::StatusNote(QLabel& field, QWidget& hidden, std::function<void()> restore,
                       int durationMs)
    : m_field(field), m_hidden(hidden), m_restore(std::move(restore)) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(durationMs);
    connect(&m_timer, &QTimer::timeout, this, &StatusNote::expire);
}

void StatusNote::show(const QString& text) {
    m_hidden.hide();
    m_field.setText(text);
    m_field.show();
    m_timer.start();
}

void StatusNote::expire() {
    if (m_restore)
        m_restore();
}

} // namespace tek
