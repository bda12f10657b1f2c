// The B-tree: search with tie-breaks and restarts, copy-below-commit insert and remove, walk and
// verification.
#include "persist/store/block_tree.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <unordered_set>

namespace tek {

namespace {

// Releases the tree lock when it goes out of scope, so each return path of insert and remove gives
// back the level that lock() took.
struct Unlocker {
    BlockTree* tree;
    ~Unlocker() { tree->unlock(); }
};

// A lock-free search that meets an unreadable node while the header stays put looks again
// this many times, after this pause, before it reports the damage.
constexpr int kQuietRetries = 3;
// The pause is only taken while writerActive() reports another holder of the lock; otherwise the
// retry looks again at once.
constexpr auto kQuietPause = std::chrono::milliseconds(1);

} // namespace

// Capacities below 2 are raised to 2 (a leaf capacity of 1 becomes 2). The flags are masked once
// here, so readNode compares a block's flags against the masked value.
BlockTree::BlockTree(BlockStore& store, std::uint32_t stateOffset, std::uint32_t lockByte,
                     FreeSpaceTree* freeSpace, int leafCapacity, int innerCapacity,
                     unsigned nodeFlags)
    : m_store(store), m_stateOffset(stateOffset), m_lock(store.stream(), lockByte),
      m_freeSpace(freeSpace), m_leafCapacity(std::max(leafCapacity, 2)),
      m_innerCapacity(std::max(innerCapacity, 2)), m_nodeFlags(nodeFlags & kFlagsMask) {}

// On a failed read m_state keeps its previous root and counter, and only m_lastStatus changes.
bool BlockTree::refreshState() {
    Result<TreeState> state = m_store.readState(m_stateOffset);
    if (!state) {
        m_lastStatus = state.status();
        return false;
    }
    m_state = *state;
    return true;
}

// A failed header read counts as not moved, so searchPath goes on to its quiet retries instead of
// restarting.
bool BlockTree::stateMoved(const TreeState& seen) {
    Result<TreeState> state = m_store.readState(m_stateOffset);
    return state && (state->root != seen.root || state->counter != seen.counter);
}

// Only the outermost acquisition (depth 1) re-reads the header; nested calls keep the state read
// then. If that re-read fails, the one level just taken is released, so a failed lock() leaves the
// depth as it was.
bool BlockTree::lock() {
    if (!m_lock.acquire()) {
        m_lastStatus = Status::error(Status::Code::Locked, "tree is locked by another process");
        return false;
    }
    if (m_lock.depth() == 1 && !refreshState()) {
        m_lock.release();
        return false;
    }
    return true;
}

void BlockTree::unlock() {
    m_lock.release();
}

// Inside the lock this uses the state read by lock(). A failed re-read reports not empty. A tree
// whose entries were all removed has root 0 but a raised counter, so it does not count as empty
// here.
bool BlockTree::isEmpty() {
    if (!m_lock.held() && !refreshState())
        return false;
    return m_state.root == 0 && m_state.counter == 0;
}

// The read size is the larger of the block sizes for a full inner node and a full leaf, so one
// read covers either kind of node. A flag mismatch or an oversized node is Unreadable. Only a bad
// entry count is Damaged, which descend reports as kDamaged.
BlockTree::Read BlockTree::readNode(std::uint32_t position, Step& step) {
    const std::uint32_t hint =
        BlockStore::blockSizeFor(BTreeNode::payloadSize(false, m_innerCapacity));
    Result<Block> block = m_store.readBlock(
        position,
        std::max(hint, BlockStore::blockSizeFor(BTreeNode::payloadSize(true, m_leafCapacity))));
    if (!block) {
        m_lastStatus = block.status();
        return Read::Unreadable;
    }
    if (block->info.flags != m_nodeFlags) {
        m_lastStatus = corruptBlock(position, "not a tree node (flags " +
                                                  std::to_string(block->info.flags) + ")");
        return Read::Unreadable;
    }
    switch (BTreeNode::decode(block->payload, step.node)) {
    case BTreeNode::Decode::Unreadable:
        m_lastStatus = corruptBlock(position, "node larger than its block");
        return Read::Unreadable;
    case BTreeNode::Decode::Damaged:
        m_lastStatus = corruptBlock(position, "node entry count out of range");
        return Read::Damaged;
    case BTreeNode::Decode::Ok:
        break;
    }
    step.position = position;
    // Kept so writeInPlace can refuse a node that has outgrown its block and pad the payload back
    // to this size.
    step.blockCapacity = block->info.capacity;
    step.index = 0;
    return Read::Ok;
}

// Binary search, then a walk among equal keys steered by the probe. It returns true with the index
// of the matching entry, or false with the index where the key belongs, which is the child to
// follow in an inner node. Example, keys [1,3,7], key 5: mid 1 gives lo 2, mid 2 gives hi 2, so
// index is 2.
bool BlockTree::locate(const BTreeNode& node, std::int32_t key, BlockTreeProbe& probe, int& index) {
    int lo = 0;
    int hi = node.count();
    int hit = -1;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (node.key(mid) < key) {
            lo = mid + 1;
        } else if (node.key(mid) > key) {
            hi = mid;
        } else {
            hit = mid;
            break;
        }
    }
    if (hit < 0) {
        index = lo;
        return false;
    }
    // Settle among the equal keys. Moving one way narrows the limit on the other side, so the
    // walk ends even when the tie-break is not consistent.
    int i = hit;
    int leftLimit = -1;            // may move left only while i - 1 > leftLimit
    int rightLimit = node.count(); // may move right only while i + 1 < rightLimit
    // Example, keys [1,3,3,3,7], key 3, first hit at 2. A negative tie-break moves to i 1 and sets
    // rightLimit 2. A positive one at 1 may not return to 2, so index 2 is returned as not found.
    for (;;) {
        const int t = probe.tieBreak(node.value(i));
        if (t == 0) {
            index = i;
            return true;
        }
        if (t < 0) {
            if (i - 1 > leftLimit && node.key(i - 1) == key) {
                rightLimit = i;
                --i;
                continue;
            }
            index = i;
            return false;
        }
        if (i + 1 < rightLimit && node.key(i + 1) == key) {
            leftLimit = i;
            ++i;
            continue;
        }
        index = i + 1;
        return false;
    }
}

