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

namespace tek {

namespace {

// A window stand-in: a room with a box, the history and the results of pastes.
class FakeWindow : public PasteTarget {
public:
    FakeWindow() {
        m_level = std::make_unique<SokobanLevel>();
        m_level->parseBoard({"#######", "#@ $ .#", "#     #", "#######"});
        m_level->normalize();
        m_play = m_level->makePlayCopy();
    }
    std::string pasteHistory() const override { return history; }
    std::span<const Cell> pasteCells() const override { return m_play->cells(); }
    int pasteWidth() const override { return m_play->width(); }
    int pasteMan() const override { return m_play->manCell(); }
    void loadPastedLevels(const std::string& levelText) override { levels = levelText; }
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
    return QGuiApplication::clipboard()->text(QClipboard::Clipboard);
}

} // namespace

class ClipboardCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void copiesLandOnTheClipboard() {
        RecordingPrompter prompter;
        copyMoves("jkRM", "", false, "", prompter);
        QCOMPARE(clipboardText(), QString("lrRD"));
        copyMoves("", "rr\tU", true, "", prompter);
        QCOMPARE(clipboardText(), QString("Urr"));
        // Nothing to copy leaves the clipboard empty.
        copyMoves("", "", false, "", prompter);
        QVERIFY(clipboardText().isEmpty());
        FakeWindow window;
        LevelCopyInput input;
        input.level = window.level();
        const std::string text = copyLevel(input, LevelCopyVariant::tagged, prompter);
        QCOMPARE(clipboardText(), QString::fromStdString(text));
        QVERIFY(clipboardText().startsWith("[soko=7,4]\r\n"));
        input.level = nullptr;
        QVERIFY(copyLevel(input, LevelCopyVariant::plain, prompter).empty());
        QCOMPARE(clipboardText(), QString::fromStdString(text)); // not touched
        QVERIFY(prompter.messages().empty());
    }

    void pastesReadTheClipboard() {
        RecordingPrompter prompter;
        FakeWindow window;
        QGuiApplication::clipboard()->setText("3(r)", QClipboard::Clipboard);
        QCOMPARE(pasteFromClipboard(window, false, false, prompter), PasteOutcome::moves);
        QVERIFY(window.placed.has_value());
        QCOMPARE(window.placed->redo, std::string("rrr"));
        QCOMPARE(window.placed->loadedSolution, std::string("rrr"));

        QGuiApplication::clipboard()->setText("4#|#@$.#|4#", QClipboard::Clipboard);
        QCOMPARE(pasteFromClipboard(window, false, false, prompter), PasteOutcome::levels);
        QCOMPARE(window.levels, std::string("####\n#@$.#\n####"));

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
        QCOMPARE(pasteText("99999999(99999999(l))", window, false, false, prompter),
                 PasteOutcome::refused);
        QVERIFY(!window.placed.has_value());
        QCOMPARE(prompter.messages().size(), std::size_t{1});
        QVERIFY(prompter.messages()[0].find("1000000") != std::string::npos);

        const std::string huge(kMaxPastedLevelText + 1, '#');
        QCOMPARE(pasteText(huge, window, false, false, prompter), PasteOutcome::refused);
        QVERIFY(window.levels.empty());
        QCOMPARE(pasteText("", window, false, false, prompter), PasteOutcome::nothing);
    }

    // The window's game takes a move paste into its redo buffer and replays it.
    void sessionTargetReplaysThePaste() {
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
        for (int i = 0; i < 100 && session.mode() != GameMode::idle; ++i)
            session.tick();
        QCOMPARE(mapMoveLetters(session.history().history), std::string("RldD"));
        QVERIFY(session.history().redo.empty());

        QCOMPARE(pasteText("2(u)", target, true, true, prompter), PasteOutcome::moves);
        QCOMPARE(session.history().redo, std::string("\ti\ti"));
        QCOMPARE(session.mode(), GameMode::redoGroup);
        QCOMPARE(loaded, mapMoveLetters(session.history().history) + "uu");

        QCOMPARE(pasteText("#####\n#@$.#\n#####", target, false, false, prompter),
                 PasteOutcome::levels);
        QCOMPARE(levels, std::string("#####\n#@$.#\n#####"));
    }

    // A clipboard text of tens of megabytes is classified and refused at once.
    void hugeMoveTextsAreRefusedQuickly() {
        RecordingPrompter prompter;
        FakeWindow window;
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
