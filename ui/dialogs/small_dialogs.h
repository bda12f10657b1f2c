// The small option dialogs: Select transformation, Select number of preserved solutions,
// Uninstall and About.
#pragma once

#include "persist/language/text_registry.h"
#include "persist/players/settings.h"

#include <QDialog>

#include <array>
#include <string>

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace tek {

inline constexpr int kTransformationDialogId = 217;
inline constexpr int kPreservedSolutionsDialogId = 225;
inline constexpr int kUninstallDialogId = 213;
inline constexpr int kAboutDialogId = 100;

// ---- Select transformation (the "O" button beside the board) ----
struct TransformationValues {
    int code = 0; // 0..7, letters "OHVU\LR/"
    bool keepTransformation = false;
    bool upArrowMirrors = false;
    bool shrinkAfterRotation = false;
    bool useForExport = false;
};
TransformationValues transformationValues(const Settings& settings, int code);

class TransformationDialog : public QDialog {
    Q_OBJECT
public:
    TransformationDialog(const TransformationValues& values, TextRegistry& registry,
                         QWidget* parent = nullptr);
    TransformationValues values() const;

private:
    std::array<QRadioButton*, 8> m_codes{};
    std::array<QCheckBox*, 4> m_checks{};
};

// Stores the four options that changed (KeepTransformation, UseUpArrowAsVmirror,
// ShrinkAfterXform, Use4Export); the code is the caller's to apply.
void storeTransformationOptions(const TransformationValues& chosen, Settings& settings,
                                SettingsLoader& loader);

// ---- Select number of preserved solutions ----
inline constexpr int kMaxPreservedSolutions = 10000;

class PreservedSolutionsDialog : public QDialog {
    Q_OBJECT
public:
    PreservedSolutionsDialog(const std::array<int, 5>& limits, TextRegistry& registry,
                             QWidget* parent = nullptr);
    // The five limits (pushes, moves, inlines, changes, steps), each at most 10000.
    std::array<int, 5> values() const;
    // OK refuses an edit that holds no non-negative integer (with a message) and stays open.
    void accept() override;

private:
    std::array<QLineEdit*, 5> m_edits{};
};

// The five keep limits in force (settings 40 to 44), and storing those that changed.
std::array<int, 5> preservedSolutionLimits(const Settings& settings);
void storePreservedSolutionLimits(const std::array<int, 5>& chosen, Settings& settings,
                                  SettingsLoader& loader);

// ---- Uninstall ----
// The place the settings live: on Windows the registry key, elsewhere the file QSettings uses.
std::string settingsLocation();

class UninstallDialog : public QDialog {
    Q_OBJECT
public:
    UninstallDialog(const std::string& location, TextRegistry& registry, QWidget* parent = nullptr);
};

// ---- About ----
inline constexpr const char* kVersionText = "Version 1.332";

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(TextRegistry& registry, QWidget* parent = nullptr);
};

} // namespace tek
