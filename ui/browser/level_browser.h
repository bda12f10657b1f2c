// LevelBrowser: a window with small pictures of the open collection's levels, a filter by title
// and Enter or a double click to open a level.
#pragma once

#include "ui/browser/browser_host.h"
#include "ui/browser/level_browser_model.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>

namespace tek {

class LevelBrowser : public QDialog {
    Q_OBJECT
public:
    // Lists the levels of `host`'s collection with the level on screen selected. `host` must
    // outlive the browser.
    explicit LevelBrowser(BrowserHost& host, QWidget* parent = nullptr);

    // Keeps the levels whose title contains `text` (or whose number starts with it).
    void setFilterText(const QString& text);
    // Opens the level at `row` of the filtered list in the window and closes the browser (once:
    // later calls do nothing).
    void openRow(int row);

    QLineEdit& filterField() { return m_filter; }
    QListView& view() { return m_view; }
    const LevelBrowserModel& model() const { return m_model; }
    // The collection index of each level shown, in order (for tests).
    std::vector<int> shownIndices() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openCurrent();
    void updateCount();

    BrowserHost& m_host;
    LevelBrowserModel m_model;
    LevelFilterModel m_filterModel;
    QLineEdit m_filter;
    QLabel m_count;
    QListView m_view;
    bool m_opened = false; // a level was opened: the browser is done
};

} // namespace tek
