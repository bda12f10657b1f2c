// Tests of the menu's import under its progress window: the per-solution error with OK and
// Cancel, the result texts, and a file without levels.
#include "ui/menu/file_commands.h"

#include "persist/players/player.h"
#include "persist/players/settings.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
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

void writeText(const QString& path, const char* text) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

class FileCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void aBadSolutionAsksAndCancelStops();
    void aFileWithoutLevelsGivesItsText();

private:
    QString file(const char* name) const { return m_dir->path() + "/" + name; }
    ImportOptions options() const { return {m_player->keepLimits(), false, false}; }

    std::unique_ptr<QTemporaryDir> m_dir;
    Settings m_settings;
    std::unique_ptr<Player> m_player;
    QWidget m_owner;
};

void FileCommandsTest::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_player = std::make_unique<Player>(m_settings);
    m_player->createFile(file("player.SokoInfo").toStdString(), 1);
    QVERIFY(m_player->hasDatabase());
}

void FileCommandsTest::aBadSolutionAsksAndCancelStops() {
    writeText(file("two.txt"), kTwoLevels);
    const std::string error = "Error in solution (line 5) for level starting at line 1";

    RecordingPrompter cancel(Prompter::Answer::Cancel);
    // The name without its extension finds "two.txt".
    MenuImportOutcome stopped = importSolutionsFromFile(
        &m_owner, file("two").toStdString(), *m_player->database(), options(), cancel, nullptr);
    QVERIFY(stopped.opened);
    QCOMPARE(cancel.questions(), std::vector<std::string>{error});
    QVERIFY(stopped.result.cancelled);
    QCOMPARE(stopped.result.levels, 1);
    QCOMPARE(stopped.result.solutions, 0);
    QCOMPARE(stopped.text, std::string("Total 1 levels in a file. Imported 0 solutions for 0 "
                                       "levels!"));
    QVERIFY(!stopped.warning);

    RecordingPrompter ok(Prompter::Answer::Yes);
    MenuImportOutcome done = importSolutionsFromFile(&m_owner, file("two.txt").toStdString(),
                                                     *m_player->database(), options(), ok, nullptr);
    QCOMPARE(ok.questions(), std::vector<std::string>{error});
    QVERIFY(!done.result.cancelled);
    QCOMPARE(done.result.levels, 2);
    QCOMPARE(done.result.solutions, 1);
    QCOMPARE(done.result.solvedLevels, 1);
    QCOMPARE(done.text, std::string("Total 2 levels in a file. Imported 1 solutions for 1 "
                                    "levels!"));
    QVERIFY(!done.warning);
    QVERIFY(m_owner.isEnabled()); // the progress window gave the owner back
}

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
    QVERIFY(!missing.opened);
    QVERIFY(missing.text.empty());
}

} // namespace tek

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tek::FileCommandsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "file_commands_test.moc"
