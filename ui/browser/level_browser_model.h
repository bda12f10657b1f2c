// LevelBrowserModel: the open collection's levels as a list model for the level browser, with
// pictures and records made only for the levels that come into view, and kept.
#pragma once

#include "ui/browser/browser_host.h"

#include <QAbstractListModel>
#include <QCache>
#include <QPixmap>
#include <QSortFilterProxyModel>

#include <optional>
#include <vector>

namespace tek {

class LevelBrowserModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        TitleRole = Qt::UserRole + 1, // QString: the level's title
        IndexRole,                    // int: the level's index in the collection
        SummaryRole,                  // QString: solved mark and best pushes/moves, or empty
        InProgressRole,               // bool: a game of the level is kept
    };
    // Side of the pictures in pixels.
    static constexpr int kPictureSide = 96;
    // Pictures kept at most (each is drawn again when it comes back into view after that).
    static constexpr int kPictureCache = 2000;

    explicit LevelBrowserModel(BrowserHost& host, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    // DisplayRole is "number. title"; DecorationRole the picture (drawn on first use);
    // ToolTipRole the title and the record in words.
    QVariant data(const QModelIndex& index, int role) const override;

    // How many pictures were drawn so far (the browser draws only what comes into view).
    int picturesDrawn() const { return m_picturesDrawn; }

private:
    const LevelSummary& summary(int row) const;
    QString summaryText(int row) const;

    BrowserHost& m_host;
    int m_count = 0;
    mutable QCache<int, QPixmap> m_pictures{kPictureCache};
    mutable std::vector<std::optional<LevelSummary>> m_summaries;
    mutable int m_picturesDrawn = 0;
};

// Keeps the levels whose title contains the filter text (any case), or whose number starts
// with it when it is a number.
class LevelFilterModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void setFilterText(const QString& text);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    QString m_text;
};

} // namespace tek
