// Giving a dialog built in code its texts: the designed captions are harvested into the built-in
// table, then the current language is applied.
#pragma once

#include "ui/language/language_apply.h"

#include <span>

class QComboBox;
class QWidget;

namespace tek {

// Harvests the captions named by `bindings` (only those still missing from the built-in table)
// and applies the current language to them; then keeps the (translated) title whole.
void translateDialog(QWidget* dialog, int dialogId, std::span<const TextBinding> bindings,
                     TextRegistry& registry);
// The width a title bar needs to show the dialog's whole title.
int titleBarWidth(const QWidget* dialog);
// Makes the dialog at least titleBarWidth wide, so that the window system does not cut its title.
void keepTitleWhole(QWidget* dialog);
// The same for the items of a fixed list.
void translateList(QComboBox* list, std::span<const TextKey> keys, TextRegistry& registry);

} // namespace tek
