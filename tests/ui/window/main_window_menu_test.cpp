// The system menu in the real window: its items with the languages found, the language switch,
// Stay on top across a restart, and Uninstall leaving the settings store empty after exit.
#include "core/prompter.h"
#include "persist/language/text_registry.h"
#include "persist/players/settings_store.h"
#include "ui/window/main_window.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace tek {

class MainWindowMenuTest : public QObject {
    Q_OBJECT

private:
    // A portable application folder with the bundled collection and both language files.
    struct World {
        QTemporaryDir dir;
        MemorySettingsStore store;
        RecordingPrompter prompter;

        World() {
            for (const char* name :
                 {"Crateline.xsb", "TekamoraLng_English.i18n", "TekamoraLng_German.i18n"})
                QFile::copy(QStringLiteral(TEKAMORA_RESOURCES_DIR "/") + QLatin1String(name),
                            dir.filePath(QLatin1String(name)));
        }
        std::unique_ptr<MainWindow> window() {
            WindowSetup setup;
            setup.prompter = &prompter;
            setup.store = &store;
            setup.locations = AppLocations::choose(dir.path().toStdString() + "/", true, false, "");
            auto window = std::make_unique<MainWindow>(setup);
            window->start({QStringLiteral("tekamora")});
            return window;
        }
    };

    // Accepts the next modal dialog as soon as it is shown.
    static void acceptNextDialog() {
        QTimer::singleShot(0, [] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                dialog->accept();
            else
                acceptNextDialog();
        });
    }

    static QString itemText(const MainWindow& window, int command) {
        QAction* item = window.systemMenu()->action(command);
        return item != nullptr ? item->text() : QStringLiteral("<none>");
    }

private slots:
    void cleanup() { textRegistry().setLanguages({}); }

    void theMenuHasItsItemsAndSwitchesLanguages() {
        World world;
        std::unique_ptr<MainWindow> window = world.window();
        QCOMPARE(
            window->systemMenu()->commands(),
            (std::vector<int>{0,   80, 0,  48,     96,     240, 176,    0, 128, 112, 192, 144, 160,
                              208, 0,  32, 0x6000, 0x6010, 0,   0x7000, 0, 256, 272, 0,   16}));
        // Two languages and none in the profile: English, whose texts are the ones shown, is
        // current and carries the radio mark.
        QCOMPARE(textRegistry().currentIndex(), 0);
        QVERIFY(window->systemMenu()->action(256)->isChecked());
        QVERIFY(!window->systemMenu()->action(272)->isChecked());
        QCOMPARE(itemText(*window, 48), QStringLiteral("&Options"));

        QVERIFY(window->runSystemCommand(272)); // German, sorted after English
        QCOMPARE(textRegistry().currentIndex(), 1);
        QVERIFY(window->systemMenu()->action(272)->isChecked());
        QCOMPARE(itemText(*window, 48), QStringLiteral("&Optionen"));
        QCOMPARE(itemText(*window, 176), QStringLiteral("Immer im &Vordergrund"));
        QCOMPARE(world.store.readText("", "language", ""), std::string("TekamoraLng_German.i18n"));

        // Unknown and swallowed commands change nothing.
        QVERIFY(window->runSystemCommand(224));
        QVERIFY(!window->runSystemCommand(288));
        QCOMPARE(textRegistry().currentIndex(), 1);
        QVERIFY(world.prompter.messages().empty());
    }

    void stayOnTopSurvivesARestart() {
        World world;
        {
            std::unique_ptr<MainWindow> window = world.window();
            QVERIFY(!(window->windowFlags() & Qt::WindowStaysOnTopHint));
            QVERIFY(window->runSystemCommand(176));
            QVERIFY(window->windowFlags() & Qt::WindowStaysOnTopHint);
            QVERIFY(window->systemMenu()->action(176)->isChecked());
        }
        std::unique_ptr<MainWindow> window = world.window();
        QVERIFY(window->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(window->systemMenu()->action(176)->isChecked());
        QVERIFY(window->runSystemCommand(176));
        QVERIFY(!(window->windowFlags() & Qt::WindowStaysOnTopHint));
        QVERIFY(!window->systemMenu()->action(176)->isChecked());
    }

    void uninstallLeavesTheStoreEmptyAfterExit() {
        World world;
        {
            std::unique_ptr<MainWindow> window = world.window();
            window->show();
            QVERIFY(!world.store.isEmpty());
            acceptNextDialog();
            QVERIFY(window->runSystemCommand(80));
            QVERIFY(!window->isVisible()); // closed
        }                                  // shut-down writes nothing now
        QVERIFY(world.store.isEmpty());
    }
};

} // namespace tek

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tek::MainWindowMenuTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "main_window_menu_test.moc"