// Every node read is pushed onto path with the index where the search went on. Inner nodes hold
// entries too, so kFound can come at any level. An empty root leaves path empty and gives
// kNotFound. The kMaxDepth guard also ends a walk around a link cycle.
int BlockTree::descend(std::int32_t key, BlockTreeProbe& probe, std::vector<Step>& path,
                       std::int32_t* foundValue, std::uint32_t& pending) {
    for (std::uint32_t at = m_state.root; at != 0;) {
        if (static_cast<int>(path.size()) >= kMaxDepth) {
            m_lastStatus = corruptBlock(at, "tree deeper than " + std::to_string(kMaxDepth));
            return kDamaged;
        }
        Step step;
        switch (readNode(at, step)) {
        case Read::Damaged:
            return kDamaged;
        case Read::Unreadable:
            return kUnreadable;
        case Read::Ok:
            break;
        }
        // A writer stamps its nodes with the counter it already wrote to the header, so a newer
        // serial means this header read is stale.
        if (step.node.serial() > m_state.counter) {
            pending = step.node.serial(); // the header was read before another writer wrote
            return kRestart;
        }
        const bool found = locate(step.node, key, probe, step.index);
        path.push_back(step);
        const Step& last = path.back();
        if (found) {
            if (foundValue)
                *foundValue = last.node.value(last.index);
            return kFound;
        }
        if (last.node.isLeaf())
            return kNotFound;
        at = last.node.child(last.index);
        if (at == 0) {
            m_lastStatus = corruptBlock(last.position, "inner node without a child link");
            return kDamaged;
        }
    }
    return kNotFound;
}

