// The clipboard commands over QClipboard.
#include "ui/clipboard/clipboard_commands.h"

#include "ui/platform/qt_text.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace tek {

std::optional<std::string> readClipboardText() {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr)
        return std::nullopt;
    const QMimeData* data = clipboard->mimeData(QClipboard::Clipboard);
    if (data == nullptr || !data->hasText())
        return std::nullopt;
    std::string text = toStdString(data->text());
    const std::size_t zero = text.find('\0');
    if (zero != std::string::npos)
        text.resize(zero);
    return text;
}

bool writeClipboardText(std::string_view text, Prompter& prompter) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) {
        prompter.message(kCannotOpenClipboard);
        return false;
    }
    clipboard->clear(QClipboard::Clipboard);
    if (text.empty())
        return false;
    const QString shown = toQString(text);
    clipboard->setText(shown, QClipboard::Clipboard);
    if (clipboard->text(QClipboard::Clipboard) != shown) {
        prompter.message(kCannotSetClipboard);
        return false;
    }
    return true;
}

std::string copyMoves(std::string_view history, std::string_view redo, bool redoSide,
                      std::string_view selectedSolution, Prompter& prompter) {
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

PasteOutcome pasteText(std::string_view text, PasteTarget& target, bool stepFlag,
                       bool oneGroupPerMove, Prompter& prompter) {
    switch (classifyPaste(text)) {
    case PasteKind::nothing:
        return PasteOutcome::nothing;
    case PasteKind::level:
        if (text.size() > kMaxPastedLevelText) {
            prompter.message(levelPasteTooLarge());
            return PasteOutcome::refused;
        }
        target.loadPastedLevels(prepareLevelText(text));
        return PasteOutcome::levels;
    case PasteKind::moves:
        break;
    }
    const MovePaste paste =
        tek::placePastedMoves(text, target.pasteHistory(), stepFlag, oneGroupPerMove,
                              target.pasteCells(), target.pasteWidth(), target.pasteMan());
    if (paste.status != ExpandStatus::Ok) {
        prompter.message(pasteRefusal(paste.status));
        return PasteOutcome::refused;
    }
    target.placePastedMoves(paste);
    return PasteOutcome::moves;
}

PasteOutcome pasteFromClipboard(PasteTarget& target, bool stepFlag, bool oneGroupPerMove,
                                Prompter& prompter) {
    const std::optional<std::string> text = readClipboardText();
    if (!text) {
        prompter.message(kNoClipboardText);
        return PasteOutcome::nothing;
    }
    return pasteText(*text, target, stepFlag, oneGroupPerMove, prompter);
}

} // namespace tek
