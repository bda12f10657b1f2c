// The man's walking graph as a depth-first forest: where he can go with one cell blocked and one
// more cell opened, answered without a walk.
//
// The walkable cells of a board and their left/right/up/down links form a graph. One depth-first
// search over all of it (without recursion) gives each cell its component, its discovery time,
// the last discovery time of its subtree and its low point. Blocking a walkable cell x splits
// its component into the parent side of x and every child subtree whose low point does not
// reach above x; all other child subtrees stay with the parent side. So "which part of the board
// without x holds cell v" is a lookup among the (at most four) children of x. A single opened
// cell (a box taken away) joins the parts of its walkable neighbours.
//
// The searches that ask "can the man get from one side of this box to another" for many boxes
// on one board build the forest once and answer every such question in constant time, where a
// walk would cost the whole area.
#pragma once

#include "core/level/level.h"

#include <vector>

namespace tek {

class WalkTree {
public:
    // Builds the forest over the walkable cells of `board` (`size` cells, `width` per row, a
    // ring of cells that are not walkable). Arrays are reused between builds.
    void build(const Cell* board, int width, int size);

    // Was `cell` walkable in the build?
    bool walkable(int cell) const { return m_component[static_cast<std::size_t>(cell)] >= 0; }
    // Walkable cells `a` and `b` are connected on the built board.
    bool connected(int a, int b) const {
        return m_component[static_cast<std::size_t>(a)] == m_component[static_cast<std::size_t>(b)];
    }
    // The part that the walkable cell `cell` (not `blocked`) belongs to when the walkable cell
    // `blocked` is blocked: two cells share the part number exactly when they stay connected.
    // With `blocked` < 0 the parts are the components of the built board.
    int partWithout(int blocked, int cell) const;

    // Can the man go from `from` to `to` on the built board with the walkable cell `blocked`
    // blocked (-1: none) and the cell `opened` made walkable (-1: none; a cell that was not
    // walkable, for instance a box taken away)? `from` and `to` are walkable cells other than
    // `blocked`, or `opened` itself.
    bool connectedAround(int blocked, int opened, int from, int to) const;

    // The parts (partWithout of `blocked`) of the walkable neighbours of `opened` other than
    // `blocked`: an opened cell joins them. Writes up to four parts and returns their number.
    int openedParts(int blocked, int opened, int* parts) const;

private:
    int m_width = 0;
    std::vector<int> m_component;      // per cell: component number, -1 when not walkable
    std::vector<int> m_parent;         // per cell: parent in the forest, -1 for a root
    std::vector<int> m_discovery;      // per cell: discovery time (1, 2, ...)
    std::vector<int> m_last;           // per cell: the last discovery time within its subtree
    std::vector<int> m_low;            // per cell: lowest discovery time reached by its subtree
    std::vector<int> m_stack;          // cells of the search under way
    std::vector<unsigned char> m_next; // per cell: next direction to try
};

} // namespace tek
