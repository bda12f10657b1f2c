// Giving dialogs, drop-down lists and the main window their texts: harvest the designed captions
// into the built-in table, then apply the current language.
#pragma once

#include "persist/language/text_keys.h"
#include "persist/language/text_registry.h"

#include <array>
#include <span>

class QComboBox;
class QWidget;

namespace tek {

// A control's identifier (its dialog resource number) is kept in this widget property.
inline constexpr const char* kControlIdProperty = "controlId";

// Sets the identifier by which binding lists find `control`.
void setControlId(QWidget* control, int id);
// The descendant of `window` carrying identifier `id`, or null.
QWidget* findControl(QWidget* window, int id);

// One pair of a binding list: a text key and the control that shows it. A pair whose control is
// the dialog's own identifier names the dialog caption.
struct TextBinding {
    TextKey key;
    int control;
};

// The main window's binding list (dialog 102).
inline constexpr int kMainWindowId = 102;
inline constexpr std::array<TextBinding, 11> kMainWindowBindings = {{
    {TextKey::mainLevel, 1038},
    {TextKey::mainXformBtn, 1049},
    {TextKey::mainIstantMoveBtn, 1051},
    {TextKey::mainCollectionBtn, 1018},
    {TextKey::mainPlayer, 1039},
    {TextKey::mainPushes, 1010},
    {TextKey::mainMoves, 1011},
    {TextKey::mainInlines, 1016},
    {TextKey::mainBoxChange, 1015},
    {TextKey::mainSteps, 1017},
    {TextKey::mainResult, 1014},
}};

// For every pair whose built-in text is still empty, stores the current caption of the control
// (or of `window` for its own identifier `dialogId`). Missing controls are skipped.
void harvestDialog(QWidget* window, int dialogId, std::span<const TextBinding> bindings,
                   TextRegistry& registry);
// Only while a language is current: sets every bound caption to the language's text, or the
// built-in text where the language has none.
void applyDialog(QWidget* window, int dialogId, std::span<const TextBinding> bindings,
                 const TextRegistry& registry);

// As harvestDialog for the items of a fixed list: item i goes with keys[i].
void harvestList(QComboBox* list, std::span<const TextKey> keys, TextRegistry& registry);
// As applyDialog for the items of a fixed list; the selected item stays selected.
void applyList(QComboBox* list, std::span<const TextKey> keys, const TextRegistry& registry);

} // namespace tek
