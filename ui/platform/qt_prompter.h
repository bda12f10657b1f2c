// QtPrompter: the window's Prompter, showing messages and questions in modal message boxes.
#pragma once

#include "core/prompter.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

namespace tek {

// The message box buttons of a prompter's button set.
QMessageBox::StandardButtons messageBoxButtons(Prompter::Buttons buttons);
// The answer of a message box's button (NoButton: the box was closed without one, which counts
// as Cancel where there is a Cancel button, otherwise as No for Yes/No and Yes for OK alone).
Prompter::Answer messageBoxAnswer(int button, Prompter::Buttons buttons);

class QtPrompter : public Prompter {
public:
    // `parent` (may be null) owns the boxes' placement; it is watched, not owned.
    explicit QtPrompter(QWidget* parent = nullptr) : m_parent(parent) {}

    // A warning box with an OK button, titled with the application name.
    void message(std::string_view text) override;
    void notice(std::string_view text) override;
    // The same box with the details behind its details button.
    void detailedMessage(std::string_view summary, std::string_view details) override;
    // A question box with the given buttons. Closing the box counts as Cancel where there is a
    // Cancel button, otherwise as No (Yes/No) or Yes (OK alone).
    Answer ask(std::string_view text, Buttons buttons) override;
    // The same with a warning icon.
    Answer askWarning(std::string_view text, Buttons buttons) override;

private:
    QPointer<QWidget> m_parent;
};

} // namespace tek
