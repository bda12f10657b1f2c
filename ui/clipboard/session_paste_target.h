// SessionPasteTarget: the paste target of the window's game: move pastes go into the game
// session's redo buffer, level texts to the window's collection loader.
#pragma once

#include "ui/clipboard/clipboard_commands.h"
#include "ui/game/game_session.h"

#include <functional>
#include <string>

namespace tek {

class SessionPasteTarget : public PasteTarget {
public:
    // `session` and `loadedSolution` are not owned and must outlive the target. `loadLevels`
    // receives a level text ready for loadCollection (fromText).
    SessionPasteTarget(GameSession& session, std::string& loadedSolution,
                       std::function<void(const std::string&)> loadLevels);

    std::string pasteHistory() const override;
    std::span<const Cell> pasteCells() const override;
    int pasteWidth() const override;
    int pasteMan() const override;
    void loadPastedLevels(const std::string& levelText) override;
    // The pasted moves replace the redo buffer in the paste's layout (GameSession::placeRedo:
    // pending moves dropped, mode redoGroup when stepwise else redoAll, timer index 4); the
    // loaded solution becomes the history followed by them.
    void placePastedMoves(const MovePaste& paste) override;

private:
    GameSession& m_session;
    std::string& m_loadedSolution;
    std::function<void(const std::string&)> m_loadLevels;
};

} // namespace tek
