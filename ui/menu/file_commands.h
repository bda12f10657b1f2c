// The file side of the menu and key commands: the file dialogs of export, import and solution
// state files, and the import of solutions with its progress window.
#pragma once

#include "persist/exchange/solution_import.h"

#include <QString>
#include <QStringList>

#include <string>

class QFileDialog;
class QWidget;

namespace tek {

class SettingsStore;
class SolutionDatabase;

// The kinds of file whose dialogs remember their own last folder.
enum class FileKind { exportText, importText, stateFile };

// Where the file dialogs open: the last folder used for the kind of file, else the folder of the
// current collection, else the home folder; never the program's own folder.
class FileDialogFolders {
public:
    // `collectionFile` is the current collection's file as an absolute path (empty for none,
    // as for a pasted collection).
    QString startFolder(FileKind kind, const QString& collectionFile) const;
    // Remembers the folder of a chosen file (nothing for an empty name).
    void remember(FileKind kind, const QString& chosen);

private:
    QString m_last[3];
};

// One file dialog: its title, filters (the first is selected), the extension added to a name
// without one, and where it opens.
struct FileDialogSetup {
    QString title;
    QStringList filters;
    QString defaultSuffix; // without the dot; empty: the name is taken as typed
    QString folder;
    bool save = false;
    bool confirmOverwrite = true; // save dialogs only
};

// The dialogs of the commands. `folder` is where they open (FileDialogFolders::startFolder).
// Export of a collection: "Select text file to export to (use % to split, %% to xsb & xht)",
// filter "Text file to export (*.txt)", no extension added (a "%" pattern names .xsb files) and
// no overwrite question.
FileDialogSetup exportPatternDialog(const QString& folder);
// Export of all solutions: "Select text file to export to (% not supported)", ".txt" added.
FileDialogSetup allSolutionsDialog(const QString& folder);
// Import: "Select text file to import", filters for ".txt", ".sol", ".sok", ".xsb" and all files;
// a name without extension means ".txt".
FileDialogSetup importDialog(const QString& folder);
// Solution state files: "Select solution state", filter "Tekamora solution state (*.tss)" and
// "All Files (*)" (both translated); a name without extension means ".tss".
FileDialogSetup stateFileDialog(bool save, const QString& folder);

// Sets `dialog` up from `setup`. An open dialog accepts an existing file only, after adding the
// default extension to a name typed without one, so that "game" finds "game.tss".
void configureFileDialog(QFileDialog& dialog, const FileDialogSetup& setup);
// Runs the dialog of `setup` over `parent`; the chosen file, or empty on Cancel. The folder of a
// chosen file is remembered in `folders` for `kind`.
QString runFileDialog(QWidget* parent, const FileDialogSetup& setup, FileDialogFolders& folders,
                      FileKind kind);

// The commands' dialogs run with the folders of `folders`; empty on Cancel.
QString chooseExportPattern(QWidget* parent, FileDialogFolders& folders,
                            const QString& collectionFile);
QString chooseAllSolutionsFile(QWidget* parent, FileDialogFolders& folders,
                               const QString& collectionFile);
QString chooseImportFile(QWidget* parent, FileDialogFolders& folders,
                         const QString& collectionFile);
QString chooseStateFile(QWidget* parent, bool save, FileDialogFolders& folders,
                        const QString& collectionFile);

// What an import from the menu did, and what to show.
struct MenuImportOutcome {
    bool opened = false; // false when the file could not be read: nothing is shown then
    ImportResult result;
    std::string text;     // importResultText(result)
    bool warning = false; // show `text` as a warning (no levels, or solutions not stored)
};

// Imports the solutions of the file `path` (".txt" appended when it has no extension) into `db`
// under the progress window "Importing" over `owner` (its position kept in `store`, may be null).
// The per-solution error is a warning beside the progress window (ProgressPrompter; OK goes on,
// Cancel, or the window's Cancel, stops); `prompter` takes what is asked once the window is gone.
// The window closes before this returns.
MenuImportOutcome importSolutionsFromFile(QWidget* owner, const std::string& path,
                                          SolutionDatabase& db, const ImportOptions& options,
                                          Prompter& prompter, SettingsStore* store);

} // namespace tek
