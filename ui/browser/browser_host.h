// BrowserHost: what the level browser needs of the window; LevelSummary: one level's record.
#pragma once

namespace tek {

class Level;

// What the player has done with a level.
struct LevelSummary {
    bool solved = false;
    int bestPushes = -1;     // the fewest pushes of a kept solution; -1 without one
    int bestMoves = -1;      // the fewest moves of a kept solution; -1 without one
    bool inProgress = false; // a game of the level is kept unsolved
};

class BrowserHost {
public:
    virtual ~BrowserHost() = default;
    // Levels of the open collection (0 without one).
    virtual int browserLevelCount() const = 0;
    // Collection level `index` (0-based), or null. It stays valid while the browser is open.
    virtual Level* browserLevel(int index) = 0;
    // The player's record of level `index`; called once per level as it comes into view.
    virtual LevelSummary browserSummary(int index) = 0;
    // The index of the level on screen, -1 for none.
    virtual int browserCurrentIndex() const = 0;
    // Shows level `index` in the window.
    virtual void openBrowsedLevel(int index) = 0;
};

} // namespace tek
