// The progress window.
#include "ui/dialogs/progress_window.h"

#include "ui/platform/qt_text.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace tek {

// Works in 64 bits and clamps to 0..100, so a position outside the range shows 0 or 100. Example:
// lower 10, upper 210, position 60 gives 50 * 100 / 200 = 25.
int progressPercentage(std::int64_t lower, std::int64_t upper, std::int64_t position) {
    if (lower >= upper)
        return 0;
    const std::int64_t done = static_cast<std::int64_t>(position) - lower;
    const std::int64_t range = static_cast<std::int64_t>(upper) - lower;
    return static_cast<int>(std::clamp<std::int64_t>(done * 100 / range, 0, 100));
}

// Stays on top of other windows; the customise and title hints give a caption without the usual
// window buttons, so Cancel and Escape are the ways out.
ProgressWindow::ProgressWindow(QWidget* owner, const std::string& title, bool smooth,
                               SettingsStore* store)
    : QWidget(owner, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                         Qt::WindowTitleHint),
      m_owner(owner), m_store(store), m_title(toQString(title)) {
    setWindowTitle(m_title);
    setCursor(Qt::BusyCursor);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    m_message = new QLabel(this);
    // Four lines tall at least, so shorter messages do not shrink the window while the work runs.
    m_message->setMinimumHeight(fontMetrics().lineSpacing() * 4);
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_message->setWordWrap(true);
    layout->addWidget(m_message);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    m_bar = new QProgressBar(this);
    // A smooth bar shows no percentage text; the caption carries the percentage instead.
    m_bar->setTextVisible(!smooth);
    row->addWidget(m_bar, 1);
    m_cancel = new QPushButton(QStringLiteral(" Cancel "), this);
    // The window shows the busy cursor, but Cancel keeps the arrow so it still looks clickable.
    m_cancel->setCursor(Qt::ArrowCursor);
    connect(m_cancel, &QPushButton::clicked, this, &ProgressWindow::cancel);
    row->addWidget(m_cancel);
    layout->addLayout(row);
    resize(390, sizeHint().height());

    // -1 means no stored position; a stored one is used only when some screen contains that point,
    // else the window is centred.
    int x = -1;
    int y = -1;
    if (m_store != nullptr) {
        x = m_store->readNumber("Settings", "X", -1);
        y = m_store->readNumber("Settings", "Y", -1);
    }
    const QPoint wanted(x, y);
    if (x >= 0 && y >= 0 && QGuiApplication::screenAt(wanted) != nullptr) {
        move(wanted);
    } else if (QScreen* screen =
                   owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen()) {
        // Centred on the owner's frame while the owner is visible, else on the screen's available
        // area.
        const QRect area = owner != nullptr && owner->isVisible() ? owner->frameGeometry()
                                                                  : screen->availableGeometry();
        move(area.center() - rect().center());
    }
    // Shown and painted at once, before the caller starts its work.
    show();
    QCoreApplication::processEvents();
}

ProgressWindow::~ProgressWindow() {
    // finish guards itself with m_finished, so an explicit finish before destruction is not
    // repeated.
    finish();
}

void ProgressWindow::beginModal() {
    m_modal = true;
    if (m_owner)
        m_owner->setEnabled(false);
    // Enables itself after disabling the owner, so Cancel stays usable.
    setEnabled(true);
}

void ProgressWindow::setRange(std::int64_t lower, std::int64_t upper, std::int64_t step) {
    (void)step; // the bar moves by positions, not by steps
    m_lower = lower;
    m_upper = upper;
    // The bar always spans 0..1000 whatever the range, giving tenths of a percent; m_percent = -1
    // forces the next setPosition to rewrite the caption.
    m_bar->setRange(0, 1000);
    m_percent = -1;
}

void ProgressWindow::setMessage(std::string_view text) {
    m_message->setText(toQString(text));
}

void ProgressWindow::setPosition(std::int64_t position) {
    // An empty range leaves the bar as it is. Example: range 0..400, position 100 gives a bar
    // value of 250.
    if (m_upper > m_lower) {
        const std::int64_t done =
            std::clamp<std::int64_t>(static_cast<std::int64_t>(position) - m_lower, 0,
                                     static_cast<std::int64_t>(m_upper) - m_lower);
        m_bar->setValue(
            static_cast<int>(done * 1000 / (static_cast<std::int64_t>(m_upper) - m_lower)));
    }
    const int percent = progressPercentage(m_lower, m_upper, position);
    // The caption is rewritten only when the whole percentage changes, not on every position.
    if (percent != m_percent) {
        m_percent = percent;
        setWindowTitle(QStringLiteral("%1 [%2%]").arg(m_title).arg(percent));
    }
}

void ProgressWindow::pumpMessages(bool escapeCancels) {
    m_escapeCancels = escapeCancels;
    // While modal, focus is pulled back to the window so Escape and Cancel reach it.
    if (m_modal && !isActiveWindow() && isVisible())
        activateWindow();
    // After a cancel no more events are handled here; at most 50 ms are spent per call.
    if (!m_cancelled)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

void ProgressWindow::cancel() {
    // Cancel runs once; the signal goes out before hiding, so a waiting question ends with Cancel,
    // and the owner is enabled again even without beginModal.
    if (m_cancelled)
        return;
    m_cancelled = true;
    emit cancelRequested();
    hide();
    if (m_owner) {
        m_owner->setEnabled(true);
        m_owner->raise();
        m_owner->activateWindow();
    }
}

void ProgressWindow::finish() {
    if (m_finished)
        return;
    m_finished = true;
    // The position is saved only while the window is visible, so a cancelled (hidden) window
    // writes nothing.
    if (m_store != nullptr && isVisible()) {
        m_store->writeNumber("Settings", "X", pos().x());
        m_store->writeNumber("Settings", "Y", pos().y());
    }
    hide();
    if (m_modal && m_owner)
        m_owner->setEnabled(true);
}

std::function<bool(std::int64_t, std::int64_t)> ProgressWindow::progressCallback() {
    // The callback may outlive the window; the QPointer turns null then and the callback keeps
    // returning true.
    QPointer<ProgressWindow> self(this);
    return [self](std::int64_t done, std::int64_t total) {
        if (!self)
            return true; // the window is gone: the work goes on without display
        // A positive total different from the current range resets it to 0..total; a total of 0 or
        // less keeps the range in force.
        if (total > 0 && (self->m_lower != 0 || self->m_upper != total))
            self->setRange(0, total);
        self->setPosition(done);
        self->pumpMessages();
        return !self->cancelled();
    };
}

void ProgressWindow::keyPressEvent(QKeyEvent* event) {
    // Escape cancels only when the last pumpMessages call allowed it; other keys go on to QWidget.
    if (event->key() == Qt::Key_Escape && m_escapeCancels) {
        cancel();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ProgressWindow::closeEvent(QCloseEvent* event) {
    // Closing the window counts as Cancel.
    cancel();
    event->accept();
}

} // namespace tek
