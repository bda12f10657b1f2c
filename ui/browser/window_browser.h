// The level browser over the main window: its BrowserHost and the command that opens it.
#pragma once

#include "ui/browser/browser_host.h"

namespace tek {

class MainWindow;

// Answers the browser from the window's collection, player and kept games.
class WindowBrowserHost : public BrowserHost {
public:
    explicit WindowBrowserHost(MainWindow& window) : m_window(window) {}
    int browserLevelCount() const override;
    Level* browserLevel(int index) override;
    LevelSummary browserSummary(int index) override;
    int browserCurrentIndex() const override;
    void openBrowsedLevel(int index) override;

private:
    MainWindow& m_window;
};

// Ctrl+B and the menu item: shows the browser over `window` until a level is opened or it is
// closed. Nothing without a collection.
void runLevelBrowser(MainWindow& window);

} // namespace tek
