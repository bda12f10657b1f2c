// MainWindow: the game's one window. It owns the player, the collection, the level on screen and
// the options, and coordinates; drawing, the move timer, input and dialogs live in their own
// classes. Start-up and shut-down are in ui/window/main_window_startup.cpp, level navigation and
// the status line in ui/window/main_window_levels.cpp.
#pragma once

#include "core/level/level.h"
#include "persist/database/solution_database.h"
#include "persist/players/collection.h"
#include "persist/players/installation_values.h"
#include "persist/players/player.h"
#include "persist/players/recent_list.h"
#include "persist/players/settings.h"
#include "persist/players/settings_store.h"
#include "persist/progress/game_keeper.h"
#include "ui/deadlock/deadlock_overlay.h"
#include "ui/deadlock/deadlock_watch.h"
#include "ui/game/game_host.h"
#include "ui/game/game_session.h"
#include "ui/game/qt/move_timer.h"
#include "ui/input/board_mouse.h"
#include "ui/input/key_bookmarks.h"
#include "ui/input/key_map.h"
#include "ui/input/mouse_commands.h"
#include "ui/input/status_note.h"
#include "ui/menu/file_commands.h"
#include "ui/menu/native_system_menu.h"
#include "ui/menu/system_menu.h"
#include "ui/players/damage_question_box.h"
#include "ui/players/player_file_care.h"
#include "ui/players/player_file_host.h"
#include "ui/render/board_view.h"
#include "ui/solver/solver_commands.h"
#include "ui/solver/solver_host.h"
#include "ui/window/app_locations.h"
#include "ui/window/control_layout.h"
#include "ui/window/elided_label.h"
#include "ui/window/level_spin.h"

#include <QComboBox>
#include <QFrame>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStringList>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tek {

class Prompter;
class QtPrompter;

// The settings value that holds the base address of the level web pages (F11, F12); empty by
// default.
inline constexpr std::string_view kWebAddressValue = "LevelWebAddress";

// What a window is built with. Null pointers mean the real thing: message boxes over the window
// and the installation's QSettings store. Borrowed objects must outlive the window.
struct WindowSetup {
    Prompter* prompter = nullptr;
    SettingsStore* store = nullptr;
    AppLocations locations; // empty folders: detected from the running executable
};

