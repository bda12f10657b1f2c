// The progress window's questions.
#include "ui/dialogs/progress_prompter.h"

#include "ui/dialogs/progress_window.h"
#include "ui/platform/qt_prompter.h"
#include "ui/platform/qt_text.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QScreen>

#include <algorithm>

namespace tek {

namespace {

// Space in pixels kept between the progress window's frame and the question box.
constexpr int kGap = 8;

} // namespace

QPoint placeBesideWindow(const QRect& window, const QSize& boxSize, const QRect& screen) {
    // Centres the box horizontally on the window, then clamps it into the screen; the std::max
    // keeps the upper bound no lower than screen.left() for a box wider than the screen, since
    // std::clamp needs lo <= hi. Example: window centre x 500, box width 200, screen 0..1023 gives
    // x = 400.
    const int x = std::clamp(window.center().x() - boxSize.width() / 2, screen.left(),
                             std::max(screen.left(), screen.right() + 1 - boxSize.width()));
    // QRect::bottom() is the last row inside the rectangle, hence the + 1 in the returned y; below
    // is tried first, then above.
    if (window.bottom() + kGap + boxSize.height() <= screen.bottom())
        return {x, window.bottom() + 1 + kGap};
    if (window.top() - kGap - boxSize.height() >= screen.top())
        return {x, window.top() - kGap - boxSize.height()};
    // Last choice: to the right of the frame, level with the window top but not above the screen
    // top; neither x nor the height is checked against the screen here.
    return {window.right() + 1 + kGap, std::max(screen.top(), window.top())};
}

ProgressPrompter::ProgressPrompter(ProgressWindow& window, Prompter& messages)
    : m_window(&window), m_messages(messages) {}

QMessageBox* ProgressPrompter::openBox() const {
    return m_box.data();
}

void ProgressPrompter::message(std::string_view text) {
    m_messages.message(text);
}

Prompter::Answer ProgressPrompter::ask(std::string_view text, Buttons buttons) {
    return askWithIcon(text, buttons, QMessageBox::Question);
}

Prompter::Answer ProgressPrompter::askWarning(std::string_view text, Buttons buttons) {
    return askWithIcon(text, buttons, QMessageBox::Warning);
}

Prompter::Answer ProgressPrompter::askWithIcon(std::string_view text, Buttons buttons, int icon) {
    // Without a visible, uncancelled progress window the question goes to the plain prompter,
    // keeping the warning or question choice.
    if (!m_window || !m_window->isVisible() || m_window->cancelled())
        return icon == QMessageBox::Warning ? m_messages.askWarning(text, buttons)
                                            : m_messages.ask(text, buttons);
    const QString title = QApplication::applicationName().isEmpty()
                              ? QStringLiteral("Tekamora")
                              : QApplication::applicationName();
    // A child of the progress window: the window system keeps it above that stay-on-top window.
    QMessageBox box(static_cast<QMessageBox::Icon>(icon), title, toQString(text),
                    messageBoxButtons(buttons), m_window.data());
    // Not modal, so the progress window keeps taking input; the local event loop below is what
    // holds this call until an answer.
    box.setWindowModality(Qt::NonModal);
    box.adjustSize();
    const QScreen* screen = m_window->screen();
    const QRect area = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    box.move(placeBesideWindow(m_window->frameGeometry(), box.frameGeometry().size(), area));

    // The loop ends either when the box finishes or when the window asks to cancel; the lambda
    // marks which of the two ended it.
    QEventLoop wait;
    bool cancelled = false;
    const auto byWindow = QObject::connect(m_window.data(), &ProgressWindow::cancelRequested, &wait,
                                           [&wait, &cancelled] {
                                               cancelled = true;
                                               wait.quit();
                                           });
    QObject::connect(&box, &QMessageBox::finished, &wait, &QEventLoop::quit);
    // Set only while the loop runs, so openBox returns the box just during the wait.
    m_box = &box;
    box.show();
    wait.exec();
    m_box = nullptr;
    // The lambda holds references to locals of this call, so its connection is removed before they
    // go out of scope.
    QObject::disconnect(byWindow);
    if (cancelled) {
        box.hide();
        return Answer::Cancel;
    }
    // A box closed without a button has no clicked button and reaches messageBoxAnswer as
    // NoButton.
    QAbstractButton* clicked = box.clickedButton();
    return messageBoxAnswer(
        clicked != nullptr ? box.standardButton(clicked) : QMessageBox::NoButton, buttons);
}

} // namespace tek
