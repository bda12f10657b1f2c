// Tests of the first window: opening level files, what the board view then shows, the title,
// and the messages for files that cannot be used.
#include "core/prompter.h"
#include "ui/render/board_view.h"
#include "ui/window/main_window.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace tek {

namespace {

QString sharedLevels(const char* name) {
    return QStringLiteral(TEKAMORA_LEVELS_DIR "/") + QLatin1String(name);
}

bool hasSharedLevels() {
    return QFileInfo(QStringLiteral(TEKAMORA_LEVELS_DIR)).isDir();
}

// The display name a level file gets as collection title: its bare name, then the name as given.
QString displayName(const QString& path) {
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1) + QStringLiteral(" (") + path +
           QStringLiteral(")");
}

} // namespace

// A clone alone has no shared level collections: the tests that read them are skipped.
#define SKIP_WITHOUT_SHARED_LEVELS()                                                               \
    do {                                                                                           \
        if (!hasSharedLevels())                                                                    \
            QSKIP("needs the shared level collections (TEKAMORA_LEVELS_DIR), not found");          \
    } while (false)

class MainWindowTest : public QObject {
    Q_OBJECT

private:
    // Writes `text` into a new file in the test's temporary folder; returns its path.
    QString writeFile(const char* name, const QByteArray& text) {
        const QString path = m_dir.filePath(QLatin1String(name));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    QTemporaryDir m_dir;

private slots:
    void startsEmpty() {
        RecordingPrompter prompter;
        MainWindow window(prompter);
        QVERIFY(!window.boardView().hasLevel());
        QCOMPARE(window.windowTitle(), QStringLiteral("Tekamora"));
        QVERIFY(prompter.messages().empty());
    }

    void showsFirstLevelOfSharedFiles_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("levels");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("title");

        // Level 1 has an author line and no "Title:" line; its title stands alone above the
        // board.
        const QString original = sharedLevels("Original_and_Extra.sok");
        QTest::newRow("sok with author") << original << 91 << 19 << 11 << "author name - Level 1";
        // '-' floor inside and '_' floor outside the walls; Title and Author after the board.
        const QString grigr = sharedLevels("Grigr2001.sok");
        QTest::newRow("sok with title")
            << grigr << 100 << 19 << 16 << "Evgeniy Grigoriev - Level 1";
        // No author and no title: the collection's display name stands in.
        const QString microban = sharedLevels("microban_155.xsb");
        QTest::newRow("xsb") << microban << 155 << 6 << 7 << displayName(microban);
        const QString boxoban = sharedLevels("boxoban_hard_000.txt");
        QTest::newRow("txt") << boxoban << 1000 << 10 << 10 << displayName(boxoban);
        const QString bundled = QStringLiteral(TEKAMORA_RESOURCES_DIR "/Crateline.xsb");
        QTest::newRow("bundled") << bundled << 49 << 7 << 9 << "GRIGoRusha - Cherta #56";
    }

    void showsFirstLevelOfSharedFiles() {
        SKIP_WITHOUT_SHARED_LEVELS();
        QFETCH(QString, path);
        QFETCH(int, levels);
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(QString, title);

        RecordingPrompter prompter;
        MainWindow window(prompter);
        QVERIFY(window.openCollection(path));
        QCOMPARE(prompter.messages(), std::vector<std::string>{});
        QCOMPARE(window.levelCount(), levels);
        QVERIFY(window.currentLevel() != nullptr);
        QVERIFY(window.boardView().hasLevel());
        QCOMPARE(window.boardView().columns(), columns);
        QCOMPARE(window.boardView().rows(), rows);
        QCOMPARE(window.windowTitle(), title);
    }

    void quotedNameOpens() {
        SKIP_WITHOUT_SHARED_LEVELS();
        RecordingPrompter prompter;
        MainWindow window(prompter);
        const QString path = sharedLevels("microban_155.xsb");
        QVERIFY(window.openCollection(QLatin1Char('"') + path + QLatin1Char('"')));
        QCOMPARE(window.boardView().columns(), 6);
    }

