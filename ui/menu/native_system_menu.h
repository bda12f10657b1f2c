// NativeSystemMenu: on Windows, the system menu's items in the window's own system menu (the
// one at the window's top-left corner and on Alt+Space), and its commands back to SystemMenu.
#pragma once

#include <QObject>

class QWidget;

namespace tek {

class SystemMenu;

// Elsewhere the window manager's menu is not the application's: there the class does nothing,
// isAvailable() is false, and the window opens SystemMenu::menu() from its own button.
class NativeSystemMenu : public QObject {
    Q_OBJECT
public:
    // `menu` and `window` must outlive this object. Follows the menu's changes.
    NativeSystemMenu(SystemMenu& menu, QWidget& window);

    static bool isAvailable();
    // Appends the items after the platform's own (once), then gives every item its current text
    // and check mark, by command.
    void sync();
    // For the window's nativeEvent: a system command is handed to the menu; true (with
    // `result` 0) when the menu took it, false for the platform's own commands.
    bool handleNativeMessage(void* message, qintptr* result);

private:
    SystemMenu& m_menu;
    QWidget& m_window;
    bool m_appended = false;
};

} // namespace tek