// Repeats descend until it gets an answer it can trust without the lock. kRestart, a moved header
// and quiet retries all count toward the attempt limit. With attempts 0 to kMaxRestarts, that
// allows 65 descents before the attempt that gives up.
int BlockTree::searchPath(std::int32_t key, BlockTreeProbe& probe, std::vector<Step>& path,
                          std::int32_t* foundValue) {
    std::uint32_t pending = 0;
    int quietRetries = 0;
    for (int attempt = 0;; ++attempt) {
        path.clear();
        if (attempt > kMaxRestarts) {
            m_lastStatus = Status::error(Status::Code::Io, "tree kept changing during a search");
            return kUnreadable;
        }
        if (!m_lock.held() && !refreshState())
            return kUnreadable;
        // The header is copied before the counter is raised to the pending serial, so stateMoved
        // compares against what was actually read. Raising it lets the next descent accept nodes
        // up to the serial already met, even if the re-read header still shows the older counter.
        const TreeState header = m_state;
        if (pending > m_state.counter)
            m_state.counter = pending;
        pending = 0;
        const int result = descend(key, probe, path, foundValue, pending);
        if (result == kRestart)
            continue;
        // Results of 0 or above are kFound and kNotFound. Under the lock, a negative result is
        // returned at once.
        if (m_lock.held() || result >= 0)
            return result; // a stale header shows in the serials; a locked tree cannot move
        // An unreadable node without the lock: a writer may have replaced it since the header
        // was read (the header moved), or may be between its commit and the release of the
        // nodes it replaced (look again shortly).
        if (stateMoved(header))
            continue;
        // Quiet retries are counted across the whole search and are not reset when the header
        // moves.
        if (quietRetries < kQuietRetries) {
            ++quietRetries;
            if (writerActive())
                std::this_thread::sleep_for(kQuietPause);
            continue;
        }
        return result;
    }
}

// Only called without the lock held, so a successful tryAcquire takes depth 1 and the release
// right after drops it again.
bool BlockTree::writerActive() {
    // Writers hold the lock from their first write to the release of the nodes they replaced.
    // When it is free, a writer that changed nodes under the search (after raising the counter
    // the search read) has finished: looking again at once finds its tree, no pause is needed.
    if (!m_lock.tryAcquire())
        return true;
    m_lock.release();
    return false;
}

int BlockTree::search(std::int32_t key, BlockTreeProbe& probe, std::int32_t* foundValue) {
    std::vector<Step> path;
    return searchPath(key, probe, path, foundValue);
}

// The counter is raised in memory and written with the old root. This is step (1) of the write
// order, and every node written after it carries this counter.
Status BlockTree::raiseCounter() {
    ++m_state.counter;
    return m_store.writeState(m_stateOffset, m_state);
}

// On success the position is added to fresh, so fail() can give it back if the operation stops
// before its commit. On failure nothing is added.
Result<std::uint32_t> BlockTree::writeFresh(BTreeNode& node, std::vector<std::uint32_t>& fresh) {
    node.setSerial(m_state.counter);
    const std::vector<std::uint8_t> payload = node.encode();
    Result<std::uint32_t> position = Status::ok();
    if (m_freeSpace) {
        position = m_freeSpace->place(payload, m_nodeFlags);
    } else {
        const PendingBlock block{payload, m_nodeFlags};
        position = m_store.append(std::span(&block, 1), nullptr);
    }
    if (position)
        fresh.push_back(*position);
    return position;
}

// The in-place write is the commit of an operation. A node that no longer fits is refused without
// writing, and zero padding keeps the block's size unchanged.
Status BlockTree::writeInPlace(Step& step) {
    step.node.setSerial(m_state.counter);
    std::vector<std::uint8_t> payload = step.node.encode();
    if (payload.size() > step.blockCapacity)
        return corruptBlock(step.position, "node no longer fits its block");
    payload.resize(step.blockCapacity, 0); // keep the block's size
    Result<std::uint32_t> written = m_store.writeBlock(step.position, payload, m_nodeFlags);
    return written ? Status::ok() : written.status();
}

// Without a free-space tree the block gets flags 0, so readNode no longer accepts it as a node.
// The result of that write is ignored, and a failure only leaves space that nothing reaches.
void BlockTree::releaseBlock(std::uint32_t position) {
    if (m_freeSpace)
        m_freeSpace->release(position);
    else
        (void)m_store.setBlockFlags(position, 0);
}

// Records the status and hands back every block this operation wrote fresh, then returns kError.
int BlockTree::fail(Status status, const std::vector<std::uint32_t>& fresh) {
    m_lastStatus = std::move(status);
    for (std::uint32_t position : fresh) // nothing reaches them: give them back
        releaseBlock(position);
    return kError;
}

