// Tests of the option dialogs as the main window opens them.
#include "core/prompter.h"
#include "ui/language/language_apply.h"
#include "ui/platform/qt_settings_store.h"
#include "ui/render/board_view.h"
#include "ui/window/main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace tek {

class MainWindowDialogsTest : public QObject {
    Q_OBJECT

private:
    // Each call rewrites the same room.xsb in the shared temporary folder. qFatal ends the whole
    // run on failure, since this helper must return a path.
    QString levelFile() {
        const QString path = m_dir.filePath(QStringLiteral("room.xsb"));
        QFile file(path);
        const QByteArray text = "#######\n#@ $ .#\n#     #\n#######\n";
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // Clicks the "O" button; `choose` runs on the dialog it opens, then OK or Cancel is
    // clicked.
    void openTransformationDialog(MainWindow& window, int radio, bool keep, bool ok) {
        // A zero-delay shot runs once the click below has opened the modal dialog and its event
        // loop is spinning, so activeModalWidget is that dialog.
        QTimer::singleShot(0, this, [=] {
            QWidget* dialog = QApplication::activeModalWidget();
            QVERIFY(dialog != nullptr);
            // Control 1033 takes `keep`; the button clicked is 1 when `ok` holds and 2 otherwise.
            qobject_cast<QRadioButton*>(findControl(dialog, radio))->setChecked(true);
            qobject_cast<QCheckBox*>(findControl(dialog, 1033))->setChecked(keep);
            qobject_cast<QPushButton*>(findControl(dialog, ok ? 1 : 2))->click();
        });
        // Control 1049 is the button whose text the test reads as "O" or "L".
        qobject_cast<QPushButton*>(window.control(1049))->click();
    }

    QTemporaryDir m_dir;

private slots:
    void transformationButtonOpensTheDialog() {
        RecordingPrompter prompter;
        MainWindow window(prompter);
        QVERIFY(window.openCollection(levelFile()));
        auto* button = qobject_cast<QPushButton*>(window.control(1049));
        QCOMPARE(button->text(), QString("O"));

        // Cancel leaves the button text "O" and keepTransformation 0 even though the dialog was
        // edited.
        openTransformationDialog(window, 1030, true, false); // Cancel: nothing changes
        QCOMPARE(button->text(), QString("O"));
        QCOMPARE(window.settings().keepTransformation, 0);

        // Radio 1030 with keep checked and OK turns the text to "L" and stores 1.
        openTransformationDialog(window, 1030, true, true); // "Left Rotated", keep it
        QCOMPARE(button->text(), QString("L"));
        QCOMPARE(window.settings().keepTransformation, 1);
    }

    // The system menu's dialogs open with the values in force; OK stores what changed and
    // takes effect, Cancel leaves everything as it was.
    void optionDialogsTakeEffect() {
        RecordingPrompter prompter;
        MainWindow window(prompter);
        QVERIFY(window.openCollection(levelFile()));
        const int showNet = window.settings().showNet;
        // Schedules `edit` and a click on control `button` for the next modal dialog; it must be
        // called before the open call, which blocks until the dialog closes.
        const auto answer = [this](auto&& edit, int button) {
            QTimer::singleShot(0, this, [=] {
                QWidget* dialog = QApplication::activeModalWidget();
                QVERIFY(dialog != nullptr);
                edit(dialog);
                qobject_cast<QPushButton*>(findControl(dialog, button))->click();
            });
        };
        // Toggling 1048 and then pressing 2 leaves showNet as it was.
        answer([](QWidget* d) { qobject_cast<QCheckBox*>(findControl(d, 1048))->toggle(); }, 2);
        window.openOptionsDialog();
        QCOMPARE(window.settings().showNet, showNet);

        answer(
            [](QWidget* d) {
                qobject_cast<QCheckBox*>(findControl(d, 1048))->toggle();
                qobject_cast<QComboBox*>(findControl(d, 1040))->setCurrentIndex(2);
            },
            1);
        window.openOptionsDialog();
        // Pressing 1 after the same toggle flips showNet, and index 2 of combo 1040 is stored as
        // noSkinOutside 2.
        QCOMPARE(window.settings().showNet, showNet ? 0 : 1);
        QCOMPARE(window.settings().noSkinOutside, 2);

        answer([](QWidget* d) { qobject_cast<QLineEdit*>(findControl(d, 1044))->setText("20000"); },
               1);
        window.openPreservedSolutionsDialog();
        // 20000 typed into 1044 reads back as 10000.
        QCOMPARE(window.settings().bestPushN, 10000);

        answer([](QWidget* d) { qobject_cast<QLineEdit*>(findControl(d, 1046))->setText("7"); }, 1);
        window.openPushPathDialog();
        QCOMPARE(window.settings().weightInline, 7);
        QCOMPARE(window.settings().weightUse, 1);

        // The uninstall dialog returns false after button 2 and true after button 1. None of these
        // dialogs sends a message through the prompter.
        answer([](QWidget*) {}, 1);
        window.openAboutDialog();
        answer([](QWidget*) {}, 2);
        QVERIFY(!window.openUninstallDialog());
        answer([](QWidget*) {}, 1);
        QVERIFY(window.openUninstallDialog());
        QVERIFY(prompter.messages().empty());
    }

    // The Uninstall question names the settings the window really uses (a settings file off
    // Windows, wherever the window keeps it).
    void uninstallNamesTheSettingsInUse() {
        RecordingPrompter prompter;
        const QString file = m_dir.filePath(QStringLiteral("portable/Tekamora.ini"));
        // The settings live in an INI file under a subfolder of the temporary folder, and the
        // store is handed to the window through WindowSetup.
        QtSettingsStore store(std::make_unique<QSettings>(file, QSettings::IniFormat));
        MainWindow window(WindowSetup{&prompter, &store, {}});
        QString shown;
        QTimer::singleShot(0, this, [&shown] {
            QWidget* dialog = QApplication::activeModalWidget();
            QVERIFY(dialog != nullptr);
            // The text of label 1065 is read before Cancel, and it must equal the INI file's path.
            shown = qobject_cast<QLabel*>(findControl(dialog, 1065))->text();
            qobject_cast<QPushButton*>(findControl(dialog, 2))->click();
        });
        QVERIFY(!window.openUninstallDialog());
        QCOMPARE(shown, file);
    }
};

} // namespace tek

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tek::MainWindowDialogsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "main_window_dialogs_test.moc"
