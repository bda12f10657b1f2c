// File dialogs of the export, import and state-file commands, and the import with progress.
#include "ui/menu/file_commands.h"

#include "persist/exchange/solution_state.h"
#include "persist/files/file_stream.h"
#include "persist/language/text_registry.h"
#include "ui/dialogs/import_progress.h"
#include "ui/dialogs/progress_prompter.h"
#include "ui/dialogs/progress_window.h"
#include "ui/platform/qt_text.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace tek {

namespace {

QString textOf(TextKey key) {
    return toQString(text(key));
}

// Qt's name-filter form "description (patterns)"; "*" matches every file.
QString allFilesFilter() {
    return textOf(TextKey::AllFiles) + QStringLiteral(" (*)");
}

QString exportFilter() {
    return textOf(TextKey::TextFileToExport) + QStringLiteral(" (*.txt)");
}

// Indexes m_last. The three enumerators, in declaration order, give 0 to 2, matching the array's
// size of 3; adding a kind needs a larger array.
std::size_t folderIndex(FileKind kind) {
    return static_cast<std::size_t>(kind);
}

} // namespace

// A remembered folder that no longer exists is passed over. A relative or empty collection file is
// ignored, so an open collection at a relative path starts in the home folder.
QString FileDialogFolders::startFolder(FileKind kind, const QString& collectionFile) const {
    const QString& last = m_last[folderIndex(kind)];
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    if (!collectionFile.isEmpty()) {
        const QFileInfo file(collectionFile);
        if (file.isAbsolute() && file.absoluteDir().exists())
            return file.absolutePath();
    }
    return QDir::homePath();
}

// Keeps the folder, not the file: "/a/b/game.tss" gives "/a/b".
void FileDialogFolders::remember(FileKind kind, const QString& chosen) {
    if (!chosen.isEmpty())
        m_last[folderIndex(kind)] = QFileInfo(chosen).absolutePath();
}

// A save dialog (save true) with no default suffix and overwrite confirmation off.
FileDialogSetup exportPatternDialog(const QString& folder) {
    return {
        textOf(TextKey::SelectFileToExportTo), {exportFilter()}, QString(), folder, true, false};
}

// A save dialog that adds ".txt" and asks before overwriting.
FileDialogSetup allSolutionsDialog(const QString& folder) {
    return {textOf(TextKey::SelectTextFileToExport),
            {exportFilter()},
            QStringLiteral("txt"),
            folder,
            true,
            true};
}

// An open dialog (save false). The confirmOverwrite value has no effect here because
// configureFileDialog only passes it to the overwrite option.
FileDialogSetup importDialog(const QString& folder) {
    return {textOf(TextKey::SelectTextFileToImport),
            {textOf(TextKey::TextFileToImport) + QStringLiteral(" (*.txt *.sol *.sok *.xsb)"),
             allFilesFilter()},
            QStringLiteral("txt"),
            folder,
            false,
            true};
}

// Save or open as `save` says, with overwrite confirmation on for saving.
FileDialogSetup stateFileDialog(bool save, const QString& folder) {
    return {textOf(TextKey::SelectTekamoraState),
            {textOf(TextKey::TekamoraState) + QStringLiteral(" (*.tss)"), allFilesFilter()},
            QStringLiteral("tss"),
            folder,
            save,
            true};
}

void configureFileDialog(QFileDialog& dialog, const FileDialogSetup& setup) {
    dialog.setWindowTitle(setup.title);
    dialog.setNameFilters(setup.filters);
    // Without this the dialog would open on no chosen filter; every setup here lists the filter of
    // its own file kind first.
    if (!setup.filters.isEmpty())
        dialog.selectNameFilter(setup.filters.front());
    dialog.setDefaultSuffix(setup.defaultSuffix);
    dialog.setDirectory(setup.folder);
    dialog.setAcceptMode(setup.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Save accepts new names; open accepts existing files only.
    dialog.setFileMode(setup.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The Qt option is the negation of the setup's flag.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !setup.confirmOverwrite);
}

QString runFileDialog(QWidget* parent, const FileDialogSetup& setup, FileDialogFolders& folders,
                      FileKind kind) {
    QFileDialog dialog(parent);
    configureFileDialog(dialog, setup);
    // Cancel or an empty selection returns empty and leaves `folders` unchanged.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString chosen = dialog.selectedFiles().front();
    folders.remember(kind, chosen);
    return chosen;
}

QString chooseExportPattern(QWidget* parent, FileDialogFolders& folders,
                            const QString& collectionFile) {
    return runFileDialog(
        parent, exportPatternDialog(folders.startFolder(FileKind::exportText, collectionFile)),
        folders, FileKind::exportText);
}

QString chooseAllSolutionsFile(QWidget* parent, FileDialogFolders& folders,
                               const QString& collectionFile) {
    return runFileDialog(
        parent, allSolutionsDialog(folders.startFolder(FileKind::exportText, collectionFile)),
        folders, FileKind::exportText);
}

QString chooseImportFile(QWidget* parent, FileDialogFolders& folders,
                         const QString& collectionFile) {
    return runFileDialog(parent,
                         importDialog(folders.startFolder(FileKind::importText, collectionFile)),
                         folders, FileKind::importText);
}

QString chooseStateFile(QWidget* parent, bool save, FileDialogFolders& folders,
                        const QString& collectionFile) {
    return runFileDialog(
        parent, stateFileDialog(save, folders.startFolder(FileKind::stateFile, collectionFile)),
        folders, FileKind::stateFile);
}

MenuImportOutcome importSolutionsFromFile(QWidget* owner, const std::string& path,
                                          SolutionDatabase& db, const ImportOptions& options,
                                          Prompter& prompter, SettingsStore* store) {
    MenuImportOutcome outcome;
    FileStream file;
    // When the file cannot be opened, `opened` stays false and no window appears; the caller then
    // shows nothing.
    if (!file.open(withDefaultExtension(path, ".txt"), FileStream::kRead))
        return outcome;
    outcome.opened = true;
    ProgressWindow window(owner, text(TextKey::Importing), true, store);
    // The window's range is the file size in bytes; the progress object reports against this
    // range.
    window.setRange(0, static_cast<long>(file.size()));
    window.beginModal();
    WindowImportProgress progress(window);
    // The failing-solution question waits beside the window, whose Cancel still works.
    ProgressPrompter questions(window, prompter);
    // importSolutions is handed `questions` and the progress object instead of the plain prompter,
    // so the window stays responsive while solutions are read.
    outcome.result = importSolutions(file, db, options, questions, &progress);
    // The window is closed before the result text is built, so the caller's message never appears
    // over it.
    window.finish();
    outcome.text = importResultText(outcome.result);
    // A warning when no level was matched or the import did not complete, for example after
    // Cancel.
    outcome.warning = outcome.result.levels == 0 || !outcome.result.isComplete();
    return outcome;
}

} // namespace tek
