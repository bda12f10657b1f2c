// B-tree node encoding and the in-memory edits that inserting, splitting and merging need.
#include "persist/store/btree_node.h"

#include "persist/store/block_store.h"

#include <cassert>
#include <cstdlib>

namespace tek {

// Each slot holds a 4-byte key and a 4-byte value after the 8-byte header; an inner node adds
// 4*(C+1) bytes of children, so 8+8C+4C+4 = 12+12C. For C = 4 a leaf takes 40 bytes and an inner
// node 60.
std::size_t BTreeNode::payloadSize(bool leaf, int capacity) {
    const auto c = static_cast<std::size_t>(capacity);
    return leaf ? 8 + 8 * c : 12 + 12 * c;
}

BTreeNode::Decode BTreeNode::decode(ByteSpan payload, BTreeNode& node) {
    if (payload.size() < 8)
        return Decode::Unreadable;
    // Both fields are read as signed 16-bit values: the sign of the capacity carries the node
    // kind, and a count with its high bit set comes out negative, so the check below rejects it.
    const auto signedCapacity = static_cast<std::int16_t>(le::load16(payload.data() + 4));
    const auto count = static_cast<std::int16_t>(le::load16(payload.data() + 6));
    // A zero capacity has no sign, so the node kind cannot be told.
    if (signedCapacity == 0)
        return Decode::Unreadable;
    const bool leaf = signedCapacity < 0;
    const int capacity = std::abs(static_cast<int>(signedCapacity));
    // The payload is checked against the size the capacity field implies before any slot is read,
    // so every later load stays inside it. A longer payload is accepted.
    if (payload.size() < payloadSize(leaf, capacity))
        return Decode::Unreadable;
    if (count < 0 || count > capacity)
        return Decode::Damaged;
    // `node` is replaced only here, after every check has passed, so a failed decode leaves it as
    // it was.
    node = BTreeNode(leaf, capacity);
    node.m_serial = le::load32(payload.data());
    const std::uint8_t* keys = payload.data() + 8;
    // The areas are placed by capacity, not by count: values start at 8+4C and children at 8+8C,
    // whatever the number of entries.
    const std::uint8_t* values = keys + 4 * static_cast<std::size_t>(capacity);
    const std::uint8_t* children = values + 4 * static_cast<std::size_t>(capacity);
    node.m_keys.resize(static_cast<std::size_t>(count));
    node.m_values.resize(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < node.m_keys.size(); ++i) {
        node.m_keys[i] = static_cast<std::int32_t>(le::load32(keys + 4 * i));
        node.m_values[i] = static_cast<std::int32_t>(le::load32(values + 4 * i));
    }
    if (!leaf) {
        // An inner node has count + 1 children; count <= C, so they fit the C + 1 child slots.
        node.m_children.resize(static_cast<std::size_t>(count) + 1);
        for (std::size_t i = 0; i < node.m_children.size(); ++i)
            node.m_children[i] = le::load32(children + 4 * i);
    }
    return Decode::Ok;
}

std::vector<std::uint8_t> BTreeNode::encode() const {
    assert(count() <= m_capacity);
    // The buffer starts zeroed, so slots past count() are written as zero.
    std::vector<std::uint8_t> payload(payloadSize(m_leaf, m_capacity), 0);
    std::uint8_t* out = payload.data();
    le::store32(out, m_serial);
    // A leaf's negative capacity is stored in two's complement: a leaf with C = 4 stores 0xFFFC,
    // which decode reads back as -4.
    le::store16(out + 4, static_cast<std::uint16_t>(m_leaf ? -m_capacity : m_capacity));
    le::store16(out + 6, static_cast<std::uint16_t>(count()));
    std::uint8_t* keys = out + 8;
    std::uint8_t* values = keys + 4 * static_cast<std::size_t>(m_capacity);
    std::uint8_t* children = values + 4 * static_cast<std::size_t>(m_capacity);
    for (std::size_t i = 0; i < m_keys.size(); ++i) {
        le::store32(keys + 4 * i, static_cast<std::uint32_t>(m_keys[i]));
        le::store32(values + 4 * i, static_cast<std::uint32_t>(m_values[i]));
    }
    // A leaf's child list is empty, so only an inner node writes children here (count() + 1 of
    // them).
    for (std::size_t i = 0; i < m_children.size(); ++i)
        le::store32(children + 4 * i, m_children[i]);
    return payload;
}

void BTreeNode::setEntry(int i, std::int32_t key, std::int32_t value) {
    m_keys[static_cast<std::size_t>(i)] = key;
    m_values[static_cast<std::size_t>(i)] = value;
}

void BTreeNode::insertAt(int i, std::int32_t key, std::int32_t value, std::uint32_t leftChild) {
    m_keys.insert(m_keys.begin() + i, key);
    m_values.insert(m_values.begin() + i, value);
    // In a leaf `leftChild` is ignored.
    if (!m_leaf)
        m_children.insert(m_children.begin() + i, leftChild);
}

void BTreeNode::pushBack(std::int32_t key, std::int32_t value, std::uint32_t rightChild) {
    m_keys.push_back(key);
    m_values.push_back(value);
    if (!m_leaf)
        m_children.push_back(rightChild);
}

void BTreeNode::removeAt(int i, bool removeRightChild) {
    m_keys.erase(m_keys.begin() + i);
    m_values.erase(m_values.begin() + i);
    if (!m_leaf)
        m_children.erase(m_children.begin() + i + (removeRightChild ? 1 : 0));
}

// Both nodes must be of the same kind. This node's count()+1 children are followed by the other's,
// which gives one more child than the combined key count. `other` is not changed.
void BTreeNode::mergeWith(std::int32_t sepKey, std::int32_t sepValue, const BTreeNode& other) {
    m_keys.push_back(sepKey);
    m_values.push_back(sepValue);
    m_keys.insert(m_keys.end(), other.m_keys.begin(), other.m_keys.end());
    m_values.insert(m_values.end(), other.m_values.begin(), other.m_values.end());
    if (!m_leaf)
        m_children.insert(m_children.end(), other.m_children.begin(), other.m_children.end());
}

// With d = C/2: for C = 5 and 6 entries, d = 2; keys 0 and 1 stay here, key 2 becomes the
// separator and keys 3 to 5 go to `upper`. In an inner node children 0 to 2 stay and children 3 to
// 6 move.
void BTreeNode::split(BTreeNode& upper, std::int32_t& sepKey, std::int32_t& sepValue) {
    const auto d = static_cast<std::size_t>(m_capacity / 2);
    assert(m_keys.size() > d);
    // Any earlier contents of `upper` are discarded, and its serial starts at 0.
    upper = BTreeNode(m_leaf, m_capacity);
    sepKey = m_keys[d];
    sepValue = m_values[d];
    upper.m_keys.assign(m_keys.begin() + static_cast<std::ptrdiff_t>(d) + 1, m_keys.end());
    upper.m_values.assign(m_values.begin() + static_cast<std::ptrdiff_t>(d) + 1, m_values.end());
    m_keys.resize(d);
    m_values.resize(d);
    if (!m_leaf) {
        upper.m_children.assign(m_children.begin() + static_cast<std::ptrdiff_t>(d) + 1,
                                m_children.end());
        m_children.resize(d + 1);
    }
}

void BTreeNode::setInnerRoot(std::int32_t key, std::int32_t value, std::uint32_t lower,
                             std::uint32_t upper) {
    // The node becomes an inner node whatever its kind was; its capacity and serial are kept.
    m_leaf = false;
    m_keys = {key};
    m_values = {value};
    m_children = {lower, upper};
}

} // namespace tek
