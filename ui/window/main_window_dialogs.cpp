// The main window's side of the option dialogs: opening them with the values in force and
// taking their results.
#include "persist/text_registry.h"
#include "ui/dialogs/small_dialogs.h"
#include "ui/main_window.h"

namespace tek {

void MainWindow::chooseTransformation() {
    TransformationDialog dialog(transformationValues(m_settings, m_transformation), textRegistry(),
                                this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const TransformationValues chosen = dialog.values();
    SettingsLoader loader(*m_store, m_player ? m_player->database() : nullptr);
    storeTransformationOptions(chosen, m_settings, loader);
    applyTransformation(chosen.code);
}

} // namespace tek
