// BoardView: the board widget - skins in slots, scroll bars, following, fitting and painting.
#include "ui/render/board_view.h"

#include "persist/files/app_dir.h"

#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <algorithm>

namespace tek {

// Own controls are made before linkControls, which connects through m_columnsBar, m_rowsBar and
// m_followBox.
BoardView::BoardView(QWidget* parent) : QWidget(parent) {
    // Every pixel is painted by paintEvent, so Qt need not erase first (no flicker on moves).
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(10, 10);
    makeOwnControls();
    linkControls();
    // The layout reserves this width and height for each bar it decides to show.
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    m_layout.setScrollBarExtents(extent, extent);
    m_options.palette = palette();
}

BoardView::~BoardView() = default;

void BoardView::linkControls() {
    // Links to the previous controls are dropped first, so controls replaced by useControls no
    // longer drive this view and a repeated call does not connect twice.
    for (const QMetaObject::Connection& link : m_controlLinks)
        disconnect(link);
    m_controlLinks.clear();
    for (QScrollBar* bar : {m_columnsBar, m_rowsBar}) {
        bar->setSingleStep(1);
        bar->hide();
        // Any scroll the user makes himself stops following until the "." box or a new mode.
        m_controlLinks.push_back(connect(bar, &QAbstractSlider::actionTriggered, this, [this](int) {
            if (m_settingBars)
                return;
            m_followSuspended = true;
            if (m_follow)
                m_followBox->setChecked(false);
        }));
        // valueChanged also fires for the view's own setValue calls; without the m_settingBars
        // guard, applyScroll and placeBars would feed back into applyScroll.
        m_controlLinks.push_back(connect(bar, &QAbstractSlider::valueChanged, this, [this](int) {
            if (!m_settingBars)
                applyScroll(m_columnsBar->value(), m_rowsBar->value());
        }));
    }
    m_followBox->setCheckable(true);
    m_followBox->hide();
    m_controlLinks.push_back(
        connect(m_followBox, &QAbstractButton::clicked, this, [this](bool checked) {
            m_follow = checked;
            m_followSuspended = false;
            emit followToggled(checked);
        }));
}

void BoardView::makeOwnControls() {
    // These are owned both by the unique pointers and, as children, by this widget; resetting a
    // pointer deletes the control, which also removes it from the children.
    m_ownColumns = std::make_unique<QScrollBar>(Qt::Horizontal, this);
    m_ownRows = std::make_unique<QScrollBar>(Qt::Vertical, this);
    m_ownBox = std::make_unique<QToolButton>(this);
    m_ownBox->setObjectName(QStringLiteral("1061"));
    m_ownBox->setText(QStringLiteral("."));
    for (QWidget* widget :
         std::initializer_list<QWidget*>{m_ownColumns.get(), m_ownRows.get(), m_ownBox.get()})
        widget->setFocusPolicy(Qt::NoFocus);
    m_columnsBar = m_ownColumns.get();
    m_rowsBar = m_ownRows.get();
    m_followBox = m_ownBox.get();
}

// If any argument is null, all three controls fall back to new own ones; given controls are never
// positioned here, since placeBars sets geometry only while m_ownBox exists.
void BoardView::useControls(QScrollBar* columns, QScrollBar* rows, QAbstractButton* follow) {
    m_ownColumns.reset();
    m_ownRows.reset();
    m_ownBox.reset();
    if (columns == nullptr || rows == nullptr || follow == nullptr) {
        makeOwnControls();
    } else {
        m_columnsBar = columns;
        m_rowsBar = rows;
        m_followBox = follow;
    }
    linkControls();
    layoutBoard();
}

// ---- the level ------------------------------------------------------------------------------

void BoardView::showLevel(const Level* level) {
    // A null level gives an empty snapshot of size 0 by 0; the scroll always starts over for a new
    // level.
    m_board = level != nullptr ? BoardSnapshot::of(*level) : BoardSnapshot();
    m_layout.setBoard(m_board.width, m_board.height);
    m_layout.resetScroll();
    if (skin() == nullptr && !m_board.isEmpty())
        loadSkin(0); // no skin chosen yet: the built-in one
    // The marks and the reach map are indexed by the old level's cells, so they are dropped.
    m_state.pushableMarks.clear();
    m_state.reachMap.clear();
    layoutBoard();
    updateGeometry();
    update();
}

// With the same size the whole level is copied again but the scroll and layout stay; a null level,
// a new size or an empty current board goes through showLevel, which resets them.
void BoardView::refreshLevel(const Level* level) {
    if (level == nullptr || m_board.isEmpty() || level->width() != m_board.width ||
        level->height() != m_board.height) {
        showLevel(level);
        return;
    }
    m_board = BoardSnapshot::of(*level);
    // The copy can still come out empty when the level's arrays do not match its size.
    if (m_board.isEmpty()) {
        showLevel(level);
        return;
    }
    repaintBoard();
}

// A failed refresh means the size changed, so the level is shown afresh.
void BoardView::updateCells(const Level& level, std::span<const int> changed, bool follow) {
    if (!m_board.refresh(level, changed)) {
        showLevel(&level);
        return;
    }
    for (int cell : changed) {
        if (cell < 0 || static_cast<std::size_t>(cell) >= m_board.cells.size())
            continue;
        // followSelection with force repaints the cell itself and may scroll; otherwise only the
        // cell is repainted, e.g. cell 23 on a board 10 wide is column 3, row 2.
        if (follow)
            followSelection(cell, true, false);
        else
            repaintCell(cell % m_board.width, cell / m_board.width);
    }
}

void BoardView::setDrawState(DrawState state) {
    m_state = std::move(state);
    repaintBoard();
}

void BoardView::setAnimationPhase(int phase) {
    // The phase stays in 0..3, e.g. 6 becomes 2.
    m_phase = phase & 3;
}

void BoardView::followAnimation(int counter) {
    // Steps are counted modulo 4 and stored modulo 4, so wrapping works: after seeing 3, a counter
    // of 0 gives (0 - 3) & 3 = 1 step.
    const int steps = (counter - m_counterSeen) & 3;
    m_counterSeen = counter & 3;
    m_phase = (m_phase + steps) & 3;
}

// ---- skins ----------------------------------------------------------------------------------

void BoardView::setSkinFiles(const std::array<QString, 6>& names, const QString& appDir) {
    // Slot n (1..6) holds the skin of names[n - 1]; a slot is dropped when its name or the
    // directory changed, except the slot in use, which is read again so a skin stays shown.
    const std::array<QString, 6> before = m_skinFiles;
    const bool sameDir = appDir == m_appDir;
    m_skinFiles = names;
    m_appDir = appDir;
    int reload = 0;
    for (int n = 1; n <= 6; ++n) {
        const auto at = static_cast<std::size_t>(n - 1);
        if (sameDir && before[at] == names[at])
            continue;
        if (n == m_inUse)
            reload = n;
        else
            m_slots[static_cast<std::size_t>(n)].reset();
    }
    if (reload != 0)
        loadSkin(-reload, m_gridReversal);
}

const Skin* BoardView::skin() const {
    // m_inUse is negative until the first skin is loaded.
    return m_inUse >= 0 ? m_slots[static_cast<std::size_t>(m_inUse)].get() : nullptr;
}

void BoardView::dropSkin(int n) {
    // Slot 0 (the built-in skin) and the slot in use are never dropped here.
    if (n >= 1 && n <= 6 && n != m_inUse)
        m_slots[static_cast<std::size_t>(n)].reset();
}

// n from 1 to 6 switches to a cached slot, -1 to -6 reads that slot's file, and 0 or any other
// value uses the built-in skin; e.g. loadSkin(3) with slot 3 empty becomes -3, reads
// m_skinFiles[2] and stores it in slot 3.
bool BoardView::loadSkin(int n, bool gridReversal) {
    const qreal ratio = devicePixelRatioF();
    if (n >= 1 && n <= 6 && !m_slots[static_cast<std::size_t>(n)])
        n = -n;
    if (n >= 1 && n <= 6) {
        m_inUse = n;
    } else if (n >= -6 && n <= -1) {
        const std::string name = m_skinFiles[static_cast<std::size_t>(-n - 1)].toStdString();
        const QString path = QString::fromStdString(absoluteAppPath(m_appDir.toStdString(), name));
        // An empty file name counts as a failed read.
        std::unique_ptr<Skin> loaded = name.empty() ? nullptr : Skin::fromFile(path, ratio);
        if (loaded) {
            m_slots[static_cast<std::size_t>(-n)] = std::move(loaded);
            m_inUse = -n;
        } else if (skin() != nullptr) {
            return false;
        } else {
            n = 0;
        }
    }
    // Reached for 0, for values beyond ±6 and for a failed read with no skin shown; the built-in
    // skin is made once and kept in slot 0.
    if (n == 0 || n < -6 || n > 6) {
        if (!m_slots[0])
            m_slots[0] = Skin::builtIn(ratio);
        m_inUse = 0;
    }
    // The ratio is recorded so reloadForRatio can tell when the screen changed.
    m_loadedRatio = ratio;
    m_gridReversal = gridReversal;
    // The grid is shown when exactly one of ShowNet and the grid reversal is on.
    m_options.grid = m_showNet != m_gridReversal;
    // Scaled tiles belong to the previous skin, so the cache is cleared before the tile size, the
    // window fit and the layout are worked out again, in that order.
    m_scaled.clear();
    updateTileSize();
    fitWindowToLevel(m_autoShrink);
    layoutBoard();
    update();
    return true;
}

void BoardView::reloadForRatio() {
    // Moved to a screen of another pixel ratio: read the skins in use again, at the new ratio.
    const qreal ratio = devicePixelRatioF();
    // No slot can be loaded while m_inUse is negative, so there is nothing to read again.
    if (qFuzzyCompare(ratio, m_loadedRatio) || m_inUse < 0)
        return;
    m_loadedRatio = ratio;
    for (std::size_t slot = 0; slot < m_slots.size(); ++slot) {
        if (!m_slots[slot])
            continue;
        std::unique_ptr<Skin> again;
        if (slot == 0) {
            again = Skin::builtIn(ratio);
        } else {
            const std::string name = m_skinFiles[slot - 1].toStdString();
            again = Skin::fromFile(
                QString::fromStdString(absoluteAppPath(m_appDir.toStdString(), name)), ratio);
        }
        // A failed read or a different tile size leaves the old skin in its slot.
        if (again && again->tileSize() == m_slots[slot]->tileSize())
            m_slots[slot] = std::move(again);
    }
    m_scaled.clear();
    updateTileSize();
}

void BoardView::setFitBoard(bool on) {
    if (on == m_fitBoard)
        return;
    m_fitBoard = on;
    updateTileSize();
    layoutBoard();
    // Without fitting, the window is sized to the level at the skin's own tile size.
    if (!on)
        fitWindowToLevel(m_autoShrink);
    update();
}

int BoardView::deviceScale() const {
    // The pixel ratio is rounded with a floor of 1, e.g. 1.25 gives 1 and 1.5 gives 2.
    return std::max(1, qRound(devicePixelRatioF()));
}

void BoardView::updateTileSize() {
    const Skin* base = skin();
    int tile = base != nullptr ? base->tileSize() : 0;
    // A fitted tile depends on the view's size, between the given minimum and maximum.
    if (m_fitBoard && base != nullptr && !m_board.isEmpty())
        tile = m_layout.fittedTileSize(size(), kMinimumFitTile, kMaximumFitTile);
    m_layout.setTileSize(tile);
}

const Skin* BoardView::drawingSkin() {
    const Skin* base = skin();
    if (base == nullptr || m_layout.tileSize() <= 0)
        return base;
    const int scale = deviceScale();
    // Without fitting, a device scale differing from the skin's is not rescaled; otherwise the
    // scaled copy comes from m_scaled, keyed by tile size and scale.
    if (m_layout.tileSize() == base->tileSize() && (scale == base->scale() || !m_fitBoard))
        return base;
    return m_scaled.at(*base, m_layout.tileSize(), scale);
}

// ---- options --------------------------------------------------------------------------------

void BoardView::setShowNet(bool on) {
    m_showNet = on;
    m_options.grid = m_showNet != m_gridReversal;
    update();
}

void BoardView::setOutsidePainting(int mode) {
    // Out-of-range modes clamp to the nearest enum value, e.g. 5 gives DialogColour.
    m_options.outside = static_cast<OutsidePainting>(std::clamp(mode, 0, 2));
    update();
}

void BoardView::setLabelMode(int mode) {
    m_options.labelMode = std::clamp(mode, 0, 2);
    // Label strips change the margins, so the window is fitted again.
    m_layout.setLabelsShown(m_options.labelMode != 0);
    fitWindowToLevel(m_autoShrink);
    layoutBoard();
    update();
}

void BoardView::setFollowMan(bool on) {
    m_follow = on;
    // The box shows checked only while following is on and no manual scroll suspended it.
    m_followBox->setChecked(on && !m_followSuspended);
}

void BoardView::resumeFollowing() {
    if (!m_followSuspended)
        return;
    m_followSuspended = false;
    if (m_follow)
        m_followBox->setChecked(true);
}

void BoardView::setHoveredLabelCell(int column, int row) {
    // Hover frames are drawn only with labels shown, so without them nothing is repainted.
    if (column == m_options.hoveredColumn && row == m_options.hoveredRow)
        return;
    m_options.hoveredColumn = column;
    m_options.hoveredRow = row;
    if (m_options.labelMode != 0)
        update();
}

// ---- layout ---------------------------------------------------------------------------------

void BoardView::setOuterMargins(int top, int bottom) {
    m_layout.setOuterMargins(top, bottom);
    layoutBoard();
    update();
}

BoardLayout::Fit BoardView::fittedSize(bool shrink) const {
    // The fit is worked out on a copy so this const method leaves the real layout untouched.
    BoardLayout probe = m_layout;
    QWidget* top = window();
    // The difference between window and view covers the owner's other widgets around the board.
    const QSize others = top->size() - size();
    QSize frame = top->frameGeometry().size() - top->size();
    if (frame.isEmpty() && !top->windowFlags().testFlag(Qt::FramelessWindowHint)) {
        // Before the window is shown it has no frame yet: count a title bar and borders as the
        // style draws them, so a first big level does not push the bottom off the screen.
        const int border =
            top->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, top);
        const int title = top->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, top);
        frame = QSize(2 * border, title + 2 * border);
    }
    QSize maximum;
    if (const QScreen* where = top->screen())
        maximum = where->availableGeometry().size() - frame - others;
    return probe.fitToLevel(shrink, size(), maximum, m_autoEnlarge, m_minimumFitWidth);
}

