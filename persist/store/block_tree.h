// BlockTree: a file-backed B-tree of 32-bit keys and values with equal keys, shared by processes.
//
// Nodes are blocks (persist/block_store.h) with the owner's node flag value, in the node format
// of persist/btree_node.h. The owner's header holds the tree's state: root position (4 bytes,
// 0 = empty tree) and change counter (4 bytes); both 0 means the tree was never written.
//
// Invariants (checked by verify()):
//   1. Every node reached from the root is a readable block with the node flags, reached once.
//   2. All leaves are at the same depth; an inner node with n entries has n + 1 non-zero
//      children.
//   3. Keys never decrease in key order (child 0, entry 0, child 1, ..., child n), so every key
//      in child i lies between key i-1 and key i (inclusive: equal keys may sit on both sides).
//      Among equal keys the owner's tie-break decides the order.
//   4. Every node but the root holds at least C/2 of its C entries; a root holds at least one
//      (an emptied tree has root 0).
//   5. No reachable node has a serial above the header's change counter.
//
// Writing (crash safety; the format has no journal). One operation raises the counter once, to
// c', and every node it writes carries serial c'. The nodes an operation changes form a part of
// one path plus siblings, hanging below a topmost changed node T. Every changed node below T is
// written to a fresh block (an exact-size block from the free-space tree, or appended); T is
// rewritten in place with one write, the commit. When the root itself is replaced (the root
// splits, or an emptied root gives way to its child) the commit is the header's root word.
// The order is:
//   (1) header: old root, counter c'      (so invariant 5 holds at every moment)
//   (2) fresh nodes, bottom-up            (unreachable until the commit)
//   (3) the commit: T in place, or header: new root, counter c'
//   (4) the replaced blocks are released to the free-space tree
// A process killed before (3) leaves the old tree whole; one killed after (3) leaves the new
// tree whole. Either way no entry is lost; what can be left over are fresh or replaced blocks
// that nothing reaches (leaked space, reported as warnings by a check). Commits are single
// writes of at most one node, and appends keep nodes inside one 4096-byte page, so a kill
// cannot tear a commit. Consequently a split writes both halves to fresh blocks and releases
// the old one, and borrowing and merging write fresh nodes likewise.
//
// Sharing. insert and remove hold a one-byte lock and re-read the state when they take it. A
// lock held by another process is waited for a bounded time (persist/byte_lock.h: writers hold
// it for milliseconds); -2 only when it stays held past that. search and walk take no lock: a
// node with a serial above the known counter means the header was read before another process
// wrote, so the search re-reads the header and starts again (at most kMaxRestarts times). An
// unreadable node met without the lock restarts the search when the header has moved, and
// otherwise is looked at again a few times before it is reported (a writer may be between its
// commit and the release of the nodes it replaced); each look waits a short pause first while
// another process holds the lock, and none while it is free.
// walk has no such repair: a walk that runs into another process's write may end with a
// status, and the caller may walk again.
#pragma once

#include "core/status.h"
#include "persist/files/byte_lock.h"
#include "persist/store/block_check.h"
#include "persist/store/block_store.h"
#include "persist/store/btree_node.h"
#include "persist/store/free_space_tree.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <unordered_set>
#include <vector>

namespace tek {

// What a tree kind supplies for one search, insert or remove.
class BlockTreeProbe {
public:
    virtual ~BlockTreeProbe() = default;
    // Equal-key tie-break against a stored value: negative when the probe belongs before the
    // stored entry, 0 when the stored entry is the one sought, positive when it belongs after.
    virtual int tieBreak(std::int32_t storedValue) = 0;
    // The value to store on insert (may write a record first). `counter` is the tree's change
    // counter before the insert; the insert writes its nodes with counter + 1.
    virtual Result<std::int32_t> makeValue(std::uint32_t counter) = 0;
};

// Equal keys ordered by value; matches only the entry with this exact value.
class ValueProbe : public BlockTreeProbe {
public:
    explicit ValueProbe(std::int32_t value) : m_value(value) {}
    int tieBreak(std::int32_t storedValue) override {
        return m_value < storedValue ? -1 : m_value > storedValue ? 1 : 0;
    }
    Result<std::int32_t> makeValue(std::uint32_t) override { return m_value; }

private:
    std::int32_t m_value;
};

// Any entry with the key matches (maps with one entry per key); inserts store `value`.
class AnyEntryProbe : public BlockTreeProbe {
public:
    explicit AnyEntryProbe(std::int32_t value = 0) : m_value(value) {}
    int tieBreak(std::int32_t) override { return 0; }
    Result<std::int32_t> makeValue(std::uint32_t) override { return m_value; }

private:
    std::int32_t m_value;
};

// Called in key order by walk(); returning false stops the walk.
using BlockTreeVisitor = std::function<bool(std::int32_t key, std::int32_t value)>;

class BlockTree {
public:
    // search results
    static constexpr int kFound = 1;
    static constexpr int kNotFound = 0;
    static constexpr int kUnreadable = -1;
    static constexpr int kDamaged = -2;
    // insert results (and kError, kLockFailed for remove)
    static constexpr int kInserted = 0;
    static constexpr int kAlreadyPresent = 1;
    static constexpr int kError = -1;
    static constexpr int kLockFailed = -2;
    // remove result (or kNotFound)
    static constexpr int kRemoved = 1;

