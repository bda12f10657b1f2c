// Labelled solution numbers and the drop-down's item drawing that shows them.
#include "ui/help/number_labels.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QStyledItemDelegate>

namespace tek {

namespace {

// Draws an item with its labelled text when it has one.
class LabelledItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Only the row text of the drop-down's open list is swapped. The closed field draws its own
    // current text, so it keeps the short entry.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const QString labelled = index.data(kLabelledRole).toString();
        // Items without labelled data keep their ordinary text.
        if (!labelled.isEmpty())
            option->text = labelled;
    }
};

} // namespace

QString labelledNumbers(const SolutionNumbers& n) {
    // The numbers are read by their index constants and printed in the same fixed order that
    // numberLegend() explains.
    return QStringLiteral("pushes %1, moves %2, in-line pushes %3, box changes %4, steps %5")
        .arg(n[kPushes])
        .arg(n[kMoves])
        .arg(n[kInlines])
        .arg(n[kChanges])
        .arg(n[kSteps]);
}

QString numberLegend() {
    return QStringLiteral("Kept solutions: pushes, moves (walking steps, pushes not counted), "
                          "in-line pushes, box changes, steps. Letters after them (P, M, I, C, "
                          "S) mark where a solution is the best.");
}

void showLabelledEntries(QComboBox& list) {
    QAbstractItemView* view = list.view();
    // The delegate is installed only once, so calling this again after the list is refilled does
    // not stack new delegates. Parented to the view, it is deleted together with it.
    if (dynamic_cast<LabelledItemDelegate*>(view->itemDelegate()) == nullptr)
        view->setItemDelegate(new LabelledItemDelegate(view));
    int widest = 0;
    const QFontMetrics metrics = view->fontMetrics();
    for (int i = 0; i < list.count(); ++i) {
        const QString labelled = list.itemData(i, kLabelledRole).toString();
        widest = std::max(
            widest, metrics.horizontalAdvance(labelled.isEmpty() ? list.itemText(i) : labelled));
    }
    // The open list is sized to the widest row plus 32 pixels of margin; for example, a widest
    // text of 300 px gives a minimum width of 332.
    view->setMinimumWidth(widest + 32);
}

} // namespace tek
