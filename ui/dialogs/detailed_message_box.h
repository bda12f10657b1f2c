// DetailedMessageBox: one warning box for a message that stands for many items, the summary on
// the box and the items behind its details button.
#pragma once

#include <QString>

#include <memory>
#include <string_view>

class QMessageBox;
class QWidget;

namespace tek {

class DetailedMessageBox {
public:
    // The box, not yet shown: warning icon, OK, `summary` as its text and `details` (when not
    // empty) as its detailed text.
    static std::unique_ptr<QMessageBox> build(QWidget* parent, const QString& title,
                                              std::string_view summary, std::string_view details);
    // Builds the box and runs it until the user closes it.
    static void show(QWidget* parent, const QString& title, std::string_view summary,
                     std::string_view details);
};

} // namespace tek
