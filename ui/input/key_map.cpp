// The key map of the main window.
#include "ui/input/key_map.h"

namespace tek {

namespace {

KeyAction act(KeyCommand command, int value = 0) {
    KeyAction action;
    action.command = command;
    action.value = value;
    return action;
}

// act() leaves all modifiers false; this copies Ctrl, Shift and Alt from the press for commands
// that read them as options.
KeyAction withKeys(KeyAction action, const KeyPress& press) {
    action.ctrl = press.ctrl;
    action.shift = press.shift;
    action.alt = press.alt;
    return action;
}

bool isArrow(int key) {
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

// True for a known physical main-row digit, or for a Qt digit key that did not come from the
// number pad.
bool isDigit(const KeyPress& press) {
    return press.mainRowDigit >= 0 ||
           (press.key >= Qt::Key_0 && press.key <= Qt::Key_9 && !press.keypad);
}

int digitOf(const KeyPress& press) {
    // The physical digit takes precedence; otherwise the key code is used, for example Qt::Key_7 -
    // Qt::Key_0 = 7. Meaningful only when isDigit() holds.
    return press.mainRowDigit >= 0 ? press.mainRowDigit : press.key - Qt::Key_0;
}

// Arrows: a move, a turn or mirror with Shift, another level with Ctrl.
KeyAction arrowKey(const KeyPress& press, const KeyContext& context) {
    struct Arrow {
        int key;
        char move;
        char turn;
        int step;
    };
    static constexpr Arrow kArrows[] = {
        {Qt::Key_Left, 'j', 'L', -1},
        {Qt::Key_Right, 'k', 'R', 1},
        {Qt::Key_Up, 'i', 'H', 1},
        {Qt::Key_Down, 'm', 'H', -1},
    };
    for (const Arrow& arrow : kArrows) {
        if (arrow.key != press.key)
            continue;
        // Ctrl is checked first, so Ctrl+Shift+Left steps one level back with the shift flag set,
        // rather than turning the board.
        if (press.ctrl) {
            KeyAction action = act(KeyCommand::StepLevel, arrow.step);
            action.shift = press.shift;
            action.alt = press.alt;
            return action;
        }
        if (press.shift && !press.alt) {
            char turn = arrow.turn;
            // Shift+Up normally gives 'H', the same as Shift+Down; the context option makes
            // Shift+Up give 'V' instead.
            if (press.key == Qt::Key_Up && context.useUpArrowAsVmirror)
                turn = 'V';
            return act(KeyCommand::RelativeTransform, turn);
        }
        if (!press.shift && !press.alt)
            return act(KeyCommand::Move, arrow.move);
        return act(KeyCommand::Nothing);
    }
    return act(KeyCommand::NotMine);
}

KeyAction skinKey(const KeyPress& press, const KeyContext& context) {
    // F3..F8 give n = 1..6, for example F5 - F3 + 1 = 3. F3 with a level loaded becomes the timing
    // diagnostic when Alt is held or testCycles is nonzero.
    const int n = press.key - Qt::Key_F3 + 1;
    if (n == 1 && context.hasLevel && (press.alt || context.testCycles != 0))
        return act(KeyCommand::TimingDiagnostic);
    // Shift and Alt on a skin key are swallowed. Ctrl is kept, and it selects grid reversal.
    if (press.shift || press.alt)
        return act(KeyCommand::Nothing);
    KeyAction action = act(KeyCommand::LoadSkin, n);
    action.ctrl = press.ctrl;
    return action;
}

// Letters of the table: the clipboard, the state files, orientations and labels.
KeyAction letterKey(const KeyPress& press, const KeyContext& context) {
    // Only modes 0, 1 and 2 are below kPasteModeLimit (3) and take a paste.
    const bool canPaste = context.mode < kPasteModeLimit;
    switch (press.key) {
    case Qt::Key_C:
        if (press.ctrl)
            return withKeys(act(KeyCommand::CopyMoves), press);
        return act(KeyCommand::Nothing);
    case Qt::Key_V:
        // Ctrl+V alone always reaches the paste, which says why it refuses in a mode that
        // takes none; Ctrl+Shift+V then turns the board.
        if (press.ctrl && (canPaste || !press.shift))
            return withKeys(act(KeyCommand::PasteText), press);
        if (press.shift)
            return act(KeyCommand::AbsoluteTransform, 2);
        return act(KeyCommand::Nothing);
    case Qt::Key_L:
        if (press.ctrl)
            return act(KeyCommand::CopyLevel, (press.shift ? 1 : 0) + (press.alt ? 2 : 0));
        if (press.shift)
            return act(KeyCommand::AbsoluteTransform, 5);
        return act(KeyCommand::Nothing);
    case Qt::Key_M:
        return act(press.ctrl ? KeyCommand::CopyLevel : KeyCommand::Nothing, press.ctrl ? 4 : 0);
    case Qt::Key_S:
        return act(press.ctrl ? KeyCommand::SaveState : KeyCommand::Nothing);
    case Qt::Key_D:
        return act(press.ctrl ? KeyCommand::LoadState : KeyCommand::Nothing);
    case Qt::Key_B:
        // Unmodified B and J return NotMine, so the focused control receives them, whereas
        // unmodified C, V, L, M, S, D, O, H, U and R are swallowed.
        return act(press.ctrl ? KeyCommand::LevelBrowser : KeyCommand::NotMine);
    case Qt::Key_O:
        return press.shift ? act(KeyCommand::AbsoluteTransform, 0) : act(KeyCommand::Nothing);
    case Qt::Key_H:
        // Shift is checked before Ctrl, so Ctrl+Shift+H gives transformation 1, not a hint.
        if (press.shift)
            return act(KeyCommand::AbsoluteTransform, 1);
        return act(press.ctrl ? KeyCommand::Hint : KeyCommand::Nothing);
    case Qt::Key_J:
        return act(press.ctrl && !press.shift ? KeyCommand::Solve : KeyCommand::NotMine);
    case Qt::Key_U:
        return press.shift ? act(KeyCommand::AbsoluteTransform, 3) : act(KeyCommand::Nothing);
    case Qt::Key_R:
        // Shift wins first, then Ctrl, then Alt; so Ctrl+Alt+R gives lettered labels (1).
        if (press.shift)
            return act(KeyCommand::AbsoluteTransform, 6);
        if (press.ctrl)
            return act(KeyCommand::Labels, 1);
        if (press.alt)
            return act(KeyCommand::Labels, 2);
        return act(KeyCommand::Nothing);
    default:
        break;
    }
    return act(KeyCommand::NotMine);
}

// The key table (step 9 of the order).
KeyAction tableKey(const KeyPress& press, const KeyContext& context) {
    // Order of the checks: arrows, F3..F8, the named keys, the letters, and last the shifted slash
    // and backslash.
    if (isArrow(press.key))
        return arrowKey(press, context);
    if (press.key >= Qt::Key_F3 && press.key <= Qt::Key_F8)
        return skinKey(press, context);
    switch (press.key) {
    case Qt::Key_Space:
        return withKeys(act(KeyCommand::Redo), press);
    case Qt::Key_Backspace:
        return act(KeyCommand::Undo);
    case Qt::Key_PageDown:
    case Qt::Key_PageUp:
        // Without Ctrl these keys are not the game's, so the focused control can scroll with them.
        if (!press.ctrl)
            return act(KeyCommand::NotMine);
        {
            KeyAction action = act(KeyCommand::StepLevel, press.key == Qt::Key_PageDown ? 1 : -1);
            action.shift = press.shift;
            action.alt = true; // to the next level whose boxes and targets differ
            return action;
        }
    case Qt::Key_Home:
        return act(press.ctrl ? KeyCommand::FirstLevel : KeyCommand::Nothing);
    case Qt::Key_End:
        return act(press.ctrl ? KeyCommand::LastLevel : KeyCommand::Nothing);
    case Qt::Key_Insert:
        // Ctrl+Shift+Insert fails the first test and reaches the paste, which then carries the
        // ctrl flag as well.
        if (press.ctrl && !press.shift)
            return withKeys(act(KeyCommand::CopyMoves), press);
        if (press.shift) // refused with a note in a mode that takes no paste
            return withKeys(act(KeyCommand::PasteText), press);
        return act(KeyCommand::Nothing);
    case Qt::Key_F2:
        return withKeys(act(KeyCommand::Replay), press);
    case Qt::Key_F9:
        // Ctrl takes precedence and gives box marks; Shift alone gives dead squares; plain F9
        // gives push hints.
        if (press.ctrl)
            return act(KeyCommand::BoxMarks);
        if (press.shift && !press.alt)
            return act(KeyCommand::DeadSquares);
        return act(press.shift || press.alt ? KeyCommand::Nothing : KeyCommand::PushHints);
    case Qt::Key_F11:
        return act(KeyCommand::WebPage);
    case Qt::Key_F12:
        return act(KeyCommand::HashCode);
    case Qt::Key_F1:
        return act(KeyCommand::Help);
    default:
        break;
    }
    KeyAction letter = letterKey(press, context);
    // Anything the letter table does not claim goes on to the slash and backslash checks below.
    if (letter.command != KeyCommand::NotMine)
        return letter;
    // Keys outside the table: '/' and '\' with Shift set the diagonal orientations. Shifted
    // '/' arrives as '?' and shifted '\' as '|' on most layouts.
    if (press.shift && (press.key == Qt::Key_Slash || press.key == Qt::Key_Question))
        return act(KeyCommand::AbsoluteTransform, 7);
    if (press.shift && (press.key == Qt::Key_Backslash || press.key == Qt::Key_Bar))
        return act(KeyCommand::AbsoluteTransform, 4);
    return act(KeyCommand::NotMine);
}

} // namespace

KeyAction translateKey(const KeyPress& press, const KeyContext& context) {
    // Alt without Ctrl: only R and F3 are the game's; everything else is the system's.
    if (press.alt && !press.ctrl && press.key != Qt::Key_R && press.key != Qt::Key_F3)
        return act(KeyCommand::NotMine);
    // Ctrl takes precedence, so Ctrl+Shift+Tab also opens the collection list. Shift+Tab may
    // arrive as Backtab, and both spellings open the player list. A plain Tab is swallowed, so it
    // does not move the focus.
    if (press.key == Qt::Key_Tab || press.key == Qt::Key_Backtab) {
        if (press.ctrl)
            return act(KeyCommand::FocusCollectionList);
        if (press.shift || press.key == Qt::Key_Backtab)
            return act(KeyCommand::FocusPlayerList);
        return act(KeyCommand::Nothing);
    }
    // For example, with bookmarkSlots 9 (slots 0 and 3 set), the key 3 jumps and the key 5 falls
    // through. Ctrl+digit with no collection also falls through, and both end as NotMine at the
    // final step.
    if (isDigit(press)) {
        const int slot = digitOf(press);
        if (press.ctrl && context.hasCollection)
            return act(KeyCommand::StoreBookmark, slot);
        if (!press.ctrl && (context.bookmarkSlots & (1u << slot)) != 0)
            return act(KeyCommand::JumpToBookmark, slot);
    }
    // Enter and Escape are handled before the focus rules, so they work from any control, even an
    // opened list.
    if (press.key == Qt::Key_Return || press.key == Qt::Key_Enter) {
        KeyAction action = act(KeyCommand::NextLevelIfSolved);
        action.focusBoard = true;
        return action;
    }
    if (press.key == Qt::Key_Escape) {
        KeyAction action = act(KeyCommand::Restart);
        action.shift = press.shift;
        return action;
    }
    bool focusBoard = false;
    // An opened list receives every remaining key. The level field keeps digits, editing keys and
    // arrows for editing. Any other control, and the level field for its other keys, first moves
    // the focus to the board.
    switch (context.focus) {
    case KeyFocus::OpenList:
        return act(KeyCommand::NotMine);
    case KeyFocus::LevelField:
        // Up and Down step the number as the arrows beside the field do.
        if ((press.key == Qt::Key_Up || press.key == Qt::Key_Down) && !press.ctrl)
            return act(KeyCommand::StepLevelField, press.key == Qt::Key_Up ? -1 : 1);
        if (isDigit(press) || press.key == Qt::Key_Backspace || press.key == Qt::Key_Delete ||
            isArrow(press.key))
            return act(KeyCommand::NotMine);
        focusBoard = true;
        break;
    case KeyFocus::Other:
        focusBoard = true;
        break;
    case KeyFocus::Board:
        break;
    }
    // A main-row digit that is no bookmark is not in the table, whatever symbol Shift gave it
    // (Shift+7 is '/' on some layouts, which is not the '/' of the diagonal orientation).
    KeyAction action = isDigit(press) ? act(KeyCommand::NotMine) : tableKey(press, context);
    action.focusBoard = focusBoard;
    return action;
}

KeyCodeScheme keyCodeSchemeOf(std::string_view platformName) {
    // Any platform name that starts with "wayland" counts, not only the exact name.
    if (platformName == "xcb" || platformName.starts_with("wayland"))
        return KeyCodeScheme::Xkb;
    if (platformName == "windows")
        return KeyCodeScheme::Windows;
    if (platformName == "cocoa")
        return KeyCodeScheme::Mac;
    return KeyCodeScheme::Unknown;
}

int mainRowDigit(int key, bool keypad, unsigned nativeScanCode, unsigned nativeVirtualKey,
                 KeyCodeScheme scheme) {
    // Number-pad keys are never main-row digits, whatever their codes are.
    if (keypad)
        return -1;
    // Physical codes of the keys 1..9, 0 in that order.
    static constexpr unsigned kMacKeys[] = {0x12, 0x13, 0x14, 0x15, 0x17,
                                            0x16, 0x1A, 0x1C, 0x19, 0x1D};
    // The main row runs 1..9 and then 0, so places 0..8 map to 1..9 and place 9 maps to 0. For
    // example, XKB code 10 gives 1, code 19 gives 0, and Windows scan code 0x02 gives 1.
    const auto fromPlace = [](unsigned place) { return place == 9 ? 0 : int(place) + 1; };
    switch (scheme) {
    case KeyCodeScheme::Xkb:
        if (nativeScanCode >= 10 && nativeScanCode <= 19)
            return fromPlace(nativeScanCode - 10);
        // A nonzero code outside the range is some other physical key, so the result is -1
        // whatever its symbol. Only a zero code (no native code) falls back to reading the symbol.
        if (nativeScanCode != 0)
            return -1;
        break; // a synthetic event without a code: read the symbol
    case KeyCodeScheme::Windows:
        if (nativeScanCode >= 0x02 && nativeScanCode <= 0x0B)
            return fromPlace(nativeScanCode - 0x02);
        if (nativeScanCode != 0)
            return -1;
        break;
    case KeyCodeScheme::Mac:
        for (unsigned place = 0; place < 10; ++place)
            if (nativeVirtualKey == kMacKeys[place])
                return fromPlace(place);
        if (nativeVirtualKey != 0)
            return -1;
        break;
    case KeyCodeScheme::Unknown:
        break;
    }
    // Fallback by symbol: a digit key maps to itself, and a US shifted symbol maps by its place,
    // so '!' gives 1 and ')' gives 0.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return key - Qt::Key_0;
    // The shifted symbols of the US layout, keys 1..9, 0.
    static constexpr int kShifted[] = {Qt::Key_Exclam,    Qt::Key_At,       Qt::Key_NumberSign,
                                       Qt::Key_Dollar,    Qt::Key_Percent,  Qt::Key_AsciiCircum,
                                       Qt::Key_Ampersand, Qt::Key_Asterisk, Qt::Key_ParenLeft,
                                       Qt::Key_ParenRight};
    for (unsigned place = 0; place < 10; ++place)
        if (key == kShifted[place])
            return fromPlace(place);
    return -1;
}

} // namespace tek