// A search error maps to kError, with lastStatus holding the search's status. makeValue sees the
// counter before raiseCounter, and the new nodes carry that counter plus one.
int BlockTree::insert(std::int32_t key, BlockTreeProbe& probe) {
    if (!lock())
        return kLockFailed;
    Unlocker unlocker{this};
    std::vector<Step> path;
    const int found = searchPath(key, probe, path, nullptr);
    if (found == kFound)
        return kAlreadyPresent;
    if (found < 0)
        return kError;
    Result<std::int32_t> value = probe.makeValue(m_state.counter);
    if (!value) {
        m_lastStatus = value.status();
        return kError;
    }
    std::vector<std::uint32_t> fresh;
    if (Status st = raiseCounter(); !st)
        return fail(st, fresh);
    if (path.empty()) { // empty tree: a leaf root
        BTreeNode leaf(true, m_leafCapacity);
        leaf.pushBack(key, *value);
        Result<std::uint32_t> position = writeFresh(leaf, fresh);
        if (!position)
            return fail(position.status(), fresh);
        m_state.root = *position;
        if (Status st = m_store.writeState(m_stateOffset, m_state); !st)
            return fail(st, fresh);
        return kInserted;
    }

    std::vector<std::uint32_t> replaced;
    std::int32_t carryKey = key;
    std::int32_t carryValue = *value;
    std::uint32_t carryLeft = 0;
    // Bottom-up along the search path. The carried entry goes into the node at step.index, with
    // carryLeft passed as its link (0 at the leaf level). After a split, the parent's link at its
    // index already points to the upper half and carryLeft holds the lower half.
    for (int level = static_cast<int>(path.size()) - 1;; --level) {
        Step& step = path[static_cast<std::size_t>(level)];
        step.node.insertAt(step.index, carryKey, carryValue, carryLeft);
        // A node may hold capacity + 1 entries only in memory, between insertAt and split. If it
        // fits, the in-place write is the commit and nothing above it changes.
        if (step.node.count() <= step.node.capacity()) {
            if (Status st = writeInPlace(step); !st)
                return fail(st, fresh);
            break;
        }
        BTreeNode upper;
        // split leaves the separator in carryKey and carryValue, to be inserted one level up. Both
        // halves go to fresh blocks and the old block is released after the commit.
        step.node.split(upper, carryKey, carryValue); // step.node keeps the lower half
        Result<std::uint32_t> lowerAt = writeFresh(step.node, fresh);
        if (!lowerAt)
            return fail(lowerAt.status(), fresh);
        Result<std::uint32_t> upperAt = writeFresh(upper, fresh);
        if (!upperAt)
            return fail(upperAt.status(), fresh);
        replaced.push_back(step.position);
        // The root split, so a new two-child inner root is written fresh and the header's root
        // word is the commit.
        if (level == 0) {
            BTreeNode root(false, m_innerCapacity);
            root.setInnerRoot(carryKey, carryValue, *lowerAt, *upperAt);
            Result<std::uint32_t> rootAt = writeFresh(root, fresh);
            if (!rootAt)
                return fail(rootAt.status(), fresh);
            m_state.root = *rootAt;
            if (Status st = m_store.writeState(m_stateOffset, m_state); !st)
                return fail(st, fresh);
            break;
        }
        Step& parent = path[static_cast<std::size_t>(level) - 1];
        parent.node.setChild(parent.index, *upperAt);
        carryLeft = *lowerAt;
    }
    // Released only after the commit succeeded, so a failure before this point leaves the old
    // nodes reachable and whole.
    for (std::uint32_t position : replaced)
        releaseBlock(position);
    return kInserted;
}

