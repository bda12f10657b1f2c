// The clipboard commands over QClipboard.
#include "ui/clipboard/clipboard_commands.h"

#include "persist/language/text_registry.h"
#include "ui/platform/qt_text.h"

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QMimeData>

namespace tek {

std::optional<std::string> readClipboardText() {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    // No clipboard or no text gives nullopt, which callers report as having no text.
    if (clipboard == nullptr)
        return std::nullopt;
    const QMimeData* data = clipboard->mimeData(QClipboard::Clipboard);
    if (data == nullptr || !data->hasText())
        return std::nullopt;
    std::string text = toStdString(data->text());
    // Everything from the first NUL on is dropped: "ab", NUL, "cd" becomes "ab".
    const std::size_t zero = text.find('\0');
    if (zero != std::string::npos)
        text.resize(zero);
    return text;
}

// Windows keeps the text unchanged. Elsewhere each CR LF pair becomes LF: "a\r\nb" gives "a\nb",
// and a lone CR is kept.
std::string clipboardLineEnds(std::string_view text) {
#ifdef Q_OS_WIN
    return std::string(text);
#else
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        out.push_back(text[i]);
    }
    return out;
#endif
}

bool writeClipboardText(std::string_view text, Prompter& prompter) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) {
        prompter.message(kCannotOpenClipboard);
        return false;
    }
    // The clipboard is emptied before the empty check. Copying empty text therefore clears it and
    // returns false without a message.
    clipboard->clear(QClipboard::Clipboard);
    if (text.empty())
        return false;
    const QString shown = toQString(clipboardLineEnds(text));
    clipboard->setText(shown, QClipboard::Clipboard);
    // The text is read back to confirm it was set; a mismatch is reported and gives false.
    if (clipboard->text(QClipboard::Clipboard) != shown) {
        prompter.message(kCannotSetClipboard);
        return false;
    }
    return true;
}

std::string copyMoves(std::string_view history, std::string_view redo, bool redoSide,
                      std::string_view selectedSolution, Prompter& prompter) {
    // The text is returned even when writing failed.
    std::string text = copyMovesText(history, redo, redoSide, selectedSolution);
    writeClipboardText(text, prompter);
    return text;
}

std::string copyLevel(const LevelCopyInput& input, LevelCopyVariant variant, Prompter& prompter) {
    if (input.level == nullptr)
        return {};
    std::string text = copyLevelText(input, variant);
    writeClipboardText(text, prompter);
    return text;
}

std::string copiedMovesNotice(std::string_view copied) {
    // Counts move letters of either case and ignores everything else: "lLr, 3u" gives "4 moves
    // copied".
    std::size_t moves = 0;
    for (char c : copied)
        moves += std::string_view("lrudLRUD").find(c) != std::string_view::npos ? 1 : 0;
    if (moves == 0)
        return "No moves to copy";
    return std::to_string(moves) + (moves == 1 ? " move copied" : " moves copied");
}

std::string copiedLevelNotice(LevelCopyVariant variant) {
    static constexpr std::string_view kForms[] = {"", " (run-length)", " (floor marked)",
                                                  " (tagged)", " (message)"};
    // The variant's numeric value picks the suffix. Values past the table give a plain "Level
    // copied".
    const auto form = static_cast<std::size_t>(variant);
    return "Level copied" + std::string(form < std::size(kForms) ? kForms[form] : "");
}

HashCodeOffer hashCodeOffer(const std::string& hash, const std::string& address) {
    // With an address, the offer copies the address and its message uses the translatable text.
    // Without one, it copies the hash itself.
    if (!address.empty())
        return {formatText(TextKey::WebHashCode,
                           "WEB hash code is %1%\nCopy hash code (as URL) to clipboard?", {hash}),
                address, "Web address copied"};
    return {"WEB hash code is " + hash + "\nCopy hash code to clipboard?", hash,
            "Hash code copied"};
}

PasteOutcome pasteText(std::string_view text, PasteTarget& target, bool stepFlag,
                       bool oneGroupPerMove, Prompter& prompter, std::string* notice) {
    switch (classifyPaste(text)) {
    case PasteKind::nothing:
        return PasteOutcome::nothing;
    case PasteKind::level:
        // Level text over the size limit is refused with a message before anything is loaded.
        if (text.size() > kMaxPastedLevelText) {
            prompter.message(levelPasteTooLarge());
            return PasteOutcome::refused;
        }
        // Accepted level text is loaded as a new collection named with the current local time, to
        // the minute.
        target.loadPastedLevels(namePastedCollection(
            prepareLevelText(text), toStdString(QDateTime::currentDateTime().toString(
                                        QStringLiteral("yyyy-MM-dd hh:mm")))));
        return PasteOutcome::levels;
    case PasteKind::moves:
        break;
    }
    // Moves are placed against the target's history, cells, width and man. Any status other than
    // Ok is refused with a message.
    const MovePaste paste =
        tek::placePastedMoves(text, target.pasteHistory(), stepFlag, oneGroupPerMove,
                              target.pasteCells(), target.pasteWidth(), target.pasteMan());
    if (paste.status != ExpandStatus::Ok) {
        prompter.message(pasteRefusal(paste.status));
        return PasteOutcome::refused;
    }
    // The notice is only written when a pointer is given. It is worked out from the target's cells
    // before the moves are placed.
    if (notice != nullptr)
        *notice =
            pasteNotice(paste.moves.size(), findPasteStop(paste.moves, target.pasteCells(),
                                                          target.pasteWidth(), target.pasteMan()));
    target.placePastedMoves(paste);
    return PasteOutcome::moves;
}

std::string pasteRefusedNotice(GameMode mode) {
    if (mode == GameMode::solved)
        return "Nothing pasted: the level is solved";
    if (mode == GameMode::boxStuck)
        return "Nothing pasted: a box is stuck";
    // The modes are ordered: every mode past boxStuck counts as moves playing. Other modes give an
    // empty string.
    if (modeValue(mode) > modeValue(GameMode::boxStuck))
        return "Nothing pasted while moves play";
    return {};
}

PasteOutcome pasteFromClipboard(PasteTarget& target, bool stepFlag, bool oneGroupPerMove,
                                Prompter& prompter, std::string* notice) {
    const std::optional<std::string> text = readClipboardText();
    // Missing clipboard text is reported and gives nothing; otherwise the text is pasted as it is
    // read.
    if (!text) {
        prompter.message(kNoClipboardText);
        return PasteOutcome::nothing;
    }
    return pasteText(*text, target, stepFlag, oneGroupPerMove, prompter, notice);
}

} // namespace tek
