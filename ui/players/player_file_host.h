// PlayerFileHost: what the care of the player's file needs from the window.
#pragma once

namespace tek {

class Prompter;

class PlayerFileHost {
public:
    virtual ~PlayerFileHost() = default;
    // Messages and questions to the player.
    virtual Prompter& playerPrompter() = 0;
    // Lets the player choose another player file, as the player list's "*** select ***" item
    // does (later, once the current event is handled).
    virtual void chooseAnotherPlayer() = 0;
};

} // namespace tek
