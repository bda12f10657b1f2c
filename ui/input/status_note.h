// StatusNote: a short note in the status line, such as why a click moved nothing. It takes the
// place of the solution field for a few seconds; then the owner refills the field.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class QLabel;
class QWidget;

namespace tek {

// How long a note stays.
inline constexpr int kStatusNoteMs = 4000;

class StatusNote : public QObject {
    Q_OBJECT
public:
    // The note is shown in `field`; `hidden` (the drop-down sharing its place) is hidden while it
    // shows; `restore` refills both when the note's time is up. The widgets must outlive the
    // note.
    StatusNote(QLabel& field, QWidget& hidden, std::function<void()> restore,
               int durationMs = kStatusNoteMs);

    // Shows `text` for the note's time (a new note starts the time again), cut short with an
    // ellipsis where the field is too narrow; the whole text is then the field's tooltip.
    void show(const QString& text);
    // True while a note is up.
    bool isShown() const { return m_timer.isActive(); }

private:
    void expire();

    QLabel& m_field;
    QWidget& m_hidden;
    std::function<void()> m_restore;
    QTimer m_timer;
};

} // namespace tek
