// The Push path optimization dialog: the three weights of the weighted push path, whether a push
// counts as a move, and whether the weights are used at all.
#pragma once

#include "persist/language/text_registry.h"
#include "persist/players/settings.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QLineEdit;
class QSlider;

namespace tek {

inline constexpr int kPushPathDialogId = 214;

struct PushPathValues {
    int weightPush = 0;
    int weightMove = 100;
    int weightInline = 0;
    bool pushAddsMove = true;
    bool useWeights = false;
};

// The values in force: "use weights" is off while the moves and inline weights are both 0.
PushPathValues pushPathValues(const Settings& settings);

class PushPathDialog : public QDialog {
    Q_OBJECT
public:
    PushPathDialog(const PushPathValues& values, TextRegistry& registry, QWidget* parent = nullptr);
    // The values shown now; "use weights" only while the moves or inline weight is set.
    PushPathValues values() const;

private:
    void editChanged();
    void sliderMoved();
    void showValues(const std::array<int, 3>& weights);

    std::array<QSlider*, 3> m_sliders{};
    std::array<QLineEdit*, 3> m_edits{};
    QCheckBox* m_pushAddsMove = nullptr;
    QCheckBox* m_useWeights = nullptr;
    bool m_updating = false;
};

// The OK: stores the five options that changed (settings 21 to 25) and makes them the values in
// force.
void storePushPathOptions(const PushPathValues& chosen, Settings& settings, SettingsLoader& loader);

} // namespace tek
