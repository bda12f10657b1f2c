// LevelBrowserModel and LevelFilterModel.
#include "ui/browser/level_browser_model.h"

#include "core/level/level.h"
#include "ui/browser/level_thumbnail.h"
#include "ui/platform/qt_text.h"

#include <algorithm>
#include <memory>

namespace tek {

// The level count is read once, with a negative count taken as 0, and the rows never change
// afterwards. Each summary slot starts empty.
LevelBrowserModel::LevelBrowserModel(BrowserHost& host, QObject* parent)
    : QAbstractListModel(parent), m_host(host), m_count(std::max(0, host.browserLevelCount())) {
    m_summaries.resize(static_cast<std::size_t>(m_count));
}

int LevelBrowserModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_count;
}

const LevelSummary& LevelBrowserModel::summary(int row) const {
    // The host is asked for a row's record on first use only; later calls return the stored one.
    // The row must be in [0, m_count); data() checks this before calling.
    std::optional<LevelSummary>& slot = m_summaries[static_cast<std::size_t>(row)];
    if (!slot)
        slot = m_host.browserSummary(row);
    return *slot;
}

QString LevelBrowserModel::summaryText(int row) const {
    // For example, solved with 12 pushes and 40 moves plus a kept game gives the solved mark, "
    // 12/40", then a space and the in-progress mark. A level that is only in progress gives the
    // mark alone, and neither case gives an empty string.
    const LevelSummary& s = summary(row);
    QString text;
    if (s.solved) {
        text = QStringLiteral("\u2714");
        if (s.bestPushes >= 0 && s.bestMoves >= 0)
            text += QStringLiteral(" %1/%2").arg(s.bestPushes).arg(s.bestMoves);
    }
    if (s.inProgress)
        text += text.isEmpty() ? QStringLiteral("\u2026") : QStringLiteral(" \u2026");
    return text;
}

QVariant LevelBrowserModel::data(const QModelIndex& index, int role) const {
    // Rows out of range give an empty variant. The level may be null, and each role allows for
    // that.
    if (!index.isValid() || index.row() < 0 || index.row() >= m_count)
        return {};
    const int row = index.row();
    Level* level = m_host.browserLevel(row);
    switch (role) {
    case Qt::DisplayRole: {
        const QString title = level ? toQString(level->title()) : QString();
        // Numbers are 1-based: row 4 titled "Alpha" gives "5. Alpha", and without a title just
        // "5".
        return title.isEmpty() ? QString::number(row + 1)
                               : QStringLiteral("%1. %2").arg(row + 1).arg(title);
    }
    case TitleRole:
        return level ? toQString(level->title()) : QString();
    case IndexRole:
        return row;
    case SummaryRole:
        return summaryText(row);
    case InProgressRole:
        return summary(row).inProgress;
    case Qt::ToolTipRole: {
        const LevelSummary& s = summary(row);
        QString tip = data(index, Qt::DisplayRole).toString();
        // A solved level with no best pushes gets only "Solved"; an unsolved one adds no solved
        // line.
        if (s.solved && s.bestPushes >= 0)
            tip += QStringLiteral("\nSolved: best %1 pushes, best %2 moves")
                       .arg(s.bestPushes)
                       .arg(s.bestMoves);
        else if (s.solved)
            tip += QStringLiteral("\nSolved");
        if (s.inProgress)
            tip += QStringLiteral("\nA game is in progress");
        return tip;
    }
    case Qt::DecorationRole: {
        // A cached picture is returned first. Each entry costs 1, so the cache holds up to
        // kPictureCache pictures and drops some of them when it is full.
        if (QPixmap* kept = m_pictures.object(row))
            return *kept;
        if (level == nullptr)
            return {};
        auto picture =
            std::make_unique<QPixmap>(QPixmap::fromImage(drawLevelThumbnail(*level, kPictureSide)));
        ++m_picturesDrawn;
        // The copy is taken while the pixmap is still owned here; after insert the cache owns it
        // and may drop it later.
        const QPixmap copy = *picture;
        m_pictures.insert(row, picture.release());
        return copy;
    }
    default:
        return {};
    }
}

void LevelFilterModel::setFilterText(const QString& text) {
    // Surrounding spaces are trimmed off. invalidateFilter then runs filterAcceptsRow again for
    // every row.
    m_text = text.trimmed();
    invalidateFilter();
}

bool LevelFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    // An empty filter keeps every row.
    if (m_text.isEmpty())
        return true;
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    bool isNumber = false;
    m_text.toInt(&isNumber);
    // A numeric filter matches number prefixes first: "1" keeps rows 0, 9, 10 and 11 of 12. If
    // that fails, the title test below still runs, so "7" also keeps a level whose title contains
    // 7.
    if (isNumber && QString::number(sourceRow + 1).startsWith(m_text))
        return true;
    return index.data(LevelBrowserModel::TitleRole)
        .toString()
        .contains(m_text, Qt::CaseInsensitive);
}

} // namespace tek
