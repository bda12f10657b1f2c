// BoardView: the board widget. Shows a snapshot of the level on screen drawn with a skin, its
// scroll bars and the "." box, and tells its owner where cells are.
//
// Contract for the window that owns it:
// - showLevel() takes a snapshot of a play copy (cells, wall shapes, corners, man); call it
//   again after a new level or a transformation. After a move call updateCells() with the
//   cells the move changed: only those squares are repainted, and each is followed.
// - setDrawState() carries the game mode, the selected cell and the marks of the mouse
//   commands; setAnimationPhase() the frame of the running animation.
// - Skins: setSkinFiles() once, then loadSkin(n) as the F3..F8 keys and the options ask.
// - Options: setShowNet(), setOutsidePainting(), setLabelMode(), setAutoShrink(),
//   setAutoEnlarge(), setFollowMan(). fitWindowToLevel() resizes the top-level window so the
//   board fits (other widgets of the window keep their size).
// - Mouse: cellAt() maps a point of this widget to a level cell; setHoveredLabelCell() marks the
//   labels under the pointer. Wheel and mouse events are left to the parent.
#pragma once

#include "ui/render/board_layout.h"
#include "ui/render/board_overlay.h"
#include "ui/render/board_painter.h"
#include "ui/render/board_snapshot.h"
#include "ui/render/scaled_skins.h"
#include "ui/render/skin.h"

#include <QString>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class QScrollBar;
class QAbstractButton;
class QToolButton;

namespace tek {

class BoardView : public QWidget {
    Q_OBJECT
public:
    explicit BoardView(QWidget* parent = nullptr);
    ~BoardView() override;

    // ---- the level ----
    // Takes a snapshot of `level`, scrolled back to its first column and row, and repaints; null
    // (or a damaged level) shows no board. Without a skin chosen yet the built-in skin is loaded.
    void showLevel(const Level* level);
    // A new snapshot of the level on screen (its cells or marks changed wholesale), keeping the
    // scroll position; a level of another size is shown anew.
    void refreshLevel(const Level* level);
    bool hasLevel() const { return !m_board.isEmpty(); }
    const BoardSnapshot& snapshot() const { return m_board; }
    // Size of the board without the border ring, in cells (0 x 0 without a level).
    int columns() const { return hasLevel() ? m_board.width - 2 : 0; }
    int rows() const { return hasLevel() ? m_board.height - 2 : 0; }
    // Copies the `changed` cells (indices) of `level` into the snapshot and repaints only them;
    // with `follow`, each is followed in turn (followSelection with force, without centre). A
    // level of another size is shown anew.
    void updateCells(const Level& level, std::span<const int> changed, bool follow = true);
    // Mode, selection and marks; repaints the board.
    void setDrawState(DrawState state);
    // Marks painted over the board after the tiles (not owned; null for none).
    void setOverlay(BoardOverlay* overlay) { m_overlay = overlay; }
    const DrawState& drawState() const { return m_state; }
    // Animation frame 0..3 (taken modulo 4). Painting the selected cell of a man or box
    // selection moves it on by one.
    void setAnimationPhase(int phase);
    int animationPhase() const { return m_phase; }
    // The game's frame counter (0..3) stands at `counter`: the view's frame moves on by as many
    // steps as the counter took since the last call. The frames a paint of the selected cell
    // added are kept, so a selected man or box cycles while nothing else moves.
    void followAnimation(int counter);

    // ---- skins ----
    // File names of the skins of F3..F8 (slots 1..6); relative names are taken from `appDir`.
    // A slot whose file changed is read again at its next use; the skin in use is read again
    // at once (another player's names, or the Options dialog).
    void setSkinFiles(const std::array<QString, 6>& names, const QString& appDir);
    // n = 1..6 uses slot n, reading its file when the slot is empty; -1..-6 reads the file of
    // slot -n again; anything else the built-in skin. A file that cannot be used leaves the
    // skin in force (the built-in one when there is none yet). `gridReversal`: Ctrl was held,
    // so the grid shows when ShowNet is off and hides when it is on. Returns false when the
    // skin did not change. Fits the window with AutoShrink afterwards.
    bool loadSkin(int n, bool gridReversal = false);
    // Slot of the skin in use: 0 built-in, 1..6, -1 before the first loadSkin.
    int skinInUse() const { return m_inUse; }
    // Forgets slot n (1..6) so that its file is read again at the next use.
    void dropSkin(int n);
    const Skin* skin() const;
    // The tile size the board is drawn at now (the skin's own, or the fitted one).
    int tileSize() const { return m_layout.tileSize(); }
    // The skin the squares are copied from: the skin in use, or its copy at the fitted size.
    const Skin* drawingSkin();

