// The storage structures of an open SolutionDatabase, shared by its implementation files.
#pragma once

#include "persist/database/solution_database.h"
#include "persist/store/block_store.h"
#include "persist/store/block_tree.h"
#include "persist/store/free_space_tree.h"

namespace tek {

// Header offsets of the structures' states and their lock bytes.
inline constexpr std::uint32_t kFreeSpaceState = 48;
// Both unused trees share the level tree's lock byte, 32, and take their blocks from the
// free-space tree.
inline constexpr std::uint32_t kUnusedTreeState1 = 64;
inline constexpr std::uint32_t kLevelTreeState = 80;
inline constexpr std::uint32_t kUnusedTreeState2 = 96;
inline constexpr std::uint32_t kNumberMapState = 112;
inline constexpr std::uint32_t kTextMapState = 128;
inline constexpr std::uint32_t kLevelTreeLock = 32;
inline constexpr std::uint32_t kFreeSpaceLock = 33;
inline constexpr std::uint32_t kNumberMapLock = 34;
inline constexpr std::uint32_t kTextMapLock = 35;
inline constexpr std::uint32_t kAppendLock = 36;
// Every tree of the file uses the same node capacities.
inline constexpr int kLeafCapacity = 30;
inline constexpr int kInnerCapacity = 20;

// The number map gets no free-space tree (nullptr), so its nodes are always appended. The level
// tree, the text map and the two unused trees reuse released blocks.
struct SolutionDatabase::Parts {
    explicit Parts(ByteStream& stream)
        : store(stream, kHeaderSize, kAppendLock),
          freeSpace(store, kFreeSpaceState, kFreeSpaceLock),
          levels(store, kLevelTreeState, kLevelTreeLock, &freeSpace, kLeafCapacity, kInnerCapacity),
          numbers(store, kNumberMapState, kNumberMapLock, nullptr, kLeafCapacity, kInnerCapacity),
          texts(store, kTextMapState, kTextMapLock, &freeSpace, kLeafCapacity, kInnerCapacity),
          unused1(store, kUnusedTreeState1, kLevelTreeLock, &freeSpace, kLeafCapacity,
                  kInnerCapacity),
          unused2(store, kUnusedTreeState2, kLevelTreeLock, &freeSpace, kLeafCapacity,
                  kInnerCapacity) {}

    // Every structure gets the same wait limit.
    void setLockWait(std::chrono::milliseconds limit) {
        store.setLockWait(limit);
        freeSpace.setLockWait(limit);
        for (BlockTree* tree : {&levels, &numbers, &texts, &unused1, &unused2})
            tree->setLockWait(limit);
    }

    // Members are initialized in declaration order, and the trees hold references to store and
    // freeSpace. Those two must stay declared before the trees.
    BlockStore store;
    FreeSpaceTree freeSpace;
    BlockTree levels;
    BlockTree numbers;
    BlockTree texts;
    BlockTree unused1;
    BlockTree unused2;
};

} // namespace tek
