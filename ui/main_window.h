// MainWindow: the game's one window. It coordinates; drawing, input and dialogs live in
// their own classes.
#pragma once

#include "core/level.h"
#include "persist/collection.h"
#include "persist/settings_store.h"
#include "ui/board_view.h"

#include <QMainWindow>
#include <QStringList>
#include <memory>
#include <string>

namespace tek {

class Prompter;
class QtPrompter;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // Messages go to message boxes over this window.
    explicit MainWindow(QWidget* parent = nullptr);
    // Messages go to `prompter`, which must outlive the window (tests pass a recording one);
    // installation values go to an in-memory store instead of the user's settings.
    explicit MainWindow(Prompter& prompter, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Loads a level file (a name in double quotes loses them) and shows its first level. On
    // failure the user gets a message and the collection and level shown stay as they were.
    bool openCollection(const QString& fileName);

    // Start-up: opens the level file named by the first argument after the program name; when
    // there is none or it cannot be loaded, the bundled collection. Returns true when a file
    // was loaded.
    bool openAtStart(const QStringList& arguments);

    // The bundled collection in the application directory.
    static QString defaultCollectionPath();

    const BoardView& boardView() const { return m_boardView; }
    // The play copy on screen, or null.
    const Level* currentLevel() const { return m_level.get(); }
    int levelCount() const { return m_collection ? m_collection->slotCount() : 0; }
    const SettingsStore& settingsStore() const { return *m_store; }

private:
    void setUpWindow();
    // Shows the level at `index` (clamped) as a new play copy; an empty slot shows no level.
    void goToLevel(int index);
    void updateTitle();

    std::unique_ptr<QtPrompter> m_ownPrompter;
    Prompter* m_prompter = nullptr;
    BoardView m_boardView;
    std::unique_ptr<SettingsStore> m_store;
    std::shared_ptr<Collection> m_collection;
    std::unique_ptr<Level> m_level;
};

} // namespace tek
