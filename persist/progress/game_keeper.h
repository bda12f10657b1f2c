// GameKeeper: keeps the game of every level the player leaves unsolved, and brings it back when
// the player returns. ProgressHost: what it needs of the window.
#pragma once

#include "core/level/level.h"
#include "persist/progress/progress_store.h"

#include <memory>
#include <string>

namespace tek {

// The window implements this; every call comes on the user-interface thread.
class ProgressHost {
public:
    virtual ~ProgressHost() = default;
    // The play copy on screen, or null.
    virtual Level* progressLevel() = 0;
    // The orientation (0..7) the level on screen is shown in.
    virtual int progressTransformation() const = 0;
    // The game on screen (history and redo buffer, in the orientation shown).
    virtual KeptGame shownGame() const = 0;
    // True when the level on screen is solved.
    virtual bool shownGameSolved() const = 0;
    // The level was just shown from its start: play `game`'s history on it at once and give it
    // `game`'s redo buffer (orientation shown).
    virtual void playKeptGame(const KeptGame& game) = 0;
    // The player's solution database file; empty while no player is selected.
    virtual std::string progressPlayerFile() const = 0;
    // Tells the player about a damaged progress file or one that cannot be written.
    virtual void progressWarning(const std::string& text) = 0;
};

// How the window uses it:
//   - before the level on screen is replaced (goToLevel, a change of player, shut-down):
//     leaveLevel();
//   - after a level was shown from its start by goToLevel: enterLevel(). Showing the same level
//     again (Escape, the replay of a kept solution) passes false: the player asked for the start.
//   - before loading moves of its own onto the next level (a state file): skipNextRestore().
// Every leaveLevel() that changed something writes the file at once, so a crash loses at most
// the game on screen. Without a player nothing is kept.
class GameKeeper {
public:
    explicit GameKeeper(ProgressHost& host) : m_host(host) {}

    // Keeps the game on screen: an unsolved game with moves is written, a solved one removes
    // the level's entry, an empty one leaves the entry as it is.
    void leaveLevel();
    // Brings back the game kept for the level on screen when `restore` is true (and no
    // skipNextRestore() is pending). True when a game was brought back.
    bool enterLevel(bool restore);
    void skipNextRestore() { m_skipRestore = true; }

    // The game kept for `level` (any play copy or collection level) in orientation
    // `transformation`; empty when none. Loads the player's file when needed.
    KeptGame keptGame(Level& level, int transformation);
    // The store in use; null without a player.
    const ProgressStore* store() const { return m_store.get(); }

private:
    // Loads the progress file of the current player when it is not the one in use.
    ProgressStore* currentStore();

    ProgressHost& m_host;
    std::unique_ptr<ProgressStore> m_store;
    std::string m_playerFile;
    bool m_skipRestore = false;
    bool m_toldSaveFailure = false; // a failing save is reported once per player
};

} // namespace tek
