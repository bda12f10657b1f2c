// The player's database file: opening, creating, saving and loading solutions.
#include "persist/players/player.h"

#include "core/level/level.h"
#include "persist/files/file_stream.h"

#include <chrono>
#include <cstdio>
#include <random>

namespace tek {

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
    std::mt19937 generator(static_cast<std::uint32_t>(ticks ^ (ticks >> 32)));
    return SolutionDatabase::makeFileIdentifier(static_cast<std::uint32_t>(generator()));
}

int Player::openFile(const std::string& fileName, int upgrade) {
    auto stream = std::make_unique<FileStream>();
    if (!stream->open(fileName, kOpenMode))
        return kCannotOpen;
    if (stream->size() == 0)
        return kEmptyFile;
    auto database = std::make_unique<SolutionDatabase>();
    const int status = database->open(std::move(stream), upgrade);
    if (status == SolutionDatabase::kOpened) {
        m_database = std::move(database);
        m_fileName = fileName;
    }
    return status;
}

void Player::createFile(const std::string& fileName, std::uint32_t fileIdentifier) {
    auto stream = std::make_unique<FileStream>();
    if (!stream->open(fileName, kCreateMode))
        return;
    auto database = std::make_unique<SolutionDatabase>();
    database->setFileIdentifier(fileIdentifier != 0 ? fileIdentifier : makeFileIdentifier());
    m_fileName.clear();
    if (database->open(std::move(stream), SolutionDatabase::kNoUpgrade) !=
        SolutionDatabase::kOpened) {
        // The file is ours (it did not exist) and holds no usable header: an empty file left
        // behind would make every later attempt fail as "empty".
        m_database.reset();
        std::remove(fileName.c_str());
        return;
    }
    m_database = std::move(database);
    m_fileName = fileName;
}

SaveResult Player::saveSolution(Level& level, const std::string& moves, bool noSingleBox,
                                bool noIncorrect, Prompter& prompter) {
    if (!hasDatabase())
        return SaveResult::Failed;
    Level& source = *level.origin();
    if (noSingleBox && source.boxCount() <= 1)
        return SaveResult::Ignored;
    if (noIncorrect && level.boxCount() != level.targetCount())
        return SaveResult::Ignored;
    Solution solution;
    if (!source.storeSolution(solution, moves, 0, true, prompter))
        return SaveResult::Ignored;
    return m_database->saveSolution(source, keepLimits(), std::move(solution));
}

bool Player::loadSolutions(Level& level, bool countOnly) {
    if (!hasDatabase())
        return false;
    return m_database->loadSolutions(level, countOnly, keepLimits());
}

} // namespace tek
