// DamageQuestionBox: a warning box with the three choices for a damaged player file.
#include "ui/players/damage_question_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace tek {

// The answer is read from the clicked button alone. Salvage and "Choose another player" are
// matched by pointer, and every other result falls to read-only.
DamageChoice DamageQuestionBox::ask(const std::string& text) {
    QMessageBox box(QMessageBox::Warning, QApplication::applicationName(),
                    QString::fromStdString(text), QMessageBox::NoButton, m_parent);
    QPushButton* salvage = box.addButton(QStringLiteral("Salvage now"), QMessageBox::AcceptRole);
    QPushButton* readOnly =
        box.addButton(QStringLiteral("Go on read-only"), QMessageBox::RejectRole);
    QPushButton* another =
        box.addButton(QStringLiteral("Choose another player"), QMessageBox::ActionRole);
    // Enter picks salvage. Escape clicks the read-only button, so dismissing the box by keyboard
    // gives the same answer as pressing it.
    box.setDefaultButton(salvage);
    box.setEscapeButton(readOnly);
    box.exec();
    if (box.clickedButton() == salvage)
        return DamageChoice::Salvage;
    if (box.clickedButton() == another)
        return DamageChoice::ChooseAnother;
    // Any close that matches neither button lands here too, so no unanswered box ever changes or
    // writes the file.
    return DamageChoice::ReadOnly;
}

} // namespace tek