    // ---- options ----
    void setShowNet(bool on);
    // 0 skin tile, 1 skin colour (the floor tile's middle), 2 dialog colour.
    void setOutsidePainting(int mode);
    // 0 none, 1 lettered columns, 2 numbered columns; the margins follow and the window is fitted
    // with AutoShrink.
    void setLabelMode(int mode);
    int labelMode() const { return m_options.labelMode; }
    // The board fills the view: the tile size is the largest at which the whole level fits
    // (kMinimumFitTile at least, then with scroll bars; kMaximumFitTile at most), drawn from the
    // skin in use scaled to it. Off: the skin's own tile size, and the window is fitted to the
    // level as AutoShrink and AutoEnlarge say.
    static constexpr int kMinimumFitTile = 12;
    static constexpr int kMaximumFitTile = 256;
    void setFitBoard(bool on);
    bool fitBoard() const { return m_fitBoard; }
    void setAutoShrink(bool on) { m_autoShrink = on; }
    void setAutoEnlarge(bool on) { m_autoEnlarge = on; }
    // FollowMan: the "." box.
    void setFollowMan(bool on);
    bool followMan() const { return m_follow; }
    bool isFollowSuspended() const { return m_followSuspended; }
    // Ends a suspension made by the user's own scrolling (the game mode changed).
    void resumeFollowing();
    // Level column and row under the mouse pointer for the labels (-1: none).
    void setHoveredLabelCell(int column, int row);

    // ---- layout ----
    // Pixels kept free above and below the board for the owner (0 by default).
    void setOuterMargins(int top, int bottom);
    // The narrowest width fitWindowToLevel gives the view: the owner's top strip must stay
    // whole (0 by default).
    void setMinimumFitWidth(int width) { m_minimumFitWidth = width; }
    // Resizes the top-level window so the board fits: exactly with `shrink`, otherwise only
    // larger where it does not fit; never beyond the screen's available area, and never larger
    // without AutoEnlarge.
    void fitWindowToLevel(bool shrink);
    // The view size fitWindowToLevel would ask for, and whether it would resize.
    BoardLayout::Fit fittedSize(bool shrink) const;
    // Keeps level cell `cell` (an index) in view: nothing when not forced in idle mode;
    // otherwise repaints it and, while following, scrolls with the follow margin (or centres).
    void followSelection(int cell, bool force, bool centre);
    void repaintCell(int column, int row);
    void repaintBoard();
    // Level (column, row) of the inner cell under a point of this widget.
    std::optional<QPoint> cellAt(QPoint point) const { return m_layout.cellAt(point, size()); }
    QRect cellRect(int column, int row) const { return m_layout.cellRect(column, row); }
    const BoardLayout& boardLayout() const { return m_layout; }
    // Drive the owner's scroll bars and "." box instead of the view's own (which are then
    // removed). The view sets their range, page, position, check state and visibility and
    // listens to them; the owner places them where the margins leave room (the horizontal bar
    // along the bottom of the view, the vertical bar down its right side, the box in the
    // corner). The widgets must outlive the view or be handed back with nulls.
    void useControls(QScrollBar* columns, QScrollBar* rows, QAbstractButton* follow);
    QScrollBar* horizontalBar() const { return m_columnsBar; }
    QScrollBar* verticalBar() const { return m_rowsBar; }
    // The "." box (object name "1061" when it is the view's own).
    QAbstractButton* followBox() const { return m_followBox; }

    QSize sizeHint() const override;

signals:
    // The first inner column or row shown changed (by the user or by following).
    void scrolled(int column, int row);
    // The user clicked the "." box.
    void followToggled(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutBoard();
    void updateTileSize();
    int deviceScale() const;
    void placeBars();
    void applyScroll(int column, int row);
    RenderOptions renderOptions() const;
    void reloadForRatio();
    void linkControls();
    void makeOwnControls();

    BoardSnapshot m_board;
    BoardOverlay* m_overlay = nullptr;
    DrawState m_state;
    BoardLayout m_layout;
    RenderOptions m_options;
    int m_phase = 0;
    int m_counterSeen = 0; // the game's frame counter at the last followAnimation
    int m_minimumFitWidth = 0;

    std::array<std::unique_ptr<Skin>, 7> m_slots;
    std::array<QString, 6> m_skinFiles;
    QString m_appDir;
    int m_inUse = -1;
    qreal m_loadedRatio = 1.0;
    bool m_showNet = true;
    bool m_gridReversal = false;

    ScaledSkins m_scaled;
    bool m_fitBoard = false;
    bool m_autoShrink = false;
    bool m_autoEnlarge = true;
    bool m_follow = true;
    bool m_followSuspended = false;
    bool m_settingBars = false;

    QScrollBar* m_columnsBar = nullptr;
    QScrollBar* m_rowsBar = nullptr;
    QAbstractButton* m_followBox = nullptr;
    // The view's own bars and box, while the owner has not given its own (children of the view).
    std::unique_ptr<QScrollBar> m_ownColumns;
    std::unique_ptr<QScrollBar> m_ownRows;
    std::unique_ptr<QToolButton> m_ownBox;
    std::vector<QMetaObject::Connection> m_controlLinks;
};

} // namespace tek
