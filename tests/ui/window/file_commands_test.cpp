// Tests of the menu's import under its progress window: the per-solution error with OK and
// Cancel, the result texts, and a file without levels.
#include "ui/menu/file_commands.h"

#include "ui/dialogs/progress_window.h"

#include "persist/language/text_registry.h"
#include "persist/players/player.h"
#include "persist/players/settings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <string>

namespace tek {

namespace {

// Two levels of two boxes: the first with a solution that does not solve it, the second with
// one that does.
const char* const kTwoLevels = "#######\r\n#@ $ .#\r\n#  $ .#\r\n#######\r\n"
                               "Solution: rR\r\n\r\n"
                               "######\r\n#@$. #\r\n# $ .#\r\n######\r\n"
                               "Solution: RldRR\r\n";

// Opens write-only, which truncates any earlier file of that name, and writes the bytes as given,
// so the "\r\n" line ends reach the file unchanged.
void writeText(const QString& path, const char* text) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// What to do with the failing-solution warning while it waits beside the progress window.
enum class Reply { okOnBox, cancelOnBox, cancelOnProgressWindow };

// What the waiting warning looked like.
struct SeenWarning {
    bool found = false;
    QString text;
    // Stays NoIcon when no box was seen, so the icon check then fails instead of matching a
    // default.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool besideTheWindow = false; // a child of the progress window, not covering it
    bool windowUsable = false;    // the progress window is not blocked by the box
};

// Waits for the next warning box of the import and replies to it.
void replyToNextWarning(Reply reply, SeenWarning& seen) {
    // The timer is parented to the application rather than to the caller, so it outlives this
    // function and keeps firing while the import runs. It polls every 10 ms because the box only
    // appears once the blocking import call is under way.
    auto* timer = new QTimer(QApplication::instance());
    timer->setInterval(10);
    // `seen` is captured by reference, so the caller's SeenWarning must stay alive until the box
    // has been found and answered.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, reply, &seen] {
        QMessageBox* box = nullptr;
        // Takes the last visible QMessageBox among the top-level widgets; hidden boxes are
        // skipped.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* candidate = qobject_cast<QMessageBox*>(w); candidate && w->isVisible())
                box = candidate;
        // No box yet: the timer keeps running and tries again on the next tick.
        if (box == nullptr)
            return;
        // Stopping ends further ticks. deleteLater defers deletion until control is back in the
        // event loop, after this handler returns.
        timer->stop();
        timer->deleteLater();
        // Null when the box's parent is not a ProgressWindow; besideTheWindow and windowUsable
        // then stay false.
        auto* window = qobject_cast<ProgressWindow*>(box->parentWidget());
        seen.found = true;
        seen.text = box->text();
        seen.icon = box->icon();
        // The box counts as beside the window only when the two frame rectangles do not intersect
        // at all.
        seen.besideTheWindow =
            window != nullptr && !box->frameGeometry().intersects(window->frameGeometry());
        // The first QPushButton found in the progress window is treated as its Cancel button.
        QPushButton* cancel = window != nullptr ? window->findChild<QPushButton*>() : nullptr;
        // Usable needs that button enabled and no active modal widget, so a modal box makes this
        // false.
        seen.windowUsable = cancel != nullptr && cancel->isEnabled() &&
                            QApplication::activeModalWidget() == nullptr;
        switch (reply) {
        case Reply::okOnBox:
            box->button(QMessageBox::Ok)->click();
            break;
        case Reply::cancelOnBox:
            box->button(QMessageBox::Cancel)->click();
            break;
        case Reply::cancelOnProgressWindow:
            if (cancel != nullptr)
                QTest::mouseClick(cancel, Qt::LeftButton);
            else
                box->button(QMessageBox::Cancel)->click(); // never leave the test waiting
            break;
        }
    });
    timer->start();
}

} // namespace

// QtTest calls init before each test function, so every test gets a fresh temporary folder and
// player, while m_settings and m_owner live for the whole run.
class FileCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void aBadSolutionIsAWarningBesideTheProgressWindow_data();
    void aBadSolutionIsAWarningBesideTheProgressWindow();
    void aFileWithoutLevelsGivesItsText();
    void stateAndImportDialogsTakeNamesWithoutExtension();
    void dialogsOpenInTheLastOrTheCollectionFolder();

