// PlayerFileCare: the window's side of a damaged, read-only or missing player file: the
// warning when a player file opens damaged with its three choices (salvage now, go on
// read-only, choose another player), the offer of solved games waiting in the pending file,
// where a solved game went when the file could not take it, and the notice that nothing is kept
// without a player file.
#pragma once

#include "persist/pending/solved_game_keeper.h"
#include "persist/salvage/salvage_file.h"

#include <functional>
#include <memory>
#include <string>

namespace tek {

class Player;
class PlayerFileHost;

enum class DamageChoice { Salvage, ReadOnly, ChooseAnother };

// Asks what to do with a damaged player file; the window shows a box with three buttons.
class DamageQuestion {
public:
    virtual ~DamageQuestion() = default;
    virtual DamageChoice ask(const std::string& text) = 0;
};

// Runs a salvage (salvageFile) and returns its outcome; the window runs it off the GUI thread
// with a busy progress window.
using SalvageRunner =
    std::function<SalvageOutcome(const std::string& damaged, const std::string& salvaged)>;

class PlayerFileCare {
public:
    // All borrowed; they must outlive the care.
    PlayerFileCare(PlayerFileHost& host, DamageQuestion& question, SalvageRunner runner);

    // After a player file was opened (start-up, a switch of player) and before the player
    // becomes current. A damaged file (Player::integrity) is explained and the question asked:
    //   Salvage: the file is salvaged in place; `player` is reopened from the salvaged file
    //     and the player is told the counts and where the damaged file is kept (a failed
    //     salvage says why and goes on read-only);
    //   ReadOnly: the player goes on read-only: solutions show, nothing is written;
    //   ChooseAnother: `player` becomes null and the host lets the player choose.
    // A read-only file is announced. Then, with a writable file, solved games waiting in its
    // pending file are offered and stored on Yes.
    void checkOpened(std::unique_ptr<Player>& player);

    // After keepSolvedGame or keepPending: a game that failed to be stored is told where it went
    // (the pending file) and why; settled games and a lock to be tried again get no word.
    void tellKept(const SolvedGameOutcome& kept, const std::string& databasePath);

    // A level solved without a player file: nothing will be kept. True when the player chose
    // to create or choose a player now (the host's chooser is opened).
    bool tellNothingKept();

    // The texts, for the window's tests.
    static std::string damageText(const std::string& file, const std::string& what);

private:
    void offerPending(Player& player);
    void salvage(std::unique_ptr<Player>& player);

    PlayerFileHost& m_host;
    DamageQuestion& m_question;
    SalvageRunner m_runner;
};

// The window's salvage runner: salvageFile on a worker thread while a busy progress window
// with Cancel shows (Cancel stops the salvage; nothing is moved); the window keeps handling
// its events.
SalvageOutcome runSalvageWithProgress(const std::string& damaged, const std::string& salvaged);

} // namespace tek
