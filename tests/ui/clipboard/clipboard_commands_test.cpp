// Tests of the clipboard commands over the application's clipboard: copies land on it, pastes
// read it, refused pastes change nothing.
#include "ui/clipboard/clipboard_commands.h"
#include "ui/clipboard/session_paste_target.h"

#include "core/streams/string_stream.h"
#include "core/text/level_list_reader.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QtTest>

#include <algorithm>

namespace tek {

namespace {

// A window stand-in: a room with a box, the history and the results of pastes.
class FakeWindow : public PasteTarget {
public:
    // The room is 7 wide and 4 high, the size the tagged copy later states as "[soko=7,4]".
    FakeWindow() {
        m_level = std::make_unique<SokobanLevel>();
        m_level->parseBoard({"#######", "#@ $ .#", "#     #", "#######"});
        m_level->normalize();
        m_play = m_level->makePlayCopy();
    }
    // The fields stand in for the window's state, so a test sets the history a copy reads and
    // checks what each paste delivered.
    std::string pasteHistory() const override { return history; }
    std::span<const Cell> pasteCells() const override { return m_play->cells(); }
    int pasteWidth() const override { return m_play->width(); }
    int pasteMan() const override { return m_play->manCell(); }
    void loadPastedLevels(const std::string& levelText) override { levels = levelText; }
    // Stays empty when a paste is refused, which the refusal tests check.
    void placePastedMoves(const MovePaste& paste) override { placed = paste; }

    Level* level() { return m_level.get(); }
    std::string history;
    std::string levels;
    std::optional<MovePaste> placed;

private:
    std::unique_ptr<Level> m_level;
    std::unique_ptr<Level> m_play;
};

QString clipboardText() {
    // Reads the clipboard mode, not the selection, which is where the commands write.
    return QGuiApplication::clipboard()->text(QClipboard::Clipboard);
}

} // namespace

class ClipboardCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void copiesLandOnTheClipboard() {
        RecordingPrompter prompter;
        // The letters j, k, R and M come out as l, r, R and D on the clipboard.
        copyMoves("jkRM", "", false, "", prompter);
        QCOMPARE(clipboardText(), QString("lrRD"));
        // With the flag set, the expected "Urr" is "rr\tU" read backwards with the tab dropped.
        copyMoves("", "rr\tU", true, "", prompter);
        QCOMPARE(clipboardText(), QString("Urr"));
        // Nothing to copy leaves the clipboard empty.
        copyMoves("", "", false, "", prompter);
        QVERIFY(clipboardText().isEmpty());
        FakeWindow window;
        LevelCopyInput input;
        input.level = window.level();
        // The tagged variant starts with a size tag, and the copied text ends its lines with CR
        // LF.
        const std::string text = copyLevel(input, LevelCopyVariant::tagged, prompter);
        QVERIFY(text.starts_with("[soko=7,4]\r\n"));
        // The clipboard ends lines the platform's way.
#ifdef Q_OS_WIN
        QCOMPARE(clipboardText(), QString::fromStdString(text));
#else
        QVERIFY(clipboardText().startsWith("[soko=7,4]\nHHHHHHH\n"));
        QVERIFY(!clipboardText().contains(QLatin1Char('\r')));
        // The clipboard text is shorter than the copy by exactly the number of CR characters
        // removed.
        QCOMPARE(clipboardText().size() + qsizetype(std::count(text.begin(), text.end(), '\r')),
                 qsizetype(text.size()));
#endif
        // With no level, nothing is copied, and the clipboard still holds the tagged copy with its
        // line ends converted.
        input.level = nullptr;
        QVERIFY(copyLevel(input, LevelCopyVariant::plain, prompter).empty());
        QCOMPARE(clipboardText(), QString::fromStdString(clipboardLineEnds(text))); // not touched
        QVERIFY(prompter.messages().empty());
    }

