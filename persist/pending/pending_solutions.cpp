// The pending file: adding a solved game atomically, counting and storing what waits.
#include "persist/pending/pending_solutions.h"

#include "core/canonical/compact_moves.h"
#include "core/level/level.h"
#include "core/prompter.h"
#include "core/text/level_list_reader.h"
#include "persist/files/atomic_file.h"
#include "persist/files/file_failure.h"
#include "persist/files/file_stream.h"

#include <cerrno>
#include <cstdio>
#include <vector>

namespace tek {

namespace {

// The whole pending file, or an empty text without one.
Result<std::string> readPending(const std::string& path) {
    // Opens without creating the file. A missing file (ENOENT) is the normal case of nothing
    // pending and gives an empty text; any other open error becomes Io, with the cause described
    // from the error code.
    FileStream file;
    if (!file.open(path, FileStream::kOpenExisting | FileStream::kRead)) {
        if (file.lastError() == ENOENT)
            return std::string();
        return Status::error(
            Status::Code::Io,
            "cannot read <" + path +
                ">: " + describeFileFailure(fileFailureOf(file.lastError()), file.lastError()));
    }
    // The buffer is sized from file.size(), and a negative size is clamped to 0, which gives an
    // empty text with no read. A short read is a failure, so a partly read old file is never
    // copied forward as if it were whole.
    std::string text(static_cast<std::size_t>(std::max<std::int64_t>(file.size(), 0)), '\0');
    if (!text.empty() && file.read(text.data(), text.size()) != text.size())
        return Status::error(Status::Code::Io, "cannot read <" + path + ">");
    return text;
}

// Io status whose message carries the cause, mapped through fileFailureOf from the writer's or
// stream's error code.
Status writeFailure(const std::string& path, int error) {
    return Status::error(Status::Code::Io, "cannot write <" + path + ">: " +
                                               describeFileFailure(fileFailureOf(error), error));
}

} // namespace

// For example "x.db" gives "x.db.pending".
std::string pendingFilePath(const std::string& databasePath) {
    return databasePath + ".pending";
}

Status addPendingSolution(const std::string& databasePath, Level& levelIn,
                          const Solution& solution) {
    // Works on the origin level, the one the canonical board and the moves refer to. The board is
    // normalized only when no canonical board exists yet; if it is still empty afterwards, the
    // call returns Invalid.
    Level& level = *levelIn.origin();
    if (level.canonicalBoard().empty())
        level.normalize();
    if (level.canonicalBoard().empty() || solution.packedMoves.empty())
        return Status::error(Status::Code::Invalid, "no canonical board or no moves to keep");
    const std::string path = pendingFilePath(databasePath);
    // The old content is read before the writer opens, because the writer replaces the file whole.
    // The old blocks are copied first and the new block is appended after them.
    Result<std::string> old = readPending(path);
    if (!old)
        return old.status();
    AtomicFileWriter out;
    if (!out.open(path))
        return writeFailure(path, out.lastError());
    if (!old->empty() && out.write(old->data(), old->size()) != old->size())
        return writeFailure(path, out.lastError());
    // One block in the layout the import reads: the board inside a wall frame, then "Solution: "
    // and the moves, and the two newlines end the line and leave the empty separator line.
    level.writeCanonicalBoard(out, kWriteWholeArray | kWriteWallFrame);
    out.writeText("Solution: ");
    out.writeText(unpackMoves(solution.packedMoves));
    out.writeNewlines(2);
    // hasFailed catches errors from the board and text writes, which are not checked one by one.
    // Commit runs only when nothing failed, so a failure leaves the previous pending file in
    // place.
    if (out.hasFailed() || !out.commit())
        return writeFailure(path, out.lastError());
    return Status::ok();
}

// Counts the solutions the level reader finds, not the blocks. A file that is missing or cannot be
// opened counts 0, and slots the reader left null are skipped.
int countPendingSolutions(const std::string& databasePath) {
    FileStream file;
    if (!file.open(pendingFilePath(databasePath), FileStream::kOpenExisting | FileStream::kRead))
        return 0;
    const LevelList list = readLevelList(file, true);
    int count = 0;
    for (const auto& level : list.levels) {
        if (level)
            count += static_cast<int>(level->readSolutions().size());
    }
    return count;
}

PendingStoreResult storePendingSolutions(const std::string& databasePath, SolutionDatabase& db,
                                         const KeepLimits& limits) {
    // Both saving rules are switched off here because they already ran when each game was kept.
    ImportOptions options;
    options.limits = limits;
    options.noSingleBox = false;
    options.noIncorrect = false;
    PendingStoreResult result;
    const std::string path = pendingFilePath(databasePath);
    FileStream file;
    // A missing file leaves status Ok and removed false; any other open error is Io.
    if (!file.open(path, FileStream::kOpenExisting | FileStream::kRead)) {
        if (file.lastError() != ENOENT)
            result.status = Status::error(Status::Code::Io, "cannot read <" + path + ">");
        return result;
    }
    RecordingPrompter silent; // the games replayed when they were kept
    result.import = importSolutions(file, db, options, silent);
    // The file is closed before std::remove, so this stream no longer holds it open when it is
    // removed.
    file.close();
    // An incomplete import keeps the file whole and returns status Ok with removed false; the
    // details are in result.import.
    if (!result.import.isComplete())
        return result;
    // If removal fails after a complete import, the games are already in the database and the file
    // stays. A later store only finds duplicates, which change nothing.
    if (std::remove(path.c_str()) != 0) {
        result.status = Status::error(Status::Code::Io, "cannot remove <" + path + ">");
        return result;
    }
    result.removed = true;
    return result;
}

} // namespace tek