void BoardView::fitWindowToLevel(bool shrink) {
    // A fitted board follows the window instead.
    if (!m_layout.isActive() || m_fitBoard) {
        layoutBoard();
        return;
    }
    const BoardLayout::Fit fit = fittedSize(shrink);
    if (fit.resize) {
        QWidget* top = window();
        const QSize before = top->size();
        // The window grows or shrinks by the difference between the fitted and current view size,
        // keeping the other widgets' space.
        top->resize(before - size() + fit.size);
        // A hidden window gets its resize event only when shown; its owner places the view
        // (and the next fit measures it) now.
        if (!top->isVisible() && top != this && top->size() != before) {
            QResizeEvent resized(top->size(), before);
            QCoreApplication::sendEvent(top, &resized);
        }
    }
    layoutBoard();
}

void BoardView::followSelection(int cell, bool force, bool centre) {
    // In idle mode only a forced call does anything.
    if (!force && m_state.mode == DrawState::kIdle)
        return;
    if (m_board.isEmpty() || cell < 0 || static_cast<std::size_t>(cell) >= m_board.cells.size())
        return;
    const int column = cell % m_board.width;
    const int row = cell / m_board.width;
    // The cell is repainted even when following is off or suspended.
    repaintCell(column, row);
    if (m_followSuspended || !m_follow)
        return;
    // Each axis gives no value when no scroll is needed; an axis without one keeps its current
    // position.
    const std::optional<int> newColumn = m_layout.followColumn(column, centre);
    const std::optional<int> newRow = m_layout.followRow(row, centre);
    if (newColumn || newRow)
        applyScroll(newColumn.value_or(m_layout.scrollColumn()),
                    newRow.value_or(m_layout.scrollRow()));
}

