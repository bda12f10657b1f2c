// DamageQuestionBox: the message box that asks what to do with a damaged player file.
#pragma once

#include "ui/players/player_file_care.h"

class QWidget;

namespace tek {

class DamageQuestionBox : public DamageQuestion {
public:
    explicit DamageQuestionBox(QWidget* parent) : m_parent(parent) {}
    // Three buttons: "Salvage now", "Go on read-only", "Choose another player"; closing the box
    // goes on read-only (nothing is changed or written).
    DamageChoice ask(const std::string& text) override;

private:
    QWidget* m_parent;
};

} // namespace tek
