// The Push path optimization dialog.
#include "ui/dialogs/push_path_dialog.h"

#include "ui/dialogs/dialog_texts.h"
#include "ui/platform/qt_text.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

namespace tek {
namespace {

// Ties each text key to the control id given by withId below; translateDialog uses it to replace
// the default texts. The sliders (1041..1043) and edits (1044..1046) carry ids but no texts.
constexpr auto kBindings = std::to_array<TextBinding>({
    {TextKey::OptimizeBox, kPushPathDialogId},
    {TextKey::optimizeWeights, 1064},
    {TextKey::optimizePushes, 1065},
    {TextKey::optimizeMoves, 1066},
    {TextKey::optimizeInline, 1067},
    {TextKey::optimizeFormula, 1068},
    {TextKey::optimizePushesX, 1069},
    {TextKey::optimizeMovesX, 1070},
    {TextKey::optimizeInlineX, 1071},
    {TextKey::optimizeCountPushes, 1034},
    {TextKey::optimizeUseWights, 1032},
    {TextKey::OK, 1},
    {TextKey::Cancel, 2},
});

// Weights live in 0..100; for example an edit holding 250 becomes 100.
int clampWeight(int value) {
    return std::clamp(value, 0, 100);
}

// Tags a widget with its control id and returns it, so creation, tagging and adding fit in one
// expression.
template <typename W> W* withId(W* widget, int id) {
    setControlId(widget, id);
    return widget;
}

} // namespace

// "Use weights" needs both the stored flag and a nonzero moves or inline weight. Example:
// weightUse 1 with moves 0 and inline 0 gives false.
PushPathValues pushPathValues(const Settings& s) {
    PushPathValues v;
    v.weightPush = s.weightPush;
    v.weightMove = s.weightMove;
    v.weightInline = s.weightInline;
    v.pushAddsMove = s.weightPushAddsMove != 0;
    v.useWeights = s.weightUse != 0 && (s.weightMove != 0 || s.weightInline != 0);
    return v;
}

PushPathDialog::PushPathDialog(const PushPathValues& values, TextRegistry& registry,
                               QWidget* parent)
    : QDialog(parent) {
    // Every text starts as its default; translateDialog at the end of the constructor replaces
    // them through the registry by control id.
    setWindowTitle(toQString(defaultText(TextKey::OptimizeBox)));
    auto* layout = new QVBoxLayout(this);
    auto* group =
        withId(new QGroupBox(toQString(defaultText(TextKey::optimizeWeights)), this), 1064);
    auto* grid = new QGridLayout(group);
    constexpr std::array<TextKey, 3> kLabels = {TextKey::optimizePushes, TextKey::optimizeMoves,
                                                TextKey::optimizeInline};
    for (int i = 0; i < 3; ++i) {
        const auto at = static_cast<std::size_t>(i);
        grid->addWidget(withId(new QLabel(toQString(defaultText(kLabels[at])), group), 1065 + i), i,
                        0);
        // Slider i gets id 1041 + i, the same index as its label (1065 + i) and its edit (1044 +
        // i).
        auto* slider = withId(new QSlider(Qt::Horizontal, group), 1041 + i);
        slider->setRange(0, 100);
        slider->setTickInterval(10);
        slider->setTickPosition(QSlider::TicksBelow);
        connect(slider, &QSlider::valueChanged, this, &PushPathDialog::sliderMoved);
        m_sliders[at] = slider;
        grid->addWidget(slider, i, 1);
    }
    layout->addWidget(group);

    auto* formula = new QHBoxLayout;
    formula->addWidget(
        withId(new QLabel(toQString(defaultText(TextKey::optimizeFormula)), this), 1068));
    constexpr std::array<TextKey, 3> kFactors = {TextKey::optimizePushesX, TextKey::optimizeMovesX,
                                                 TextKey::optimizeInlineX};
    for (int i = 0; i < 3; ++i) {
        const auto at = static_cast<std::size_t>(i);
        formula->addWidget(
            withId(new QLabel(toQString(defaultText(kFactors[at])), this), 1069 + i));
        auto* edit = withId(new QLineEdit(this), 1044 + i);
        // The validator lets up to 999 be typed, but editChanged clamps to 100 and rewrites the
        // edit.
        edit->setValidator(new QIntValidator(0, 999, edit));
        edit->setMaximumWidth(50);
        connect(edit, &QLineEdit::textChanged, this, &PushPathDialog::editChanged);
        m_edits[at] = edit;
        formula->addWidget(edit);
    }
    layout->addLayout(formula);

    m_pushAddsMove =
        withId(new QCheckBox(toQString(defaultText(TextKey::optimizeCountPushes)), this), 1034);
    // Only the push-counts-as-move box is set from the values here; the use-weights box is set by
    // showValues from the weights.
    m_pushAddsMove->setChecked(values.pushAddsMove);
    layout->addWidget(m_pushAddsMove);
    m_useWeights =
        withId(new QCheckBox(toQString(defaultText(TextKey::optimizeUseWights)), this), 1032);
    layout->addWidget(m_useWeights);

    auto* buttons = new QDialogButtonBox(this);
    withId(buttons->addButton(toQString(defaultText(TextKey::OK)), QDialogButtonBox::AcceptRole), 1)
        ->setDefault(true);
    withId(
        buttons->addButton(toQString(defaultText(TextKey::Cancel)), QDialogButtonBox::RejectRole),
        2);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // Stored weights outside 0..100 are clamped before they reach the sliders and edits.
    showValues({clampWeight(values.weightPush), clampWeight(values.weightMove),
                clampWeight(values.weightInline)});
    translateDialog(this, kPushPathDialogId, kBindings, registry);
}

void PushPathDialog::showValues(const std::array<int, 3>& weights) {
    // Setting a slider or an edit emits valueChanged or textChanged, which would call back into
    // editChanged or sliderMoved; m_updating makes those calls return at once.
    m_updating = true;
    for (std::size_t i = 0; i < 3; ++i) {
        m_sliders[i]->setValue(weights[i]);
        m_edits[i]->setText(QString::number(weights[i]));
    }
    // Any change to the weights rechecks "use weights" from them: a nonzero moves or inline weight
    // checks it, both zero clears it.
    m_useWeights->setChecked(weights[1] != 0 || weights[2] != 0);
    m_updating = false;
}

void PushPathDialog::editChanged() {
    if (m_updating)
        return;
    std::array<int, 3> weights{};
    for (std::size_t i = 0; i < 3; ++i)
        weights[i] = clampWeight(m_edits[i]->text().toInt());
    showValues(weights);
}

void PushPathDialog::sliderMoved() {
    if (m_updating)
        return;
    std::array<int, 3> weights{};
    // Copies the slider positions into the edits, keeping both controls in step.
    for (std::size_t i = 0; i < 3; ++i)
        weights[i] = clampWeight(m_sliders[i]->value());
    showValues(weights);
}

PushPathValues PushPathDialog::values() const {
    PushPathValues v;
    // The sliders hold the clamped weights, so they are read rather than the edits' text.
    v.weightPush = m_sliders[0]->value();
    v.weightMove = m_sliders[1]->value();
    v.weightInline = m_sliders[2]->value();
    v.pushAddsMove = m_pushAddsMove->isChecked();
    v.useWeights = m_useWeights->isChecked() && (v.weightMove != 0 || v.weightInline != 0);
    return v;
}

void storePushPathOptions(const PushPathValues& chosen, Settings& s, SettingsLoader& loader) {
    // Settings 21 to 25 in this order; each call gets the value in force and the chosen one, and
    // its result becomes the value in force.
    s.weightPush = loader.storeNumberSetting(21, s.weightPush, chosen.weightPush);
    s.weightMove = loader.storeNumberSetting(22, s.weightMove, chosen.weightMove);
    s.weightInline = loader.storeNumberSetting(23, s.weightInline, chosen.weightInline);
    s.weightUse = loader.storeNumberSetting(24, s.weightUse, chosen.useWeights ? 1 : 0);
    s.weightPushAddsMove =
        loader.storeFlagSetting(25, s.weightPushAddsMove, chosen.pushAddsMove ? 1 : 0);
}

} // namespace tek