private:
    // Joins a plain name onto the temporary folder, e.g. "two" becomes "<dir>/two" with no
    // extension added.
    QString file(const char* name) const { return m_dir->path() + "/" + name; }
    // Takes keepLimits from the current player and passes false for both other flags.
    ImportOptions options() const { return {m_player->keepLimits(), false, false}; }

    std::unique_ptr<QTemporaryDir> m_dir;
    Settings m_settings;
    std::unique_ptr<Player> m_player;
    QWidget m_owner;
};

// The player's file is created in the fresh folder; later tests dereference its database, so
// hasDatabase must hold.
void FileCommandsTest::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_player = std::make_unique<Player>(m_settings);
    m_player->createFile(file("player.SokoInfo").toStdString(), 1);
    QVERIFY(m_player->hasDatabase());
}

// The reply is carried as an int column and cast back to Reply in the test.
void FileCommandsTest::aBadSolutionIsAWarningBesideTheProgressWindow_data() {
    QTest::addColumn<int>("reply");
    QTest::addColumn<bool>("stopped");
    QTest::newRow("OK goes on") << int(Reply::okOnBox) << false;
    QTest::newRow("Cancel on the box stops") << int(Reply::cancelOnBox) << true;
    QTest::newRow("Cancel of the progress window stops")
        << int(Reply::cancelOnProgressWindow) << true;
}

void FileCommandsTest::aBadSolutionIsAWarningBesideTheProgressWindow() {
    QFETCH(int, reply);
    QFETCH(bool, stopped);
    writeText(file("two.txt"), kTwoLevels);
    m_owner.setGeometry(100, 100, 400, 300);
    m_owner.show();
    SeenWarning seen;
    // The watcher is armed before the import starts, because the import waits on the box and the
    // test cannot act until it returns.
    replyToNextWarning(Reply(reply), seen);
    RecordingPrompter fallback(Prompter::Answer::Yes);
    // The name without its extension finds "two.txt".
    const MenuImportOutcome outcome = importSolutionsFromFile(
        &m_owner, file("two").toStdString(), *m_player->database(), options(), fallback, nullptr);
    QVERIFY(outcome.opened);
    QVERIFY(seen.found);
    QCOMPARE(seen.text, QStringLiteral("Error in solution (line 5) for level starting at line 1"));
    QCOMPARE(seen.icon, QMessageBox::Warning);
    QVERIFY(seen.besideTheWindow);
    QVERIFY(seen.windowUsable);
    QVERIFY(fallback.questions().empty());
    QCOMPARE(outcome.result.cancelled, stopped);
    // Cancelling at the first level's bad solution leaves 1 level read and 0 solutions. Answering
    // OK goes on to the second level, whose solution works: 2 levels and 1 solution, which the two
    // result texts below repeat.
    QCOMPARE(outcome.result.levels, stopped ? 1 : 2);
    QCOMPARE(outcome.result.solutions, stopped ? 0 : 1);
    QCOMPARE(outcome.text, stopped ? std::string("Total 1 levels in a file. Imported 0 solutions "
                                                 "for 0 levels!")
                                   : std::string("Total 2 levels in a file. Imported 1 solutions "
                                                 "for 1 levels!"));
    QVERIFY(!outcome.warning);
    // The owner must be enabled again once the progress window is gone.
    QVERIFY(m_owner.isEnabled()); // the progress window gave the owner back
}

// The file has text but no level, so the import reports 0 levels and flags its text as a warning.
void FileCommandsTest::aFileWithoutLevelsGivesItsText() {
    writeText(file("words.txt"), "Solutions of a level I do not have:\r\nlurd\r\n");
    RecordingPrompter prompter;
    MenuImportOutcome outcome =
        importSolutionsFromFile(&m_owner, file("words.txt").toStdString(), *m_player->database(),
                                options(), prompter, nullptr);
    QVERIFY(outcome.opened);
    QCOMPARE(outcome.result.levels, 0);
    QCOMPARE(outcome.text,
             std::string("No levels!!!\nPlease use only a file created by Tekamora export!\nTo "
                         "import a 'solution to a single level' please use copy/paste."));
    QVERIFY(outcome.warning);
    QVERIFY(prompter.questions().empty());

    // A file that cannot be read shows nothing.
    const MenuImportOutcome missing =
        importSolutionsFromFile(&m_owner, file("missing.txt").toStdString(), *m_player->database(),
                                options(), prompter, nullptr);
    // A missing file is reported as not opened, with an empty text.
    QVERIFY(!missing.opened);
    QVERIFY(missing.text.empty());
}

