// The key map as a table: key and modifiers in a context, then the command with its value and
// flags.
#include "ui/input/key_map.h"

#include <QCoreApplication>
#include <QTest>

// These declarations let the three types be used as QTest data columns and read back with QFETCH.
Q_DECLARE_METATYPE(tek::KeyCommand)
Q_DECLARE_METATYPE(tek::KeyContext)
Q_DECLARE_METATYPE(tek::KeyCodeScheme)

namespace tek {

namespace {

// Bit flags that combine with |. They describe both the modifiers pressed and the modifier flags
// expected on the resulting action.
enum Mods : int { None = 0, Ctrl = 1, Shift = 2, Alt = 4 };

// Sets only the key and the three modifier booleans. mainRowDigit and keypad keep their defaults
// unless a test sets them afterwards.
KeyPress press(int key, int mods) {
    KeyPress p;
    p.key = key;
    p.ctrl = (mods & Ctrl) != 0;
    p.shift = (mods & Shift) != 0;
    p.alt = (mods & Alt) != 0;
    return p;
}

} // namespace

class KeyMapTest : public QObject {
    Q_OBJECT
private slots:
    void table_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("mods");
        QTest::addColumn<KeyCommand>("command");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("flags"); // the action's ctrl, shift and alt as Mods
        using C = KeyCommand;
        // Each row holds a name, the key, the pressed mods, the expected command, the value, and
        // the action's flags.
        auto row = [](const char* name, int key, int mods, C command, int value, int flags) {
            QTest::newRow(name) << key << mods << command << value << flags;
        };
        // Moves, turns and mirrors, other levels.
        row("left", Qt::Key_Left, None, C::Move, 'j', None);
        row("right", Qt::Key_Right, None, C::Move, 'k', None);
        row("up", Qt::Key_Up, None, C::Move, 'i', None);
        row("down", Qt::Key_Down, None, C::Move, 'm', None);
        // With Shift, left and right turn, while up and down both give the same 'H'.
        row("shift left turns left", Qt::Key_Left, Shift, C::RelativeTransform, 'L', None);
        row("shift right turns right", Qt::Key_Right, Shift, C::RelativeTransform, 'R', None);
        row("shift up mirrors", Qt::Key_Up, Shift, C::RelativeTransform, 'H', None);
        row("shift down mirrors", Qt::Key_Down, Shift, C::RelativeTransform, 'H', None);
        // With Ctrl, right and up step one level forward (+1), and left and down step one level
        // back (-1).
        row("ctrl left", Qt::Key_Left, Ctrl, C::StepLevel, -1, None);
        row("ctrl right", Qt::Key_Right, Ctrl, C::StepLevel, 1, None);
        row("ctrl up", Qt::Key_Up, Ctrl, C::StepLevel, 1, None);
        row("ctrl down", Qt::Key_Down, Ctrl, C::StepLevel, -1, None);
        // An extra Shift or Alt with Ctrl still steps the level; the extra modifier shows up in
        // the action's flags.
        row("ctrl shift right unsolved", Qt::Key_Right, Ctrl | Shift, C::StepLevel, 1, Shift);
        row("ctrl alt left mismatch", Qt::Key_Left, Ctrl | Alt, C::StepLevel, -1, Alt);
        // Alt alone gives NotMine, which leaves the key to the system. Home alone below gives
        // Nothing, the command the rows later call consumed.
        row("alt left is the system's", Qt::Key_Left, Alt, C::NotMine, 0, None);
        row("ctrl home", Qt::Key_Home, Ctrl, C::FirstLevel, 0, None);
        row("ctrl end", Qt::Key_End, Ctrl, C::LastLevel, 0, None);
        row("home alone", Qt::Key_Home, None, C::Nothing, 0, None);
        // Ctrl+PageDown and Ctrl+PageUp: levels whose boxes and targets differ, as Ctrl+Alt+arrows.
        row("ctrl page down mismatch", Qt::Key_PageDown, Ctrl, C::StepLevel, 1, Alt);
        row("ctrl page up mismatch", Qt::Key_PageUp, Ctrl, C::StepLevel, -1, Alt);
        row("ctrl shift page down unsolved mismatch", Qt::Key_PageDown, Ctrl | Shift, C::StepLevel,
            1, Shift | Alt);
        row("ctrl alt page up mismatch", Qt::Key_PageUp, Ctrl | Alt, C::StepLevel, -1, Alt);
        row("page down alone", Qt::Key_PageDown, None, C::NotMine, 0, None);
        // Undo, redo, restart, replay.
        row("space", Qt::Key_Space, None, C::Redo, 0, None);
        row("ctrl space", Qt::Key_Space, Ctrl, C::Redo, 0, Ctrl);
        row("shift space", Qt::Key_Space, Shift, C::Redo, 0, Shift);
        // Backspace with Shift still undoes, but the action carries no flags, so the Shift is
        // dropped.
        row("backspace", Qt::Key_Backspace, Shift, C::Undo, 0, None);
        row("escape", Qt::Key_Escape, None, C::Restart, 0, None);
        row("shift escape keeps size", Qt::Key_Escape, Shift, C::Restart, 0, Shift);
        // With Ctrl and Shift both pressed, F2 replays and keeps both as flags.
        row("f2", Qt::Key_F2, Ctrl | Shift, C::Replay, 0, Ctrl | Shift);
        // Skins and the diagnostic.
        row("f3", Qt::Key_F3, None, C::LoadSkin, 1, None);
        row("ctrl f5 reverses the grid", Qt::Key_F5, Ctrl, C::LoadSkin, 3, Ctrl);
        row("f8", Qt::Key_F8, None, C::LoadSkin, 6, None);
        row("shift f4", Qt::Key_F4, Shift, C::Nothing, 0, None);
        // With Alt, F3 runs the diagnostic, while Alt+F4 is left to the system.
        row("alt f3", Qt::Key_F3, Alt, C::TimingDiagnostic, 0, None);
        row("alt f4 is the system's", Qt::Key_F4, Alt, C::NotMine, 0, None);
        // Hints, web page, hash code.
        row("f9", Qt::Key_F9, None, C::PushHints, 0, None);
        row("ctrl f9", Qt::Key_F9, Ctrl, C::BoxMarks, 0, None);
        row("shift f9", Qt::Key_F9, Shift, C::DeadSquares, 0, None);
        // F11 with Shift still opens the web page, and the Shift is not kept as a flag.
        row("f11", Qt::Key_F11, Shift, C::WebPage, 0, None);
        row("f12", Qt::Key_F12, None, C::HashCode, 0, None);
        // Clipboard and state files.
        row("ctrl c", Qt::Key_C, Ctrl, C::CopyMoves, 0, Ctrl);
        row("ctrl alt c redo side", Qt::Key_C, Ctrl | Alt, C::CopyMoves, 0, Ctrl | Alt);
        row("ctrl insert", Qt::Key_Insert, Ctrl, C::CopyMoves, 0, Ctrl);
        row("shift insert", Qt::Key_Insert, Shift, C::PasteText, 0, Shift);
        row("ctrl v", Qt::Key_V, Ctrl, C::PasteText, 0, Ctrl);
        row("ctrl shift v steps", Qt::Key_V, Ctrl | Shift, C::PasteText, 0, Ctrl | Shift);
        // CopyLevel carries no flags. Its variant is in the value instead: 0 for Ctrl+L, 3 for
        // Ctrl+Shift+Alt+L, and 4 for Ctrl+M.
        row("ctrl l", Qt::Key_L, Ctrl, C::CopyLevel, 0, None);
        row("ctrl shift alt l", Qt::Key_L, Ctrl | Shift | Alt, C::CopyLevel, 3, None);
        row("ctrl m", Qt::Key_M, Ctrl, C::CopyLevel, 4, None);
        row("ctrl s", Qt::Key_S, Ctrl, C::SaveState, 0, None);
        row("ctrl d", Qt::Key_D, Ctrl, C::LoadState, 0, None);
        row("d alone is consumed", Qt::Key_D, None, C::Nothing, 0, None);
        // The solver: Ctrl+J solves, Ctrl+H gives a hint; J alone is not the game's.
        row("ctrl j", Qt::Key_J, Ctrl, C::Solve, 0, None);
        row("ctrl h", Qt::Key_H, Ctrl, C::Hint, 0, None);
        row("j alone", Qt::Key_J, None, C::NotMine, 0, None);
        // Absolute orientations.
        row("shift o", Qt::Key_O, Shift, C::AbsoluteTransform, 0, None);
        row("shift h", Qt::Key_H, Shift, C::AbsoluteTransform, 1, None);
        row("shift v", Qt::Key_V, Shift, C::AbsoluteTransform, 2, None);
        row("shift u", Qt::Key_U, Shift, C::AbsoluteTransform, 3, None);
        row("shift backslash", Qt::Key_Backslash, Shift, C::AbsoluteTransform, 4, None);
        row("shift bar", Qt::Key_Bar, Shift, C::AbsoluteTransform, 4, None);
        row("shift l", Qt::Key_L, Shift, C::AbsoluteTransform, 5, None);
        row("shift r", Qt::Key_R, Shift, C::AbsoluteTransform, 6, None);
        row("shift slash", Qt::Key_Slash, Shift, C::AbsoluteTransform, 7, None);
        row("shift question", Qt::Key_Question, Shift, C::AbsoluteTransform, 7, None);
        row("slash alone", Qt::Key_Slash, None, C::NotMine, 0, None);
        // Labels.
        row("ctrl r letters", Qt::Key_R, Ctrl, C::Labels, 1, None);
        row("alt r numbers", Qt::Key_R, Alt, C::Labels, 2, None);
        // Lists, Enter, digits without bookmarks, keys outside the table.
        row("ctrl tab", Qt::Key_Tab, Ctrl, C::FocusCollectionList, 0, None);
        row("shift tab", Qt::Key_Backtab, Shift, C::FocusPlayerList, 0, None);
        row("tab alone", Qt::Key_Tab, None, C::Nothing, 0, None);
        // Return is the only command in this table that also asks for the focus to go back to the
        // board.
        row("enter", Qt::Key_Return, None, C::NextLevelIfSolved, 0, None);
        // The bookmark number is the digit itself. A plain digit gives NotMine here, because this
        // context marks no bookmark as set.
        row("ctrl digit stores", Qt::Key_3, Ctrl, C::StoreBookmark, 3, None);
        row("digit without bookmark", Qt::Key_4, None, C::NotMine, 0, None);
        row("letter outside the table", Qt::Key_Q, None, C::NotMine, 0, None);
    }

