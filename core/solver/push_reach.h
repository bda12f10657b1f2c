// The man's area after one push, told from his area before it without flooding the whole floor.
//
// A push of a box from `from` to `to` frees `from` (the man now stands there) and fills `to`. His
// area before the push stays his, less `to`, as long as taking `to` out does not cut it: that is
// sure when the free neighbours of `to` are joined through the eight cells round it, or else when
// the edges from `to` to them lie in one block of his area (BoxSides, labelled once per area before
// a push, when the first push needs it). Areas he was shut out of that touch `from` join his; only
// those are flooded. The searches need the lowest
// cell of the area first (to find a position seen before), and the whole area only for a new one.
#pragma once

#include "core/solver/box_sides.h"
#include "core/solver/solver_board.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace tek {

class PushReach {
public:
    explicit PushReach(const SolverBoard& board);

    // The lowest cell of the man's area after a single push of the box on `from` to `to`, the man
    // then on `from`. `occupied` marks the boxes after the push; the area before it is the cells
    // whose `reach` entry equals `stamp`, `lowest` its lowest cell. -1 when only a flood of the
    // whole area can tell. A new `stamp` names a new area before the push: the block labels of
    // the last one are kept until then. `occupied` is used as scratch and restored.
    int lowestAfterPush(std::vector<std::uint8_t>& occupied,
                        const std::vector<std::uint32_t>& reach, std::uint32_t stamp, int lowest,
                        int from, int to);

    // After lowestAfterPush() told a cell: turns `reach`, the area before the push (by `stamp`),
    // into the area after it in place, so that it can stand in for a flood of the new area.
    // restore() gives the area before the push back; it must come before the next answer.
    void applyTo(std::vector<std::uint32_t>& reach, std::uint32_t stamp);
    void restore(std::vector<std::uint32_t>& reach);

private:
    bool staysJoinedWithout(const std::vector<std::uint8_t>& occupied, int cell) const;
    bool sameBlockWithout(std::vector<std::uint8_t>& occupied, std::uint32_t stamp, int from,
                          int to);
    int lowestOfArea(const std::vector<std::uint8_t>& occupied, int start, int excluded);

    const SolverBoard& m_board;
    BoxSides m_blocks;                 // the blocks of the area before the push
    std::uint32_t m_blocksStamp = 0;   // the area they belong to; 0: none
    std::vector<std::uint32_t> m_mark; // cells of the joined areas flooded (stamp)
    std::uint32_t m_stamp = 0;
    std::vector<int> m_queue;
    int m_from = 0, m_to = 0;
    std::vector<int> m_joined; // cells of the areas that join the man's at the freed cell
    std::vector<std::pair<int, std::uint32_t>> m_saved; // entries applyTo() changed
    int m_ring[8] = {};
};

// Lends a search the man's area after a single push for the rest of one child: made in place
// from the area before the push (`parent`, by `parentStamp`), it is swapped into `child` and its
// stamp into `childStamp`; the destructor swaps back and gives the area before the push back.
class ChildArea {
public:
    ChildArea(PushReach& pushReach, std::vector<std::uint32_t>& parent, std::uint32_t parentStamp,
              std::vector<std::uint32_t>& child, std::uint32_t& childStamp);
    ~ChildArea();
    ChildArea(const ChildArea&) = delete;
    ChildArea& operator=(const ChildArea&) = delete;

private:
    PushReach& m_pushReach;
    std::vector<std::uint32_t>& m_parent;
    std::vector<std::uint32_t>& m_child;
    std::uint32_t& m_childStamp;
    std::uint32_t m_savedStamp;
};

} // namespace tek
