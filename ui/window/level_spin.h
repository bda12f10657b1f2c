// LevelSpin: the up-down control beside the level field. Its steps run against the arrows, as
// in a control whose range counts downwards: the up arrow reports a step of -1, the down arrow
// +1, so that "level number - step" shows the next level for the up arrow.
#pragma once

#include <QToolButton>
#include <QWidget>

namespace tek {

class LevelSpin : public QWidget {
    Q_OBJECT
public:
    explicit LevelSpin(QWidget* parent = nullptr);

    // Reports a step as the arrows do (for tests and the keyboard).
    void step(int delta) { emit stepped(delta); }

signals:
    void stepped(int delta);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton m_up;
    QToolButton m_down;
};

} // namespace tek
