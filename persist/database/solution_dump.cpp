// SolutionDatabase::dumpAll: every stored level with its canonical board, positions and solutions.
#include "core/canonical/compact_board.h"
#include "core/canonical/compact_moves.h"
#include "core/canonical/web_hash.h"
#include "core/level/level.h"
#include "core/text/board_writer.h"
#include "persist/database/solution_database.h"
#include "persist/database/solution_database_parts.h"
#include "persist/database/solution_index.h"
#include "persist/database/solution_record.h"

#include <string>
#include <utility>
#include <vector>

namespace tek {

Status SolutionDatabase::dumpAll(ByteStream& out, bool printHash) {
    if (!m_parts)
        return Status::error(Status::Code::Invalid, "no database");
    m_printHash = printHash;
    std::vector<std::uint32_t> positions;
    Status walked = m_parts->levels.walk([&positions](std::int32_t, std::int32_t value) {
        positions.push_back(static_cast<std::uint32_t>(value));
        return true;
    });
    for (std::uint32_t position : positions) {
        std::uint32_t blockSize = 0;
        Result<LevelRecord> record = readLevelRecord(m_parts->store, position, &blockSize);
        if (!record)
            continue;
        Result<ExpandedBoard> board = expandBoard(record->board);
        if (!board)
            continue;
        // Canonical boards have no border ring: every cell is a real cell of the level, so the
        // whole array is written, inside a wall frame.
        const SokobanLevel textless; // the writer's detail lines stay empty
        writeBoardText(out, board->cells, board->width, board->height,
                       kWriteWholeArray | kWriteWallFrame, 0, textless);
        if (printHash) {
            Result<std::uint32_t> key = levelKey(record->board);
            out.writeText("HashCode: ");
            out.writeText(key ? webHashText(*key, board->width, board->height) : std::string());
            out.writeNewlines(1);
        }
        Result<SolutionIndex> index = readSolutionIndex(m_parts->store, position + blockSize);
        if (index) {
            // Start positions in index order on one line; the solutions newest first. The import
            // takes a level's solutions from the last to the first, so reading a dump back saves
            // them oldest first, as they were saved here: the same solutions rank the same way
            // (ties go to the earlier one) and the new index lists them in the same order.
            bool positionsOpen = false;
            std::vector<std::uint32_t> solutions;
            for (std::uint32_t entry : index->entries) {
                if (!isStartEntry(entry)) {
                    solutions.insert(solutions.begin(), entry);
                    continue;
                }
                out.writeText(positionsOpen ? ", " : "Positions: ");
                out.writeUnsigned(entry >> 1);
                positionsOpen = true;
            }
            if (positionsOpen)
                out.writeNewlines(1);
            for (std::uint32_t entry : solutions) {
                Result<KeptSolution> solution = readSolutionRecord(m_parts->store, entry);
                if (!solution)
                    continue;
                // The moves as stored: the canonical orientation of the board written above.
                out.writeText("Solution: ");
                out.writeText(unpackMoves(solution->solution.packedMoves));
                out.writeNewlines(1);
            }
        }
        out.writeNewlines(1);
    }
    return walked;
}

} // namespace tek