void BoardView::repaintCell(int column, int row) {
    if (m_layout.isActive())
        update(m_layout.cellRect(column, row));
}

void BoardView::repaintBoard() {
    if (m_layout.isActive())
        update(m_layout.innerBoardRect());
}

void BoardView::applyScroll(int column, int row) {
    // The non-short-circuiting | makes both axes scroll even when the columns already moved.
    const bool moved = m_layout.scrollColumnsTo(column) | m_layout.scrollRowsTo(row);
    // The guard keeps valueChanged from calling applyScroll again for these setValue calls.
    m_settingBars = true;
    m_columnsBar->setValue(m_layout.scrollColumn());
    m_rowsBar->setValue(m_layout.scrollRow());
    m_settingBars = false;
    // Repaint and the scrolled signal happen only when the layout actually moved.
    if (moved) {
        update();
        emit scrolled(m_layout.scrollColumn(), m_layout.scrollRow());
    }
}

void BoardView::layoutBoard() {
    // In fit mode the tile size follows the new view size before the layout is worked out.
    if (m_fitBoard)
        updateTileSize();
    m_layout.layoutBoard(size());
    placeBars();
}

void BoardView::placeBars() {
    // The bars lie inside the margins they add: the horizontal one along the bottom of the
    // board area, the vertical one down its right side, the "." box in the corner between.
    const bool columns = m_layout.horizontalBarShown();
    const bool rows = m_layout.verticalBarShown();
    const int w = width();
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const int top = m_layout.outerTop();
    const int bottom = height() - m_layout.outerBottom();
    // setRange and setValue may emit valueChanged; the guard keeps that from scrolling again.
    m_settingBars = true;
    if (columns) {
        const int page = m_layout.pageColumns();
        // The two border columns do not scroll: a board 22 wide with 8 columns per page gives a
        // range of 0 to 12, and a board that fits gives 0 to 0.
        m_columnsBar->setRange(0, std::max(m_layout.boardWidth() - 2 - page, 0));
        m_columnsBar->setPageStep(std::max(page, 1));
        m_columnsBar->setValue(m_layout.scrollColumn());
        // Only own controls are positioned; given controls stay where their owner put them.
        if (m_ownBox)
            m_columnsBar->setGeometry(0, bottom - extent, w - extent, extent);
    }
    if (rows) {
        const int page = m_layout.pageRows();
        m_rowsBar->setRange(0, std::max(m_layout.boardHeight() - 2 - page, 0));
        m_rowsBar->setPageStep(std::max(page, 1));
        m_rowsBar->setValue(m_layout.scrollRow());
        if (m_ownBox)
            m_rowsBar->setGeometry(w - extent, top, extent, std::max(bottom - extent - top, 0));
    }
    m_settingBars = false;
    m_columnsBar->setVisible(columns);
    m_rowsBar->setVisible(rows);
    if (columns || rows) {
        if (m_ownBox)
            m_followBox->setGeometry(w - extent, bottom - extent, extent, extent);
        m_followBox->setChecked(m_follow && !m_followSuspended);
    }
    m_followBox->setVisible(columns || rows);
}

