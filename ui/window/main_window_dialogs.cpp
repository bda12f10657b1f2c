// The main window's side of the option dialogs: opening them with the values in force and
// taking their results.
#include "persist/language/text_registry.h"
#include "ui/dialogs/options_dialog.h"
#include "ui/dialogs/push_path_dialog.h"
#include "ui/dialogs/small_dialogs.h"
#include "ui/platform/qt_text.h"
#include "ui/window/main_window.h"

namespace tek {

// The loader is given the player's database when a player is open, else null; the options are
// stored first and the chosen orientation is applied after.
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

void MainWindow::openOptionsDialog() {
    OptionsValues inForce;
    inForce.settings = m_settings;
    inForce.loadPlayer = m_values.loadPlayer;
    // The save-pasted choice is offered when either its option or its value is on.
    inForce.offerSavePasted = m_settings.savePastedOption != 0 || m_settings.savePasted != 0;
    OptionsDialog dialog(inForce, textRegistry(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    SettingsLoader loader(*m_store, m_player ? m_player->database() : nullptr);
    const OptionsEffects effects =
        storeOptions(dialog.values(), inForce, loader, *m_store, m_locations.resourceDir);
    // The window takes its settings back from inForce, the copy storeOptions was handed, so the
    // values in force follow what was stored.
    m_settings = inForce.settings;
    m_values.loadPlayer = inForce.loadPlayer;
    if (effects.dropPushableMarks)
        dropPushableMarks();
    applySettingsToView();
    std::array<QString, 6> skins;
    for (std::size_t i = 0; i < skins.size(); ++i)
        skins[i] = toQString(m_settings.skinFname[i]);
    // The new skin names reach the view before the loop, so a reload below reads the changed file.
    m_boardView.setSkinFiles(skins, toQString(m_locations.resourceDir));
    // Skin numbers run 1..6 while skinChanged is 0-based: skin 3 is skinChanged[2]. A changed skin
    // that is on screen is loaded again at once; any other changed skin is only dropped from the
    // view.
    for (int i = 6; i >= 1; --i) {
        if (!effects.skinChanged[static_cast<std::size_t>(i - 1)])
            continue;
        if (m_boardView.skinInUse() == i)
            loadSkin(i, false);
        else
            m_boardView.dropSkin(i);
    }
    if (effects.refreshCounters) {
        // The selection -1 keeps the drop-down where it is.
        updateCounters();
        updateSolutionField(-1);
    }
    if (effects.repaintAll)
        repaintBoard();
}

void MainWindow::openPushPathDialog() {
    PushPathDialog dialog(pushPathValues(m_settings), textRegistry(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    SettingsLoader loader(*m_store, m_player ? m_player->database() : nullptr);
    // Only the stored options change; nothing on screen is redrawn here.
    storePushPathOptions(dialog.values(), m_settings, loader);
}

void MainWindow::openPreservedSolutionsDialog() {
    PreservedSolutionsDialog dialog(preservedSolutionLimits(m_settings), textRegistry(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    SettingsLoader loader(*m_store, m_player ? m_player->database() : nullptr);
    storePreservedSolutionLimits(dialog.values(), m_settings, loader);
}

void MainWindow::openAboutDialog() {
    AboutDialog dialog(textRegistry(), this);
    dialog.exec();
}

bool MainWindow::openUninstallDialog() {
    // The settings the window really uses (a portable copy keeps them beside the program).
    UninstallDialog dialog(settingsLocation(), textRegistry(), this);
    // True only on OK; the caller clears the settings.
    return dialog.exec() == QDialog::Accepted;
}

} // namespace tek
