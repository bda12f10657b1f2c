// DeadlockDetector: judges whether a position of one level can no longer be solved.
//
// One detector is made per level: it keeps the walls, the targets, the dead squares and the
// scratch memory of its checks, and judges any number of positions of that level. Every check
// is sound: a position is called a deadlock only when it is proved that no sequence of moves
// can solve it; a check that runs out of its budget answers "open".
//
// The kinds, in the order they are tried:
// 1. dead square: a box off target on a square from which no lone box reaches any target;
// 2. freeze: boxes that can never move again (walls, dead squares and each other), one of them
//    off target;
// 3. closed diagonal: the same, where a box could only move if the man stood on a square that
//    the frozen boxes and walls close off from him;
// 4. bipartite: the boxes cannot all be given distinct targets that they can still reach;
// 5. corral: an area the man cannot reach, fenced by boxes, whose boxes cannot be brought to
//    targets from the outside (an exhaustive, bounded search of the corral's pushes).
//
// A level is solved when every box is on a target or every target holds a box. With more boxes
// than targets a box may stay anywhere, so then only the targets must all be reachable: the dead
// square, freeze, closed diagonal and corral checks judge only levels with no more boxes than
// targets, and the bipartite check matches the targets instead of the boxes.
#pragma once

#include "core/level/level.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tek {

enum class DeadlockKind : std::uint8_t {
    None,
    DeadSquare,
    Freeze,
    ClosedDiagonal,
    Bipartite,
    Corral,
};
inline constexpr int kDeadlockKindCount = 6;

// "dead-square", "freeze", "closed-diagonal", "bipartite", "corral"; "-" for None.
std::string_view deadlockKindName(DeadlockKind kind);

// The answer for one position.
struct DeadlockVerdict {
    DeadlockKind kind = DeadlockKind::None;
    std::vector<int> boxes;   // cells of the boxes involved, ascending; empty when open
    bool budgetSpent = false; // a check stopped early (the answer is then "open")
    bool deadlocked() const { return kind != DeadlockKind::None; }
};

class DeadlockDetector {
public:
    // Work units (squares visited, matching edges followed) one judgement may spend on its
    // searches by default: well under a millisecond even on an 80x80 board.
    static constexpr int kDefaultBudget = 100000;

