// Player: a named profile's solution database file: opening and creating it, and saving and
// loading the solutions of levels with the player's keep limits.
#pragma once

#include "core/moves/kept_solutions.h"
#include "core/prompter.h"
#include "persist/database/solution_database.h"
#include "persist/files/file_failure.h"
#include "persist/players/settings.h"

#include <cstdint>
#include <memory>
#include <string>

namespace tek {

class Level;

class Player {
public:
    // openFile() results besides the statuses of SolutionDatabase::open.
    static constexpr int kCannotOpen = -1; // the file cannot be opened for reading and writing
    static constexpr int kEmptyFile = -2;

    // Mode words of the player's files (persist/file_stream.h).
    static constexpr std::uint32_t kOpenMode = 0x303;   // open existing, read and write, shared
    static constexpr std::uint32_t kCreateMode = 0x103; // create new, read and write, shared
    static constexpr std::uint32_t kOldFileMode = 1;    // read an old player file

    // `settings` holds the keep limits (BestPushN .. BestStepN); it must outlive the player.
    explicit Player(const Settings& settings) : m_settings(settings) {}

    // Opens an existing database file with mode 0x303 and `upgrade` (0, or 3 to upgrade a
    // version 2 file in place). Returns kCannotOpen, kEmptyFile, or the database's open()
    // status; on 0 the new database replaces the player's previous one, otherwise the previous
    // one stays. A file that may be read but not written (its permissions, a read-only file
    // system) is opened read-only: its solutions show, nothing is saved (readOnly()). On 0 the
    // quick check runs (integrity()); on a failure openFailure() names the cause.
    int openFile(const std::string& fileName, int upgrade);

    // Creates `fileName` (which must not exist) and opens it as a new database with
    // `fileIdentifier` (0: one is made from the time and a random number). On success the new
    // database replaces the previous one; a failed creation changes nothing. When the new file
    // cannot be initialised the player is left without a database and the empty file is removed.
    void createFile(const std::string& fileName, std::uint32_t fileIdentifier);

    // Saves a solved game of `level` (a play copy or a collection level) for origin() of the
    // level. Stops without saving when `noSingleBox` is set and the level has at most one box,
    // when `noIncorrect` is set and the level's numbers of boxes and goals differ, when the
    // moves do not solve the level (storeSolution reports that to `prompter`), or without a
    // database.
    SaveResult saveSolution(Level& level, const std::string& moves, bool noSingleBox,
                            bool noIncorrect, Prompter& prompter);

    // The database's loadSolutions with the player's keep limits; false without a database.
    bool loadSolutions(Level& level, bool countOnly);

    bool hasDatabase() const { return m_database != nullptr && m_database->isOpen(); }
    // The open database, or null.
    SolutionDatabase* database() { return hasDatabase() ? m_database.get() : nullptr; }
    // The file the current database was opened or created from (empty without one).
    const std::string& fileName() const { return m_fileName; }
    // The five keep limits as the settings hold them now.
    KeepLimits keepLimits() const;
    // The settings the player was made with (a player for the same file is made with them).
    const Settings& settings() const { return m_settings; }

    // True when the database is open for reading only (the file could not be opened for
    // writing, or setReadOnly): saves fail at once with SaveResult::Failed.
    bool readOnly() const { return m_readOnly; }
    // Goes on without writing (the choice offered for a damaged file).
    void setReadOnly();
    // The quick check of the file at open (SolutionDatabase::quickCheck): Corrupt when damaged.
    const Status& integrity() const { return m_integrity; }
    // Why the last openFile() or createFile() failed (None after a success); with its errno.
    FileFailure openFailure() const { return m_openFailure; }
    int openError() const { return m_openError; }
    // Why the last save returned Failed: ReadOnly, Damaged (the file's bytes), or the cause of
    // the failed write (disk full, ...).
    FileFailure saveFailure() const { return m_saveFailure; }
    int saveError() const { return m_saveError; }
    // The solution the last saveSolution() made from the moves (empty moves when none was
    // made): what a failed save keeps elsewhere.
    const Solution& lastSolution() const { return m_lastSolution; }

    // A file identifier from the current time and a random number drawn from a generator
    // seeded with it.
    static std::uint32_t makeFileIdentifier();

private:
    const Settings& m_settings;
    std::unique_ptr<SolutionDatabase> m_database;
    std::string m_fileName;
    bool m_readOnly = false;
    Status m_integrity;
    FileFailure m_openFailure = FileFailure::None;
    int m_openError = 0;
    FileFailure m_saveFailure = FileFailure::None;
    int m_saveError = 0;
    Solution m_lastSolution;
};

} // namespace tek
