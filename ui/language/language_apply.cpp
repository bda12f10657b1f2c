// Harvesting designed captions and applying the current language to Qt widgets.
#include "ui/language/language_apply.h"

#include "ui/platform/qt_text.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <optional>

namespace tek {

namespace {

// A binding whose control number equals `dialogId` stands for the window itself. For example, 102
// in a binding list of dialog 102 is the main window; any other number is looked up among the
// descendants.
QWidget* boundWidget(QWidget* window, int dialogId, int control) {
    return control == dialogId ? window : findControl(window, control);
}

// The caption of a bound widget: the window title of the dialog itself, the text of labels and
// buttons, the title of group boxes; nothing for widgets that carry no caption.
std::optional<QString> captionOf(QWidget* widget, bool isWindow) {
    if (isWindow)
        return widget->windowTitle();
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text();
    if (auto* group = qobject_cast<QGroupBox*>(widget))
        return group->title();
    return std::nullopt;
}

// Uses the same order of cases as captionOf, so a caption harvested from one property is written
// back to that same property. Widgets of other kinds are left as they are.
void setCaption(QWidget* widget, bool isWindow, const QString& caption) {
    if (isWindow)
        widget->setWindowTitle(caption);
    else if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(caption);
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setText(caption);
    else if (auto* group = qobject_cast<QGroupBox*>(widget))
        group->setTitle(caption);
}

} // namespace

// Stored as an int QVariant; findControl reads it back with toInt.
void setControlId(QWidget* control, int id) {
    control->setProperty(kControlIdProperty, id);
}

// Walks every descendant, at any depth, in the order findChildren gives and returns the first
// match. Widgets without the property give an invalid QVariant and are skipped. Each lookup scans
// the whole tree again.
QWidget* findControl(QWidget* window, int id) {
    if (window == nullptr)
        return nullptr;
    const QList<QWidget*> children = window->findChildren<QWidget*>();
    for (QWidget* child : children) {
        const QVariant value = child->property(kControlIdProperty);
        if (value.isValid() && value.toInt() == id)
            return child;
    }
    return nullptr;
}

// Only empty built-in texts are filled. Once a key has its designed caption, later harvests skip
// it, even after a language has changed the control's text.
void harvestDialog(QWidget* window, int dialogId, std::span<const TextBinding> bindings,
                   TextRegistry& registry) {
    for (const TextBinding& binding : bindings) {
        if (!registry.builtIn().text(binding.key).empty())
            continue;
        QWidget* widget = boundWidget(window, dialogId, binding.control);
        if (widget == nullptr)
            continue;
        // The window's own binding takes its title. A control of a kind captionOf does not know
        // gives nothing, and its key stays empty.
        if (const std::optional<QString> caption = captionOf(widget, widget == window))
            registry.harvestBuiltIn(binding.key, toStdString(*caption));
    }
}

// Without a current language nothing is touched, so the designed or harvested captions stay on
// screen.
void applyDialog(QWidget* window, int dialogId, std::span<const TextBinding> bindings,
                 const TextRegistry& registry) {
    if (registry.currentLanguage() == nullptr)
        return;
    for (const TextBinding& binding : bindings)
        if (QWidget* widget = boundWidget(window, dialogId, binding.control))
            setCaption(widget, widget == window, toQString(registry.appliedText(binding.key)));
}

void harvestList(QComboBox* list, std::span<const TextKey> keys, TextRegistry& registry) {
    // Pairs only the first min(items, keys) entries. With 5 items and 3 keys, items 3 and 4 are
    // never harvested.
    const auto count = std::min<qsizetype>(list->count(), static_cast<qsizetype>(keys.size()));
    for (qsizetype i = 0; i < count; ++i) {
        const TextKey key = keys[static_cast<std::size_t>(i)];
        if (registry.builtIn().text(key).empty())
            registry.harvestBuiltIn(key, toStdString(list->itemText(static_cast<int>(i))));
    }
}

void applyList(QComboBox* list, std::span<const TextKey> keys, const TextRegistry& registry) {
    if (registry.currentLanguage() == nullptr)
        return;
    // The index is read before the items are renamed and set again afterwards, so the selection
    // ends where it started.
    const int selected = list->currentIndex();
    const auto count = std::min<qsizetype>(list->count(), static_cast<qsizetype>(keys.size()));
    for (qsizetype i = 0; i < count; ++i)
        list->setItemText(static_cast<int>(i),
                          toQString(registry.appliedText(keys[static_cast<std::size_t>(i)])));
    list->setCurrentIndex(selected);
}

} // namespace tek
