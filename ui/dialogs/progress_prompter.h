// ProgressPrompter: asks the questions of long work over its progress window, so that the window
// neither hides the question nor stops hearing its own Cancel.
#pragma once

#include "core/prompter.h"

#include <QPointer>

class QMessageBox;

namespace tek {

class ProgressWindow;

class ProgressPrompter : public Prompter {
public:
    // `window` is watched, not owned. Messages go to `messages` (the window's own prompter).
    ProgressPrompter(ProgressWindow& window, Prompter& messages);

    void message(std::string_view text) override;
    // A question box with the question icon; see askWarning.
    Answer ask(std::string_view text, Buttons buttons) override;
    // A box with the warning icon, parented to the progress window and placed beside it, not
    // modal: while it waits, the progress window keeps painting and its Cancel answers the
    // question with Cancel (and closes the box). Closing the box without a button counts as
    // Cancel where there is one.
    Answer askWarning(std::string_view text, Buttons buttons) override;

    // The box while a question waits (for tests), else null.
    QMessageBox* openBox() const;

private:
    Answer askWithIcon(std::string_view text, Buttons buttons, int icon);

    QPointer<ProgressWindow> m_window;
    Prompter& m_messages;
    QPointer<QMessageBox> m_box;
};

// Where a box of `boxSize` goes beside the window frame `window` on the screen area `screen`:
// below the window when it fits there, else above it, else to its right; never over it when the
// screen has room.
QPoint placeBesideWindow(const QRect& window, const QSize& boxSize, const QRect& screen);

} // namespace tek
