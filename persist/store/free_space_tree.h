// FreeSpaceTree: released blocks listed in a binary search tree by capacity, for exact-size reuse.
//
// Format. The tree lives inside the released blocks themselves (flags 0), right after the
// 2-byte head of a small block:
//   offset   size   meaning
//   +2       4      position of the lower child (capacity <= this block's), 0 = none
//   +6       4      position of the higher child (capacity > this block's), 0 = none
// The owner's header holds the state: root position (4 bytes), change counter (4 bytes). The
// checksum of a released block is not kept up to date.
//
// Invariants:
//   1. Every listed block is a small block with flags 0 whose head and tail verify.
//   2. Every block in the lower subtree of X has a capacity <= X's, every block in the higher
//      subtree a capacity > X's; no block is listed twice.
//   3. Large blocks are never listed: their 4-byte head occupies +2..+3, where the lower link
//      would go. Releasing one only clears its flags (it would never be reused anyway, since
//      only exact small capacities are handed out).
//
// Order of writes (each a single write; a killed process leaves at most leaked free space):
//   allocate X with two children: (1) the parent of M, the greatest block of X's lower
//   subtree, takes M's lower child; (2) M takes X's children; (3) X's parent link (or the
//   root in the header, with the counter) points to M — only this write makes M reachable
//   again and X unreachable; (4) the counter; (5) X's links are cleared.
//   release P: (1) flags 0 in tail, then head; (2) P's links zeroed; (3) the parent's link
//   (or the root in the header) points to P; (4) the counter.
#pragma once

#include "core/status.h"
#include "persist/files/byte_lock.h"
#include "persist/store/block_check.h"
#include "persist/store/block_store.h"

#include <chrono>
#include <cstdint>

namespace tek {

class FreeSpaceTree {
public:
    // The state is at `stateOffset` of the header; `lockByte` serialises the processes.
    FreeSpaceTree(BlockStore& store, std::uint32_t stateOffset, std::uint32_t lockByte);

    // Takes out of the tree the released block whose capacity is exactly that of a small block
    // for a payload of `length` bytes (the deepest such block on the search path). Returns its
    // position, or 0 when there is none, when another process holds the lock past the wait
    // limit, or when the tree is damaged (lastStatus() tells which). On 0 the caller appends
    // at the end of the file instead, which loses nothing. The block keeps flags 0 until the caller
    // writes it.
    std::uint32_t allocate(std::size_t length);
    // Marks the block at `position` released (flags 0) and lists it. False when the lock is
    // held elsewhere past the wait limit (the block is left as it was: leaked space, never
    // lost data), the block does not verify, it was already listed, or it is a large block
    // (which is marked released but not listed).
    bool release(std::uint32_t position);
    // Writes `payload` with `flags` into a reused block of exactly its size, or appends it at the
    // end of the file (listing any filler the append needed). Returns the position.
    Result<std::uint32_t> place(ByteSpan payload, unsigned flags);

    // Nesting lock around several operations; the outermost lock re-reads the state. The
    // outermost lock waits up to the wait limit for another process to free the byte.
    bool lock();
    void unlock();
    void setLockWait(std::chrono::milliseconds limit) { m_lock.setWaitLimit(limit); }

    // Walks the whole tree without locking: every block verifies (invariant 1), the capacities
    // keep their order (invariant 2), and each listed block is marked in `reached` (a block
    // reached twice is an error).
    void verify(BlockBitmap& reached, CheckReport& report);

    TreeState state() const { return m_state; }
    const Status& lastStatus() const { return m_lastStatus; }
    BlockStore& store() { return m_store; }

private:
    struct Node {
        std::uint32_t position = 0;
        std::uint32_t capacity = 0;
        std::uint32_t lower = 0;
        std::uint32_t higher = 0;
        BlockInfo info;
    };
    // Reads a listed block's head and links; `wholeBlock` also checks its tail.
    Result<Node> readNode(std::uint32_t position, bool wholeBlock = false);
    // Checks the tail of a node read without it (nothing for position 0).
    Status confirm(const Node& node);
    Status writeLinks(std::uint32_t position, std::uint32_t lower, std::uint32_t higher);
    Status writeLink(std::uint32_t position, bool higher, std::uint32_t child);
    std::uint32_t fail(Status status);
    // The most steps a walk may take before the tree counts as cyclic.
    Result<std::uint64_t> stepLimit();

    BlockStore& m_store;
    std::uint32_t m_stateOffset;
    ByteLock m_lock;
    TreeState m_state;
    Status m_lastStatus;
};

} // namespace tek
