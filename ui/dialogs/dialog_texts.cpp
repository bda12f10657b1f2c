// Harvest-then-apply for the dialogs.
#include "ui/dialogs/dialog_texts.h"

#include <QFontMetrics>
#include <QWidget>

#include <algorithm>

namespace tek {

void translateDialog(QWidget* dialog, int dialogId, std::span<const TextBinding> bindings,
                     TextRegistry& registry) {
    harvestDialog(dialog, dialogId, bindings, registry);
    applyDialog(dialog, dialogId, bindings, registry);
    keepTitleWhole(dialog);
}

int titleBarWidth(const QWidget* dialog) {
    // Title bars commonly use a bold face of the dialog's font; beside the text they hold the
    // window icon and the buttons.
    QFont font = dialog->font();
    font.setBold(true);
    constexpr int kIconAndButtons = 120;
    return QFontMetrics(font).horizontalAdvance(dialog->windowTitle()) + kIconAndButtons;
}

void keepTitleWhole(QWidget* dialog) {
    dialog->setMinimumWidth(std::max(dialog->minimumWidth(), titleBarWidth(dialog)));
}

void translateList(QComboBox* list, std::span<const TextKey> keys, TextRegistry& registry) {
    harvestList(list, keys, registry);
    applyList(list, keys, registry);
}

} // namespace tek