    static constexpr int kMaxDepth = 40;
    static constexpr int kMaxRestarts = 64;
    static constexpr unsigned kDefaultNodeFlags = 2;

    // The state is at `stateOffset` of the header; `lockByte` serialises writers; nodes take
    // their blocks from `freeSpace` (or are appended and only marked released, when null).
    // Capacities are at least 2.
    BlockTree(BlockStore& store, std::uint32_t stateOffset, std::uint32_t lockByte,
              FreeSpaceTree* freeSpace, int leafCapacity, int innerCapacity,
              unsigned nodeFlags = kDefaultNodeFlags);

    // Looks for the entry with `key` that the probe's tie-break matches. 1 found (its value to
    // `foundValue`), 0 not found, -1 a node could not be read, -2 a damaged node.
    int search(std::int32_t key, BlockTreeProbe& probe, std::int32_t* foundValue = nullptr);
    // Inserts (key, probe.makeValue()) unless the probe matches an entry. 0 inserted,
    // 1 already present, -1 error (lastStatus() tells), -2 lock held by another process.
    int insert(std::int32_t key, BlockTreeProbe& probe);
    // Removes the entry the probe matches. 1 removed, 0 not found, -1 error, -2 lock failed.
    int remove(std::int32_t key, BlockTreeProbe& probe);
    // Visits every entry in key order without locking.
    Status walk(const BlockTreeVisitor& visitor);
    // True when root and counter are both 0 after re-reading them.
    bool isEmpty();

    // Nesting lock; the outermost lock re-reads root and counter. It waits up to the wait limit
    // (persist/byte_lock.h) for another process to free the byte, and fails after that.
    bool lock();
    void unlock();
    void setLockWait(std::chrono::milliseconds limit) { m_lock.setWaitLimit(limit); }

    // Checks invariants 1-5 without locking, marking every node in `reached`.
    void verify(BlockBitmap& reached, CheckReport& report);

    // Root and counter as last read (fresh inside lock()).
    TreeState state() const { return m_state; }
    const Status& lastStatus() const { return m_lastStatus; }

private:
    struct Step {
        BTreeNode node;
        std::uint32_t position = 0;
        std::uint32_t blockCapacity = 0;
        int index = 0; // where the search went on or stopped
    };
    enum class Read { Ok, Unreadable, Damaged };

    Read readNode(std::uint32_t position, Step& step);
    static bool locate(const BTreeNode& node, std::int32_t key, BlockTreeProbe& probe, int& index);
    static constexpr int kRestart = 2;
    // One descent from the root as last read: a search result, or kRestart when a node is
    // newer than the header (its serial goes to `pending`).
    int descend(std::int32_t key, BlockTreeProbe& probe, std::vector<Step>& path,
                std::int32_t* foundValue, std::uint32_t& pending);
    int searchPath(std::int32_t key, BlockTreeProbe& probe, std::vector<Step>& path,
                   std::int32_t* foundValue);
    bool refreshState();
    bool stateMoved(const TreeState& seen);
    // True while another process holds the tree's lock (one try, no waiting).
    bool writerActive();
    Status raiseCounter();
    Result<std::uint32_t> writeFresh(BTreeNode& node, std::vector<std::uint32_t>& fresh);
    Status writeInPlace(Step& step);
    void releaseBlock(std::uint32_t position);
    int fail(Status status, const std::vector<std::uint32_t>& fresh);
    int rebalance(std::vector<Step>& path, int level, std::vector<std::uint32_t>& fresh,
                  std::vector<std::uint32_t>& replaced);
    Status walkNode(std::uint32_t position, int depth, const BlockTreeVisitor& visitor,
                    std::unordered_set<std::uint32_t>& seen, bool& stopped);
    struct VerifyContext;
    void verifyNode(VerifyContext& context, std::uint32_t position, int depth,
                    const std::int32_t* low, const std::int32_t* high);

    BlockStore& m_store;
    std::uint32_t m_stateOffset;
    ByteLock m_lock;
    FreeSpaceTree* m_freeSpace;
    int m_leafCapacity;
    int m_innerCapacity;
    unsigned m_nodeFlags;
    TreeState m_state;
    Status m_lastStatus;
};

} // namespace tek
