// The depth-first forest of the walking graph, built without recursion, and its part lookups.
#include "core/paths/walk_tree.h"

#include <algorithm>

namespace tek {

namespace {
// Marks a walkable cell not yet reached by the search; -1 marks a cell that is not walkable, and
// values from 0 up are component numbers.
constexpr int kUnvisited = -2;
} // namespace

// m_component is refilled on each build; the other arrays are resized, and every slot read later
// is written during the search.
void WalkTree::build(const Cell* board, int width, int size) {
    m_width = width;
    const auto cells = static_cast<std::size_t>(std::max(size, 0));
    m_component.assign(cells, -1);
    m_parent.resize(cells);
    m_discovery.resize(cells);
    m_last.resize(cells);
    m_low.resize(cells);
    m_next.resize(cells);
    // Only inner cells count, so every neighbour of a walkable cell is in range.
    for (int cell = width + 1; cell < size - width - 1; ++cell) {
        const int column = cell % width;
        if (column != 0 && column != width - 1 && isWalkable(board[cell])) {
            m_component[static_cast<std::size_t>(cell)] = kUnvisited;
        }
    }
    const int offsets[4] = {-1, 1, -width, width};
    int time = 0;
    int component = 0;
    // Roots are taken in increasing cell order, and each one opens the next component, numbered
    // from 0.
    for (int root = 0; root < size; ++root) {
        if (m_component[static_cast<std::size_t>(root)] != kUnvisited) {
            continue;
        }
        m_component[static_cast<std::size_t>(root)] = component;
        m_parent[static_cast<std::size_t>(root)] = -1;
        m_discovery[static_cast<std::size_t>(root)] = m_low[static_cast<std::size_t>(root)] =
            ++time;
        m_next[static_cast<std::size_t>(root)] = 0;
        m_stack.assign(1, root);
        while (!m_stack.empty()) {
            const int v = m_stack.back();
            const auto vi = static_cast<std::size_t>(v);
            if (m_next[vi] < 4) {
                const int w = v + offsets[m_next[vi]++];
                const auto wi = static_cast<std::size_t>(w);
                if (m_component[wi] == kUnvisited) {
                    m_component[wi] = component;
                    m_parent[wi] = v;
                    m_discovery[wi] = m_low[wi] = ++time;
                    m_next[wi] = 0;
                    m_stack.push_back(w);
                } else if (m_component[wi] >= 0 && w != m_parent[vi]) {
                    m_low[vi] = std::min(m_low[vi], m_discovery[wi]);
                }
                continue;
            }
            m_stack.pop_back();
            // Times are handed out in discovery order, so the current time is the largest
            // discovery time within v's subtree.
            m_last[vi] = time;
            const int parent = m_parent[vi];
            if (parent >= 0) {
                m_low[static_cast<std::size_t>(parent)] =
                    std::min(m_low[static_cast<std::size_t>(parent)], m_low[vi]);
            }
        }
        ++component;
    }
}

// Part numbers do not overlap: -2 - component (-2 for component 0, -5 for component 3) when
// nothing in the cell's component is blocked, -1 for the parent side, and the child's cell index
// for a cut-off subtree.
int WalkTree::partWithout(int blocked, int cell) const {
    const int component = m_component[static_cast<std::size_t>(cell)];
    if (blocked < 0 || !walkable(blocked) ||
        component != m_component[static_cast<std::size_t>(blocked)]) {
        return -2 - component;
    }
    // Which child subtree of `blocked` holds the cell? Subtrees are ranges of discovery times.
    const int discovery = m_discovery[static_cast<std::size_t>(cell)];
    const int offsets[4] = {-1, 1, -m_width, m_width};
    for (int offset : offsets) {
        const int child = blocked + offset;
        const auto ci = static_cast<std::size_t>(child);
        // The cell lies in the child's subtree exactly when its discovery time falls within
        // [discovery of the child, last of the child].
        if (m_component[ci] >= 0 && m_parent[ci] == blocked && m_discovery[ci] <= discovery &&
            discovery <= m_last[ci]) {
            // A subtree whose low point reaches above `blocked` stays with the parent side.
            return m_low[ci] >= m_discovery[static_cast<std::size_t>(blocked)] ? child : -1;
        }
    }
    return -1; // the parent side
}

int WalkTree::openedParts(int blocked, int opened, int* parts) const {
    int count = 0;
    const int size = static_cast<int>(m_component.size());
    // Only the row range is checked; an opened cell on the first or last row has no parts.
    if (opened <= m_width || opened >= size - m_width) {
        return 0;
    }
    const int offsets[4] = {-1, 1, -m_width, m_width};
    for (int offset : offsets) {
        const int cell = opened + offset;
        // The parts may repeat when several neighbours share one part.
        if (cell != blocked && walkable(cell)) {
            parts[count++] = partWithout(blocked, cell);
        }
    }
    return count;
}

bool WalkTree::connectedAround(int blocked, int opened, int from, int to) const {
    if (from == to) {
        return true;
    }
    int parts[4];
    // Without an opened cell, or when it is the blocked cell itself, no parts are joined.
    const int count = opened >= 0 && opened != blocked ? openedParts(blocked, opened, parts) : 0;
    auto joined = [&](int part) { return std::find(parts, parts + count, part) != parts + count; };
    // From the opened cell, the man reaches `to` exactly when `to`'s part touches the opened cell.
    if (count > 0 && from == opened) {
        return joined(partWithout(blocked, to));
    }
    if (count > 0 && to == opened) {
        return joined(partWithout(blocked, from));
    }
    if (from == opened || to == opened) {
        return false; // an opened cell without walkable neighbours leads nowhere
    }
    const int a = partWithout(blocked, from);
    const int b = partWithout(blocked, to);
    // Cells in one part are connected already; otherwise the only way between them is through the
    // opened cell, which needs both parts to touch it.
    return a == b || (joined(a) && joined(b));
}

} // namespace tek
