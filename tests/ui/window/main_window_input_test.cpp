// The window's keyboard and mouse rules over a temporary application folder: keys outside the
// table leave a closed list, Up and Down in the level field, shifted digits as bookmarks,
// Ctrl+PageDown and its menu item, "TestCycles" read fresh and bounded with a run that can be
// stopped, and the status note after a refused click.
#include "core/prompter.h"
#include "persist/language/text_registry.h"
#include "persist/players/settings_store.h"
#include "ui/dialogs/progress_window.h"
#include "ui/menu/system_menu.h"
#include "ui/platform/qt_settings_store.h"
#include "ui/window/control_layout.h"
#include "ui/window/main_window.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace tek {

namespace {

const QStringList kNoArguments{QStringLiteral("tekamora")};

// Three levels: the second has two boxes and one target; the third has a closed room (the
// squares at text columns 6 and 7 of rows 1 and 2) that neither the man nor the box beside him
// can reach.
constexpr char kLevels[] = "#####\n#@$.#\n#####\nTitle: Even\n\n"
                           "######\n#@$$.#\n######\nTitle: Odd\n\n"
                           "#########\n#@$. # .#\n#    #$ #\n#########\nTitle: Closed\n";

// A portable application folder with a level file and a settings file of its own, so that the
// test can edit the settings behind the window's back.
struct World {
    QTemporaryDir dir;
    RecordingPrompter prompter;
    QString settingsFile;
    std::unique_ptr<QtSettingsStore> store;
    QString levels;

    World() {
        for (const char* name : {"Crateline.xsb", "skin08.bmp", "skin10.bmp"})
            QFile::copy(QStringLiteral(TEKAMORA_RESOURCES_DIR "/") + QLatin1String(name),
                        dir.filePath(QLatin1String(name)));
        settingsFile = dir.filePath(QStringLiteral("settings.ini"));
        store = std::make_unique<QtSettingsStore>(
            std::make_unique<QSettings>(settingsFile, QSettings::IniFormat));
        levels = write("three.xsb", kLevels);
    }
    QString write(const char* name, const QByteArray& text) {
        const QString path = dir.filePath(QLatin1String(name));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    std::unique_ptr<MainWindow> start(const QStringList& arguments = kNoArguments) {
        WindowSetup setup;
        setup.prompter = &prompter;
        setup.store = store.get();
        setup.locations = AppLocations::choose(dir.path().toStdString() + "/", true, false, "");
        auto window = std::make_unique<MainWindow>(setup);
        window->start(arguments);
        return window;
    }
    // Another program (or the player with an editor) rewrites the settings file.
    void editSettingsFile(const QByteArray& text) {
        QFile file(settingsFile);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) < 0)
            qFatal("cannot write the settings");
    }
};

void showActive(MainWindow& window) {
    window.show();
    QApplication::setActiveWindow(&window);
    if (!QTest::qWaitForWindowActive(&window))
        qWarning("the window did not become active");
}

QPoint cellCentre(const MainWindow& window, int column, int row) {
    // Board text column and row; the level adds a border ring.
    return window.boardView().cellRect(column + 1, row + 1).center();
}

} // namespace

class MainWindowInputTest : public QObject {
    Q_OBJECT
private slots:
    // After a list was touched and closed, a key outside the table goes to the board strip and
    // the list stays as it was (it would load another collection or switch the player).
    void keysOutsideTheTableLeaveAClosedList_data() {
        QTest::addColumn<int>("list");
        QTest::addColumn<int>("key");
        QTest::newRow("collection list, letter") << control::kCollectionList << int(Qt::Key_Q);
        QTest::newRow("player list, letter") << control::kPlayerList << int(Qt::Key_Q);
        QTest::newRow("collection list, page down")
            << control::kCollectionList << int(Qt::Key_PageDown);
    }

