// The care of the player's file in the window: a damaged file at open with its three choices,
// a read-only file, the games waiting in the pending file, where a failed save went, and a
// solved level without a player file.
#include "ui/players/player_file_care.h"

#include "core/level/level.h"
#include "persist/pending/pending_solutions.h"
#include "persist/players/player.h"
#include "ui/players/player_file_host.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace tek {

namespace {

// Every question is answered with Yes unless a test replaces `prompter`. Each call to
// chooseAnotherPlayer is counted in `choices`.
struct FakeHost : PlayerFileHost {
    Prompter& playerPrompter() override { return prompter; }
    void chooseAnotherPlayer() override { ++choices; }
    RecordingPrompter prompter{Prompter::Answer::Yes};
    int choices = 0;
};

// Records each damage question and always answers with `answer`, which is ReadOnly unless the test
// sets it.
struct FixedAnswer : DamageQuestion {
    DamageChoice ask(const std::string& text) override {
        asked.push_back(text);
        return answer;
    }
    DamageChoice answer = DamageChoice::ReadOnly;
    std::vector<std::string> asked;
};

// Builds a five-line room that is width + 4 cells wide. The man stands at column 2, the box at
// column 3, and the target at column width + 2. For width 3, the play line is "# @$ .#". Returns
// null if the board does not parse; callers use the result without checking it.
std::unique_ptr<Level> room(int width) {
    auto level = std::make_unique<SokobanLevel>();
    const std::string wall(static_cast<std::size_t>(width) + 4, '#');
    const std::string floor = "#" + std::string(static_cast<std::size_t>(width) + 2, ' ') + "#";
    // The play line needs width >= 2, so that the count of spaces is not negative.
    const std::string play = "# @$" + std::string(static_cast<std::size_t>(width - 2), ' ') + ".#";
    if (!level->parseBoard({wall, floor, play, floor, wall}))
        return nullptr;
    level->normalize();
    return level;
}

// The solution of room(width): the box goes width - 1 cells right.
std::string solutionOf(int width) {
    return std::string(static_cast<std::size_t>(width - 1), 'R');
}

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty vector.
std::vector<char> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace

class PlayerFileCareTest : public QObject {
    Q_OBJECT

private:
    // A player file with solutions of three rooms, then cut short by 8 bytes.
    std::string damagedFile(const QTemporaryDir& dir) {
        const std::string path = dir.filePath(QStringLiteral("Ann.SokoInfo")).toStdString();
        Player player(m_settings);
        player.createFile(path, 5);
        RecordingPrompter silent;
        // Widths 3 to 5 give three different rooms, so the file holds three solutions.
        for (int width = 3; width <= 5; ++width) {
            auto level = room(width);
            player.saveSolution(*level, solutionOf(width), false, false, silent);
        }
        std::vector<char> bytes = readAll(path);
        bytes.resize(bytes.size() - 8);
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    std::unique_ptr<Player> open(const std::string& path) {
        auto player = std::make_unique<Player>(m_settings);
        if (player->openFile(path, SolutionDatabase::kNoUpgrade) != SolutionDatabase::kOpened)
            return nullptr;
        return player;
    }

    Settings m_settings;

private slots:
    void aDamagedFileAsksAndFollowsTheChoice_data() {
        QTest::addColumn<int>("choice");
        QTest::newRow("salvage") << static_cast<int>(DamageChoice::Salvage);
        QTest::newRow("read-only") << static_cast<int>(DamageChoice::ReadOnly);
        QTest::newRow("another player") << static_cast<int>(DamageChoice::ChooseAnother);
    }
    void aDamagedFileAsksAndFollowsTheChoice() {
        QFETCH(int, choice);
        QTemporaryDir dir;
        const std::string path = damagedFile(dir);
        const std::vector<char> damaged = readAll(path);
        FakeHost host;
        FixedAnswer question;
        question.answer = static_cast<DamageChoice>(choice);
        // salvageFile is handed in as the salvage step, so the Salvage row runs it for real on the
        // damaged file.
        PlayerFileCare care(host, question, salvageFile);
        std::unique_ptr<Player> player = open(path);
        QVERIFY(player);
        QVERIFY(!player->integrity());
        // checkOpened takes the pointer itself: the ChooseAnother row expects it to be null
        // afterwards.
        care.checkOpened(player);
        QCOMPARE(question.asked.size(), std::size_t{1});
        QVERIFY(question.asked[0].find("is damaged") != std::string::npos);

        switch (question.answer) {
        case DamageChoice::Salvage: {
            QVERIFY(player);
            QVERIFY(player->integrity());
            QVERIFY(!player->readOnly());
            QCOMPARE(host.prompter.messages().size(), std::size_t{1});
            const std::string& told = host.prompter.messages()[0];
            QVERIFY2(told.find("was salvaged: 2 solutions") != std::string::npos, told.c_str());
            const std::size_t kept = told.find("kept as <");
            QVERIFY(kept != std::string::npos);
            // The 9 is the length of "kept as <". The substring runs up to the next ">", so "kept
            // as </t/x>" gives "/t/x". That copy must hold the damaged bytes unchanged.
            const std::string keptAs = told.substr(kept + 9, told.find('>', kept) - kept - 9);
            QVERIFY(readAll(keptAs) == damaged);
            break;
        }
        case DamageChoice::ReadOnly: {
            QVERIFY(player && player->readOnly());
            QVERIFY(readAll(path) == damaged);
            // A game solved now goes to the pending file, and the player is told where.
            auto level = room(6);
            const SolvedGameOutcome kept =
                keepSolvedGame(*player, *level, solutionOf(6), false, false, host.prompter);
            QVERIFY(kept.pending);
            care.tellKept(kept, player->fileName());
            QVERIFY(host.prompter.messages().back().find(pendingFilePath(path)) !=
                    std::string::npos);
            QCOMPARE(countPendingSolutions(path), 1);
            // Keeping the game in the pending file must not touch the damaged player file.
            QVERIFY(readAll(path) == damaged);
            break;
        }
        case DamageChoice::ChooseAnother:
            QVERIFY(!player);
            QCOMPARE(host.choices, 1);
            QVERIFY(readAll(path) == damaged);
            break;
        }
    }

    // Games waiting in the pending file are offered at the next open and stored on Yes.
    void pendingGamesAreOfferedAndStored() {
        QTemporaryDir dir;
        const std::string path = dir.filePath(QStringLiteral("Bo.SokoInfo")).toStdString();
        {
            Player player(m_settings);
            player.createFile(path, 5);
            // With the file read-only, keepSolvedGame diverts the solution to the pending file.
            player.setReadOnly(); // as after "go on read-only"
            RecordingPrompter silent;
            auto level = room(4);
            QVERIFY(keepSolvedGame(player, *level, solutionOf(4), false, false, silent).pending);
        }
        // No comes first: declining leaves the pending solution in place, so the Yes pass still
        // finds it and can store it.
        for (Prompter::Answer answer : {Prompter::Answer::No, Prompter::Answer::Yes}) {
            FakeHost host;
            host.prompter = RecordingPrompter(answer);
            FixedAnswer question;
            PlayerFileCare care(host, question, salvageFile);
            std::unique_ptr<Player> player = open(path);
            QVERIFY(player);
            care.checkOpened(player);
            QCOMPARE(host.prompter.questions().size(), std::size_t{1});
            // The file is intact, so no damage question is asked; the one prompter question is the
            // pending offer.
            QVERIFY(question.asked.empty());
            auto level = room(4);
            const bool stored = answer == Prompter::Answer::Yes;
            // loadSolutions finds room(4)'s solution only after the pending game was moved into
            // the file.
            QCOMPARE(player->loadSolutions(*level, false), stored);
            QCOMPARE(countPendingSolutions(path), stored ? 0 : 1);
        }
    }

    void withoutAPlayerFileNothingIsKeptAndAPlayerIsOffered() {
        for (Prompter::Answer answer : {Prompter::Answer::No, Prompter::Answer::Yes}) {
            FakeHost host;
            host.prompter = RecordingPrompter(answer);
            FixedAnswer question;
            PlayerFileCare care(host, question, salvageFile);
            // tellNothingKept returns true only on Yes, and only then is another player chosen.
            QCOMPARE(care.tellNothingKept(), answer == Prompter::Answer::Yes);
            QCOMPARE(host.choices, answer == Prompter::Answer::Yes ? 1 : 0);
            QVERIFY(host.prompter.questions().at(0).find("not kept") != std::string::npos);
        }
    }

    void onlyGamesThatFailedAreTold() {
        struct Case {
            SaveResult result;
            bool pending;
            const char* told; // empty: no message
        };
        const std::vector<Case> cases = {
            {SaveResult::Saved, false, ""},
            {SaveResult::NotKept, false, ""},
            {SaveResult::Locked, false, ""}, // tried again on later ticks
            {SaveResult::Locked, true, "It is kept in </p/A.SokoInfo.pending>"},
            {SaveResult::Failed, true, "(disk full). It is kept in </p/A.SokoInfo.pending>"},
            {SaveResult::Failed, false, "nor kept in </p/A.SokoInfo.pending>"},
        };
        for (const Case& c : cases) {
            FakeHost host;
            FixedAnswer question;
            PlayerFileCare care(host, question, salvageFile);
            SolvedGameOutcome kept;
            kept.result = c.result;
            kept.pending = c.pending;
            // The cause is set in every case, but only the Failed-with-pending row checks its
            // text, "(disk full)".
            kept.cause = FileFailure::DiskFull;
            if (c.pending)
                kept.pendingPath = "/p/A.SokoInfo.pending";
            care.tellKept(kept, "/p/A.SokoInfo");
            const std::string told(c.told);
            // A case with an empty text expects no message; every other case expects exactly one
            // message.
            QCOMPARE(host.prompter.messages().size(), std::size_t{told.empty() ? 0u : 1u});
            if (!told.empty())
                QVERIFY2(host.prompter.messages()[0].find(told) != std::string::npos,
                         host.prompter.messages()[0].c_str());
        }
    }

    // The window's runner: the salvage runs on a worker thread while events are handled.
    void theWindowsRunnerSalvagesOffTheGuiThread() {
        QTemporaryDir dir;
        const std::string path = damagedFile(dir);
        // The same path is passed as source and target, so the salvage rewrites the damaged file
        // in place. Opening it afterwards must show it intact.
        const SalvageOutcome outcome = runSalvageWithProgress(path, path);
        QVERIFY2(outcome.status.isOk(), outcome.status.message().c_str());
        QCOMPARE(outcome.counts.solutions, 2);
        std::unique_ptr<Player> player = open(path);
        QVERIFY(player && player->integrity());
    }
};

} // namespace tek

int main(int argc, char** argv) {
    // The offscreen platform lets the QApplication start without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tek::PlayerFileCareTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "player_file_care_test.moc"