    // What the status line says after a copy, and what F12 offers and copies.
    void copiesSayWhatWasCopied() {
        // "lrR\r\nD" counts 4 moves, so the line break is not counted.
        QCOMPARE(copiedMovesNotice("lrR\r\nD"), std::string("4 moves copied"));
        QCOMPARE(copiedMovesNotice("U"), std::string("1 move copied"));
        QCOMPARE(copiedMovesNotice(""), std::string("No moves to copy"));
        QCOMPARE(copiedLevelNotice(LevelCopyVariant::plain), std::string("Level copied"));
        QCOMPARE(copiedLevelNotice(LevelCopyVariant::runLength),
                 std::string("Level copied (run-length)"));

        // Given an address, the question says "as URL" and the address is what gets copied;
        // without one, the bare code is copied.
        const HashCodeOffer withAddress =
            hashCodeOffer("AB12", "https://example.org/levels/lvlAB12.html");
        QCOMPARE(withAddress.question,
                 std::string("WEB hash code is AB12\nCopy hash code (as URL) to clipboard?"));
        QCOMPARE(withAddress.copied, std::string("https://example.org/levels/lvlAB12.html"));
        const HashCodeOffer bare = hashCodeOffer("AB12", "");
        QVERIFY(bare.question.find("as URL") == std::string::npos);
        QVERIFY(bare.question.find("AB12") != std::string::npos);
        QCOMPARE(bare.copied, std::string("AB12"));
        QCOMPARE(bare.notice, std::string("Hash code copied"));
    }

    // A pasted move text that cannot be played to its end says where and why it stops.
    void pastedMovesTellWhereTheyStop() {
        RecordingPrompter prompter;
        FakeWindow window; // #@ $ .# : the box meets the target after two pushes
        std::string notice;
        // From "#@ $ .#", "r" walks to the box and two pushes put it on the target: 3 moves, none
        // refused.
        QCOMPARE(pasteText("rRR", window, false, false, prompter, &notice), PasteOutcome::moves);
        QCOMPARE(notice, std::string("3 moves pasted"));
        // A fourth push would move the box from the target into the wall, so play stops at move 4,
        // although all 5 moves are pasted.
        QCOMPARE(pasteText("rRRRu", window, false, false, prompter, &notice), PasteOutcome::moves);
        QCOMPARE(notice, std::string("5 moves pasted, stopped at move 4: a box that cannot move"));
        // "2u" becomes "uu": down, back up, then into the top wall at move 3.
        QCOMPARE(pasteText("d2u", window, false, false, prompter, &notice), PasteOutcome::moves);
        QCOMPARE(notice, std::string("3 moves pasted, stopped at move 3: a wall"));
        QVERIFY(prompter.messages().empty());
    }

    void refusedModesSaySo() {
        // In idle and boxSelected a paste goes ahead, so the refusal notice is empty.
        const std::pair<GameMode, const char*> cases[] = {
            {GameMode::idle, ""},
            {GameMode::boxSelected, ""},
            {GameMode::boxStuck, "Nothing pasted: a box is stuck"},
            {GameMode::redoAll, "Nothing pasted while moves play"},
            {GameMode::solved, "Nothing pasted: the level is solved"},
        };
        for (const auto& [mode, notice] : cases)
            QCOMPARE(pasteRefusedNotice(mode), std::string(notice));
    }

    void pastesReadTheClipboard() {
        RecordingPrompter prompter;
        FakeWindow window;
        // "3(r)" expands to "rrr", which becomes both the redo moves and the loaded solution.
        QGuiApplication::clipboard()->setText("3(r)", QClipboard::Clipboard);
        QCOMPARE(pasteFromClipboard(window, false, false, prompter), PasteOutcome::moves);
        QVERIFY(window.placed.has_value());
        QCOMPARE(window.placed->redo, std::string("rrr"));
        QCOMPARE(window.placed->loadedSolution, std::string("rrr"));

        // This run-length text with "|" between rows is taken as a level, and the expanded rows
        // reach the window with a collection line added.
        QGuiApplication::clipboard()->setText("4#|#@$.#|4#", QClipboard::Clipboard);
        QCOMPARE(pasteFromClipboard(window, false, false, prompter), PasteOutcome::levels);
        QVERIFY(window.levels.starts_with("####\n#@$.#\n####\nCollection: Pasted levels "));

        // With no text on the clipboard, nothing is pasted and the prompter shows
        // kNoClipboardText.
        QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
        QCOMPARE(pasteFromClipboard(window, false, false, prompter), PasteOutcome::nothing);
        QCOMPARE(prompter.messages().back(), std::string(kNoClipboardText));

        // Image data only: no text.
        auto* data = new QMimeData;
        data->setData("image/png", QByteArray("x"));
        QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
        QVERIFY(!readClipboardText().has_value());
    }

