// GameKeeper: keeping and bringing back the games in progress of the level on screen.
#include "persist/progress/game_keeper.h"

#include "persist/progress/level_progress.h"

namespace tek {

// Without a player, the store and its file name are dropped so the next player starts fresh. For
// the same file, the store is refreshed from disk. A different file gets a new store and clears
// the once-per-player save-failure flag.
ProgressStore* GameKeeper::currentStore() {
    const std::string file = m_host.progressPlayerFile();
    if (file.empty()) {
        m_store.reset();
        m_playerFile.clear();
        return nullptr;
    }
    std::vector<std::string> warnings;
    if (m_store && file == m_playerFile) {
        warnings = m_store->refresh(); // another copy of the game may have written it
    } else {
        m_playerFile = file;
        m_toldSaveFailure = false;
        m_store = std::make_unique<ProgressStore>(progressFileFor(file));
        warnings = m_store->load();
    }
    // Only the first warning is shown, with a count of the rest: three warnings give the first
    // plus "(2 more lines skipped.)".
    if (!warnings.empty()) {
        std::string text = warnings.front();
        if (warnings.size() > 1)
            text += "\n(" + std::to_string(warnings.size() - 1) + " more lines skipped.)";
        m_host.progressWarning(text);
    }
    return m_store.get();
}

// Returns early when there is no level, no player or no progress key, so nothing is kept or saved
// in those cases.
void GameKeeper::leaveLevel() {
    Level* level = m_host.progressLevel();
    if (level == nullptr)
        return;
    ProgressStore* store = currentStore();
    if (store == nullptr)
        return;
    const std::optional<ProgressKey> key = progressKeyOf(*level);
    if (!key)
        return;
    // A solved level stores an empty KeptGame under its key. An empty unsolved game returns before
    // saving.
    if (m_host.shownGameSolved()) {
        store->put(*key, KeptGame{});
    } else {
        const KeptGame shown = m_host.shownGame();
        if (shown.empty())
            return;
        // Moves are turned into the canonical orientation so they can be restored in whatever
        // orientation the level is shown next.
        store->put(*key, toCanonicalGame(*level, m_host.progressTransformation(), shown));
    }
    std::string error;
    // The file is saved on every change, but a failure is reported only once until the player file
    // changes.
    if (!store->save(error) && !m_toldSaveFailure) {
        m_toldSaveFailure = true;
        m_host.progressWarning("The games in progress could not be kept: " + error + ".");
    }
}

// Returns empty when there is no player, no key or no entry. Otherwise the kept moves are turned
// into the requested orientation.
KeptGame GameKeeper::keptGame(Level& level, int transformation) {
    ProgressStore* store = currentStore();
    if (store == nullptr)
        return {};
    const std::optional<ProgressKey> key = progressKeyOf(level);
    if (!key)
        return {};
    const KeptGame* kept = store->find(*key);
    if (kept == nullptr)
        return {};
    return fromCanonicalGame(level, transformation, *kept);
}

// A pending skip is consumed on every call, even when restore is false or no level is shown. It
// therefore affects only the next call.
bool GameKeeper::enterLevel(bool restore) {
    const bool skip = m_skipRestore;
    m_skipRestore = false;
    Level* level = m_host.progressLevel();
    if (!restore || skip || level == nullptr)
        return false;
    const KeptGame game = keptGame(*level, m_host.progressTransformation());
    if (game.empty())
        return false;
    m_host.playKeptGame(game);
    return true;
}

} // namespace tek
