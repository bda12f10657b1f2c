// The feature-space search's positions: chunked node and box storage, a transposition table
// (Zobrist hash, exact comparison), the push paths of macro moves, and the solution's pushes.
#pragma once

#include "core/solver/solver_board.h"
#include "core/solver/solver_types.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tek {

struct FessNode {
    std::uint64_t boxHash = 0;
    std::uint32_t parent = 0; // the root is its own parent
    std::uint32_t path = 0;   // 0: `count` pushes in `direction`; else 1 + index into the steps
    std::uint16_t man = 0;    // lowest cell of the man's area
    std::uint16_t from = 0;   // box cell before the move that made this node
    std::uint16_t count = 0;  // pushes of the move
    std::uint16_t weight = 0; // moves not suggested by an advisor on the way here
    std::uint32_t pushes = 0; // pushes from the root
    std::uint8_t direction = 0;
};

class FessStore {
public:
    FessStore(const SolverBoard& board, std::size_t memoryBytes);

    std::uint32_t count() const { return m_count; }
    const FessNode& node(std::uint32_t index) const;
    const std::uint16_t* boxes(std::uint32_t index) const;
    // True when the position (hash of boxes and man, man's lowest cell, sorted boxes) is stored.
    bool contains(std::uint64_t boxHash, std::uint16_t man, const std::uint16_t* boxes) const;
    // Stores a position; false when the memory bound would be passed. `steps` (may be null) are
    // the directions of a macro move's pushes.
    bool add(FessNode node, const std::uint16_t* boxes, const std::vector<std::uint8_t>* steps,
             std::uint32_t& index);
    std::size_t memoryUsed() const;
    // The bound may shrink and grow as the search's other tables do.
    void setMemoryBytes(std::size_t bytes) { m_memoryBytes = bytes; }
    // The pushes from the root to the node `index`.
    std::vector<SolverPush> pushesTo(std::uint32_t index) const;

private:
    FessNode& at(std::uint32_t index);
    bool grow();
    void insert(std::uint32_t index);

    const SolverBoard& m_board;
    std::size_t m_memoryBytes;
    int m_boxCount;
    std::vector<std::unique_ptr<FessNode[]>> m_nodeChunks;
    std::vector<std::unique_ptr<std::uint16_t[]>> m_boxChunks;
    std::uint32_t m_count = 0;
    std::vector<std::uint32_t> m_table; // slot = node index + 1, 0 = empty
    std::size_t m_mask = 0;
    std::vector<std::uint8_t> m_steps;
};

} // namespace tek
