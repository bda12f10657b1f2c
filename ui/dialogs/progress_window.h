// ProgressWindow: the small popup with a message, a bar and Cancel that long work (importing,
// checking a big collection) shows while it runs; the work calls pumpMessages now and then so
// that the window keeps painting and Cancel is heard.
#pragma once

#include "persist/players/settings_store.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class QLabel;
class QProgressBar;
class QPushButton;

namespace tek {

class ProgressWindow : public QWidget {
    Q_OBJECT
public:
    // Creates and shows the window over `owner` (may be null) with `title` as caption. With a
    // store, the position is read from and written to "X" and "Y" of section "Settings"; a
    // position off the screens centres the window.
    ProgressWindow(QWidget* owner, const std::string& title, bool smooth = true,
                   SettingsStore* store = nullptr);
    ~ProgressWindow() override;

    // Disables the owner while the window is up (the work runs in the caller's loop).
    void beginModal();
    void setRange(std::int64_t lower, std::int64_t upper, std::int64_t step = 1);
    void setMessage(std::string_view text);
    // Moves the bar; the caption reads "title [p%]" when the percentage changes.
    void setPosition(std::int64_t position);
    // Lets pending input and painting be handled; Escape cancels when `escapeCancels`.
    void pumpMessages(bool escapeCancels = true);
    bool cancelled() const { return m_cancelled; }
    int percentage() const { return m_percent; }
    // Hides the window, saves its position and enables the owner again.
    void finish();

    // A callback for work that reports progress as (done, total) and stops when it returns
    // false: updates the bar, pumps messages, and returns !cancelled().
    std::function<bool(std::int64_t, std::int64_t)> progressCallback();

public slots:
    void cancel();

signals:
    // Cancel was pressed (or Escape, or the window closed): a question waiting over the window
    // gives up with it.
    void cancelRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QPointer<QWidget> m_owner;
    SettingsStore* m_store;
    QString m_title;
    QLabel* m_message = nullptr;
    QProgressBar* m_bar = nullptr;
    QPushButton* m_cancel = nullptr;
    std::int64_t m_lower = 0;
    std::int64_t m_upper = 100;
    int m_percent = -1;
    bool m_cancelled = false;
    bool m_modal = false;
    bool m_escapeCancels = true;
    bool m_finished = false;
};

// The percentage shown for `position` in [lower, upper]; 0 for an empty range.
int progressPercentage(std::int64_t lower, std::int64_t upper, std::int64_t position);

} // namespace tek
