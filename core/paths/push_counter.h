// The fewest pushes of single boxes to one cell, for many boxes of one board, without walks.
#pragma once

#include "core/level/level.h"
#include "core/paths/walk_search.h"
#include "core/paths/walk_tree.h"

#include <cstdint>
#include <vector>

namespace tek {

// Counts the pushes the plain push search (PushSearch::run without weights) finds, over the same
// (box cell, man side) states with the same seeds, but answers "can the man get from one side of
// the box to another" from the forest of the board instead of walking: the fewest pushes depend
// only on where the man can go, not on how far he walks. The search runs from both ends at once
// (the box's seeds forwards, the target's states backwards, always the smaller wave), so a box
// that cannot get there costs no more than the smaller of the two sets of states that it or the
// target can reach.
class PushCounter {
public:
    // `board`: all boxes in place, no man bits, every push-free cell walkable; `tree`: its forest;
    // `manDistances`: the man's distance values on `board` (0 unreachable, his own cell 1);
    // `goThrough` (may be null): a side the man cannot walk to still seeds a push when its code is
    // not 0. All of them must outlive the counter.
    PushCounter(const std::vector<Cell>& board, int width, const WalkTree& tree,
                const std::vector<int>& manDistances, const std::vector<int>* goThrough);

    // The pushes that bring the box on `box` to `target`, the other boxes fixed: 0 when it is
    // there already, -1 when it cannot get there (or a cell is not inner).
    int count(int box, int target);
    // Sets 1 in `map` (one int per cell; other cells keep their values) on every cell where the
    // box on `box` can stand after pushes, its own cell included; false when it cannot be pushed.
    // The same cells as the states PushSearch::run explores without a target.
    bool reach(int box, std::vector<int>& map);

private:
    // Starts a search of the box on `box`: a new generation, the seeds in m_current.
    void seed(int box);
    bool pushFree(int cell) const {
        return cell == m_box || !blocksPush(m_board[static_cast<std::size_t>(cell)]);
    }
    bool sharesArea(int target) const;
    void placeBox(int cell);
    int partOf(int cell) const;
    bool joined(int part) const;
    bool sameSide(int a, int b) const { return a == b || (joined(a) && joined(b)); }
    bool expandForward();
    bool expandBackward();

    const std::vector<Cell>& m_board;
    const WalkTree& m_tree;
    const std::vector<int>& m_manDistances;
    const std::vector<int>* m_goThrough;
    SearchBoard m_view;
    int m_box = -1;     // the cell of the searched box, opened for the man
    int m_blocked = -1; // the cell the searched box stands on now; -1 on its own cell
    int m_open[4] = {}; // the parts the opened cell joins (with the box on m_blocked)
    int m_openCount = 0;
    std::uint32_t m_generation = 0;
    std::vector<std::uint32_t> m_forward; // per state: reached forwards in this generation
    std::vector<std::uint32_t> m_backward;
    std::vector<int> m_current;
    std::vector<int> m_next;
    std::vector<int> m_backCurrent;
    std::vector<int> m_backNext;
};

} // namespace tek
