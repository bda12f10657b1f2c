// ElidedLabel: a label of the main window that never draws past its edges. A text too long for
// it ends in "…"; a counter ("Push:  12") keeps its number whole and shortens only its caption.
#pragma once

#include <QLabel>

namespace tek {

class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    // What stays when the text does not fit: its start, or the number after its last space.
    enum class Keep { Start, Number };

    explicit ElidedLabel(QWidget* parent = nullptr) : QLabel(parent) {}
    void setKeep(Keep keep);

    // The text as it is drawn at the label's present width (the whole text when it fits).
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Keep m_keep = Keep::Start;
};

} // namespace tek
