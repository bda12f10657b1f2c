// Words for the five numbers of a kept solution, for the solution field and its drop-down.
#pragma once

#include "core/moves/solution.h"

#include <QString>

class QComboBox;

namespace tek {

// "pushes 97, moves 250, in-line pushes 30, box changes 20, steps 40".
QString labelledNumbers(const SolutionNumbers& numbers);
// What the five numbers of a short entry are, in order.
QString numberLegend();
// The drop-down's open list shows each entry's labelled numbers (the item data
// kLabelledRole) followed by its letters, where an entry has them; the closed field keeps the
// short entry.
inline constexpr int kLabelledRole = Qt::UserRole + 7;
void showLabelledEntries(QComboBox& list);

} // namespace tek