void BoardView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutBoard();
}

QSize BoardView::sizeHint() const {
    if (!m_layout.isActive())
        return {400, 300};
    // Inner cells times the tile plus the left and top margins, e.g. tile 32 on a 12 by 10 board
    // gives 320 plus the left margin by 256 plus the top margin.
    return {m_layout.tileSize() * (m_layout.boardWidth() - 2) + m_layout.leftMargin(),
            m_layout.tileSize() * (m_layout.boardHeight() - 2) + m_layout.topMargin()};
}

// ---- painting -------------------------------------------------------------------------------

RenderOptions BoardView::renderOptions() const {
    RenderOptions options = m_options;
    // The palette is read at paint time so style changes show; the phase is the view's current
    // one.
    options.palette = palette();
    options.phase = m_phase;
    return options;
}

void BoardView::paintEvent(QPaintEvent* event) {
    // Checked on each paint so a move to another screen is caught before drawing.
    reloadForRatio();
    QPainter painter(this);
    const QRect clip = event->rect();
    const Skin* current = drawingSkin();
    // With the opaque-paint attribute every pixel must be painted, so with nothing to draw the
    // clip is filled with the window colour.
    if (m_board.isEmpty() || current == nullptr || !m_layout.isActive()) {
        painter.fillRect(clip, palette().color(QPalette::Window));
        return;
    }
    // What the board and the label strips do not cover: the owner's margins and the corners.
    QRegion rest(clip);
    rest -= m_layout.boardArea(size());
    if (m_options.labelMode != 0)
        rest -= QRect(0, m_layout.topMargin() - BoardLayout::kLabelStrip, width(), height());
    for (const QRect& r : rest)
        painter.fillRect(r, palette().color(QPalette::Window));
    // The phase moves on once for each paint that drew the selection frame, wrapping within 0..3.
    if (BoardPainter::paint(painter, clip, size(), m_board, m_state, *current, m_layout,
                            renderOptions()))
        m_phase = (m_phase + 1) & 3;
    if (m_overlay != nullptr) {
        // The overlay is clipped to the part of the board area inside the repainted rectangle.
        painter.setClipRect(clip & m_layout.boardArea(size()));
        m_overlay->paintOverlay(painter, clip, *this);
    }
}

} // namespace tek
