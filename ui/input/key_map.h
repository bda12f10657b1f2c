// KeyMap: turns a key press into a neutral command of the main window, in the order the window
// examines keys: the Alt rule, Tab, the bookmark digits, Enter, Escape, the focus rules, then the
// key table. It decides only; the window carries the command out.
#pragma once

#include <Qt>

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
    WebPage,             // F11
    HashCode,            // F12
    Solve,               // Ctrl+J: solve from the current position
    Hint,                // Ctrl+H: the next push, or play the one shown
};

struct KeyPress {
    int key = 0; // Qt::Key
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    bool keypad = false; // from the number pad (its digits are not bookmarks)
};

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
