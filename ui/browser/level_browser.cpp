// LevelBrowser: the dialog, its item drawing and its keys.
#include "ui/browser/level_browser.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace tek {

namespace {

// Item width in pixels. The dialog's starting width also uses it, to fit six items per row: 6 *
// (132 + 10) + 40 = 892 pixels.
constexpr int kCellWidth = 132;
// The title line and the record line under each picture. sizeHint reserves one font height for
// each.
constexpr int kTextLines = 2;

// Draws one level: its picture, "number. title" and the record line below.
class LevelItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The size depends only on the font height, and the view is set to uniform item sizes. For
    // example, a 16-pixel line gives 132 x (96 + 8 + 2 * 16 + 4) = 132 x 140.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        const int line = option.fontMetrics.height();
        return {kCellWidth, LevelBrowserModel::kPictureSide + 8 + kTextLines * line + 4};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The style draws only the item panel (selection and hover background). Clearing the text
        // and icon stops it from drawing them over the picture and lines drawn below.
        QStyleOptionViewItem base = option;
        initStyleOption(&base, index);
        base.text.clear();
        base.icon = QIcon();
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &base, painter, widget);

        // Leaves a 2-pixel margin inside the item on every side; the picture and both text lines
        // are placed within it.
        const QRect r = option.rect.adjusted(2, 2, -2, -2);
        const int side = LevelBrowserModel::kPictureSide;
        // The model draws the picture the first time it is asked for one and serves later paints
        // from its cache. A null pixmap (no level) leaves the picture area blank, and the text
        // lines stay where they are.
        const QPixmap picture = index.data(Qt::DecorationRole).value<QPixmap>();
        if (!picture.isNull())
            painter->drawPixmap(r.left() + (r.width() - side) / 2, r.top() + 2, picture);
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        // The pen follows the selection state so the text stays readable on the highlighted panel.
        painter->setPen(
            option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        const QFontMetrics& metrics = option.fontMetrics;
        const int line = metrics.height();
        // The first text line starts 6 pixels below the picture slot: the picture is drawn 2
        // pixels down, and 4 more pixels leave a gap.
        QRect text(r.left(), r.top() + side + 6, r.width(), line);
        // The "number. title" line is elided at the right to fit the item width. The record line
        // is drawn as it is.
        painter->drawText(text, Qt::AlignHCenter | Qt::AlignVCenter,
                          metrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                             text.width()));
        text.translate(0, line);
        painter->drawText(text, Qt::AlignHCenter | Qt::AlignVCenter,
                          index.data(LevelBrowserModel::SummaryRole).toString());
    }
};

} // namespace

// The view shows the filter proxy, not the model itself. View rows are therefore filtered rows,
// and IndexRole maps each one back to its collection index.
LevelBrowser::LevelBrowser(BrowserHost& host, QWidget* parent)
    : QDialog(parent), m_host(host), m_model(host) {
    setWindowTitle(QStringLiteral("Levels"));
    m_filterModel.setSourceModel(&m_model);
    m_filter.setPlaceholderText(QStringLiteral("Type to filter by title or number"));
    m_filter.setClearButtonEnabled(true);

    m_view.setModel(&m_filterModel);
    m_view.setItemDelegate(new LevelItemDelegate(&m_view));
    // ListMode with left-to-right flow and wrapping lays the items out as a grid. With the Adjust
    // resize mode, the grid reflows whenever the dialog's width changes.
    m_view.setViewMode(QListView::ListMode);
    m_view.setFlow(QListView::LeftToRight);
    m_view.setWrapping(true);
    m_view.setResizeMode(QListView::Adjust);
    m_view.setMovement(QListView::Static);
    // With uniform sizes, the view takes one item's sizeHint for all of them instead of asking the
    // delegate for every row.
    m_view.setUniformItemSizes(true);
    m_view.setSpacing(4);
    m_view.setSelectionMode(QAbstractItemView::SingleSelection);
    m_view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view.setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(&m_filter);
    layout->addWidget(&m_view, 1);
    layout->addWidget(&m_count);
    resize(6 * (kCellWidth + 10) + 40, 560);

    // Every edit of the field filters again. Enter in the field opens the current item.
    connect(&m_filter, &QLineEdit::textChanged, this, &LevelBrowser::setFilterText);
    connect(&m_filter, &QLineEdit::returnPressed, this, &LevelBrowser::openCurrent);
    connect(&m_view, &QListView::doubleClicked, this,
            [this](const QModelIndex& index) { openRow(index.row()); });
    // Key presses in both the field and the view pass through eventFilter below, before either
    // widget sees them.
    m_filter.installEventFilter(this);
    m_view.installEventFilter(this);

    // The host gives a collection index. The filter is still empty here, so a proxy row equals a
    // source row, and the same number is used for both.
    const int current = m_host.browserCurrentIndex();
    if (current >= 0 && current < m_model.rowCount()) {
        const QModelIndex index = m_filterModel.index(current, 0);
        m_view.setCurrentIndex(index);
        m_view.scrollTo(index, QAbstractItemView::PositionAtCenter);
    }
    // setFilterText has not run yet, so the count label is filled here once.
    updateCount();
    // Focus starts in the field so typing filters at once; eventFilter passes the up, down and
    // page keys on to the view.
    m_filter.setFocus();
}

