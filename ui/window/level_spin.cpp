// The level field's up-down arrows.
#include "ui/window/level_spin.h"

#include <QResizeEvent>

namespace tek {

LevelSpin::LevelSpin(QWidget* parent) : QWidget(parent) {
    for (QToolButton* button : {&m_up, &m_down}) {
        button->setParent(this);
        // Clicks on the arrows leave the keyboard focus where it was, and a held arrow keeps
        // stepping.
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRepeat(true);
    }
    m_up.setArrowType(Qt::UpArrow);
    m_down.setArrowType(Qt::DownArrow);
    connect(&m_up, &QToolButton::clicked, this, [this] { emit stepped(-1); });
    connect(&m_down, &QToolButton::clicked, this, [this] { emit stepped(1); });
}

void LevelSpin::resizeEvent(QResizeEvent* event) {
    const int w = event->size().width();
    const int h = event->size().height();
    m_up.setGeometry(0, 0, w, h / 2);
    // The down arrow takes the odd pixel: a height of 13 gives 6 pixels up and 7 down.
    m_down.setGeometry(0, h / 2, w, h - h / 2);
}

} // namespace tek
