// HelpWindow: F1's window with the keys, the mouse commands and the menu.
#pragma once

#include "ui/help/help_content.h"

#include <QDialog>
#include <QTextBrowser>

#include <string>
#include <vector>

namespace tek {

class MainWindow;

class HelpWindow : public QDialog {
    Q_OBJECT
public:
    // Shows `sections`; `notes` (the warnings of a help file) follow them in small print.
    HelpWindow(const std::vector<HelpSection>& sections, const std::vector<std::string>& notes,
               QWidget* parent = nullptr);
    const QTextBrowser& browser() const { return m_browser; }

private:
    QTextBrowser m_browser;
};

// The help of `window`: the built-in help, translated by the help file of the current language
// (in `resourceDir`) when there is one, with the menu's own items. `menuItems` are the texts of
// the menu's items in order.
struct LocalHelp {
    std::vector<HelpSection> sections;
    std::vector<std::string> notes; // what could not be read from the help file
};
LocalHelp localHelp(const std::string& resourceDir, const std::vector<std::string>& menuItems);

// Where the menu opens, in the current language: the translation in its help file; else on
// Windows the language's note of the "O" dialog, elsewhere menuAccessNote().
std::string localMenuAccessNote(const std::string& resourceDir);

// F1 and the menu item: the help window beside `window`, which stays playable while it is
// open; one at a time (shown again, it comes to the front).
void showHelpWindow(MainWindow& window);

} // namespace tek