    void refusedPastesChangeNothing() {
        RecordingPrompter prompter;
        FakeWindow window;
        // The nested repeat would expand to far more than the limit, so it is refused with one
        // message that mentions 1000000, and no move is placed.
        QCOMPARE(pasteText("99999999(99999999(l))", window, false, false, prompter),
                 PasteOutcome::refused);
        QVERIFY(!window.placed.has_value());
        QCOMPARE(prompter.messages().size(), std::size_t{1});
        QVERIFY(prompter.messages()[0].find("1000000") != std::string::npos);

        // One byte over kMaxPastedLevelText is refused and loads nothing.
        const std::string huge(kMaxPastedLevelText + 1, '#');
        QCOMPARE(pasteText(huge, window, false, false, prompter), PasteOutcome::refused);
        QVERIFY(window.levels.empty());
        QCOMPARE(pasteText("", window, false, false, prompter), PasteOutcome::nothing);
    }

    // The window's game takes a move paste into its redo buffer and replays it.
    void sessionTargetReplaysThePaste() {
        // A host with every GameHost default, enough to drive a GameSession.
        struct Host : GameHost {
        } host;
        SokobanLevel level;
        QVERIFY(level.parseBoard(
            {"#######", "#     #", "# @$  #", "#     #", "# $   #", "#     #", "#######"}));
        const std::unique_ptr<Level> play = level.makePlayCopy();
        Settings settings;
        GameSession session(host, settings);
        session.startLevel(play.get());
        std::string loaded;
        std::string levels;
        SessionPasteTarget target(session, loaded, [&](const std::string& text) { levels = text; });
        RecordingPrompter prompter;
        QCOMPARE(pasteText("RldD", target, false, false, prompter), PasteOutcome::moves);
        QCOMPARE(session.history().redo, std::string("Mdl\tR")); // R, TAB, l, d, M in play
        QCOMPARE(session.mode(), GameMode::redoAll);
        QCOMPARE(loaded, std::string("RldD"));
        // At most 100 ticks, so a replay that never returns to idle cannot loop forever.
        for (int i = 0; i < 100 && session.mode() != GameMode::idle; ++i)
            session.tick();
        QCOMPARE(mapMoveLetters(session.history().history), std::string("RldD"));
        QVERIFY(session.history().redo.empty());

        // With both flags set, "2(u)" goes to the redo buffer as "\ti\ti" and plays as a group;
        // the loaded text is the existing history plus "uu".
        QCOMPARE(pasteText("2(u)", target, true, true, prompter), PasteOutcome::moves);
        QCOMPARE(session.history().redo, std::string("\ti\ti"));
        QCOMPARE(session.mode(), GameMode::redoGroup);
        QCOMPARE(loaded, mapMoveLetters(session.history().history) + "uu");

        // Board text pasted into the session goes to the level callback and not into the game.
        QCOMPARE(pasteText("#####\n#@$.#\n#####", target, false, false, prompter),
                 PasteOutcome::levels);
        QVERIFY(levels.starts_with("#####\n#@$.#\n#####\nCollection: Pasted levels "));
    }

    // A clipboard text of tens of megabytes is classified and refused at once.
    void hugeMoveTextsAreRefusedQuickly() {
        RecordingPrompter prompter;
        FakeWindow window;
        // 40u << 20 is 41943040 letters, far too many for a move paste.
        const std::string moves(40u << 20, 'l');
        QCOMPARE(pasteText(moves, window, false, false, prompter), PasteOutcome::refused);
        QVERIFY(!window.placed.has_value());
    }
};

} // namespace tek

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tek::ClipboardCommandsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "clipboard_commands_test.moc"