class MainWindow : public QWidget,
                   public MouseHost,
                   public SystemMenuHost,
                   public PlayerFileHost,
                   public ProgressHost,
                   public DeadlockHost,
                   public SolverHost {
    Q_OBJECT
public:
    // Builds the controls; nothing is read until start().
    explicit MainWindow(WindowSetup setup = {});
    // Tests: messages go to `prompter`, installation values to an in-memory store.
    explicit MainWindow(Prompter& prompter);
    ~MainWindow() override;

    // The start-up sequence: languages, histories, player, options, skin, layout, window
    // placement, then the collection of the command line (`arguments` as QApplication gives
    // them, program name first) or the last one with its level and auto-saved moves.
    void start(const QStringList& arguments);
    // The shut-down writes (once; closing the window runs them). Nothing without start().
    void shutDown();

    // Loads a level file (a name in double quotes loses them; a relative name is taken from the
    // working directory) and shows level `index`. On failure the user gets a message and the
    // collection and level shown stay as they were.
    bool openCollection(const QString& fileName, int index = 0);

    // Shows level `index` (0-based, clamped) of the current collection as a new play copy and
    // returns the index shown; 0 without a collection, -1 for a collection without levels.
    int goToLevel(int index);
    // Moves to the neighbouring level in `direction` (+1 or -1); toUnsolved skips levels the
    // player has solved, toMismatch stops only at levels whose boxes and targets differ.
    void stepLevel(int direction, bool toUnsolved, bool toMismatch);

    void updateTitle();
    // Shows the session's counters; the texts are rewritten only when a counter changed.
    void updateCounters() override;
    // Refills the solution field; `selection` < 0 keeps the drop-down's position.
    void updateSolutionField(int selection) override;
    // The selected drop-down position; 0 when nothing is selected or the drop-down is hidden.
    int selectedSolution() const override;
    void updateTransformationButton();
    // Turns the level on screen to orientation `code` (0..7) counted from the level as read,
    // with the moves, the selection and the loaded solution.
    void applyTransformation(int code);

    // Loads a level text (a paste) as the current collection and shows its first level.
    void openCollectionText(const std::string& text);

    // The system-menu commands run here (the menu itself is built by its own class); false for
    // a command that is not the menu's (ui/window/main_window_menu.cpp).
    bool runSystemCommand(int command);
    // After the Uninstall command: shut-down writes nothing to the settings store.
    void setNoSave() { m_noSave = true; }
    // Opens the system menu under its button at the right end of the top strip.
    void showSystemMenu();
    SystemMenu* systemMenu() const { return m_systemMenu.get(); }

    // ---- SystemMenuHost (ui/window/main_window_menu.cpp) ----
    void showAbout() override;
    void showOptions() override;
    void showPushPathOptimize() override;
    void showPreservedSolutions() override;
    void importSolutions() override;
    void exportAllSolutions() override;
    void exportLevels(ExportKind kind) override;
    bool confirmUninstall() override;
    void finishUninstall() override;
    void setStaysOnTop(bool on) override;
    OptionMaps* playerOptions() override;
    void refreshLanguageTexts(bool changed) override;
    void stepToMismatchLevel() override; // ui/window/main_window_input.cpp
    // The level browser and the help window (ui/window/main_window_levels.cpp).
    void showLevelBrowser() override;
    void showHelp() override;

    // ---- state, for the game logic, the input classes and tests ----
    const BoardView& boardView() const { return m_boardView; }
    BoardView& boardView() { return m_boardView; }
    const Level* currentLevel() const { return m_level.get(); }
    Collection* currentCollection() const { return m_collection.get(); }
    Player* player() const { return m_player.get(); }
    int levelCount() const { return m_collection ? m_collection->slotCount() : 0; }
    // The level number shown in the level field (1-based; 0 when empty or not a number).
    int levelFieldNumber() const;
    const Settings& settings() const { return m_settings; }
    Settings& settings() { return m_settings; }
    const SettingsStore& settingsStore() const { return *m_store; }
    SettingsStore& settingsStore() { return *m_store; }
    const AppLocations& locations() const { return m_locations; }
    Prompter& prompter() { return *m_prompter; }
    const std::array<std::string, 6>& skinFiles() const { return m_settings.skinFname; }
    int skinNumber() const { return m_skinNumber; }
    bool isLevelRegistered() const { return m_levelRegistered; }
    const RecentList& recentCollections() const { return m_recentCollections; }
    const RecentList& recentPlayers() const { return m_recentPlayers; }

    GameSession& session() { return m_session; }
    const GameSession& session() const { return m_session; }
    const Bookmarks& bookmarks() const { return m_bookmarks; }
    int transformation() const { return m_transformation; }
    // Solved games waiting for the player's file to be free.
    int pendingSaveCount() const { return static_cast<int>(m_pendingSaves.size()); }
    // Number of times the status texts were rewritten (tests check that unchanged counters
    // leave them alone).
    int counterRewrites() const { return m_counterRewrites; }

    // A control by its identifier, or null.
    QWidget* control(int id) const;
    // The dialog base units the controls were placed with.
    const DialogUnits& dialogUnits() const { return m_units; }
    // The board's area in window pixels: between the top strip and the status line.
    QRect boardArea() const;
    // The width the top strip needs at the font in use: the client width the controls were laid
    // out for, and the width of the window at first start.
    int stripWidth() const { return m_layout.referenceSize().width(); }
    // The client width of the normal window: the stored one, or at first start the larger of
    // the built-in default and stripWidth().
    int normalClientWidth() const;

    // ---- GameHost ----
    void repaintCell(int cell) override;
    void repaintBoard() override;
    void repaintInnerBoard() override;
    void followSelection(int cell, bool force, bool centre) override;
    void dropPushableMarks() override;
    bool nonPushableMarksShown() const override;
    void resumeFollowing() override;
    void modeWritten() override;
    void focusBoard() override;
    // Once per visit, with a player: links the level to the player's database, loads its kept
    // solutions and shows them.
    void registerLevel() override;
    void levelSolved() override;
    void showLevelAgain(int selection, std::optional<bool> autoShrink) override;
    bool canReplay() override;
    std::string replayMoves(int selection) override;
    // ---- PlayerFileHost (ui/window/main_window_lists.cpp) ----
    Prompter& playerPrompter() override { return *m_prompter; }
    void chooseAnotherPlayer() override;
    // ---- SolverHost (ui/window/main_window_solver.cpp) ----
    Level* solverLevel() override;
    std::string solverHistory() override;
    bool solverBusy() override;
    void placeSolverSolution(const std::string& whole, const std::string& remaining) override;
    void playSolverMoves(const std::string& moves) override;
    void solverMessage(const std::string& text) override;
    void solverNote(const std::string& text) override;
    void markHintBox(int cell) override;
    QWidget* solverWindow() override;
    // The solve and hint commands, made on first use.
    SolverCommands& solverCommands();
    void solveLevel() override;
    // ---- MouseHost ----
    void setNonPushableMarksShown(bool shown) override;
    void showNextLevel() override;
    void selectionChanged() override;
    // Says in the status line why the click moved nothing (ui/window/main_window_input.cpp).
    void clickRefused(ClickRefusal why) override;
    // ---- ProgressHost (ui/window/main_window_levels.cpp) ----
    Level* progressLevel() override { return m_level.get(); }
    int progressTransformation() const override { return m_transformation; }
    KeptGame shownGame() const override;
    bool shownGameSolved() const override { return isSolvedMode(); }
    void playKeptGame(const KeptGame& game) override;
    std::string progressPlayerFile() const override;
    void progressWarning(const std::string& text) override;
    GameKeeper& gameKeeper() { return m_gameKeeper; }
    // ---- DeadlockHost (ui/window/main_window_deadlock.cpp) ----
    void deadlockShown() override;
    const DeadlockWatch& deadlockWatch() const { return m_deadlock; }
    // Shift+F9: the faint marks on dead squares on or off (kept as the player's option).
    void switchDeadSquares();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Windows: the system commands of the real system menu (ui/window/main_window_menu.cpp).
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;
    // Every key of the window passes here before any control sees it.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // ---- construction (ui/main_window.cpp) ----
    void createControls();
    void placeControls();
    void connectControls();
    // Lays the strip, the status line and the board out for the size the window has now.
    void layOut();

    // ---- start-up and shut-down (ui/window/main_window_startup.cpp) ----
    void readSkinNames();
    void chooseLanguage();
    void fillRecentLists();
    void openStartUpPlayer();
    void restoreWindowPlacement();
    bool openCommandLine(const QStringList& arguments);
    void reopenLastCollection();
    void extendSystemMenu();
    void saveWindowPlacement();
    void validateRecentCollections();
    void refillCollectionList(int selected);
    // Makes a loaded collection current at `index`, remembering it in the recent list.
    void setCurrentCollection(std::shared_ptr<Collection> collection, int index);
    std::string collectionDirectory() const { return m_locations.resourceDir; }

    // ---- the drop-downs (ui/window/main_window_lists.cpp) ----
    bool chooseCollectionFile();
    void collectionChosen(int index);
    void playerChosen(int index);
    void makePlayerCurrentNow(std::unique_ptr<Player> next);
    // Hands the options that drawing and the controls use to them.
    void applySettingsToView();

    // ---- levels and the status line (ui/window/main_window_levels.cpp) ----
    void levelFieldEdited(const QString& text);
    void levelSpinStepped(int delta);
    void setLevelField(int number);
    void showSolutionEntries(const std::vector<std::string>& entries, int selection);
    QString labelledSolutionEntry(std::size_t i, const std::string& entry) const;
    // At start-up: the moves "AutoSaved" kept are played on the level shown unless the game
    // brought back for it is the same.
    void restoreAutoSaved(const std::string& moves);
    std::vector<std::string> solutionEntries();

    // ---- the game of the level on screen (ui/window/main_window_game.cpp) ----
    // A solved game on its way into the player's database.
    struct PendingSave {
        std::shared_ptr<Collection> collection; // keeps the level alive
        Level* level = nullptr;                 // the collection level
        std::string moves;                      // untransformed, playing order
        std::chrono::steady_clock::time_point firstTry;
        bool told = false; // the player was told that the file is locked
    };
    void startGameTimer();
    void resetGame();
    bool isSolvedMode() const;
    std::array<int, 5> currentCounters() const;
    void setGameIdle();
    // Queues moves left at the last exit, to be played from the level's start.
    void restoreMoves(const std::string& moves);
    // The moves "AutoSaved" keeps at shut-down: the history of an unsolved level when the
    // option is on, else nothing.
    std::string autoSavedMoves() const;
    void stopGame();
    void saveSolvedGame(PendingSave save);
    SaveResult trySave(PendingSave& save);
    void retryPendingSaves();
    void flushPendingSaves();
    void setWindowLockWait();
    // Hands the selection and the marks to the board view.
    void updateDrawState();

    // ---- keys (ui/window/main_window_keys.cpp) ----
    KeyContext keyContext() const;
    void runKeyCommand(const KeyAction& action);
    void runOtherKeyCommand(const KeyAction& action);
    void jumpToBookmark(int slot);
    void copyLevelToClipboard(int variant);
    void saveStateFile();
    void loadStateFile();
    // Restores the game saved in the state file `name`: its collection at its level, or the level
    // in the file, with its moves played again. False when nothing could be loaded.
    bool openStateFile(const QString& name);
    void switchLabels(int mode);
    void loadSkin(int n, bool gridReversal);
    void switchPushHints();
    void switchBoxMarks();
    std::string levelWebAddress(const std::string& hash) const;
    std::string settingsLocation() const;
    void openLevelWebPage();
    void showHashCode();
    void runTimingDiagnostic();
    // The "O" button: the transformation dialog; on OK its options are stored and its
    // orientation applied (ui/window/main_window_dialogs.cpp).
    void chooseTransformation();

public:
    // ---- the option dialogs of the system menu (ui/window/main_window_dialogs.cpp) ----
    // Each opens its dialog with the values in force; on OK the values that changed are stored
    // and take effect (skins reloaded or dropped, the board repainted, counters refreshed).
    void openOptionsDialog();
    void openPushPathDialog();
    void openPreservedSolutionsDialog();
    void openAboutDialog();
    // True on OK: the caller then clears the installation's settings (Uninstall command).
    bool openUninstallDialog();

private:
    std::unique_ptr<QtPrompter> m_ownPrompter;
    Prompter* m_prompter = nullptr;
    std::unique_ptr<SettingsStore> m_ownStore;
    SettingsStore* m_store = nullptr;
    AppLocations m_locations;

    // Controls, in the order of the control table. They are members: they leave the window's
    // children before the window goes.
    QLabel m_strip;
    ElidedLabel m_levelLabel;
    QIntValidator m_levelValidator{0, 9999999};
    QLineEdit m_levelEdit;
    LevelSpin m_levelSpin;
    ElidedLabel m_levelCount;
    QPushButton m_transformButton;
    QPushButton m_instantMoves;
    QPushButton m_collectionButton;
    QComboBox m_collectionList;
    ElidedLabel m_playerLabel;
    QComboBox m_playerList;
    QFrame m_statusFrame;
    std::array<ElidedLabel, 5> m_counterLabels; // pushes, moves, inlines, changes, steps
    ElidedLabel m_solutionLabel;
    ElidedLabel m_solutionText;
    QComboBox m_solutionList;
    QScrollBar m_hScroll{Qt::Horizontal};
    QScrollBar m_vScroll{Qt::Vertical};
    QPushButton m_followManBox;
    QPushButton m_ok;
    QPushButton m_cancel;
    QToolButton m_menuButton; // opens the system menu
    BoardView m_boardView;

    DialogUnits m_units;
    ControlLayout m_layout;
    int m_topMargin = 0;    // strip height + 2
    int m_bottomMargin = 0; // status line height

    // ---- game state ----
    Settings m_settings;
    InstallationValues m_values;
    std::unique_ptr<Player> m_player;
    std::shared_ptr<Collection> m_collection;
    std::unique_ptr<Level> m_level;
    RecentList m_recentCollections{100, "collection_%02d"};
    RecentList m_recentPlayers{10, "player_%02d"};
    std::array<std::string, 5> m_counterCaptions;
    std::array<int, 5> m_shownCounters{-1, -1, -1, -1, -1};
    int m_counterRewrites = 0;
    bool m_levelRegistered = false;
    // The pushable marks of the position on screen (a copy of the cells with marks on the boxes
    // the man cannot push directly), computed when the marks are first drawn; empty when none
    // are cached. Every step, a transformation and a new level drop them.
    std::vector<Cell> m_pushableMarks;
    bool m_playedSolution = false;
    std::string m_loadedSolution; // in the orientation on screen
    GameSession m_session{*this, m_settings};
    std::unique_ptr<MoveTimer> m_moveTimer;
    MouseCommands m_mouse{m_session, *this, m_settings};
    DeadlockWatch m_deadlock{*this};
    DeadlockOverlay m_deadlockOverlay{m_deadlock};
    std::unique_ptr<BoardMouse> m_boardMouse;
    std::vector<PendingSave> m_pendingSaves;
    QTimer m_saveRetryTimer;
    Bookmarks m_bookmarks;
    StatusNote m_statusNote{m_solutionText, m_solutionList, [this] { updateSolutionField(-1); }};
    std::vector<int> m_solutionIndices;
    int m_skinNumber = 5;
    int m_transformation = 0;
    bool m_fillingLists = false;
    bool m_collectionListReloads = false; // choosing the first entry loads it again
    bool m_started = false;
    bool m_shutDown = false;
    bool m_noSave = false;
    std::unique_ptr<SystemMenu> m_systemMenu;
    NativeSystemMenu* m_nativeMenu = nullptr; // Windows: the items in the real system menu
    // Where the file dialogs open (ui/window/main_window_menu.cpp).
    FileDialogFolders m_fileFolders;
    QString currentCollectionPath() const;
    // A short note in the status line's solution field (what a copy or paste did), shown for a
    // few seconds; then the field shows the solutions again (ui/window/main_window_menu.cpp).
    void showNotice(const std::string& notice);
    // A damaged, read-only or missing player file, and solved games it could not take.
    DamageQuestionBox m_damageQuestion{this};
    PlayerFileCare m_playerFileCare{*this, m_damageQuestion, runSalvageWithProgress};
    GameKeeper m_gameKeeper{*this}; // the games of the levels left unsolved
    // Last member: destroyed first, it stops a running solve before anything it uses goes.
    std::unique_ptr<SolverCommands> m_solverCommands;
};

} // namespace tek
