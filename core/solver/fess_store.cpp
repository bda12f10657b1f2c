// Feature-space search positions: chunked storage, transposition table, solution paths.
#include "core/solver/fess_store.h"

#include <algorithm>
#include <cstring>

namespace tek {

namespace {

// Nodes live in chunks of 2^15 = 32768, so `index >> 15` picks the chunk and the low 15 bits pick
// the slot. Each chunk is its own heap array, so adding chunks never moves stored nodes or box
// lists.
constexpr std::uint32_t kChunkBits = 15;
constexpr std::uint32_t kChunkNodes = 1u << kChunkBits;
// Table entries hold index + 1, so that 0 can mean an empty slot.
constexpr std::uint32_t kMaxNodes = 0xFFFFFFF0u;

// Slots are taken from the low bits by masking, so the high bits of the hash are folded down into
// them.
std::uint64_t mix(std::uint64_t hash) {
    return hash ^ (hash >> 29);
}

} // namespace

FessStore::FessStore(const SolverBoard& board, std::size_t memoryBytes)
    : m_board(board), m_memoryBytes(memoryBytes), m_boxCount(board.boxCount()) {
    // The table size stays a power of two, so `size - 1` works as a mask for probing.
    m_table.assign(std::size_t{1} << 12, 0);
    m_mask = m_table.size() - 1;
}

FessNode& FessStore::at(std::uint32_t index) {
    return m_nodeChunks[index >> kChunkBits][index & (kChunkNodes - 1)];
}

const FessNode& FessStore::node(std::uint32_t index) const {
    return m_nodeChunks[index >> kChunkBits][index & (kChunkNodes - 1)];
}

const std::uint16_t* FessStore::boxes(std::uint32_t index) const {
    return &m_boxChunks[index >> kChunkBits][static_cast<std::size_t>(index & (kChunkNodes - 1)) *
                                             static_cast<std::size_t>(m_boxCount)];
}

std::size_t FessStore::memoryUsed() const {
    const std::size_t perNode =
        sizeof(FessNode) + sizeof(std::uint16_t) * static_cast<std::size_t>(m_boxCount);
    return m_nodeChunks.size() * kChunkNodes * perNode + m_table.size() * sizeof(std::uint32_t) +
           m_steps.capacity();
}

bool FessStore::contains(std::uint64_t boxHash, std::uint16_t man,
                         const std::uint16_t* boxes) const {
    const std::uint64_t hash = boxHash ^ m_board.manKey(man);
    const std::size_t bytes = sizeof(std::uint16_t) * static_cast<std::size_t>(m_boxCount);
    // Linear probing ends at an empty slot. One always exists because add keeps the table at most
    // half full. The cheap fields are compared before the boxes are memcmp'd.
    for (std::size_t slot = mix(hash) & m_mask;; slot = (slot + 1) & m_mask) {
        const std::uint32_t entry = m_table[slot];
        if (entry == 0)
            return false;
        const FessNode& other = node(entry - 1);
        if (other.boxHash == boxHash && other.man == man &&
            std::memcmp(this->boxes(entry - 1), boxes, bytes) == 0)
            return true;
    }
}

void FessStore::insert(std::uint32_t index) {
    const FessNode& n = node(index);
    std::size_t slot = mix(n.boxHash ^ m_board.manKey(n.man)) & m_mask;
    while (m_table[slot] != 0)
        slot = (slot + 1) & m_mask;
    m_table[slot] = index + 1;
}

// Doubles the table and reinserts all m_count nodes. When the larger table would go over the
// memory budget, it returns false and leaves the old table as it was.
bool FessStore::grow() {
    const std::size_t bigger = m_table.size() * 2;
    if (memoryUsed() + bigger * sizeof(std::uint32_t) > m_memoryBytes)
        return false;
    m_table.assign(bigger, 0);
    m_mask = bigger - 1;
    for (std::uint32_t i = 0; i < m_count; ++i)
        insert(i);
    return true;
}

bool FessStore::add(FessNode fresh, const std::uint16_t* boxes,
                    const std::vector<std::uint8_t>* steps, std::uint32_t& index) {
    if (m_count >= kMaxNodes)
        return false;
    // Keeps the load at or below one half. With 4096 slots, count 2047 passes because 2048*2 is
    // not above 4096. Count 2048 needs 4098 and grows the table to 8192.
    if ((static_cast<std::size_t>(m_count) + 1) * 2 > m_table.size() && !grow())
        return false;
    // A new chunk is needed when the count is a multiple of 32768, including the first node.
    if ((m_count & (kChunkNodes - 1)) == 0) {
        const std::size_t perNode =
            sizeof(FessNode) + sizeof(std::uint16_t) * static_cast<std::size_t>(m_boxCount);
        if (memoryUsed() + kChunkNodes * perNode > m_memoryBytes)
            return false;
        m_nodeChunks.push_back(std::make_unique<FessNode[]>(kChunkNodes));
        m_boxChunks.push_back(
            std::make_unique<std::uint16_t[]>(kChunkNodes * static_cast<std::size_t>(m_boxCount)));
    }
    // A macro's directions are appended to m_steps. path is stored as offset + 1, so path 0 means
    // a single push in `direction`.
    if (steps != nullptr) {
        if (m_steps.size() + steps->size() >= 0xFFFFFFF0u ||
            memoryUsed() + steps->size() > m_memoryBytes)
            return false;
        fresh.path = static_cast<std::uint32_t>(m_steps.size()) + 1;
        fresh.count = static_cast<std::uint16_t>(steps->size());
        m_steps.insert(m_steps.end(), steps->begin(), steps->end());
    }
    index = m_count++;
    at(index) = fresh;
    // boxes() returns a const pointer, so the const is cast away to fill the node's own slot.
    std::copy(boxes, boxes + m_boxCount, const_cast<std::uint16_t*>(this->boxes(index)));
    insert(index);
    return true;
}

// Follows parent links up to the root, whose parent is itself. Each node's pushes are rebuilt
// forward from `from` and then reversed, so the final reverse restores order. For example, parent
// push c and child pushes a, b are collected as b, a, c and returned as c, a, b.
std::vector<SolverPush> FessStore::pushesTo(std::uint32_t index) const {
    std::vector<SolverPush> pushes;
    while (node(index).parent != index) {
        const FessNode& n = node(index);
        const std::size_t first = pushes.size();
        int cell = n.from;
        for (int k = 0; k < n.count; ++k) {
            const int direction =
                n.path == 0 ? n.direction : m_steps[n.path - 1 + static_cast<std::uint32_t>(k)];
            pushes.push_back({cell, direction});
            cell += m_board.offset(direction);
        }
        std::reverse(pushes.begin() + static_cast<std::ptrdiff_t>(first), pushes.end());
        index = n.parent;
    }
    std::reverse(pushes.begin(), pushes.end());
    return pushes;
}

} // namespace tek