// The state-file dialog offers the translated filter and "All Files"; open dialogs take a name
// typed without extension as the file with the command's extension instead of refusing it.
void FileCommandsTest::stateAndImportDialogsTakeNamesWithoutExtension() {
    // A one-language registry is set up so the state dialog's filter texts come from this table.
    LanguageTable german("TekamoraLng_German.i18n", {"Deutsch", "", "de", "", "", ""});
    german.setText(TextKey::TekamoraState, "Spielstand");
    german.setText(TextKey::AllFiles, "Alle Dateien");
    std::vector<LanguageTable> languages;
    languages.push_back(std::move(german));
    textRegistry().setLanguages(std::move(languages));
    QVERIFY(textRegistry().selectLanguage(0));
    const QStringList stateFilters = stateFileDialog(false, m_dir->path()).filters;
    textRegistry().setLanguages({});
    QCOMPARE(stateFilters, (QStringList{QStringLiteral("Spielstand (*.tss)"),
                                        QStringLiteral("Alle Dateien (*)")}));

    writeText(file("game.tss"), "");
    writeText(file("two.txt"), "");
    struct Case {
        FileDialogSetup setup;
        const char* typed;
        const char* chosen;
    };
    // Each case pairs a name typed into a dialog with the file the dialog must return. "two.txt"
    // is kept as typed, "two" gains ".txt", and the pattern "lev%" is left alone.
    const Case cases[] = {
        {stateFileDialog(false, m_dir->path()), "game", "game.tss"},
        {stateFileDialog(true, m_dir->path()), "new", "new.tss"},
        {importDialog(m_dir->path()), "two", "two.txt"},
        {importDialog(m_dir->path()), "two.txt", "two.txt"},
        {allSolutionsDialog(m_dir->path()), "all", "all.txt"},
        {exportPatternDialog(m_dir->path()), "lev%", "lev%"}, // a pattern keeps its name
    };
    for (const Case& c : cases) {
        // The non-native dialog is used so that selectFile and accept go through the widget's own
        // logic under the offscreen platform.
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        configureFileDialog(dialog, c.setup);
        QCOMPARE(QDir(dialog.directory()).canonicalPath(), QDir(m_dir->path()).canonicalPath());
        dialog.selectFile(QString::fromLatin1(c.typed));
        // Calling accept directly stands in for pressing OK on the typed name.
        QVERIFY(QMetaObject::invokeMethod(&dialog, "accept", Qt::DirectConnection)); // OK
        QVERIFY2(dialog.result() == QDialog::Accepted, c.typed);
        QCOMPARE(dialog.selectedFiles(), QStringList{file(c.chosen)});
    }
    // With an empty folder the import dialog still offers exactly two filters: a combined pattern
    // list and "All Files".
    const QStringList importFilters = importDialog(QString()).filters;
    QCOMPARE(importFilters.size(), 2);
    for (const char* pattern : {"*.txt", "*.sol", "*.sok", "*.xsb"})
        QVERIFY2(importFilters.front().contains(QLatin1String(pattern)), pattern);
    QCOMPARE(importFilters.back(), QStringLiteral("All Files (*)"));
}

// With nothing remembered the start folder is the home folder, or the collection's folder when one
// is given. A remembered folder wins for its own kind only.
void FileCommandsTest::dialogsOpenInTheLastOrTheCollectionFolder() {
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("levels")));
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("saves")));
    const QString collection = file("levels/Crates.xsb");
    FileDialogFolders folders;
    QCOMPARE(folders.startFolder(FileKind::stateFile, QString()), QDir::homePath());
    QCOMPARE(folders.startFolder(FileKind::stateFile, collection), file("levels"));
    folders.remember(FileKind::stateFile, file("saves/game.tss"));
    QCOMPARE(folders.startFolder(FileKind::stateFile, collection), file("saves"));
    // Each kind of file keeps its own folder.
    QCOMPARE(folders.startFolder(FileKind::importText, collection), file("levels"));
    QCOMPARE(folders.startFolder(FileKind::exportText, QString()), QDir::homePath());
    // A remembered folder that is gone is passed over.
    QVERIFY(QDir(file("saves")).removeRecursively());
    QCOMPARE(folders.startFolder(FileKind::stateFile, collection), file("levels"));
}

} // namespace tek

// The offscreen platform is set before QApplication is built, so the tests create windows without
// a display.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tek::FileCommandsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "file_commands_test.moc"