void LevelBrowser::setFilterText(const QString& text) {
    // When called with text that differs from the field, this sets the field instead. That emits
    // textChanged and re-enters with matching text, so the filtering below runs once.
    if (m_filter.text() != text) {
        m_filter.setText(text); // comes back here through textChanged
        return;
    }
    // The level selected stays selected while it matches; otherwise the first match is.
    const QModelIndex before = m_filterModel.mapToSource(m_view.currentIndex());
    m_filterModel.setFilterText(text);
    // mapFromSource gives an invalid index when the new filter hides the level.
    const QModelIndex kept = before.isValid() ? m_filterModel.mapFromSource(before) : QModelIndex();
    if (kept.isValid())
        m_view.setCurrentIndex(kept);
    else if (m_filterModel.rowCount() > 0)
        m_view.setCurrentIndex(m_filterModel.index(0, 0));
    // Scrolls the kept or first matching level into view; nothing happens when no level matches.
    if (m_view.currentIndex().isValid())
        m_view.scrollTo(m_view.currentIndex());
    updateCount();
}

void LevelBrowser::openRow(int row) {
    const QModelIndex index = m_filterModel.index(row, 0);
    // An invalid row does nothing, for example row 0 when no level matches. After one level has
    // been opened, later calls do nothing either, such as a double click following Enter.
    if (!index.isValid() || m_opened)
        return;
    m_opened = true;
    // The row is turned into its collection index. The dialog is then closed first, and only after
    // that is the host told to open the level.
    const int level = index.data(LevelBrowserModel::IndexRole).toInt();
    accept();
    m_host.openBrowsedLevel(level);
}

void LevelBrowser::openCurrent() {
    const QModelIndex current = m_view.currentIndex();
    // With no current item, the first row is opened, if there is one.
    openRow(current.isValid() ? current.row() : 0);
}

std::vector<int> LevelBrowser::shownIndices() const {
    // Maps each filtered row to its collection index. For example, with 12 levels, the filter "1"
    // and no title containing "1", the result is 0, 9, 10, 11 (levels numbered 1, 10, 11 and 12).
    std::vector<int> out;
    for (int row = 0; row < m_filterModel.rowCount(); ++row)
        out.push_back(m_filterModel.index(row, 0).data(LevelBrowserModel::IndexRole).toInt());
    return out;
}

void LevelBrowser::updateCount() {
    // For example, "4 of 12 levels": filtered rows first, then all rows.
    m_count.setText(
        QStringLiteral("%1 of %2 levels").arg(m_filterModel.rowCount()).arg(m_model.rowCount()));
}

// Arrow and page keys in the filter move through the pictures; letters typed over the pictures
// go to the filter; Enter opens the level selected.
bool LevelBrowser::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses are handled here; every other event goes to the base class.
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == &m_filter) {
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            // Up, down and page keys go to the view, so the user can move through the pictures
            // while typing. Returning true keeps them from the field. Left and Right are not
            // caught and keep moving the field's cursor.
            QApplication::sendEvent(&m_view, key);
            return true;
        default:
            break;
        }
    } else if (watched == &m_view) {
        // In the field, Enter is handled through returnPressed; in the view it is caught here.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            openCurrent();
            return true;
        }
        const QString text = key->text();
        // Printable text without Ctrl or Alt moves focus to the field and is typed there. Ctrl and
        // Alt combinations keep their normal handling in the view.
        if (!text.isEmpty() && text.at(0).isPrint() &&
            (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0) {
            m_filter.setFocus();
            m_filter.insert(text);
            return true;
        }
        // Backspace carries no printable text, so the check above lets it through and it is
        // handled here. It moves focus to the field and deletes there.
        if (key->key() == Qt::Key_Backspace) {
            m_filter.setFocus();
            m_filter.backspace();
            return true;
        }
    }
    // All other keys in the view, such as the arrows, reach it unchanged.
    return QDialog::eventFilter(watched, event);
}

} // namespace tek
