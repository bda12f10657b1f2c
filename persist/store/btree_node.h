// BTreeNode: one B-tree node in memory, with its encoding as a block payload.
//
// Node payload (the payload of a block whose flags are the owner's node flag value), for
// capacity C, all numbers little-endian:
//   offset      size        meaning
//   0           4           serial: the tree's change counter when the node was written
//   4           2           signed capacity: -C in a leaf, +C in an inner node
//   6           2           number of entries n, 0 <= n <= C (read as signed: negative = damaged)
//   8           4*C         keys (32-bit signed), ascending, equal keys allowed; first n used
//   8 + 4*C     4*C         values (32-bit signed), parallel to the keys
//   8 + 8*C     4*(C + 1)   inner nodes only: child positions; child i holds the entries
//                           between key i-1 and key i
// A leaf's payload is 8 + 8*C bytes, an inner node's 12 + 12*C. Unused slots are written as
// zero and ignored when read. A node is accepted only if its block's capacity is at least the
// size its own capacity field implies.
#pragma once

#include "core/canonical/compact_encoding.h"

#include <cstdint>
#include <vector>

namespace tek {

class BTreeNode {
public:
    enum class Decode { Ok, Unreadable, Damaged };

    BTreeNode() = default;
    BTreeNode(bool leaf, int capacity) : m_leaf(leaf), m_capacity(capacity) {}

    // Payload size of a node of this kind and capacity.
    static std::size_t payloadSize(bool leaf, int capacity);
    // Parses a block payload. Unreadable: too short for the size its capacity field implies,
    // or a capacity of 0. Damaged: a negative entry count or more entries than the capacity.
    static Decode decode(ByteSpan payload, BTreeNode& node);
    // The payload: exactly payloadSize() bytes, unused slots zero.
    std::vector<std::uint8_t> encode() const;

    bool isLeaf() const { return m_leaf; }
    int capacity() const { return m_capacity; }
    int count() const { return static_cast<int>(m_keys.size()); }
    // The fewest entries a node other than the root keeps.
    int minFill() const { return m_capacity / 2; }
    std::uint32_t serial() const { return m_serial; }
    void setSerial(std::uint32_t serial) { m_serial = serial; }

    std::int32_t key(int i) const { return m_keys[static_cast<std::size_t>(i)]; }
    std::int32_t value(int i) const { return m_values[static_cast<std::size_t>(i)]; }
    std::uint32_t child(int i) const { return m_children[static_cast<std::size_t>(i)]; }
    void setChild(int i, std::uint32_t position) {
        m_children[static_cast<std::size_t>(i)] = position;
    }
    void setEntry(int i, std::int32_t key, std::int32_t value);

    // Puts an entry at index i, shifting later entries; in an inner node `leftChild` becomes
    // child i and the old child i and later ones shift right.
    void insertAt(int i, std::int32_t key, std::int32_t value, std::uint32_t leftChild = 0);
    // Appends an entry at the end; in an inner node `rightChild` becomes the last child.
    void pushBack(std::int32_t key, std::int32_t value, std::uint32_t rightChild = 0);
    // Removes entry i; in an inner node also child i + 1 (`removeRightChild`) or child i.
    void removeAt(int i, bool removeRightChild = true);
    // Appends all entries (and children) of `other` after this node's, with the separator
    // entry between them (merging two siblings).
    void mergeWith(std::int32_t sepKey, std::int32_t sepValue, const BTreeNode& other);

    // Splits an over-full node: the first C/2 entries (and their children) stay here as the
    // lower node, the next entry becomes the separator, and the rest go to `upper`.
    void split(BTreeNode& upper, std::int32_t& sepKey, std::int32_t& sepValue);

    // Initial contents for an inner node (used for a new root).
    void setInnerRoot(std::int32_t key, std::int32_t value, std::uint32_t lower,
                      std::uint32_t upper);

private:
    bool m_leaf = true;
    int m_capacity = 0;
    std::uint32_t m_serial = 0;
    std::vector<std::int32_t> m_keys;
    std::vector<std::int32_t> m_values;
    std::vector<std::uint32_t> m_children; // inner nodes: count() + 1
};

} // namespace tek
