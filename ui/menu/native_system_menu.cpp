// The system menu's items in the Windows system menu; nothing on other platforms.
#include "ui/menu/native_system_menu.h"

#include "ui/menu/system_menu.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace tek {

NativeSystemMenu::NativeSystemMenu(SystemMenu& menu, QWidget& window)
    : QObject(&window), m_menu(menu), m_window(window) {
    // Only where a native menu exists does the menu's itemsChanged signal drive sync. The first
    // sync comes from the signals that build emits, not from this constructor.
    if (isAvailable())
        connect(&m_menu, &SystemMenu::itemsChanged, this, &NativeSystemMenu::sync);
}

#ifdef Q_OS_WIN

bool NativeSystemMenu::isAvailable() {
    return true;
}

void NativeSystemMenu::sync() {
    // FALSE gets the window's own modifiable copy of the system menu; without a handle there is
    // nothing to mirror.
    HMENU system = GetSystemMenu(reinterpret_cast<HWND>(m_window.winId()), FALSE);
    if (system == nullptr)
        return;
    int firstLanguage = 0;
    int lastLanguage = 0;
    int checkedLanguage = 0;
    for (QAction* action : m_menu.menu()->actions()) {
        if (action->isSeparator()) {
            // Separators go in only on the first pass. Later passes change items by command, and a
            // separator has no command to find it by.
            if (!m_appended)
                AppendMenuW(system, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        const UINT command = static_cast<UINT>(action->data().toInt());
        const std::wstring text = action->text().toStdWString();
        if (!m_appended)
            AppendMenuW(system, MF_STRING, command, text.c_str());
        else
            ModifyMenuW(system, command, MF_BYCOMMAND | MF_STRING, command, text.c_str());
        // Language commands are gathered as one range for a single radio mark: with languages at
        // 256, 272 and 288 and the second one checked, the range is 256 to 288 and 272 gets the
        // mark.
        if (isLanguageCommand(static_cast<int>(command))) {
            firstLanguage = firstLanguage == 0 ? static_cast<int>(command) : firstLanguage;
            lastLanguage = static_cast<int>(command);
            if (action->isChecked())
                checkedLanguage = static_cast<int>(command);
        } else if (action->isCheckable()) {
            CheckMenuItem(system, command,
                          MF_BYCOMMAND | (action->isChecked() ? MF_CHECKED : MF_UNCHECKED));
        }
    }
    if (checkedLanguage != 0)
        CheckMenuRadioItem(system, static_cast<UINT>(firstLanguage),
                           static_cast<UINT>(lastLanguage), static_cast<UINT>(checkedLanguage),
                           MF_BYCOMMAND);
    m_appended = true;
}

bool NativeSystemMenu::handleNativeMessage(void* message, qintptr* result) {
    const MSG* msg = static_cast<const MSG*>(message);
    if (msg == nullptr || msg->message != WM_SYSCOMMAND)
        return false;
    // The low word carries the command, and onSystemCommand clears its low four bits. A platform
    // command such as 0xF060 matches nothing, so the call returns false and the message goes on to
    // default handling.
    if (!m_menu.onSystemCommand(static_cast<int>(msg->wParam & 0xFFFF)))
        return false;
    *result = 0;
    return true;
}

#else

bool NativeSystemMenu::isAvailable() {
    return false;
}

void NativeSystemMenu::sync() {}

bool NativeSystemMenu::handleNativeMessage(void*, qintptr*) {
    return false;
}

#endif

} // namespace tek