    void keysOutsideTheTableLeaveAClosedList() {
        QFETCH(int, list);
        QFETCH(int, key);
        World world;
        std::unique_ptr<MainWindow> window = world.start();
        showActive(*window);
        auto* box = qobject_cast<QComboBox*>(window->control(list));
        QVERIFY(box != nullptr);
        box->setFocus();
        QCOMPARE(QApplication::focusWidget(), box);
        const int index = box->currentIndex();
        const Collection* collection = window->currentCollection();
        QTest::keyClick(box, static_cast<Qt::Key>(key));
        QCOMPARE(QApplication::focusWidget(), window->control(control::kStrip));
        QCOMPARE(box->currentIndex(), index);
        QCOMPARE(window->currentCollection(), collection);
        QVERIFY(world.prompter.messages().empty());
    }

    // Up and Down in the level field step its number as the arrows beside it do.
    void upAndDownStepTheLevelField() {
        World world;
        std::unique_ptr<MainWindow> window = world.start();
        showActive(*window);
        auto* field = qobject_cast<QLineEdit*>(window->control(control::kLevelEdit));
        const int man = window->currentLevel()->manCell();
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Up);
        QCOMPARE(window->levelFieldNumber(), 2);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Up);
        QCOMPARE(window->levelFieldNumber(), 3);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Down);
        QCOMPARE(window->levelFieldNumber(), 2);
        QCOMPARE(window->session().history().history, std::string());
        // At the first level Down stays there.
        window->goToLevel(0);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Down);
        QCOMPARE(window->levelFieldNumber(), 1);
        QCOMPARE(window->currentLevel()->manCell(), man);
    }

    // Shift+digit and Ctrl+Shift+digit act as the digit (here the symbols of a US keyboard;
    // the key's place decides on the desktops, see the key map's test).
    void shiftedDigitsSetAndJumpToBookmarks() {
        World world;
        std::unique_ptr<MainWindow> window = world.start();
        QWidget* strip = window->control(control::kStrip);
        window->goToLevel(6);
        QTest::keyClick(strip, Qt::Key_NumberSign, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(window->bookmarks().at(3).isSet());
        window->goToLevel(0);
        QTest::keyClick(strip, Qt::Key_NumberSign, Qt::ShiftModifier);
        QCOMPARE(window->levelFieldNumber(), 7);
        window->goToLevel(0);
        QTest::keyClick(strip, Qt::Key_3);
        QCOMPARE(window->levelFieldNumber(), 7);
    }

    // Ctrl+PageDown, Ctrl+PageUp and the menu item step to levels whose boxes and targets
    // differ.
    void ctrlPageKeysAndTheMenuFindMismatchedLevels() {
        World world;
        std::unique_ptr<MainWindow> window =
            world.start({QStringLiteral("tekamora"), world.levels});
        QCOMPARE(window->levelCount(), 3);
        QWidget* strip = window->control(control::kStrip);
        QTest::keyClick(strip, Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(window->levelFieldNumber(), 2);
        window->goToLevel(2);
        QTest::keyClick(strip, Qt::Key_PageUp, Qt::ControlModifier);
        QCOMPARE(window->levelFieldNumber(), 2);
        // None after the second: the level stays.
        QTest::keyClick(strip, Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(window->levelFieldNumber(), 2);
        window->goToLevel(0);
        QVERIFY(window->systemMenu() != nullptr);
        QVERIFY(window->systemMenu()->action(kCommandNextMismatch) != nullptr);
        window->systemMenu()->action(kCommandNextMismatch)->trigger();
        QCOMPARE(window->levelFieldNumber(), 2);
    }

    // "TestCycles" is read from the settings file at each F3, also after an edit while the game
    // runs.
    void testCyclesIsReadFreshAtEachF3() {
        World world;
        std::unique_ptr<MainWindow> window = world.start();
        QWidget* strip = window->control(control::kStrip);
        QTest::keyClick(strip, Qt::Key_F3);
        QVERIFY(world.prompter.messages().empty()); // skin 1
        QCOMPARE(window->skinNumber(), 1);
        world.editSettingsFile("[General]\nTestCycles=2\n");
        QTest::keyClick(strip, Qt::Key_F3);
        QCOMPARE(world.prompter.messages().size(), std::size_t{1});
        QVERIFY(world.prompter.messages().front().rfind("Cycles 2, Total time ", 0) == 0);
        world.editSettingsFile("[General]\nTestCycles=0\nlevelNo=1\n");
        QTest::keyClick(strip, Qt::Key_F4);
        QTest::keyClick(strip, Qt::Key_F3);
        QCOMPARE(world.prompter.messages().size(), std::size_t{1});
        QCOMPARE(window->skinNumber(), 1);
    }

    // A huge "TestCycles" is bounded, the run shows its progress window, and Cancel stops it.
    void aHugeTestCyclesIsBoundedAndCanBeStopped() {
        World world;
        world.store->writeNumber("", "TestCycles", 2000000000);
        // A wide room: each search crosses it, so a million of them take long.
        QByteArray room = "################################\n";
        for (int row = 0; row < 24; ++row)
            room += row == 0    ? "#@                             #\n"
                    : row == 2  ? "#  $                           #\n"
                    : row == 22 ? "#                            . #\n"
                                : "#                              #\n";
        room += "################################\n";
        const QString file = world.write("room.xsb", room);
        std::unique_ptr<MainWindow> window = world.start({QStringLiteral("tekamora"), file});
        showActive(*window);
        bool cancelled = false;
        QTimer poll;
        poll.setInterval(50);
        connect(&poll, &QTimer::timeout, this, [&] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* progress = qobject_cast<ProgressWindow*>(top);
                if (progress != nullptr && progress->isVisible() && !cancelled) {
                    cancelled = true;
                    progress->cancel();
                }
            }
        });
        poll.start();
        QTest::keyClick(window->control(control::kStrip), Qt::Key_F3);
        poll.stop();
        QCOMPARE(world.prompter.messages().size(), std::size_t{1});
        QVERIFY2(cancelled, world.prompter.messages().front().c_str());
        const std::string& message = world.prompter.messages().front();
        QVERIFY2(message.rfind("Stopped after ", 0) == 0, message.c_str());
        QVERIFY2(message.find(" of 1000000 cycles") != std::string::npos, message.c_str());
        QVERIFY(window->isEnabled());
    }

    // A click the man or the selected box cannot follow says so in the status line and keeps
    // the selection.
    void aRefusedClickIsExplainedInTheStatusLine() {
        World world;
        std::unique_ptr<MainWindow> window =
            world.start({QStringLiteral("tekamora"), world.levels});
        window->goToLevel(2);
        showActive(*window);
        BoardView& view = window->boardView();
        auto* note = qobject_cast<QLabel*>(window->control(control::kSolutionText));
        QVERIFY(note != nullptr);
        const Level& level = *window->currentLevel();
        const int man = level.manCell();
        QTest::mouseClick(&view, Qt::LeftButton, {}, cellCentre(*window, 1, 1));
        QCOMPARE(window->session().mode(), GameMode::manSelected);
        QTest::mouseClick(&view, Qt::LeftButton, {}, cellCentre(*window, 6, 1));
        // The whole text is the tooltip; the field shows it, cut short if it is narrow.
        QCOMPARE(note->toolTip(), QString::fromStdString(text(TextKey::MouseManCannotReach)));
        QVERIFY(note->toolTip().startsWith(note->text().chopped(1)));
        QVERIFY(note->isVisible());
        QCOMPARE(window->session().mode(), GameMode::manSelected);
        QCOMPARE(level.manCell(), man);
        // The box beside the man: selected, then sent into the closed room.
        QTest::mouseClick(&view, Qt::LeftButton, {}, cellCentre(*window, 2, 1));
        QCOMPARE(window->session().mode(), GameMode::boxSelected);
        QTest::mouseClick(&view, Qt::LeftButton, {}, cellCentre(*window, 7, 2));
        // The whole text is the tooltip; the field shows it, cut short if it is narrow.
        QCOMPARE(note->toolTip(), QString::fromStdString(text(TextKey::MouseBoxCannotReach)));
        QVERIFY(note->toolTip().startsWith(note->text().chopped(1)));
        QCOMPARE(window->session().mode(), GameMode::boxSelected);
        // The note gives way to the solution field after its time.
        QTRY_COMPARE_WITH_TIMEOUT(note->text(), QString::fromStdString(text(TextKey::NotSolved)),
                                  kStatusNoteMs + 2000);
        QVERIFY(note->toolTip().isEmpty());
    }
};

} // namespace tek

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tek::MainWindowInputTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "main_window_input_test.moc"