// Restores the fill of the short node at `level` by borrowing from or merging with a sibling.
// The changed siblings are written fresh and linked into the parent in memory. Returns 0, or
// kError with lastStatus set.
int BlockTree::rebalance(std::vector<Step>& path, int level, std::vector<std::uint32_t>& fresh,
                         std::vector<std::uint32_t>& replaced) {
    Step& step = path[static_cast<std::size_t>(level)];
    Step& parent = path[static_cast<std::size_t>(level) - 1];
    const int childIndex = parent.index;
    // Uses the left sibling whenever one exists, with the separator between the two children.
    // Example: childIndex 3 uses sibling 2 and separator 2; childIndex 0 uses sibling 1 and
    // separator 0.
    const bool fromLeft = childIndex > 0;
    const int sepIndex = fromLeft ? childIndex - 1 : childIndex;
    // Reached only for childIndex 0 in a parent with no entries, where there is no sibling at all.
    if (sepIndex >= parent.node.count()) {
        m_lastStatus = corruptBlock(parent.position, "inner node without a sibling to balance");
        return kError;
    }
    const int siblingIndex = fromLeft ? childIndex - 1 : childIndex + 1;
    Step sibling;
    if (readNode(parent.node.child(siblingIndex), sibling) != Read::Ok)
        return kError;
    if (sibling.node.isLeaf() != step.node.isLeaf()) {
        m_lastStatus = corruptBlock(sibling.position, "sibling nodes at different depths");
        return kError;
    }
    // Both old blocks are replaced whether the nodes borrow or merge.
    replaced.push_back(step.position);
    replaced.push_back(sibling.position);

    // The short node borrows half of the sibling's surplus, rounded up and capped by its free
    // room. Example: sibling 9 entries with minFill 4 gives (9-4+1)/2 = 3. With step at 3 of 8
    // (room 5), 3 move and both end with 6.
    if (sibling.node.count() > sibling.node.minFill()) {
        // Borrow m entries through the parent.
        const int m = std::min((sibling.node.count() - sibling.node.minFill() + 1) / 2,
                               step.node.capacity() - step.node.count());
        for (int moved = 0; moved < m; ++moved) {
            BTreeNode& from = sibling.node;
            // Each move rotates through the parent: the separator goes down into the short node,
            // and the sibling's nearest entry becomes the new separator. In inner nodes the
            // sibling's outer link moves along, which is child last+1 from the left and child 0
            // from the right.
            if (fromLeft) {
                const int last = from.count() - 1;
                step.node.insertAt(0, parent.node.key(sepIndex), parent.node.value(sepIndex),
                                   from.isLeaf() ? 0 : from.child(last + 1));
                parent.node.setEntry(sepIndex, from.key(last), from.value(last));
                from.removeAt(last, true);
            } else {
                step.node.pushBack(parent.node.key(sepIndex), parent.node.value(sepIndex),
                                   from.isLeaf() ? 0 : from.child(0));
                parent.node.setEntry(sepIndex, from.key(0), from.value(0));
                from.removeAt(0, false);
            }
        }
        Result<std::uint32_t> stepAt = writeFresh(step.node, fresh);
        if (!stepAt) {
            m_lastStatus = stepAt.status();
            return kError;
        }
        Result<std::uint32_t> siblingAt = writeFresh(sibling.node, fresh);
        if (!siblingAt) {
            m_lastStatus = siblingAt.status();
            return kError;
        }
        // The parent changes only in memory. remove's loop writes it on the next level up, either
        // fresh or in place as the commit.
        parent.node.setChild(childIndex, *stepAt);
        parent.node.setChild(siblingIndex, *siblingAt);
        return 0;
    }

    // Merge the two nodes and their separator into the left one.
    BTreeNode merged = fromLeft ? sibling.node : step.node;
    const BTreeNode& right = fromLeft ? step.node : sibling.node;
    merged.mergeWith(parent.node.key(sepIndex), parent.node.value(sepIndex), right);
    if (merged.count() > merged.capacity()) {
        m_lastStatus = corruptBlock(sibling.position, "siblings too full to merge");
        return kError;
    }
    Result<std::uint32_t> mergedAt = writeFresh(merged, fresh);
    if (!mergedAt) {
        m_lastStatus = mergedAt.status();
        return kError;
    }
    // The parent's link at sepIndex now leads to the merged node and the separator goes. The
    // parent may now be short, which remove's loop handles one level up.
    parent.node.setChild(sepIndex, *mergedAt);
    parent.node.removeAt(sepIndex, true);
    return 0;
}

