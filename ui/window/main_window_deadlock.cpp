// The main window's side of the deadlock warnings: repainting what DeadlockWatch shows and the
// Shift+F9 switch of the dead-square marks.
#include "persist/players/settings.h"
#include "ui/window/main_window.h"

namespace tek {

namespace {

// The setting number of an option, from the option table.
int optionNumber(int Settings::*field) {
    for (const NumberOption& option : numberOptions()) {
        if (option.field == field)
            return option.number;
    }
    return -1;
}

} // namespace

void MainWindow::deadlockShown() {
    m_boardView.update();
    updateTitle();
    updateSolutionField(-1);
}

void MainWindow::switchDeadSquares() {
    const int shown = m_settings.showDeadSquares != 0 ? 0 : 1;
    SettingsLoader loader(*m_store, playerOptions());
    m_settings.showDeadSquares = loader.storeFlagSetting(optionNumber(&Settings::showDeadSquares),
                                                         m_settings.showDeadSquares, shown);
    m_deadlock.setShowDeadSquares(m_settings.showDeadSquares != 0);
}

} // namespace tek
