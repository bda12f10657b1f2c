// The player's database file: opening, creating, saving and loading solutions.
#include "persist/players/player.h"

#include "core/level/level.h"
#include "persist/files/file_stream.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <random>

namespace tek {

// Builds the limits from the settings on every call, so a change to the best-solution counts
// applies to the next save or load without reopening the file.
KeepLimits Player::keepLimits() const {
    KeepLimits limits;
    limits.best = {m_settings.bestPushN, m_settings.bestMoveN, m_settings.bestInlnN,
                   m_settings.bestChngN, m_settings.bestStepN};
    return limits;
}

std::uint32_t Player::makeFileIdentifier() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto ticks = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
    // The seed folds the high 32 bits of the nanosecond count into the low ones before truncation,
    // so both halves of the clock value affect the single number drawn.
    std::mt19937 generator(static_cast<std::uint32_t>(ticks ^ (ticks >> 32)));
    return SolutionDatabase::makeFileIdentifier(static_cast<std::uint32_t>(generator()));
}

int Player::openFile(const std::string& fileName, int upgrade) {
    auto stream = std::make_unique<FileStream>();
    bool readOnly = false;
    // A first failure is retried read-only only when its error maps to FileFailure::ReadOnly; any
    // other cause is returned at once as kCannotOpen with that error kept.
    if (!stream->open(fileName, kOpenMode)) {
        const int error = stream->lastError();
        constexpr std::uint32_t kReadOnlyMode =
            FileStream::kOpenExisting | FileStream::kRead | FileStream::kShareAll;
        // A file that may be read but not written opens read-only; its solutions still show.
        if (fileFailureOf(error) != FileFailure::ReadOnly ||
            !stream->open(fileName, kReadOnlyMode)) {
            m_openFailure = fileFailureOf(error);
            m_openError = error;
            return kCannotOpen;
        }
        readOnly = true;
    }
    // A zero-byte file is reported as damaged with no errno, and no database is made, so the
    // previous database stays in place.
    if (stream->size() == 0) {
        m_openFailure = FileFailure::Damaged;
        m_openError = 0;
        return kEmptyFile;
    }
    auto database = std::make_unique<SolutionDatabase>();
    if (readOnly)
        database->setReadOnly(true);
    // A read-only open always passes upgrade 0, because an in-place upgrade would have to write.
    const int status = database->open(std::move(stream), readOnly ? 0 : upgrade);
    // Only a kOpened status replaces the player's members; on any other status the new database
    // goes out of scope and the previous one stays.
    if (status == SolutionDatabase::kOpened) {
        m_integrity = database->quickCheck();
        m_database = std::move(database);
        m_fileName = fileName;
        m_readOnly = readOnly;
        m_openFailure = FileFailure::None;
        m_openError = 0;
    } else {
        // An upgrade needs a write; a file that may only be read cannot take it.
        const bool cannotWrite = status == SolutionDatabase::kWriteFailed ||
                                 (readOnly && upgrade == SolutionDatabase::kUpgradeVersion2);
        // For example, a read-only file opened with kUpgradeVersion2 reports ReadOnly, while a
        // failed open of a writable file without kWriteFailed reports Damaged.
        m_openFailure = cannotWrite ? FileFailure::ReadOnly : FileFailure::Damaged;
        m_openError = 0;
    }
    return status;
}

void Player::setReadOnly() {
    m_readOnly = true;
    if (m_database)
        m_database->setReadOnly(true);
}

void Player::createFile(const std::string& fileName, std::uint32_t fileIdentifier) {
    auto stream = std::make_unique<FileStream>();
    if (!stream->open(fileName, kCreateMode)) {
        m_openError = stream->lastError();
        m_openFailure = fileFailureOf(m_openError);
        return;
    }
    auto database = std::make_unique<SolutionDatabase>();
    // A zero identifier means none was given, so one is made from the clock.
    database->setFileIdentifier(fileIdentifier != 0 ? fileIdentifier : makeFileIdentifier());
    m_fileName.clear();
    if (database->open(std::move(stream), SolutionDatabase::kNoUpgrade) !=
        SolutionDatabase::kOpened) {
        // The file is ours (it did not exist) and holds no usable header: an empty file left
        // behind would make every later attempt fail as "empty".
        m_openError = errno;
        m_openFailure = fileFailureOf(m_openError);
        if (m_openFailure == FileFailure::None || m_openFailure == FileFailure::Other)
            m_openFailure = FileFailure::DiskFull; // the header could not be written
        m_database.reset();
        // The database is reset first, so the file is removed only after the database holding it
        // has been destroyed.
        std::remove(fileName.c_str());
        return;
    }
    m_database = std::move(database);
    m_fileName = fileName;
    m_readOnly = false;
    m_integrity = Status::ok();
    m_openFailure = FileFailure::None;
    m_openError = 0;
}

SaveResult Player::saveSolution(Level& level, const std::string& moves, bool noSingleBox,
                                bool noIncorrect, Prompter& prompter) {
    // The last solution and save failure are cleared first, so an early return never leaves values
    // from an earlier save.
    m_lastSolution = Solution{};
    m_saveFailure = FileFailure::None;
    m_saveError = 0;
    if (!hasDatabase())
        return SaveResult::Failed;
    // The solution is checked and stored against the origin level, so a play copy and its
    // collection level share one record.
    Level& source = *level.origin();
    if (noSingleBox && source.boxCount() <= 1)
        return SaveResult::Ignored;
    if (noIncorrect && level.boxCount() != level.targetCount())
        return SaveResult::Ignored;
    Solution solution;
    if (!source.storeSolution(solution, moves, 0, true, prompter))
        return SaveResult::Ignored;
    // Kept as a copy before the move into the database, so a failed save can still hand the
    // solution to lastSolution().
    m_lastSolution = solution;
    const SaveResult result = m_database->saveSolution(source, keepLimits(), std::move(solution));
    if (result == SaveResult::Failed) {
        m_saveError = m_database->lastIoError();
        // The checks run in order: read-only first, then the I/O error when there is one, else
        // damaged bytes; a write that fails with an errno value of ENOSPC maps through
        // fileFailureOf.
        m_saveFailure = m_readOnly         ? FileFailure::ReadOnly
                        : m_saveError != 0 ? fileFailureOf(m_saveError)
                                           : FileFailure::Damaged;
    }
    return result;
}

bool Player::loadSolutions(Level& level, bool countOnly) {
    if (!hasDatabase())
        return false;
    return m_database->loadSolutions(level, countOnly, keepLimits());
}

} // namespace tek
