// The status line's short notes.
#include "ui/input/status_note.h"

#include <QFontMetrics>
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
    // A narrow window cuts the note short with an ellipsis; the whole text is the tooltip.
    const int width = m_field.contentsRect().width();
    m_field.setText(width > 0 ? m_field.fontMetrics().elidedText(text, Qt::ElideRight, width)
                              : text);
    m_field.setToolTip(text);
    m_field.show();
    m_timer.start();
}

void StatusNote::expire() {
    m_field.setToolTip(QString());
    if (m_restore)
        m_restore();
}

} // namespace tek
