// The window game's paste target.
#include "ui/clipboard/session_paste_target.h"

namespace tek {

SessionPasteTarget::SessionPasteTarget(GameSession& session, std::string& loadedSolution,
                                       std::function<void(const std::string&)> loadLevels)
    : m_session(session), m_loadedSolution(loadedSolution), m_loadLevels(std::move(loadLevels)) {}

std::string SessionPasteTarget::pasteHistory() const {
    return m_session.history().history;
}

std::span<const Cell> SessionPasteTarget::pasteCells() const {
    const Level* level = m_session.level();
    // Without a level on screen the span is empty, pasteWidth gives 0 and pasteMan gives -1, so a
    // move paste then has no board to lay its moves out on.
    return level != nullptr ? std::span<const Cell>(level->cells()) : std::span<const Cell>();
}

int SessionPasteTarget::pasteWidth() const {
    const Level* level = m_session.level();
    return level != nullptr ? level->width() : 0;
}

int SessionPasteTarget::pasteMan() const {
    const Level* level = m_session.level();
    return level != nullptr ? level->manCell() : -1;
}

void SessionPasteTarget::loadPastedLevels(const std::string& levelText) {
    // An empty loader function drops the level text without a word.
    if (m_loadLevels)
        m_loadLevels(levelText);
}

void SessionPasteTarget::placePastedMoves(const MovePaste& paste) {
    m_loadedSolution = paste.loadedSolution;
    // oneGroupPerMove takes precedence over normalized; a paste with neither flag keeps its groups
    // as given.
    const RedoLayout layout = paste.oneGroupPerMove ? RedoLayout::OneGroupPerMove
                              : paste.normalized    ? RedoLayout::Normalized
                                                    : RedoLayout::AsGiven;
    // A stepwise paste leaves the game in redoGroup, any other in redoAll.
    m_session.placeRedo(paste.moves, layout,
                        paste.stepwise ? GameMode::redoGroup : GameMode::redoAll);
}

} // namespace tek