// Locks, finds the entry, raises the counter, and takes the entry out. Then it rebalances upward
// and commits with one in-place write or a header write.
int BlockTree::remove(std::int32_t key, BlockTreeProbe& probe) {
    if (!lock())
        return kLockFailed;
    Unlocker unlocker{this};
    std::vector<Step> path;
    const int found = searchPath(key, probe, path, nullptr);
    if (found == kNotFound)
        return kNotFound;
    if (found < 0)
        return kError;
    std::vector<std::uint32_t> fresh;
    if (Status st = raiseCounter(); !st)
        return fail(st, fresh);

    // Take the entry out of its node; an entry of an inner node is replaced by its successor,
    // the first entry of the leftmost leaf of its right subtree.
    const int top = static_cast<int>(path.size()) - 1; // the highest changed level
    // The successor walk extends path below the inner node. inner.index moves to the right child,
    // so the later setChild and rebalance at that level use the link the walk went down.
    if (!path.back().node.isLeaf()) {
        Step& inner = path.back();
        const int index = inner.index;
        inner.index = index + 1;
        std::uint32_t at = inner.node.child(index + 1);
        for (;;) {
            if (static_cast<int>(path.size()) >= kMaxDepth || at == 0)
                return fail(corruptBlock(path.back().position, "broken path to a successor"),
                            fresh);
            Step step;
            if (readNode(at, step) != Read::Ok)
                return fail(m_lastStatus, fresh);
            path.push_back(step);
            if (step.node.isLeaf())
                break;
            at = step.node.child(0);
        }
        Step& leaf = path.back();
        if (leaf.node.count() == 0)
            return fail(corruptBlock(leaf.position, "empty leaf below an inner node"), fresh);
        path[static_cast<std::size_t>(top)].node.setEntry(index, leaf.node.key(0),
                                                          leaf.node.value(0));
        leaf.node.removeAt(0);
    } else {
        path.back().node.removeAt(path.back().index);
    }

    // Bottom-up: short nodes borrow or merge; nodes below the commit are written fresh.
    std::vector<std::uint32_t> replaced;
    // After a rebalance, `continue` moves up to the parent, whose entries changed. Levels below
    // top are written fresh and linked into their parent. The first level at or above top that
    // needs no rebalance is the commit.
    for (int level = static_cast<int>(path.size()) - 1;; --level) {
        Step& step = path[static_cast<std::size_t>(level)];
        // The root is exempt from the minimum fill.
        if (level > 0 && step.node.count() < step.node.minFill()) {
            if (rebalance(path, level, fresh, replaced) != 0)
                return fail(m_lastStatus, fresh);
            continue; // the parent changed
        }
        if (level > top) { // its parent will point to its new place
            Result<std::uint32_t> at = writeFresh(step.node, fresh);
            if (!at)
                return fail(at.status(), fresh);
            replaced.push_back(step.position);
            Step& parent = path[static_cast<std::size_t>(level) - 1];
            parent.node.setChild(parent.index, *at);
            continue;
        }
        // An emptied leaf root leaves root 0. An emptied inner root keeps only its child 0, the
        // merged node, which becomes the new root. The header write is the commit, and the old
        // root block is released with the rest.
        if (level == 0 && step.node.count() == 0) { // emptied root
            m_state.root = step.node.isLeaf() ? 0 : step.node.child(0);
            if (Status st = m_store.writeState(m_stateOffset, m_state); !st)
                return fail(st, fresh);
            replaced.push_back(step.position);
        } else if (Status st = writeInPlace(step); !st) {
            return fail(st, fresh);
        }
        break;
    }
    for (std::uint32_t position : replaced)
        releaseBlock(position);
    return kRemoved;
}

// In key order: child i, then entry i, for i from 0 to count. The seen set reports a node reached
// twice instead of looping. Once the visitor returns false, stopped ends the loops at every level
// without an error.
Status BlockTree::walkNode(std::uint32_t position, int depth, const BlockTreeVisitor& visitor,
                           std::unordered_set<std::uint32_t>& seen, bool& stopped) {
    if (depth >= kMaxDepth)
        return corruptBlock(position, "tree deeper than " + std::to_string(kMaxDepth));
    if (!seen.insert(position).second)
        return corruptBlock(position, "node reached twice");
    Step step;
    if (readNode(position, step) != Read::Ok)
        return m_lastStatus;
    const BTreeNode& node = step.node;
    for (int i = 0; i <= node.count() && !stopped; ++i) {
        if (!node.isLeaf()) {
            if (node.child(i) == 0)
                return corruptBlock(position, "inner node without a child link");
            if (Status st = walkNode(node.child(i), depth + 1, visitor, seen, stopped); !st)
                return st;
        }
        if (i < node.count() && !stopped && !visitor(node.key(i), node.value(i)))
            stopped = true;
    }
    return Status::ok();
}