    void table() {
        QFETCH(int, key);
        QFETCH(int, mods);
        QFETCH(KeyCommand, command);
        QFETCH(int, value);
        QFETCH(int, flags);
        KeyContext context;
        // Only the collection and level flags are set. Every other context field keeps its
        // default, such as the focus and the bookmark slots.
        context.hasCollection = true;
        context.hasLevel = true;
        const KeyAction action = translateKey(press(key, mods), context);
        QCOMPARE(action.command, command);
        QCOMPARE(action.value, value);
        // The action's three booleans are folded back into Mods bits so they can be compared with
        // the flags column.
        QCOMPARE((action.ctrl ? Ctrl : 0) | (action.shift ? Shift : 0) | (action.alt ? Alt : 0),
                 flags);
        // In this context, focusBoard is expected to be true only for NextLevelIfSolved.
        QCOMPARE(action.focusBoard, command == KeyCommand::NextLevelIfSolved);
    }

    void contextDecides_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("mods");
        QTest::addColumn<KeyContext>("context");
        QTest::addColumn<KeyCommand>("command");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("focusBoard");
        using C = KeyCommand;
        KeyContext plain;
        plain.hasCollection = true;
        plain.hasLevel = true;
        // Copies the plain context and applies one change to it, so each named context differs
        // from plain in just the fields its lambda sets.
        auto with = [&plain](auto change) {
            KeyContext context = plain;
            change(context);
            return context;
        };
        const KeyContext vmirror = with([](KeyContext& c) { c.useUpArrowAsVmirror = true; });
        const KeyContext cycles = with([](KeyContext& c) { c.testCycles = 10; });
        const KeyContext empty = with([](KeyContext& c) { c.hasLevel = c.hasCollection = false; });
        const KeyContext stuck = with([](KeyContext& c) { c.mode = 3; });
        // Bit n marks bookmark n as set. 1u << 5 is 32, so only bookmark 5 is set.
        const KeyContext bookmark5 = with([](KeyContext& c) { c.bookmarkSlots = 1u << 5; });
        const KeyContext field = with([](KeyContext& c) { c.focus = KeyFocus::LevelField; });
        const KeyContext fieldBookmark5 = with([](KeyContext& c) {
            c.focus = KeyFocus::LevelField;
            c.bookmarkSlots = 1u << 5;
        });
        const KeyContext openList = with([](KeyContext& c) { c.focus = KeyFocus::OpenList; });
        const KeyContext other = with([](KeyContext& c) { c.focus = KeyFocus::Other; });
        auto row = [](const char* name, int key, int mods, const KeyContext& context, C command,
                      int value, bool focus) {
            QTest::newRow(name) << key << mods << context << command << value << focus;
        };
        // With this option, Shift+Up gives 'V' instead of the 'H' from the table.
        row("shift up with UseUpArrowAsVmirror", Qt::Key_Up, Shift, vmirror, C::RelativeTransform,
            'V', false);
        // With TestCycles set, F3 runs the diagnostic instead of loading a skin. Without a level
        // or collection, Alt+F3 gives Nothing.
        row("f3 with TestCycles", Qt::Key_F3, None, cycles, C::TimingDiagnostic, 0, false);
        row("alt f3 without a level", Qt::Key_F3, Alt, empty, C::Nothing, 0, false);
        // The paste itself refuses, with a note, in a mode that takes none.
        row("ctrl v while a box is stuck", Qt::Key_V, Ctrl, stuck, C::PasteText, 0, false);
        // With mode 3, Ctrl+Shift+V becomes the same orientation 2 that Shift+V gives, while the
        // plain paste keys still give PasteText.
        row("ctrl shift v while stuck turns", Qt::Key_V, Ctrl | Shift, stuck, C::AbsoluteTransform,
            2, false);
        row("shift insert while stuck", Qt::Key_Insert, Shift, stuck, C::PasteText, 0, false);
        // A digit whose bookmark is set jumps to it, even from the level field. Without that
        // bookmark, the field keeps the digit for editing.
        row("digit jumps to its bookmark", Qt::Key_5, None, bookmark5, C::JumpToBookmark, 5, false);
        row("digit in the level field with a bookmark", Qt::Key_5, None, fieldBookmark5,
            C::JumpToBookmark, 5, false);
        row("digit in the level field edits", Qt::Key_5, None, field, C::NotMine, 0, false);
        row("left in the level field edits", Qt::Key_Left, None, field, C::NotMine, 0, false);
        // In the level field, up steps by -1 and down by +1, the reverse of Ctrl+Up and Ctrl+Down
        // on the board. Left and Ctrl+Up stay with the field.
        row("up in the level field steps", Qt::Key_Up, None, field, C::StepLevelField, -1, false);
        row("down in the level field steps", Qt::Key_Down, None, field, C::StepLevelField, 1,
            false);
        row("ctrl up in the level field", Qt::Key_Up, Ctrl, field, C::NotMine, 0, false);
        // Keys pressed in another control set focusBoard even when the command is NotMine. An open
        // list keeps its keys and does not set it.
        row("letter outside the table from another control", Qt::Key_Q, None, other, C::NotMine, 0,
            true);
        row("page down from another control", Qt::Key_PageDown, None, other, C::NotMine, 0, true);
        // A key the level field does not use is played as usual, and the focus goes back to the
        // board.
        row("other key in the level field plays", Qt::Key_F2, None, field, C::Replay, 0, true);
        row("open list keeps its keys", Qt::Key_Down, None, openList, C::NotMine, 0, false);
        row("other control gives the focus back", Qt::Key_Left, None, other, C::Move, 'j', true);
        // Without a collection, Ctrl+digit does not store a bookmark.
        row("ctrl digit without collection", Qt::Key_2, Ctrl, empty, C::NotMine, 0, false);
        row("enter gives the focus back", Qt::Key_Enter, None, field, C::NextLevelIfSolved, 0,
            true);
    }

    void contextDecides() {
        QFETCH(int, key);
        QFETCH(int, mods);
        QFETCH(KeyContext, context);
        QFETCH(KeyCommand, command);
        QFETCH(int, value);
        QFETCH(bool, focusBoard);
        const KeyAction action = translateKey(press(key, mods), context);
        QCOMPARE(action.command, command);
        QCOMPARE(action.value, value);
        QCOMPARE(action.focusBoard, focusBoard);
    }

    // The digit keys count by their place on the main row: Shift+digit and Ctrl+Shift+digit
    // act as the digit whatever symbol the layout gives them.
    void digitsCountByTheirPlace_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("mods");
        QTest::addColumn<unsigned>("scanCode");
        QTest::addColumn<unsigned>("virtualKey");
        QTest::addColumn<KeyCodeScheme>("scheme");
        QTest::addColumn<KeyCommand>("command");
        QTest::addColumn<int>("value");
        using C = KeyCommand;
        using S = KeyCodeScheme;
        auto row = [](const char* name, int key, int mods, unsigned scan, unsigned virtualKey,
                      S scheme, C command, int value) {
            QTest::newRow(name) << key << mods << scan << virtualKey << scheme << command << value;
        };
        // Bookmarks 1, 5 and 9 are set (see the test).
        row("x11 us shift 5", Qt::Key_Percent, Shift, 14, 0, S::Xkb, C::JumpToBookmark, 5);
        row("x11 us ctrl shift 5", Qt::Key_Percent, Ctrl | Shift, 14, 0, S::Xkb, C::StoreBookmark,
            5);
        row("x11 german ctrl shift 3", Qt::Key_section, Ctrl | Shift, 12, 0, S::Xkb,
            C::StoreBookmark, 3);
        // On this layout, Shift+7 reports a slash. It counts as digit 7, which has no bookmark, so
        // it is not read as Shift+slash.
        row("x11 german shift 7 is no diagonal", Qt::Key_Slash, Shift, 16, 0, S::Xkb, C::NotMine,
            0);
        row("x11 french 5 without shift", Qt::Key_ParenLeft, None, 14, 0, S::Xkb, C::JumpToBookmark,
            5);
        // Scan code 61 is no digit place. Shift there keeps its orientation meaning, and an
        // exclamation mark on that key gives NotMine.
        row("x11 us shift slash turns", Qt::Key_Question, Shift, 61, 0, S::Xkb,
            C::AbsoluteTransform, 7);
        row("x11 french exclamation key", Qt::Key_Exclam, Shift, 61, 0, S::Xkb, C::NotMine, 0);
        // A scan code of 0 gives no place, so the digit is taken from the key symbol. The same
        // fallback applies under the Unknown scheme.
        row("x11 synthetic shift 1", Qt::Key_Exclam, Shift, 0, 0, S::Xkb, C::JumpToBookmark, 1);
        row("windows shift 9", Qt::Key_ParenLeft, Shift, 0x0A, 0, S::Windows, C::JumpToBookmark, 9);
        row("windows ctrl shift 0", Qt::Key_ParenRight, Ctrl | Shift, 0x0B, 0, S::Windows,
            C::StoreBookmark, 0);
        // The Mac scheme reads the virtual key, with the scan code left at 0.
        row("mac shift 5", Qt::Key_Percent, Shift, 0, 0x17, S::Mac, C::JumpToBookmark, 5);
        row("mac shift 9", Qt::Key_ParenLeft, Shift, 0, 0x19, S::Mac, C::JumpToBookmark, 9);
        row("unknown platform us shift 1", Qt::Key_Exclam, Shift, 0, 0, S::Unknown,
            C::JumpToBookmark, 1);
        row("unknown platform plain digit", Qt::Key_9, None, 0, 0, S::Unknown, C::JumpToBookmark,
            9);
    }

    void digitsCountByTheirPlace() {
        QFETCH(int, key);
        QFETCH(int, mods);
        QFETCH(unsigned, scanCode);
        QFETCH(unsigned, virtualKey);
        QFETCH(KeyCodeScheme, scheme);
        QFETCH(KeyCommand, command);
        QFETCH(int, value);
        KeyContext context;
        context.hasCollection = true;
        context.hasLevel = true;
        // This sets bookmarks 1, 5 and 9: 2 + 32 + 512 = 546.
        context.bookmarkSlots = (1u << 1) | (1u << 5) | (1u << 9);
        KeyPress p = press(key, mods);
        // The digit's place is worked out first and stored in the press, and translateKey then
        // uses it.
        p.mainRowDigit = mainRowDigit(key, false, scanCode, virtualKey, scheme);
        const KeyAction action = translateKey(p, context);
        QCOMPARE(action.command, command);
        QCOMPARE(action.value, value);
    }

    void platformsNameTheirKeyCodes() {
        // The scheme follows the Qt platform name: xcb and wayland-egl share Xkb, and any other
        // name, such as offscreen, gives Unknown.
        QCOMPARE(keyCodeSchemeOf("xcb"), KeyCodeScheme::Xkb);
        QCOMPARE(keyCodeSchemeOf("wayland-egl"), KeyCodeScheme::Xkb);
        QCOMPARE(keyCodeSchemeOf("windows"), KeyCodeScheme::Windows);
        QCOMPARE(keyCodeSchemeOf("cocoa"), KeyCodeScheme::Mac);
        QCOMPARE(keyCodeSchemeOf("offscreen"), KeyCodeScheme::Unknown);
    }

    void keypadDigitsAreNotBookmarks() {
        // A keypad key gives -1, meaning no main-row digit.
        QCOMPARE(mainRowDigit(Qt::Key_1, true, 87, 0, KeyCodeScheme::Xkb), -1);
        KeyContext context;
        // 0x3ff sets bits 0 to 9, so all ten bookmarks are set. The keypad 1 still gives NotMine.
        context.bookmarkSlots = 0x3ff;
        KeyPress p = press(Qt::Key_1, None);
        p.keypad = true;
        QCOMPARE(translateKey(p, context).command, KeyCommand::NotMine);
    }
};

} // namespace tek

int main(int argc, char** argv) {
    // QCoreApplication is enough here, because these tests create no widgets.
    QCoreApplication app(argc, argv);
    tek::KeyMapTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "key_map_test.moc"
