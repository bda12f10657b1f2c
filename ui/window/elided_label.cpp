// The label that shortens its text to its width.
#include "ui/window/elided_label.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace tek {

void ElidedLabel::setKeep(Keep keep) {
    m_keep = keep;
    update();
}

QString ElidedLabel::shownText() const {
    const QString whole = text();
    const QFontMetrics metrics(font());
    // Counters sit side by side: a shortened one keeps a space's width clear of the next.
    const int gap = m_keep == Keep::Number ? metrics.horizontalAdvance(QLatin1Char(' ')) : 0;
    const int full = contentsRect().width();
    if (metrics.horizontalAdvance(whole) + gap <= full)
        return whole;
    const int room = std::max(0, full - gap);
    if (m_keep == Keep::Number) {
        const qsizetype space = whole.lastIndexOf(QLatin1Char(' '));
        if (space >= 0) {
            const QString number = whole.mid(space);
            const int numberWidth = metrics.horizontalAdvance(number);
            if (numberWidth <= room) {
                const QString caption =
                    metrics.elidedText(whole.left(space), Qt::ElideRight, room - numberWidth);
                return caption + number;
            }
            // Not even the number fits: a cut number would mislead, so only show that it is hidden.
            const QString mark(QChar(0x2026));
            return metrics.horizontalAdvance(mark) <= room ? mark : QString();
        }
    }
    return metrics.elidedText(whole, Qt::ElideRight, room);
}

void ElidedLabel::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), static_cast<int>(alignment()), palette(),
                          isEnabled(), shownText(), foregroundRole());
}

} // namespace tek