// Without the lock the header is re-read first. Under the lock the state read by lock() is used.
Status BlockTree::walk(const BlockTreeVisitor& visitor) {
    if (!m_lock.held() && !refreshState())
        return m_lastStatus;
    std::unordered_set<std::uint32_t> seen;
    bool stopped = false;
    if (m_state.root == 0)
        return Status::ok();
    return walkNode(m_state.root, 0, visitor, seen, stopped);
}

// leafDepth stays -1 until the first leaf records its depth, and every later leaf must match it.
struct BlockTree::VerifyContext {
    BlockBitmap& reached;
    CheckReport& report;
    std::uint32_t counter;
    std::uint32_t root;
    int leafDepth = -1;
};

// Reports problems and keeps checking the rest of the tree instead of stopping at the first one.
// low and high are inclusive bounds passed down from ancestor separators. Example, keys [10,20]:
// child 0 is bounded by (low, 10], child 1 by [10, 20], and child 2 by [20, high).
void BlockTree::verifyNode(VerifyContext& context, std::uint32_t position, int depth,
                           const std::int32_t* low, const std::int32_t* high) {
    CheckReport& report = context.report;
    if (depth >= kMaxDepth) {
        report.error(position, "tree deeper than " + std::to_string(kMaxDepth));
        return;
    }
    // Marking before reading means a node reached twice is reported once and not descended again,
    // so a link cycle ends here.
    switch (context.reached.mark(position)) {
    case BlockBitmap::Mark::OutOfRange:
        report.error(position, "node link outside the file");
        return;
    case BlockBitmap::Mark::AlreadyMarked:
        report.error(position, "node reached twice");
        return;
    case BlockBitmap::Mark::Marked:
        break;
    }
    Step step;
    if (readNode(position, step) != Read::Ok) {
        report.error(m_lastStatus);
        return;
    }
    const BTreeNode& node = step.node;
    const bool isRoot = position == context.root;
    if (node.serial() > context.counter)
        report.error(position, "serial " + std::to_string(node.serial()) +
                                   " is newer than the tree's counter " +
                                   std::to_string(context.counter));
    if (isRoot && node.count() == 0)
        report.error(position, "empty root");
    if (!isRoot && node.count() < node.minFill())
        report.error(position, std::to_string(node.count()) + " entries, fewer than half of " +
                                   std::to_string(node.capacity()));
    // Only the first out-of-place key of a node is reported.
    for (int i = 0; i < node.count(); ++i) {
        if ((i > 0 && node.key(i) < node.key(i - 1)) || (low && node.key(i) < *low) ||
            (high && node.key(i) > *high)) {
            report.error(position, "key " + std::to_string(node.key(i)) + " out of order");
            break;
        }
    }
    if (node.isLeaf()) {
        if (context.leafDepth < 0)
            context.leafDepth = depth;
        else if (context.leafDepth != depth)
            report.error(position, "leaves at different depths");
        return;
    }
    // A missing link is reported and skipped, and the remaining children are still checked.
    for (int i = 0; i <= node.count(); ++i) {
        if (node.child(i) == 0) {
            report.error(position, "inner node without a child link");
            continue;
        }
        std::int32_t below = 0;
        std::int32_t above = 0;
        if (i > 0)
            below = node.key(i - 1);
        if (i < node.count())
            above = node.key(i);
        verifyNode(context, node.child(i), depth + 1, i > 0 ? &below : low,
                   i < node.count() ? &above : high);
    }
}

// Reads the header directly and leaves m_state and m_lastStatus as they were.
void BlockTree::verify(BlockBitmap& reached, CheckReport& report) {
    Result<TreeState> state = m_store.readState(m_stateOffset);
    if (!state) {
        report.error(state.status());
        return;
    }
    if (state->root == 0)
        return;
    VerifyContext context{reached, report, state->counter, state->root};
    verifyNode(context, state->root, 0, nullptr, nullptr);
}

} // namespace tek