    void relativeNameOpensFromTheWorkingDirectory() {
        SKIP_WITHOUT_SHARED_LEVELS();
        RecordingPrompter prompter;
        MainWindow window(prompter);
        const QString before = QDir::currentPath();
        QDir::setCurrent(QStringLiteral(TEKAMORA_LEVELS_DIR));
        const bool opened = window.openCollection(QStringLiteral("microban_155.xsb"));
        QDir::setCurrent(before);
        QVERIFY(opened);
        QCOMPARE(window.levelCount(), 155);
        QVERIFY(prompter.messages().empty());
    }

    void boardFitsTheWindow() {
        SKIP_WITHOUT_SHARED_LEVELS();
        RecordingPrompter prompter;
        MainWindow window(prompter);
        QVERIFY(window.openCollection(sharedLevels("Grigr2001.sok")));
        window.resize(640, 480);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const BoardView& view = window.boardView();
        QVERIFY(view.tileSize() > 0);
        // Either every inner cell lies in the board area, or a scroll bar reaches the rest.
        const BoardLayout& layout = view.boardLayout();
        const QRect area = layout.boardArea(view.size());
        const bool fits = area.contains(view.cellRect(1, 1)) &&
                          area.contains(view.cellRect(view.columns(), view.rows()));
        QCOMPARE(fits, !layout.horizontalBarShown() && !layout.verticalBarShown());
    }

