// Tests of the progress window: percentage caption, Cancel stopping the work, the owner
// disabled while it runs, the position remembered.
#include "ui/dialogs/progress_window.h"

#include "core/streams/string_stream.h"
#include "persist/database/solution_database.h"
#include "persist/files/file_stream.h"
#include "ui/dialogs/import_progress.h"

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace tek {

class ProgressWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Arguments are the low end, high end and position: 150 of 0..300 gives 50, an empty range
    // like 5..5 gives 0, a position past the end clamps to 100, and 1999999999 of 2000000000 still
    // gives 99 without overflow.
    void percentages() {
        QCOMPARE(progressPercentage(0, 300, 150), 50);
        QCOMPARE(progressPercentage(0, 300, 0), 0);
        QCOMPARE(progressPercentage(10, 20, 20), 100);
        QCOMPARE(progressPercentage(5, 5, 5), 0);                    // empty range
        QCOMPARE(progressPercentage(0, 2000000000, 1999999999), 99); // no overflow
        QCOMPARE(progressPercentage(0, 100, 250), 100);
    }

    void captionShowsThePercentage() {
        ProgressWindow window(nullptr, "Importing");
        window.setRange(0, 300);
        window.setPosition(150);
        // The title is the given caption followed by the percentage in brackets.
        QCOMPARE(window.windowTitle(), QString("Importing [50%]"));
        window.setMessage("Reading line 12");
        QVERIFY(window.isVisible());
        window.finish();
        QVERIFY(!window.isVisible());
    }

    // A long piece of work that reports through the callback stops when Cancel is clicked,
    // and the owner is usable again.
    void cancelStopsTheWork() {
        QWidget owner;
        owner.show();
        ProgressWindow window(&owner, "Checking");
        // beginModal disables the owner; cancelling enables it again, as checked below.
        window.beginModal();
        QVERIFY(!owner.isEnabled());
        const std::function<bool(std::int64_t, std::int64_t)> progress = window.progressCallback();
        auto* cancel = window.findChild<QPushButton*>();
        QVERIFY(cancel != nullptr);
        QCOMPARE(cancel->text(), QString(" Cancel "));
        // The loop processes no events itself, so this 30 ms click can only land while progress()
        // runs; once it does, progress() returns false and the loop breaks long before a million
        // steps.
        QTimer::singleShot(30, cancel, &QPushButton::click);
        std::int64_t done = 0;
        constexpr std::int64_t kTotal = 1000000;
        for (; done < kTotal; ++done) {
            if (!progress(done, kTotal))
                break;
            QThread::usleep(100);
        }
        QVERIFY(done < kTotal);
        QVERIFY(window.cancelled());
        // Cancelling also hides the window.
        QVERIFY(owner.isEnabled());
        QVERIFY(!window.isVisible());
    }

    // The solution import shows its progress and stops at the level after Cancel.
    void cancelStopsTheImport() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        auto file = std::make_unique<FileStream>();
        QVERIFY(file->open((dir.path() + "/p.SokoInfo").toStdString(),
                           FileStream::kReadWrite | FileStream::kOpenAlways));
        SolutionDatabase db;
        QCOMPARE(db.open(std::move(file), SolutionDatabase::kNoUpgrade), 0);
        std::string text;
        for (int i = 0; i < 20; ++i)
            text += "#######\n#@ $ .#\n#     #\n#######\nSolution: rRR\n\n";
        StringStream input(text);
        ProgressWindow window(nullptr, "Importing");
        WindowImportProgress progress(window);
        QTimer::singleShot(0, &window, &ProgressWindow::cancel); // heard at the first pump
        RecordingPrompter prompter;
        // WindowImportProgress lets importSolutions report to the window; the cancel queued above
        // stops it before all levels are read.
        const ImportResult result =
            importSolutions(input, db, ImportOptions{}, prompter, &progress);
        QVERIFY(result.cancelled);
        QVERIFY(result.levels < 20);
        QVERIFY(window.cancelled());
        QVERIFY(window.windowTitle().startsWith("Importing ["));

        // Without Cancel the same text imports every level.
        StringStream again(text);
        ProgressWindow full(nullptr, "Importing");
        WindowImportProgress fullProgress(full);
        // A second import into the same database, without Cancel, must read every level and leave
        // the prompter without messages.
        const ImportResult all =
            importSolutions(again, db, ImportOptions{}, prompter, &fullProgress);
        QVERIFY(!all.cancelled);
        QCOMPARE(all.levels, 20);
        QCOMPARE(all.solutions, 20);
        QVERIFY(prompter.messages().empty());
    }

    void escapeCancels() {
        ProgressWindow window(nullptr, "Work");
        // Escape alone marks the window cancelled.
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(window.cancelled());
    }

    void positionIsRemembered() {
        MemorySettingsStore store;
        {
            // Third argument true plus a store: by the end of this block the window has written
            // its position as X and Y under "Settings", and a new window reads it back.
            ProgressWindow window(nullptr, "Work", true, &store);
            window.move(40, 50);
            window.finish();
        }
        QVERIFY(store.contains("Settings", "X"));
        QCOMPARE(store.readNumber("Settings", "X", -1), 40);
        QCOMPARE(store.readNumber("Settings", "Y", -1), 50);
        ProgressWindow again(nullptr, "Work", true, &store);
        QCOMPARE(again.pos(), QPoint(40, 50));
    }
};

} // namespace tek

int main(int argc, char** argv) {
    // Offscreen platform again, set before QApplication exists.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tek::ProgressWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "progress_window_test.moc"
