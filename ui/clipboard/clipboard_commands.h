// The clipboard commands of the window: copy the moves or the level as text, paste a level text
// or a move text. The window lends what they need and takes the result through PasteTarget.
#pragma once

#include "core/prompter.h"
#include "core/text/level_copy.h"
#include "core/text/paste_text.h"
#include "ui/game/game_mode.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tek {

// ---- the system clipboard ----
// Messages of the clipboard envelope.
inline constexpr std::string_view kCannotOpenClipboard = "Cannot open the Clipboard";
inline constexpr std::string_view kCannotSetClipboard = "Unable to set Clipboard data";
inline constexpr std::string_view kNoClipboardText = "Can't get clipboard text!";

// The clipboard's text as 8-bit bytes (UTF-8), cut at the first zero byte; nullopt when the
// clipboard holds no text. On X11 this is the clipboard selection (Ctrl+C/Ctrl+V elsewhere),
// not the mouse selection.
std::optional<std::string> readClipboardText();
// `text` (built with CR LF line ends) with the line ends of the platform's clipboard: CR LF on
// Windows, LF elsewhere. Files keep their own line ends; only the clipboard follows the platform.
std::string clipboardLineEnds(std::string_view text);
// Puts `text` on the clipboard (the selection other programs paste with Ctrl+V) with
// clipboardLineEnds. An empty text leaves the clipboard empty. Failures are reported to
// `prompter`; true when the text was placed.
bool writeClipboardText(std::string_view text, Prompter& prompter);

// ---- copy ----
// Ctrl+C (redoSide false) and Alt+Ctrl+C (redoSide true): the moves as text, see
// copyMovesText. Nothing to copy leaves the clipboard empty. Returns the text placed (before
// clipboardLineEnds).
std::string copyMoves(std::string_view history, std::string_view redo, bool redoSide,
                      std::string_view selectedSolution, Prompter& prompter);
// Ctrl+L and its variants: the level text, see copyLevelText. Without a level nothing happens.
std::string copyLevel(const LevelCopyInput& input, LevelCopyVariant variant, Prompter& prompter);

// The status-line notes of the copies: "12 moves copied" (the move letters of `copied`; "No
// moves to copy" for none) and "Level copied (run-length)".
std::string copiedMovesNotice(std::string_view copied);
std::string copiedLevelNotice(LevelCopyVariant variant);

// F12: what is offered and copied for a level's web hash code. With a web address the question
// offers the address (as URL) and that is copied; without one it offers the hash code alone.
struct HashCodeOffer {
    std::string question;
    std::string copied;
    std::string notice; // the status-line note once copied
};
HashCodeOffer hashCodeOffer(const std::string& hash, const std::string& address);

// ---- paste ----
// What a paste changes in the window.
class PasteTarget {
public:
    virtual ~PasteTarget() = default;
    // The game a move paste is laid out on: the moves made so far and the play copy's position.
    virtual std::string pasteHistory() const = 0;
    virtual std::span<const Cell> pasteCells() const = 0;
    virtual int pasteWidth() const = 0;
    virtual int pasteMan() const = 0;
    // A level text, ready for the collection loader (loadCollection with fromText; it keeps the
    // text as "levelPaste"), its collection named "Pasted levels" and the time unless the text
    // names it. The window shows the first level.
    virtual void loadPastedLevels(const std::string& levelText) = 0;
    // The moves of a move paste: the new redo buffer, the loaded solution, the pending queue
    // emptied, mode redoGroup (stepwise) or redoAll and timer index 4.
    virtual void placePastedMoves(const MovePaste& paste) = 0;
};

enum class PasteOutcome { nothing, levels, moves, refused };

// Pastes `text` into `target`: a level text (one with '#' or 'H') goes to loadPastedLevels, a
// move text is expanded and placed. A text that cannot be taken (too large a level text, a move
// text past the expansion limits) is refused with a message and changes nothing. For placed
// moves `notice` (may be null) gets the status-line note: how many, and where and why they stop
// when they cannot all be played (pasteNotice).
PasteOutcome pasteText(std::string_view text, PasteTarget& target, bool stepFlag,
                       bool oneGroupPerMove, Prompter& prompter, std::string* notice = nullptr);
// The status-line note of a paste refused in game mode `mode` (a mode from boxStuck on takes no
// paste): the level is solved, a box is stuck, or moves are playing. Empty for a mode that takes
// a paste.
std::string pasteRefusedNotice(GameMode mode);

// Ctrl+V, Shift+Insert: pasteText of the clipboard's text; no text gives the message
// "Can't get clipboard text!".
PasteOutcome pasteFromClipboard(PasteTarget& target, bool stepFlag, bool oneGroupPerMove,
                                Prompter& prompter, std::string* notice = nullptr);

} // namespace tek
