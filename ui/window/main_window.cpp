// The main window: its controls, their layout and the wiring of their notifications.
#include "ui/window/main_window.h"

#include "persist/language/text_registry.h"
#include "ui/language/language_apply.h"
#include "ui/platform/qt_prompter.h"
#include "ui/platform/qt_settings_store.h"
#include "ui/platform/qt_text.h"
#include "ui/window/window_texts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QResizeEvent>
#include <QStyle>

#include <algorithm>
#include <cstdint>
#include <string>

namespace tek {

MainWindow::MainWindow(WindowSetup setup) : m_locations(std::move(setup.locations)) {
    if (setup.prompter != nullptr) {
        m_prompter = setup.prompter;
    } else {
        m_ownPrompter = std::make_unique<QtPrompter>(this);
        m_prompter = m_ownPrompter.get();
    }
    if (setup.store != nullptr) {
        m_store = setup.store;
    } else {
        m_ownStore = std::make_unique<QtSettingsStore>();
        m_store = m_ownStore.get();
    }
    if (m_locations.appDir.empty())
        m_locations = AppLocations::detect();
    setWindowTitle(toQString(kApplicationName));
    createControls();
    placeControls();
    connectControls();
}

MainWindow::MainWindow(Prompter& prompter)
    : MainWindow(WindowSetup{&prompter, nullptr, AppLocations::detect()}) {
    m_ownStore = std::make_unique<MemorySettingsStore>();
    m_store = m_ownStore.get();
}

MainWindow::~MainWindow() {
    shutDown();
    qApp->removeEventFilter(this);
}

// ---- controls ------------------------------------------------------------------------------

QWidget* MainWindow::control(int id) const {
    return findControl(const_cast<MainWindow*>(this), id);
}

void MainWindow::createControls() {
    namespace c = control;
    struct Binding {
        int id;
        QWidget* widget;
    };
    const Binding bindings[] = {
        {c::kStrip, &m_strip},
        {c::kLevelLabel, &m_levelLabel},
        {c::kLevelEdit, &m_levelEdit},
        {c::kLevelSpin, &m_levelSpin},
        {c::kLevelCount, &m_levelCount},
        {c::kTransformButton, &m_transformButton},
        {c::kInstantMoves, &m_instantMoves},
        {c::kCollectionButton, &m_collectionButton},
        {c::kCollectionList, &m_collectionList},
        {c::kPlayerLabel, &m_playerLabel},
        {c::kPlayerList, &m_playerList},
        {c::kStatusFrame, &m_statusFrame},
        {c::kPushes, &m_counterLabels[0]},
        {c::kMoves, &m_counterLabels[1]},
        {c::kInlines, &m_counterLabels[2]},
        {c::kChanges, &m_counterLabels[3]},
        {c::kSteps, &m_counterLabels[4]},
        {c::kSolutionLabel, &m_solutionLabel},
        {c::kSolutionText, &m_solutionText},
        {c::kSolutionList, &m_solutionList},
        {c::kHScroll, &m_hScroll},
        {c::kVScroll, &m_vScroll},
        {c::kFollowMan, &m_followManBox},
        {c::kOk, &m_ok},
        {c::kCancel, &m_cancel},
    };
    // The board goes first so that the controls lie above it.
    m_boardView.setParent(this);
    for (const Binding& binding : bindings) {
        const ControlRow* row = findControlRow(binding.id);
        QWidget* widget = binding.widget;
        widget->setParent(this);
        widget->setObjectName(QString::number(binding.id));
        setControlId(widget, binding.id);
        widget->setFocusPolicy(Qt::NoFocus);
        const QString text = QString::fromLatin1(row->text);
        switch (row->kind) {
        case ControlKind::RightLabel:
            static_cast<QLabel*>(widget)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            [[fallthrough]];
        case ControlKind::Label:
        case ControlKind::Strip:
            static_cast<QLabel*>(widget)->setText(text);
            break;
        case ControlKind::ToggleButton:
            static_cast<QPushButton*>(widget)->setCheckable(true);
            [[fallthrough]];
        case ControlKind::Button:
            static_cast<QPushButton*>(widget)->setText(text);
            break;
        default:
            break;
        }
        widget->setVisible(!row->hidden);
    }
    for (ElidedLabel& counter : m_counterLabels) {
        counter.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        counter.setKeep(ElidedLabel::Keep::Number);
    }
    m_strip.setFocusPolicy(Qt::StrongFocus);
    m_levelEdit.setFocusPolicy(Qt::ClickFocus);
    m_levelEdit.setValidator(&m_levelValidator);
    m_collectionList.setFocusPolicy(Qt::ClickFocus);
    m_playerList.setFocusPolicy(Qt::ClickFocus);
    m_solutionList.setFocusPolicy(Qt::ClickFocus);
    m_statusFrame.setFrameShape(QFrame::Panel);
    m_statusFrame.setFrameShadow(QFrame::Sunken);
    // The board view drives the scroll bars and the "." box; the layout places them.
    m_boardView.useControls(&m_hScroll, &m_vScroll, &m_followManBox);
    m_ok.setEnabled(false);
    m_ok.setVisible(false);
    m_cancel.setVisible(false);
    m_counterCaptions = {"Push: ", "Move: ", "In-line: ", "Change: ", "ShStep: "};
    // The system menu's button (ui/window/main_window_menu.cpp).
    m_menuButton.setParent(this);
    m_menuButton.setText(QStringLiteral("\u2261"));
    m_menuButton.setToolTip(QStringLiteral("Menu (Alt+Space, F10)"));
    m_menuButton.setAutoRaise(true);
    m_menuButton.setFocusPolicy(Qt::NoFocus);
    setMinimumSize(10, 10);
}

namespace {

// Below the strip's width the controls give way in this order (see compressStrip): the labels
// first, then the player list, the level count, and the collection list last. A control not
// named here keeps its width.
struct StripGive {
    int id;
    int order;
};
constexpr StripGive kStripGives[] = {
    {control::kPlayerLabel, 0}, {control::kLevelLabel, 1},     {control::kPlayerList, 2},
    {control::kLevelCount, 3},  {control::kCollectionList, 4},
};

// The widest level count the label is sized for.
constexpr int kWidestLevelCount = 10000;

} // namespace

// Places every control from its dialog units and registers its rule; the scroll bars and the
// "." box are placed in pixels around the board area. Two places follow the font in use rather
// than the table: the level count is widened to show the widest count (the collection list
// gives the room), and the solution label ends where the solution field begins.
void MainWindow::placeControls() {
    m_units = DialogUnits::ofFont(font());
    const QSize client = m_units.toPixels(kTemplateSize);
    m_layout.setReferenceSize(client);
    const QRect countRect = m_units.toPixels(findControlRow(control::kLevelCount)->dialogRect);
    const QString widestCount =
        toQString(text(TextKey::of) + " " + std::to_string(kWidestLevelCount));
    const int countExtra = std::max(0, m_levelCount.fontMetrics().horizontalAdvance(widestCount) +
                                           2 - countRect.width());
    const int collectionLeft =
        m_units.toPixels(findControlRow(control::kCollectionList)->dialogRect).left();
    const int solutionLeft =
        m_units.toPixels(findControlRow(control::kSolutionText)->dialogRect).left();
    const QRect stripUnits = findControlRow(control::kStrip)->dialogRect;
    const QRect status = findControlRow(control::kStatusFrame)->dialogRect;
    for (const ControlRow& row : mainWindowControls()) {
        QWidget* widget = control(row.id);
        if (widget == nullptr || row.dialogRect.isEmpty())
            continue;
        const bool inStrip =
            row.id != control::kStrip && row.dialogRect.bottom() <= stripUnits.bottom();
        QRect rect = m_units.toPixels(row.dialogRect);
        if (row.id == control::kPlayerList) {
            // The system menu's button takes the right end of the strip.
            const QRect button(rect.right() - rect.height() + 1, rect.top(), rect.height(),
                               rect.height());
            m_layout.add(&m_menuButton, button, row.rule);
            m_layout.addToStrip(&m_menuButton, button.width(), 9);
            rect.setRight(button.left() - 2);
        }
        if (row.id == control::kLevelEdit) {
            // The up-down control is attached inside the field's right end.
            rect.setRight(m_units.toPixels(findControlRow(control::kLevelSpin)->dialogRect).left() -
                          1);
        }
        if (row.id == control::kLevelCount)
            rect.setWidth(rect.width() + countExtra);
        else if (inStrip && rect.left() > countRect.left() && rect.left() < collectionLeft)
            rect.translate(countExtra, 0); // "O", "IM" and the collection button
        else if (row.id == control::kCollectionList)
            rect.setLeft(rect.left() + countExtra);
        if (row.id == control::kSolutionLabel)
            rect.setRight(std::min(rect.right(), solutionLeft - 1));
        m_layout.add(widget, rect, row.rule);
        if (row.dialogRect.top() >= status.top() && row.id != control::kStatusFrame)
            m_layout.addToStatusLine(widget);
        if (inStrip) {
            int order = 9;
            for (const StripGive& give : kStripGives)
                if (give.id == row.id)
                    order = give.order;
            const int minWidth = order == 9                       ? rect.width()
                                 : row.id == control::kPlayerList ? 3 * rect.height()
                                                                  : 0;
            m_layout.addToStrip(widget, minWidth, order);
        }
    }
    const QRect strip = m_units.toPixels(findControlRow(control::kStrip)->dialogRect);
    const QRect statusLine = m_units.toPixels(status);
    m_topMargin = strip.height() + 2;
    m_bottomMargin = statusLine.height();
    const int barWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int hTop = statusLine.top() - 2 - barWidth;
    const int vTop = strip.bottom() + 1 + 2;
    const QRect vBar(client.width() - barWidth, vTop, barWidth, hTop - vTop);
    const QRect hBar(0, hTop, client.width() - barWidth, barWidth);
    const QRect corner(client.width() - barWidth, hTop, barWidth, barWidth);
    m_layout.add(&m_vScroll, vBar, findControlRow(control::kVScroll)->rule);
    m_layout.add(&m_hScroll, hBar, findControlRow(control::kHScroll)->rule);
    m_layout.add(&m_followManBox, corner, findControlRow(control::kFollowMan)->rule);
    resize(client);
    layOut();
}

int MainWindow::normalClientWidth() const {
    const InstallationValues& v = m_values;
    const int stored = std::max(10, v.dialogR - v.dialogL);
    // Nothing stored yet: the default, widened to the strip so that no control is cut.
    constexpr std::int32_t kUnset = INT32_MIN;
    if (m_store->readNumber("", "dialogR", kUnset) != kUnset ||
        m_store->readNumber("", "dialogL", kUnset) != kUnset)
        return stored;
    return std::max(stored, stripWidth());
}

void MainWindow::connectControls() {
    qApp->installEventFilter(this);
    connect(&m_saveRetryTimer, &QTimer::timeout, this, &MainWindow::retryPendingSaves);
    connect(&m_instantMoves, &QPushButton::toggled, this, [this](bool on) {
        m_session.setInstantMoves(on);
        m_strip.setFocus();
    });
    connect(&m_levelEdit, &QLineEdit::textEdited, this, &MainWindow::levelFieldEdited);
    connect(&m_levelSpin, &LevelSpin::stepped, this, &MainWindow::levelSpinStepped);
    connect(&m_boardView, &BoardView::followToggled, this,
            [this](bool on) { m_settings.followMan = on ? 1 : 0; });
    connect(&m_transformButton, &QPushButton::clicked, this, [this] {
        chooseTransformation();
        m_strip.setFocus();
    });
    connect(&m_collectionButton, &QPushButton::clicked, this, [this] {
        chooseCollectionFile();
        m_strip.setFocus();
    });
    connect(&m_collectionList, &QComboBox::activated, this, &MainWindow::collectionChosen);
    connect(&m_playerList, &QComboBox::activated, this, &MainWindow::playerChosen);
}

QRect MainWindow::boardArea() const {
    const int height = std::max(0, this->height() - m_topMargin - m_bottomMargin);
    return QRect(0, m_topMargin, width(), height);
}

void MainWindow::applySettingsToView() {
    m_boardView.setShowNet(m_settings.showNet != 0);
    m_boardView.setOutsidePainting(m_settings.noSkinOutside);
    m_boardView.setAutoShrink(m_settings.autoShrink != 0);
    m_boardView.setAutoEnlarge(m_settings.autoEnlarge != 0);
    m_boardView.setFollowMan(m_settings.followMan != 0);
    m_boardView.setOverlay(&m_deadlockOverlay);
    m_deadlock.setWarnings(m_settings.deadlockWarnings != 0);
    m_deadlock.setShowDeadSquares(m_settings.showDeadSquares != 0);
}

void MainWindow::layOut() {
    m_layout.apply(size());
    m_boardView.setGeometry(boardArea());
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The size the window has now, not the event's: a resize event kept back while the window
    // was hidden arrives at the first show, possibly after the window manager has maximized the
    // window, and its size is the old one. The status line must sit where the board ends.
    layOut();
}

void MainWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange) {
        const Qt::KeyboardModifiers mods = QApplication::queryKeyboardModifiers();
        m_session.setActive(isActiveWindow(), mods.testFlag(Qt::ControlModifier),
                            mods.testFlag(Qt::ShiftModifier));
    }
    // A window manager that maximizes late may not resize before the state changes: lay the
    // strip and the status line out for the size the window has now.
    if (event->type() == QEvent::WindowStateChange) {
        layOut();
    }
    QWidget::changeEvent(event);
}

void MainWindow::updateDrawState() {
    DrawState state;
    state.mode = modeValue(m_session.mode());
    state.selectedCell = m_session.selection().cell;
    state.showNonPushableMarks = m_settings.showNonPushableMarks;
    state.boxHint = m_settings.boxHint;
    // The marks are drawn while nothing plays; they are computed once per position.
    if (m_settings.showNonPushableMarks && state.mode < DrawState::kPlayQueue) {
        auto* sokoban = dynamic_cast<SokobanLevel*>(m_level.get());
        if (m_pushableMarks.empty() && sokoban != nullptr)
            m_pushableMarks =
                sokoban->pushableMarks(sokoban->manCell(), m_settings.goThroughBoxes != 0);
        state.pushableMarks = m_pushableMarks;
    }
    state.reachMap = m_session.selection().reachMap;
    m_boardView.setDrawState(std::move(state));
}

std::string MainWindow::settingsLocation() const {
    if (auto* store = dynamic_cast<const QtSettingsStore*>(m_store))
        return store->location();
    return "the settings store";
}

void MainWindow::closeEvent(QCloseEvent* event) {
    shutDown();
    event->accept();
}

} // namespace tek
