// KeyMap: turns a key press into a neutral command of the main window, in the order the window
// examines keys: the Alt rule, Tab, the bookmark digits, Enter, Escape, the focus rules, then the
// key table. It decides only; the window carries the command out.
//
// Beyond the classic table: Ctrl+PageDown and Ctrl+PageUp step to the next or previous level
// whose boxes and targets differ (as Ctrl+Alt+arrows, which most Linux desktops keep for
// themselves), with Shift also skipping solved levels; Up and Down in the level field step its
// number as the arrows beside it do; the digit keys count by their position on the main row, so
// Shift+digit acts as the digit on every layout.
#pragma once

#include <Qt>

#include <string_view>

namespace tek {

enum class KeyCommand {
    NotMine,             // normal processing: the focused control gets the key
    Nothing,             // consumed without effect (a table key whose condition failed)
    FocusCollectionList, // Ctrl+Tab: open the collection list
    FocusPlayerList,     // Shift+Tab: open the player list
    StoreBookmark,       // Ctrl+digit: value = slot
    JumpToBookmark,      // digit with a stored slot: value = slot
    NextLevelIfSolved,   // Enter
    Restart,             // Escape; shift keeps the window size
    Move,                // value = single-step letter 'j', 'k', 'i', 'm'
    RelativeTransform,   // value = letter 'L', 'R', 'V', 'H'
    AbsoluteTransform,   // value = transformation 0..7
    StepLevel,           // value = direction; shift = to unsolved, alt = to mismatch
    StepLevelField,      // Up/Down in the level field: value = the arrows' step (-1 up, +1 down)
    FirstLevel,          // Ctrl+Home
    LastLevel,           // Ctrl+End
    Redo,                // Space; ctrl and shift choose the redo rule
    Undo,                // Backspace
    CopyMoves,           // alt = the redo side
    PasteText,           // shift = step flag, alt = one group per move
    CopyLevel,           // value = variant 0..4
    SaveState,           // Ctrl+S
    LoadState,           // Ctrl+D
    Labels,              // value = 1 lettered or 2 numbered columns (switches with none)
    Replay,              // F2 with ctrl, shift, alt
    LoadSkin,            // value = 1..6; ctrl = grid reversal
    TimingDiagnostic,    // F3 with Alt or "TestCycles"
    PushHints,           // F9
    BoxMarks,            // Ctrl+F9
    DeadSquares,         // Shift+F9
    WebPage,             // F11
    HashCode,            // F12
    LevelBrowser,        // Ctrl+B
    Help,                // F1
    Solve,               // Ctrl+J: solve from the current position
    Hint,                // Ctrl+H: the next push, or play the one shown
};

struct KeyPress {
    int key = 0; // Qt::Key
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    bool keypad = false; // from the number pad (its digits are not bookmarks)
    // The digit whose place on the main row the key has (mainRowDigit below), -1 for none or
    // unknown; then Qt::Key_0..Key_9 decide.
    int mainRowDigit = -1;
};

// How the platform numbers physical keys.
enum class KeyCodeScheme {
    Xkb,     // X11 and Wayland: the native scan code is the XKB key code (evdev + 8)
    Windows, // the native scan code is the keyboard's set-1 scan code
    Mac,     // the native virtual key is the kVK_ANSI_ position code
    Unknown, // nothing physical known: the symbols of the US layout are read instead
};

// The scheme of the Qt platform plugin named `platformName` ("xcb", "wayland", "windows",
// "cocoa", ...).
KeyCodeScheme keyCodeSchemeOf(std::string_view platformName);

// The digit 0..9 of the main row key that made a press, whatever symbol the layout and Shift
// gave it: by its physical code where the scheme knows it, else by `key` (a digit, or the
// shifted symbol of a US keyboard). -1 for a key of the number pad or any other key.
int mainRowDigit(int key, bool keypad, unsigned nativeScanCode, unsigned nativeVirtualKey,
                 KeyCodeScheme scheme);

// Where the keyboard focus is.
enum class KeyFocus {
    Board, // the strip behind the top controls (the board plays)
    LevelField,
    OpenList, // the collection list or the solution drop-down, opened
    Other,    // any other control
};

struct KeyContext {
    int mode = 0; // GameMode value
    bool hasCollection = false;
    bool hasLevel = false;
    unsigned bookmarkSlots = 0; // bit n set: slot n holds a level
    int testCycles = 0;         // "TestCycles"
    bool useUpArrowAsVmirror = false;
    KeyFocus focus = KeyFocus::Board;
};

struct KeyAction {
    KeyCommand command = KeyCommand::NotMine;
    int value = 0;
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    // The focus goes to the strip before the command runs (focus rules and Enter).
    bool focusBoard = false;

    friend bool operator==(const KeyAction&, const KeyAction&) = default;
};

// The mode below which Ctrl+V and Shift+Insert paste (GameMode boxStuck).
inline constexpr int kPasteModeLimit = 3;

// The command for a key-down. Key-ups are not commands (the window only recomputes the speed).
KeyAction translateKey(const KeyPress& press, const KeyContext& context);

} // namespace tek
