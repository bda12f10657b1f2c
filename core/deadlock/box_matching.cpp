// The bipartite check: a matching of boxes to distinct targets that each can still reach.
//
// In a solved position every box stands on a target of its own (or, with more boxes than targets,
// every target holds a box of its own), and each got there by pushes, so it could reach that
// target alone on the empty board. When no such assignment exists the position is dead. A box that
// can never move again reaches only its own square. The matching of the last judgement is kept per
// square as a warm start: after one push only the pushed box usually needs a new partner. The
// search for augmenting paths spends the judgement's budget, one unit per edge it follows; when
// the budget runs out the answer is open.
#include "core/deadlock/deadlock_detector.h"

#include <algorithm>
#include <bit>

namespace tek {

bool DeadlockDetector::boxReachesTarget(int box, int target) const {
    const int cell = m_boxes[box];
    if (m_boxFrozen[box] != 0)
        return m_targets[target] == cell;
    return reaches(cell, target);
}

// Kuhn's augmenting path from an unmatched box. The targets visited are kept as bits, so that a
// box's reachable targets not yet visited are found a word at a time.
bool DeadlockDetector::augmentFromBox(int box) {
    const int cell = m_boxes[box];
    const std::uint64_t* bits = &m_reach[static_cast<std::size_t>(cell) * m_reachWords];
    for (int word = 0; word < m_reachWords; ++word) {
        if (--m_matchWork < 0)
            return false;
        std::uint64_t set = bits[word] & ~m_visitedTargets[word];
        while (set != 0) {
            const int target = word * 64 + std::countr_zero(set);
            set &= set - 1;
            if ((m_visitedTargets[word] >> (target & 63) & 1U) != 0 ||
                !boxReachesTarget(box, target))
                continue;
            if (--m_matchWork < 0)
                return false;
            m_visitedTargets[word] |= std::uint64_t{1} << (target & 63);
            if (m_matchOfTarget[target] < 0 || augmentFromBox(m_matchOfTarget[target])) {
                m_matchOfTarget[target] = box;
                m_matchOfBox[box] = target;
                return true;
            }
            if (m_matchWork < 0)
                return false;
        }
    }
    return false;
}

// The same from an unmatched target, with the boxes stamped (more boxes than targets).
bool DeadlockDetector::augmentFromTarget(int target) {
    for (int box = 0; box < static_cast<int>(m_boxes.size()); ++box) {
        if (--m_matchWork < 0)
            return false;
        if (m_visitStamp[box] == m_visitGeneration || !boxReachesTarget(box, target))
            continue;
        m_visitStamp[box] = m_visitGeneration;
        if (m_matchOfBox[box] < 0 || augmentFromTarget(m_matchOfBox[box])) {
            m_matchOfBox[box] = target;
            m_matchOfTarget[target] = box;
            return true;
        }
        if (m_matchWork < 0)
            return false;
    }
    return false;
}

bool DeadlockDetector::matchBoxes(int& budget) {
    const int boxes = static_cast<int>(m_boxes.size());
    const int targets = static_cast<int>(m_targets.size());
    m_boxFrozen.assign(static_cast<std::size_t>(boxes), 0);
    for (int cell : m_stuck)
        m_boxFrozen[m_boxNumber[cell]] = 1;
    m_matchOfBox.assign(static_cast<std::size_t>(boxes), -1);
    m_matchOfTarget.assign(static_cast<std::size_t>(targets), -1);
    if (m_visitStamp.size() < static_cast<std::size_t>(boxes))
        m_visitStamp.assign(static_cast<std::size_t>(boxes), 0);
    m_visitedTargets.assign(static_cast<std::size_t>(m_reachWords), 0);

    // warm start from the last matching, where it still holds
    for (int box = 0; box < boxes; ++box) {
        const int target = m_lastTargetOfCell[m_boxes[box]];
        if (target >= 0 && target < targets && m_matchOfTarget[target] < 0 &&
            boxReachesTarget(box, target)) {
            m_matchOfTarget[target] = box;
            m_matchOfBox[box] = target;
        }
    }
    auto newVisit = [this] {
        if (++m_visitGeneration == 0) {
            std::fill(m_visitStamp.begin(), m_visitStamp.end(), 0);
            m_visitGeneration = 1;
        }
    };
    m_matchWork = budget;
    bool complete = true;
    if (boxes <= targets) {
        for (int box = 0; box < boxes && complete; ++box) {
            if (m_matchOfBox[box] >= 0)
                continue;
            std::fill(m_visitedTargets.begin(), m_visitedTargets.end(), 0);
            if (!augmentFromBox(box)) {
                if (m_matchWork < 0)
                    break; // out of budget: no proof either way
                complete = false;
                // the boxes that compete for the targets this box could reach
                m_involved.push_back(m_boxes[box]);
                for (int target = 0; target < targets; ++target) {
                    if ((m_visitedTargets[target >> 6] >> (target & 63) & 1U) != 0 &&
                        m_matchOfTarget[target] >= 0)
                        m_involved.push_back(m_boxes[m_matchOfTarget[target]]);
                }
            }
        }
    } else {
        for (int target = 0; target < targets && complete; ++target) {
            if (m_matchOfTarget[target] >= 0)
                continue;
            newVisit();
            if (!augmentFromTarget(target)) {
                if (m_matchWork < 0)
                    break;
                complete = false;
                for (int box = 0; box < boxes; ++box) {
                    if (m_visitStamp[box] == m_visitGeneration)
                        m_involved.push_back(m_boxes[box]);
                }
                if (m_involved.empty()) {
                    // no box reaches that target at all: every box off target is to blame
                    for (int cell : m_boxes) {
                        if (!isTargetCell(cell))
                            m_involved.push_back(cell);
                    }
                }
            }
        }
    }
    for (int box = 0; box < boxes; ++box)
        m_lastTargetOfCell[m_boxes[box]] = m_matchOfBox[box];
    if (m_matchWork < 0) {
        m_budgetSpent = true;
        budget = 0;
        return true;
    }
    budget = m_matchWork;
    return complete;
}

} // namespace tek