    void unreadableFileGivesMessageAndEmptyBoard_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing") << QStringLiteral("no-such-file.xsb");
        QTest::newRow("folder") << QStringLiteral("folder.xsb");
    }

    void unreadableFileGivesMessageAndEmptyBoard() {
        QFETCH(QString, name);
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("folder.xsb")));
        RecordingPrompter prompter;
        MainWindow window(prompter);
        const QString path = m_dir.filePath(name);
        QVERIFY(!window.openCollection(path));
        QCOMPARE(prompter.messages().size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(prompter.messages().front()),
                 QStringLiteral("Can not open file <") + path + QLatin1Char('>'));
        QVERIFY(!window.boardView().hasLevel());
        QCOMPARE(window.windowTitle(), QStringLiteral("Tekamora"));
    }

    void fileWithoutLevelsGivesMessage_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("message");
        // Nothing to read at all: no level, and the file is refused.
        QTest::newRow("empty") << QByteArray() << false
                               << QStringLiteral("Invalid file with sokoban levels!");
        // Text without a board is read as one level without cells, which the check rejects;
        // with no valid level the file is no level file and is refused.
        const QString noLevel = QStringLiteral(
            "Invalid file with sokoban levels!\nNot a level file: the one level "
            "read is not valid.\n\nInvalid sokoban level 1 (lines 0 - 0) no person!");
        QTest::newRow("only notes")
            << QByteArray("; just a note\nTitle: nothing here\n") << false << noLevel;
        QTest::newRow("binary") << QByteArray("\x00\x01\xff\xfe#\x00\r\r\n", 9) << false << noLevel;
    }

    void fileWithoutLevelsGivesMessage() {
        QFETCH(QByteArray, text);
        QFETCH(bool, opens);
        QFETCH(QString, message);
        RecordingPrompter prompter;
        MainWindow window(prompter);
        QCOMPARE(window.openCollection(writeFile("nolevels.xsb", text)), opens);
        QCOMPARE(prompter.messages().size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(prompter.messages().front()), message);
        QVERIFY(!window.boardView().hasLevel());
        QCOMPARE(window.windowTitle(), QStringLiteral("Tekamora"));
    }

    void invalidLevelsAreReportedAndLeftEmpty() {
        // Level 1 has two men, level 2 none, level 3 is fine.
        const QByteArray text = "#####\n#@@$.#\n#####\n"
                                "Title: Two\n"
                                "\n"
                                "#####\n#$. #\n#####\n"
                                "\n"
                                "#####\n#@$.#\n#####\n"
                                "Title: Good\n";
        RecordingPrompter prompter;
        MainWindow window(prompter);
        QVERIFY(window.openCollection(writeFile("mixed.xsb", text)));
        QCOMPARE(window.levelCount(), 3);
        const std::vector<std::string> expected = {
            "3 levels read, 2 of them refused; the other 1 level can be played.\n\n"
            "Unsupported sokoban level 1 (lines 1 - 3) too many persons!\n"
            "Invalid sokoban level 2 (lines 6 - 8) no person!"};
        QCOMPARE(prompter.messages(), expected);
        // The first slot is empty, so no level is on the board.
        QVERIFY(!window.boardView().hasLevel());
        QCOMPARE(window.windowTitle(), QStringLiteral("Tekamora"));
    }

    // Thousands of bad levels in a file or a paste, or random bytes: one message each, and the
    // collection shown stays, also as the collection the next start reopens.
    void manyBadLevelsGiveOneMessageAndKeepTheCollection_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("paste");
        QTest::addColumn<QString>("told"); // a part of the one message
        const QByteArray oneBad = "#####\n#$. #\n#####\n\n";
        QByteArray bad;
        for (int i = 0; i < 10000; ++i)
            bad += oneBad;
        QTest::newRow("file of 10000")
            << bad << false << QStringLiteral("none of the 10000 levels read is valid");
        QTest::newRow("paste of 5000") << bad.left(5000 * oneBad.size()) << true
                                       << QStringLiteral("none of the 5000 levels read is valid");
        QByteArray noise(8192, '\0');
        quint32 seed = 99;
        for (char& b : noise) {
            seed = seed * 1664525u + 1013904223u;
            b = static_cast<char>(seed >> 24);
        }
        noise[10] = '#';
        QTest::newRow("file of random bytes")
            << noise << false << QStringLiteral("Not a level file");
        QTest::newRow("paste of random bytes")
            << noise << true << QStringLiteral("Not a level file");
    }

    void manyBadLevelsGiveOneMessageAndKeepTheCollection() {
        QFETCH(QByteArray, text);
        QFETCH(bool, paste);
        QFETCH(QString, told);
        RecordingPrompter prompter;
        MainWindow window(prompter);
        const QString good = writeFile("good.xsb", "#####\n#@$.#\n#####\nTitle: Good\n");
        QVERIFY(window.openCollection(good));
        const std::string lastCollection =
            window.settingsStore().readText("", "collectionFname", "?");
        const int recent = window.recentCollections().size();
        Collection* shown = window.currentCollection();
        if (paste)
            window.openCollectionText(text.toStdString());
        else
            QVERIFY(!window.openCollection(writeFile("bad.xsb", text)));
        QCOMPARE(prompter.messages().size(), std::size_t{1});
        QVERIFY2(QString::fromStdString(prompter.messages().front()).contains(told),
                 prompter.messages().front().c_str());
        QCOMPARE(window.currentCollection(), shown);
        QVERIFY(window.boardView().hasLevel());
        QCOMPARE(window.windowTitle(),
                 QStringLiteral("good.xsb (") + good + QStringLiteral(") - Good"));
        QCOMPARE(window.settingsStore().readText("", "collectionFname", "?"), lastCollection);
        QCOMPARE(window.settingsStore().readText("", "levelPaste", "?"), std::string());
        QCOMPARE(window.recentCollections().size(), recent);
        QVERIFY(window.close());
    }

    void failedOpenKeepsTheLevelShown() {
        SKIP_WITHOUT_SHARED_LEVELS();
        RecordingPrompter prompter;
        MainWindow window(prompter);
        QVERIFY(window.openCollection(sharedLevels("Grigr2001.sok")));
        QVERIFY(!window.openCollection(m_dir.filePath(QStringLiteral("missing.xsb"))));
        QCOMPARE(window.levelCount(), 100);
        QCOMPARE(window.boardView().columns(), 19);
        QCOMPARE(window.windowTitle(), QStringLiteral("Evgeniy Grigoriev - Level 1"));
    }
};

} // namespace tek

int main(int argc, char** argv) {
    // Headless: the tests run without a display, also outside ctest.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tek::MainWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "main_window_test.moc"
