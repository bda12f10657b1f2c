// The free-space tree: exact-size allocation, release and verification.
#include "persist/store/free_space_tree.h"

#include <string>
#include <vector>

namespace tek {

namespace {

// The links sit right after the 2-byte head of a small block: the lower child at +2 and the higher
// child at +6.
constexpr std::uint32_t kLowerLink = 2;
constexpr std::uint32_t kHigherLink = 6;

// Undoes one lock() when an operation returns.
struct Unlocker {
    FreeSpaceTree* tree;
    // An Unlocker is created only after lock() has succeeded, so each return after that point
    // releases the lock exactly once.
    ~Unlocker() { tree->unlock(); }
};

} // namespace

FreeSpaceTree::FreeSpaceTree(BlockStore& store, std::uint32_t stateOffset, std::uint32_t lockByte)
    : m_store(store), m_stateOffset(stateOffset), m_lock(store.stream(), lockByte) {}

bool FreeSpaceTree::lock() {
    if (!m_lock.acquire()) {
        m_lastStatus = Status::error(Status::Code::Locked, "free-space tree is locked");
        return false;
    }
    // The state is read only after the lock is held, so m_state holds what other processes last
    // wrote. If the read fails the lock is released again, so a failed lock() leaves nothing held.
    Result<TreeState> state = m_store.readState(m_stateOffset);
    if (!state) {
        m_lastStatus = state.status();
        m_lock.release();
        return false;
    }
    m_state = *state;
    return true;
}

void FreeSpaceTree::unlock() {
    m_lock.release();
}

// fail() returns 0 so that allocate can `return fail(...)` directly; release ignores that value.
std::uint32_t FreeSpaceTree::fail(Status status) {
    m_lastStatus = std::move(status);
    return 0;
}

Result<std::uint64_t> FreeSpaceTree::stepLimit() {
    Result<std::uint64_t> size = m_store.fileSize();
    if (!size)
        return size;
    // There are at most fileSize / kBlockAlign + 1 positions a block can start at, so a walk that
    // takes more steps than that must have visited some block twice.
    return *size / kBlockAlign + 1;
}

Result<FreeSpaceTree::Node> FreeSpaceTree::readNode(std::uint32_t position, bool wholeBlock) {
    std::uint8_t links[8];
    // One read yields the head together with the 8 link bytes; the lower link comes first and the
    // higher link next.
    Result<BlockInfo> info = m_store.readHead(position, links);
    if (!info)
        return info.status();
    if (info->large)
        return corruptBlock(position, "large block listed as free space");
    if (info->flags != 0)
        return corruptBlock(position, "block in use listed as free space");
    if (wholeBlock) {
        if (Status st = m_store.checkTail(*info); !st)
            return st;
    }
    return Node{position, info->capacity, le::load32(links), le::load32(links + 4), *info};
}

Status FreeSpaceTree::confirm(const Node& node) {
    // Position 0 is the default Node, which stands for the root slot in the header, so there is no
    // block tail to check.
    return node.position == 0 ? Status::ok() : m_store.checkTail(node.info);
}

Status FreeSpaceTree::writeLinks(std::uint32_t position, std::uint32_t lower,
                                 std::uint32_t higher) {
    std::uint8_t links[8];
    le::store32(links, lower);
    le::store32(links + 4, higher);
    // Both links go out in one 8-byte write.
    return m_store.writeAt(position + kLowerLink, links);
}

Status FreeSpaceTree::writeLink(std::uint32_t position, bool higher, std::uint32_t child) {
    std::uint8_t link[4];
    le::store32(link, child);
    return m_store.writeAt(position + (higher ? kHigherLink : kLowerLink), link);
}

std::uint32_t FreeSpaceTree::allocate(std::size_t length) {
    m_lastStatus = Status::ok();
    // An oversized length returns 0 with an ok status, so the caller simply appends.
    if (length > kMaxPayload)
        return 0;
    // This rounds length + 8 up to a multiple of 16 and then subtracts 8: length 20 gives (43 &
    // ~15) - 8 = 24, and length 5 gives 8.
    const std::uint64_t wanted = ((std::uint64_t{length} + 23) & ~std::uint64_t{15}) - 8;
    if (!lock())
        return 0;
    Unlocker unlocker{this};
    Result<std::uint64_t> limit = stepLimit();
    if (!limit)
        return fail(limit.status());

    // Walk down one path, remembering the deepest exact match and the link that points to it.
    // Nodes passed on the way are read by their heads; the tails of the nodes that are handed
    // out or written to are checked before anything is written.
    Node choice;
    Node choiceParent; // position 0: the root in the header points to it
    bool choiceViaHigher = false;
    Node from;
    bool fromHigher = false;
    std::uint64_t steps = 0;
    // An equal capacity goes lower, because only wanted > capacity goes higher. The walk therefore
    // continues past a match into its lower subtree, and the last match it records is the deepest
    // one.
    for (std::uint32_t at = m_state.root; at != 0;) {
        if (++steps > *limit)
            return fail(corruptBlock(at, "free-space tree has a cycle"));
        Result<Node> node = readNode(at);
        if (!node)
            return fail(node.status());
        if (wanted == node->capacity) {
            choice = *node;
            choiceParent = from;
            choiceViaHigher = fromHigher;
        }
        from = *node;
        fromHigher = wanted > node->capacity;
        at = fromHigher ? node->higher : node->lower;
    }
    if (choice.position == 0)
        return 0;
    // The tails of the block handed out and of the one whose link will change are checked before
    // anything is written.
    if (Status st = confirm(choice); !st)
        return fail(st);
    if (Status st = confirm(choiceParent); !st)
        return fail(st);

    // Find what takes the choice's place, and detach it from where it was.
    std::uint32_t replacement = 0;
    // With at most one child, that child (or 0) takes the block's place.
    if (choice.lower == 0) {
        replacement = choice.higher;
    } else if (choice.higher == 0) {
        replacement = choice.lower;
    } else {
        // With two children, M, the greatest block of the lower subtree, takes the place: it is <=
        // X and >= everything else under X's lower link, so invariant 2 still holds.
        Result<Node> greatest = readNode(choice.lower);
        if (!greatest)
            return fail(greatest.status());
        Node greatestParent = choice;
        while (greatest->higher != 0) {
            if (++steps > *limit)
                return fail(corruptBlock(greatest->position, "free-space tree has a cycle"));
            greatestParent = *greatest;
            greatest = readNode(greatest->higher);
            if (!greatest)
                return fail(greatest.status());
        }
        if (Status st = confirm(*greatest); !st)
            return fail(st);
        if (Status st = confirm(greatestParent); !st)
            return fail(st);
        // When M is X's own lower child it keeps its lower subtree and only takes X's higher link.
        // Otherwise M's parent adopts M's lower child (M has no higher one), and M takes both of
        // X's links.
        if (greatestParent.position == choice.position) {
            if (Status st = writeLink(greatest->position, true, choice.higher); !st)
                return fail(st);
        } else {
            if (Status st = writeLink(greatestParent.position, true, greatest->lower); !st)
                return fail(st);
            if (Status st = writeLinks(greatest->position, choice.lower, choice.higher); !st)
                return fail(st);
        }
        replacement = greatest->position;
    }
    ++m_state.counter;
    if (choiceParent.position == 0) {
        m_state.root = replacement;
    } else if (Status st = writeLink(choiceParent.position, choiceViaHigher, replacement); !st) {
        return fail(st);
    }
    // The state is written even when the root is unchanged, so that the incremented counter is
    // stored.
    if (Status st = m_store.writeState(m_stateOffset, m_state); !st)
        return fail(st);
    // X is already unreachable by this point; clearing its links comes last.
    if (Status st = writeLinks(choice.position, 0, 0); !st)
        return fail(st);
    return choice.position;
}

bool FreeSpaceTree::release(std::uint32_t position) {
    m_lastStatus = Status::ok();
    if (!lock())
        return false;
    Unlocker unlocker{this};
    // The flags are cleared before any check, so a large block or a damaged tree still leaves the
    // block marked released.
    Result<BlockInfo> info = m_store.setBlockFlags(position, 0);
    if (!info) {
        fail(info.status());
        return false;
    }
    if (info->large) {
        fail(Status::error(Status::Code::Invalid, "a large block is released but not listed"));
        return false;
    }
    Result<std::uint64_t> limit = stepLimit();
    if (!limit) {
        fail(limit.status());
        return false;
    }
    // Find the empty child slot first, so that a block listed already is noticed before any
    // of its links is touched.
    Node parent;
    bool viaHigher = false;
    std::uint64_t steps = 0;
    // The walk follows the same rule the tree is ordered by (higher only when the node's capacity
    // is smaller), so a block that is already listed lies on this path and is hit here.
    for (std::uint32_t at = m_state.root; at != 0;) {
        if (at == position) {
            fail(corruptBlock(position, "released twice"));
            return false;
        }
        if (++steps > *limit) {
            fail(corruptBlock(at, "free-space tree has a cycle"));
            return false;
        }
        Result<Node> node = readNode(at);
        if (!node) {
            fail(node.status());
            return false;
        }
        parent = *node;
        viaHigher = node->capacity < info->capacity;
        at = viaHigher ? node->higher : node->lower;
    }
    if (Status st = confirm(parent); !st) {
        fail(st);
        return false;
    }
    // P's links are zeroed before anything points to it, so P never becomes reachable with stale
    // links.
    if (Status st = writeLinks(position, 0, 0); !st) {
        fail(st);
        return false;
    }
    ++m_state.counter;
    if (parent.position == 0) {
        m_state.root = position;
    } else if (Status st = writeLink(parent.position, viaHigher, position); !st) {
        fail(st);
        return false;
    }
    if (Status st = m_store.writeState(m_stateOffset, m_state); !st) {
        fail(st);
        return false;
    }
    return true;
}

Result<std::uint32_t> FreeSpaceTree::place(ByteSpan payload, unsigned flags) {
    // Any failure in allocate, including a held lock or a damaged tree, falls through to
    // appending; its status is not returned.
    if (const std::uint32_t reused = allocate(payload.size()); reused != 0) {
        Result<std::uint32_t> written = m_store.writeBlock(reused, payload, flags);
        if (!written) {
            // The block is listed again if the write fails; the result of that release is ignored.
            release(reused);
            return written.status();
        }
        return reused;
    }
    std::uint32_t filler = 0;
    const PendingBlock block{payload, flags};
    Result<std::uint32_t> appended = m_store.append(std::span(&block, 1), &filler);
    if (filler != 0)
        release(filler);
    return appended;
}

void FreeSpaceTree::verify(BlockBitmap& reached, CheckReport& report) {
    Result<TreeState> state = m_store.readState(m_stateOffset);
    if (!state) {
        report.error(state.status());
        return;
    }
    // Each pending node carries the capacity range its place in the tree allows:
    // greater than `above`, at most `upTo`.
    struct Pending {
        // The range is exclusive at `above` and inclusive at `upTo`: a lower child must lie in
        // (above, capacity] and a higher child in (capacity, upTo].
        std::uint32_t position;
        std::uint64_t above;
        std::uint64_t upTo;
    };
    std::vector<Pending> stack;
    if (state->root != 0)
        stack.push_back({state->root, 0, UINT64_MAX});
    while (!stack.empty()) {
        const Pending next = stack.back();
        stack.pop_back();
        // The block is marked before it is read, so a cycle or a block shared by two links is
        // reported once and not walked again, which also ends the loop.
        switch (reached.mark(next.position)) {
        case BlockBitmap::Mark::OutOfRange:
            report.error(next.position, "free-space link outside the file");
            continue;
        case BlockBitmap::Mark::AlreadyMarked:
            report.error(next.position, "free block reached twice");
            continue;
        case BlockBitmap::Mark::Marked:
            break;
        }
        Result<Node> node = readNode(next.position, true);
        if (!node) {
            report.error(node.status());
            continue;
        }
        // After an order error the children are still queued, with ranges based on this node's own
        // capacity.
        if (node->capacity <= next.above || node->capacity > next.upTo)
            report.error(next.position, "free block out of capacity order");
        if (node->lower != 0)
            stack.push_back({node->lower, next.above, node->capacity});
        if (node->higher != 0)
            stack.push_back({node->higher, node->capacity, next.upTo});
    }
}

} // namespace tek
