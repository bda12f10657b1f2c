// The warning box with a details part.
#include "ui/dialogs/detailed_message_box.h"

#include "ui/platform/qt_text.h"

#include <QMessageBox>

namespace tek {

std::unique_ptr<QMessageBox> DetailedMessageBox::build(QWidget* parent, const QString& title,
                                                       std::string_view summary,
                                                       std::string_view details) {
    auto box = std::make_unique<QMessageBox>(QMessageBox::Warning, title, toQString(summary),
                                             QMessageBox::Ok, parent);
    // With empty details no detailed text is set, so the box shows no details button.
    if (!details.empty())
        box->setDetailedText(toQString(details));
    return box;
}

void DetailedMessageBox::show(QWidget* parent, const QString& title, std::string_view summary,
                              std::string_view details) {
    // The box lives until the end of this statement, so it is destroyed as soon as exec returns.
    build(parent, title, summary, details)->exec();
}

} // namespace tek
