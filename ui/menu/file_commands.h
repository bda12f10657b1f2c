// The file side of the menu and key commands: the file dialogs of export, import and solution
// state files, and the import of solutions with its progress window.
#pragma once

#include "persist/exchange/solution_import.h"

#include <QString>

#include <string>

class QWidget;

namespace tek {

class SettingsStore;
class SolutionDatabase;

// Save dialog of a collection export: "Select text file to export to (use % to split, %% to
// xsb & xht)", filter "Text file to export (*.txt)". Empty on Cancel.
QString chooseExportPattern(QWidget* parent);
// Save dialog of the export of all solutions: "Select text file to export to (% not
// supported)". Empty on Cancel.
QString chooseAllSolutionsFile(QWidget* parent);
// Open dialog of the import: "Select text file to import", an existing file. Empty on Cancel.
QString chooseImportFile(QWidget* parent);
// Save or open dialog of a solution state file: "Select solution state", filter "Tekamora
// solution state (*.tss)" and "All Files (*)"; replacing a file is confirmed by the dialog.
// Empty on Cancel.
QString chooseStateFile(QWidget* parent, bool save);

// What an import from the menu did, and what to show.
struct MenuImportOutcome {
    bool opened = false; // false when the file could not be read: nothing is shown then
    ImportResult result;
    std::string text;     // importResultText(result)
    bool warning = false; // show `text` as a warning (no levels, or solutions not stored)
};

// Imports the solutions of the file `path` (".txt" appended when it has no extension) into `db`
// under the progress window "Importing" over `owner` (its position kept in `store`, may be null),
// with the per-solution error put to `prompter` (OK goes on, Cancel stops). The window closes
// before this returns.
MenuImportOutcome importSolutionsFromFile(QWidget* owner, const std::string& path,
                                          SolutionDatabase& db, const ImportOptions& options,
                                          Prompter& prompter, SettingsStore* store);

} // namespace tek