    DeadlockDetector() = default;
    // Prepares the detector for the board `cells` (`width` x `height`, row-major, with a wall-like
    // ring). Only walls (bit 0x10) and targets (bit 0x80) are taken; boxes and the man are not.
    DeadlockDetector(std::span<const Cell> cells, int width, int height) {
        prepare(cells, width, height);
    }
    // As the constructor; computes the dead squares. False (and an empty detector that finds
    // nothing) when the sizes do not match the cells or the ring is not wall-like.
    bool prepare(std::span<const Cell> cells, int width, int height);
    bool prepared() const { return m_width > 0; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    int targetCount() const { return static_cast<int>(m_targets.size()); }

    // True for a square off target from which a lone box can reach no target.
    bool isDeadSquare(int cell) const {
        return cell >= 0 && cell < static_cast<int>(m_dead.size()) && m_dead[cell] != 0;
    }
    // Per cell 1 on dead squares, 0 elsewhere.
    const std::vector<std::uint8_t>& deadSquares() const { return m_dead; }

    // Judges the position given by the box bits (0x20) of `cells` (same size as the prepared
    // board; walls and targets of `cells` are ignored) with the man on `man`. `pushedBox` is
    // the cell of the box just pushed, or -1: with it only the checks that the push can have
    // changed look near that box (the position before the push is assumed open); without it the
    // whole position is judged. `budget` bounds the work of the searches.
    DeadlockKind check(std::span<const Cell> cells, int man, int pushedBox = -1,
                       int budget = kDefaultBudget);
    // The same for a position given as the cells of its boxes (any order; cells off the board or
    // on walls are left out).
    DeadlockKind checkBoxes(std::span<const int> boxes, int man, int pushedBox = -1,
                            int budget = kDefaultBudget);
    // The same with the man's area known to the caller: `manArea[cell] == manStamp` on exactly
    // the cells he can walk to with every box and wall in his way. Saves the detector that flood.
    DeadlockKind checkBoxes(std::span<const int> boxes, int man, int pushedBox, int budget,
                            std::span<const std::uint32_t> manArea, std::uint32_t manStamp);
    // The boxes involved in the last deadlock found by check(), ascending.
    const std::vector<int>& involvedBoxes() const { return m_involved; }
    // True when a search of the last check() stopped on its budget.
    bool budgetSpent() const { return m_budgetSpent; }

    // check() with its answer gathered in one value.
    DeadlockVerdict judge(std::span<const Cell> cells, int man, int pushedBox = -1,
                          int budget = kDefaultBudget);

private:
    bool isWall(int cell) const { return m_wall[cell] != 0; }
    bool isTargetCell(int cell) const { return m_targetIndex[cell] >= 0; }
    int offset(int direction) const { return directionOffset(direction, m_width); }

    void computeDeadSquares();
    void computeTargetReach();
    bool reaches(int cell, int target) const {
        return (m_reach[static_cast<std::size_t>(cell) * m_reachWords + (target >> 6)] >>
                (target & 63)) &
               1U;
    }

    // Loads the boxes of `cells` (or of the list `boxes`) into m_boxes and the box stamps.
    void loadBoxes(std::span<const Cell> cells);
    void loadBoxList(std::span<const int> boxes);
    // The checks on the boxes loaded.
    DeadlockKind judgeLoaded(int man, int pushedBox, int budget);
    bool hasBox(int cell) const { return m_boxStamp[cell] == m_boxGeneration; }

    // Stuck boxes (core/deadlock/stuck_boxes.cpp): the boxes that can never move again, starting
    // from the candidates in m_stuck. Leaves the stuck ones in m_stuck.
    void findStuckBoxes(bool closedOffSquares, bool deadSquaresBlock);
    void gatherCluster(int start, int limit);
    bool stuckOffTarget() const;
    void manReach(int man, const std::vector<std::uint32_t>& blockStamp, std::uint32_t blockGen);
    void newReachRound();
    bool manReaches(int cell, std::uint32_t inS);

    // Bipartite matching (core/deadlock/box_matching.cpp). True when every box (or, with more
    // boxes than targets, every target) gets a distinct reachable partner.
    bool matchBoxes(int& budget);
    bool augmentFromBox(int box);
    bool augmentFromTarget(int target);
    bool boxReachesTarget(int box, int target) const;

    // Corral search (core/deadlock/corral_search.cpp).
    bool findCorralDeadlock(int man, int pushedBox, int& budget);
    bool corralIsDead(int man, int& budget);

    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint8_t> m_wall;   // 1 on wall-like cells
    std::vector<int> m_targetIndex;     // target number per cell, -1 elsewhere
    std::vector<int> m_targets;         // cell of each target
    std::vector<std::uint8_t> m_dead;   // 1 on dead squares
    std::vector<std::uint64_t> m_reach; // per cell a bit set of the targets a lone box reaches
    int m_reachWords = 0;
    bool m_reachReady = false;

    // ---- scratch of one judgement ----
    std::vector<int> m_boxes; // box cells in ascending order
    std::vector<std::uint32_t> m_boxStamp;
    std::uint32_t m_boxGeneration = 0;
    std::vector<int> m_boxNumber; // index into m_boxes per box cell (valid where hasBox)
    std::vector<int> m_involved;
    bool m_budgetSpent = false;
    int m_man = -1;                             // the man's cell, -1 when he is not on the board
    std::span<const std::uint32_t> m_givenArea; // the caller's man area, empty when not given
    std::uint32_t m_givenStamp = 0;

    // stuck boxes
    std::vector<int> m_stuck; // candidate and then stuck box cells
    std::vector<std::uint32_t> m_stuckStamp;
    std::uint32_t m_stuckGeneration = 0;
    std::vector<std::uint32_t> m_reachStamp; // man reach of the closed-off check
    std::uint32_t m_reachGeneration = 0;
    std::vector<std::uint32_t> m_closedStamp; // squares found closed off in this reach round
    std::vector<int> m_closedQueue;
    std::vector<int> m_work;
    std::vector<int> m_queue;

    // matching
    std::vector<int> m_boxFrozen;            // per box number: 1 when it can never move
    std::vector<int> m_matchOfBox;           // per box number: target number or -1
    std::vector<int> m_matchOfTarget;        // per target: box number or -1
    std::vector<int> m_lastTargetOfCell;     // warm start: the target a box on this cell had last
    std::vector<std::uint32_t> m_visitStamp; // boxes visited (more boxes than targets)
    std::vector<std::uint64_t> m_visitedTargets; // targets visited, one bit each
    std::uint32_t m_visitGeneration = 0;
    int m_matchWork = 0; // budget left to the augmenting paths

    // corral
    std::vector<std::uint32_t> m_corralStamp; // cells of the corral (boxes and closed floor)
    std::uint32_t m_corralGeneration = 0;
    std::vector<int> m_corralBoxes;
    std::vector<int> m_corralFloor;
    std::vector<std::uint32_t> m_searchStamp;    // the man's squares of one searched state
    std::vector<std::uint32_t> m_searchBoxStamp; // the boxes of one searched state
    std::uint32_t m_searchGeneration = 0;
    std::vector<std::uint32_t> m_rectStamp; // the rectangle round the corral searched
    std::uint32_t m_rectGeneration = 0;
    std::vector<int> m_rim;
    std::vector<int> m_corralQueue;   // states to search: the boxes, then the man
    std::vector<int> m_corralVisited; // states searched: the boxes, then the man's lowest square
    std::vector<std::uint32_t> m_corralTable; // open addressing over m_corralVisited, index + 1
};

} // namespace tek
