// Harvest-then-apply for the dialogs.
#include "ui/dialogs/dialog_texts.h"

namespace tek {

void translateDialog(QWidget* dialog, int dialogId, std::span<const TextBinding> bindings,
                     TextRegistry& registry) {
    harvestDialog(dialog, dialogId, bindings, registry);
    applyDialog(dialog, dialogId, bindings, registry);
}

void translateList(QComboBox* list, std::span<const TextKey> keys, TextRegistry& registry) {
    harvestList(list, keys, registry);
    applyList(list, keys, registry);
}

} // namespace tek
