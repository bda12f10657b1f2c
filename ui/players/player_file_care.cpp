// PlayerFileCare: the damage warning and its choices, the pending offer and the save notices.
#include "ui/players/player_file_care.h"

#include "core/prompter.h"
#include "persist/pending/pending_solutions.h"
#include "persist/players/player.h"
#include "ui/players/player_file_host.h"

#include <QApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>

#include <atomic>
#include <thread>

namespace tek {

namespace {

// Marks a path off from the sentence around it, e.g. "a.db" becomes "<a.db>".
std::string quoted(const std::string& path) {
    return "<" + path + ">";
}

} // namespace

PlayerFileCare::PlayerFileCare(PlayerFileHost& host, DamageQuestion& question, SalvageRunner runner)
    : m_host(host), m_question(question), m_runner(std::move(runner)) {}

// `what` is the integrity message of the file, so the text names both the file and its damage
// before it explains the three buttons.
std::string PlayerFileCare::damageText(const std::string& file, const std::string& what) {
    return "The player file " + quoted(file) + " is damaged (" + what +
           ").\n\n"
           "Some of its solutions may no longer be readable, and what is written into it now "
           "could be lost.\n\n"
           "Salvage now: a new player file is made from every solution that can still be "
           "read; the damaged file is kept beside it.\n"
           "Go on read-only: the solutions that can be read are shown and nothing is written; "
           "new solutions wait in a file beside it.\n"
           "Choose another player: this file is left as it is.";
}

// `player` is taken by reference because Salvage may replace it and ChooseAnother empties it.
// Order: the damage question or the read-only notice first, then the pending offer, which only a
// writable player reaches. A null player or one without a database is left alone.
void PlayerFileCare::checkOpened(std::unique_ptr<Player>& player) {
    if (!player || !player->hasDatabase())
        return;
    Prompter& prompter = m_host.playerPrompter();
    if (!player->integrity()) {
        switch (m_question.ask(damageText(player->fileName(), player->integrity().message()))) {
        case DamageChoice::Salvage:
            salvage(player);
            break;
        case DamageChoice::ReadOnly:
            player->setReadOnly();
            break;
        case DamageChoice::ChooseAnother:
            // Emptied before the host is asked, so the caller sees no player. The return skips the
            // pending offer.
            player.reset();
            m_host.chooseAnotherPlayer();
            return;
        }
        // A salvage whose file cannot be reopened leaves `player` null; it has already sent the
        // host to choose another player.
        if (!player)
            return;
    } else if (player->readOnly()) {
        prompter.message("The player file " + quoted(player->fileName()) +
                         " is read-only: its solutions are shown, but nothing can be written "
                         "into it. Solved games are kept in " +
                         quoted(pendingFilePath(player->fileName())) +
                         " until the file can be written.");
    }
    // Storing pending games writes into the file. A player made read-only here (by choice or by a
    // failed salvage) or opened read-only is therefore not offered them.
    if (!player->readOnly())
        offerPending(*player);
}

// The path is copied before the reset because the player owns the string. The salvage runs on the
// closed file.
void PlayerFileCare::salvage(std::unique_ptr<Player>& player) {
    Prompter& prompter = m_host.playerPrompter();
    const std::string path = player->fileName();
    const Settings& settings = player->settings();
    player.reset(); // the damaged file is closed before its name gets the new file
    // Damaged and salvaged paths are the same: the salvage replaces the file in place, and the
    // outcome names where the damaged file went.
    const SalvageOutcome outcome = m_runner(path, path);
    auto reopened = std::make_unique<Player>(settings);
    // The file is reopened whatever the salvage outcome. When even that fails, `player` stays
    // null, and the salvage's own error is added to the message only when the salvage failed.
    if (reopened->openFile(path, SolutionDatabase::kNoUpgrade) != SolutionDatabase::kOpened) {
        prompter.message("The player file " + quoted(path) + " cannot be opened after the salvage" +
                         (outcome.status ? std::string() : ": " + outcome.status.message()) +
                         ". Please choose another player.");
        m_host.chooseAnotherPlayer();
        return;
    }
    player = std::move(reopened);
    // A failed salvage leaves the old file in place, so it is opened read-only to keep anything
    // from writing into it.
    if (!outcome.status) {
        player->setReadOnly();
        prompter.message("The player file " + quoted(path) + " could not be salvaged (" +
                         outcome.status.message() +
                         "). It is left as it was and opened read-only.");
        return;
    }
    // One sentence reports the kept solutions and each reason a readable solution was left out,
    // e.g. 40 solutions of 12 levels kept, 3 left out.
    const SalvageCounts& c = outcome.counts;
    prompter.message(
        "The player file " + quoted(path) + " was salvaged: " + std::to_string(c.solutions) +
        " solutions of " + std::to_string(c.levelsWithSolutions) + " levels are kept. " +
        std::to_string(c.skippedSolutions()) + " readable solutions were left out (" +
        std::to_string(c.orphanSolutions) + " without their level, " +
        std::to_string(c.badSolutions) + " not solving their level, " + std::to_string(c.notKept) +
        " duplicates or not ranking).\n\nThe damaged file is kept as " + quoted(outcome.keptAs) +
        ".");
}

// Asks only when the pending file for this path holds at least one game, and stores only on Yes.
void PlayerFileCare::offerPending(Player& player) {
    const std::string& path = player.fileName();
    const int waiting = countPendingSolutions(path);
    if (waiting == 0)
        return;
    Prompter& prompter = m_host.playerPrompter();
    const std::string pending = pendingFilePath(path);
    if (prompter.ask(std::to_string(waiting) +
                         " solved game(s) could not be stored in the player file earlier; they "
                         "wait in " +
                         quoted(pending) + ".\nStore them in the player file now?",
                     Prompter::Buttons::YesNo) != Prompter::Answer::Yes)
        return;
    const PendingStoreResult stored =
        storePendingSolutions(path, *player.database(), player.keepLimits());
    // `removed` tells whether the pending file went away after the store. Otherwise the games not
    // stored are counted, with the status message added when the store reported an error.
    if (stored.removed)
        prompter.message(std::to_string(stored.import.solutions) +
                         " solved game(s) are stored in the player file " + quoted(path) + ".");
    else
        prompter.message(std::to_string(stored.import.notStored) +
                         " solved game(s) could not be stored yet; they stay in " +
                         quoted(pending) + "." +
                         (stored.status ? std::string() : " " + stored.status.message()));
}

// Two messages: a game kept in the pending file is told where it waits, and a game neither stored
// nor kept is told to be copied by hand. The second names the pending path from the outcome, or
// the usual one for the file when the outcome has none.
void PlayerFileCare::tellKept(const SolvedGameOutcome& kept, const std::string& databasePath) {
    // Settled games need no word; a locked file is tried again later (keepPending then).
    if (kept.result != SaveResult::Failed && !kept.pending)
        return;
    Prompter& prompter = m_host.playerPrompter();
    const std::string cause = describeFileFailure(kept.cause);
    if (kept.pending) {
        prompter.message("The solution could not be stored in the player's file " +
                         quoted(databasePath) + " (" + cause + "). It is kept in " +
                         quoted(kept.pendingPath) + " and offered again at the next start.");
        return;
    }
    prompter.message(
        "The solution could not be stored in the player's file " + quoted(databasePath) + " (" +
        cause + "), nor kept in " +
        quoted(kept.pendingPath.empty() ? pendingFilePath(databasePath) : kept.pendingPath) +
        (kept.pendingStatus ? std::string() : ": " + kept.pendingStatus.message()) +
        ". Copy it from the solution field to keep it.");
}

// Only Yes opens the host's chooser and returns true. Any other answer returns false and changes
// nothing.
bool PlayerFileCare::tellNothingKept() {
    Prompter& prompter = m_host.playerPrompter();
    if (prompter.ask("No player file is open: this solution and the next ones are not kept.\n"
                     "Create or choose a player now?",
                     Prompter::Buttons::YesNo) != Prompter::Answer::Yes)
        return false;
    m_host.chooseAnotherPlayer();
    return true;
}

// The worker writes `outcome` and then `done`. The GUI thread spins a local event loop that a 20
// ms timer quits once `done` is seen. The lambda captures locals by reference, which holds because
// the thread is joined before they go out of scope.
SalvageOutcome runSalvageWithProgress(const std::string& damaged, const std::string& salvaged) {
    SalvageOutcome outcome;
    std::atomic<bool> done{false};
    std::atomic<bool> cancel{false};
    std::thread worker([&] {
        outcome = salvageFileCancellable(damaged, salvaged, &cancel);
        done = true;
    });
    QProgressDialog busy(QStringLiteral("Salvaging the player file…"), QStringLiteral("Cancel"), 0,
                         0, QApplication::activeWindow());
    // Application-modal so that, while the nested loop handles events, the player can only use
    // this window.
    busy.setWindowModality(Qt::ApplicationModal);
    busy.setMinimumDuration(300);
    // Cancel only raises the flag. The salvage, holding a pointer to it, decides when to stop, and
    // the loop still waits for `done`.
    QObject::connect(&busy, &QProgressDialog::canceled, [&cancel] { cancel = true; });
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done)
            loop.quit();
    });
    poll.start(20);
    // A salvage that already finished skips the loop. Otherwise the first timer tick after `done`
    // quits it.
    if (!done)
        loop.exec();
    // Joined before `outcome` is returned, so the worker's write is complete and visible.
    worker.join();
    return outcome;
}

} // namespace tek
