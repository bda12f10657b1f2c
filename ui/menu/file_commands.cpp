// File dialogs of the export, import and state-file commands, and the import with progress.
#include "ui/menu/file_commands.h"

#include "persist/exchange/solution_state.h"
#include "persist/files/file_stream.h"
#include "persist/language/text_registry.h"
#include "ui/dialogs/progress_window.h"
#include "ui/platform/qt_text.h"

#include <QFileDialog>

namespace tek {

namespace {

QString exportFilter() {
    return toQString(text(TextKey::TextFileToExport)) + QStringLiteral(" (*.txt)");
}

// Feeds the import's progress to the progress window and hears its Cancel.
class WindowProgress : public ImportProgress {
public:
    explicit WindowProgress(ProgressWindow& window) : m_window(window) {}
    void update(int line, std::int64_t position, std::int64_t) override {
        m_window.setMessage(importProgressText(line));
        m_window.setPosition(static_cast<long>(position));
        m_window.pumpMessages();
    }
    bool isCancelled() override { return m_window.cancelled(); }

private:
    ProgressWindow& m_window;
};

} // namespace

QString chooseExportPattern(QWidget* parent) {
    return QFileDialog::getSaveFileName(parent, toQString(text(TextKey::SelectFileToExportTo)),
                                        QString(), exportFilter(), nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

QString chooseAllSolutionsFile(QWidget* parent) {
    return QFileDialog::getSaveFileName(parent, toQString(text(TextKey::SelectTextFileToExport)),
                                        QString(), exportFilter());
}

QString chooseImportFile(QWidget* parent) {
    return QFileDialog::getOpenFileName(
        parent, toQString(text(TextKey::SelectTextFileToImport)), QString(),
        toQString(text(TextKey::TextFileToImport)) + QStringLiteral(" (*.txt);;") +
            toQString(text(TextKey::AllFiles)) + QStringLiteral(" (*)"));
}

QString chooseStateFile(QWidget* parent, bool save) {
    const QString title = toQString(text(TextKey::SelectTekamoraState));
    const QString filter = toQString(text(TextKey::TekamoraState)) + QStringLiteral(" (*.tss);;") +
                           toQString(text(TextKey::AllFiles)) + QStringLiteral(" (*)");
    return save ? QFileDialog::getSaveFileName(parent, title, QString(), filter)
                : QFileDialog::getOpenFileName(parent, title, QString(), filter);
}

MenuImportOutcome importSolutionsFromFile(QWidget* owner, const std::string& path,
                                          SolutionDatabase& db, const ImportOptions& options,
                                          Prompter& prompter, SettingsStore* store) {
    MenuImportOutcome outcome;
    FileStream file;
    if (!file.open(withDefaultExtension(path, ".txt"), FileStream::kRead))
        return outcome;
    outcome.opened = true;
    ProgressWindow window(owner, text(TextKey::Importing), true, store);
    window.setRange(0, static_cast<long>(file.size()));
    window.beginModal();
    WindowProgress progress(window);
    outcome.result = importSolutions(file, db, options, prompter, &progress);
    window.finish();
    outcome.text = importResultText(outcome.result);
    outcome.warning = outcome.result.levels == 0 || !outcome.result.isComplete();
    return outcome;
}

} // namespace tek
