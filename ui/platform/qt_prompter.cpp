// QtPrompter: message boxes for the messages and questions of core and persist.
#include "ui/platform/qt_prompter.h"

#include "ui/dialogs/detailed_message_box.h"
#include "ui/platform/qt_text.h"

#include <QApplication>
#include <QMessageBox>

namespace tek {

namespace {

QString boxTitle() {
    const QString name = QApplication::applicationName();
    // An empty application name falls back to the game's name, so no box gets a blank title.
    return name.isEmpty() ? QStringLiteral("Tekamora") : name;
}

} // namespace

QMessageBox::StandardButtons messageBoxButtons(Prompter::Buttons buttons) {
    switch (buttons) {
    case Prompter::Buttons::Ok:
        return QMessageBox::Ok;
    case Prompter::Buttons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case Prompter::Buttons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Prompter::Buttons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    }
    // Reached only for a value outside the four button sets, which gets a plain OK.
    return QMessageBox::Ok;
}

Prompter::Answer messageBoxAnswer(int button, Prompter::Buttons buttons) {
    switch (button) {
    case QMessageBox::Yes:
    // OK counts as Yes, so callers test one answer whether the box asked Yes/No or OK/Cancel.
    case QMessageBox::Ok:
        return Prompter::Answer::Yes;
    case QMessageBox::No:
        return Prompter::Answer::No;
    case QMessageBox::Cancel:
        return Prompter::Answer::Cancel;
    default:
        break;
    }
    // The box was closed without a button.
    switch (buttons) {
    case Prompter::Buttons::YesNo:
        return Prompter::Answer::No;
    case Prompter::Buttons::Ok:
        return Prompter::Answer::Yes;
    default:
        return Prompter::Answer::Cancel;
    }
}

void QtPrompter::message(std::string_view text) {
    // Shows a warning icon; notice below differs only in its information icon.
    QMessageBox::warning(m_parent, boxTitle(), toQString(text));
}

void QtPrompter::notice(std::string_view text) {
    QMessageBox::information(m_parent, boxTitle(), toQString(text));
}

void QtPrompter::detailedMessage(std::string_view summary, std::string_view details) {
    DetailedMessageBox::show(m_parent, boxTitle(), summary, details);
}

Prompter::Answer QtPrompter::ask(std::string_view text, Buttons buttons) {
    const int button =
        QMessageBox::question(m_parent, boxTitle(), toQString(text), messageBoxButtons(buttons));
    // The returned int is a QMessageBox::StandardButton. It is mapped together with the button
    // set, which decides the answer when the box was closed without a button.
    return messageBoxAnswer(button, buttons);
}

Prompter::Answer QtPrompter::askWarning(std::string_view text, Buttons buttons) {
    const int button =
        QMessageBox::warning(m_parent, boxTitle(), toQString(text), messageBoxButtons(buttons));
    return messageBoxAnswer(button, buttons);
}

} // namespace tek
