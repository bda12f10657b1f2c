// Stuck boxes: the freeze and closed-diagonal checks, one greatest-fixpoint search for both.
//
// Start with a set S of candidate boxes and drop, until nothing changes, every box of S that
// could make a push while the boxes still in S stay where they are: the square in front must be
// free of walls and of S (a box outside S may move away, so it counts as free), the square behind
// (the man's) too, and with `deadSquaresBlock` the square in front must not be dead. What is left
// can never move: the first of them to move would need one of those pushes. Its proof needs no
// assumption about the boxes outside S, so any starting set gives a sound answer.
//
// With `closedOffSquares` the man's square must also be one he can reach with S and the walls in
// his way (and every other box taken off the board, which only helps him): while S stands, the
// squares closed off behind it stay closed. That finds the closed diagonals, where boxes and walls
// in a diagonal line close off squares from which alone they could be pushed.
#include "core/deadlock/deadlock_detector.h"

#include <algorithm>

namespace tek {

// The candidates for a push at `start`: the boxes connected to it through the eight neighbours,
// at most `limit` of them.
void DeadlockDetector::gatherCluster(int start, int limit) {
    if (++m_stuckGeneration == 0) {
        std::fill(m_stuckStamp.begin(), m_stuckStamp.end(), 0);
        m_stuckGeneration = 1;
    }
    m_stuck.clear();
    m_stuck.push_back(start);
    m_stuckStamp[start] = m_stuckGeneration;
    const int w = m_width;
    const int around[8] = {-1, 1, -w, w, -w - 1, -w + 1, w - 1, w + 1};
    for (std::size_t head = 0; head < m_stuck.size() && static_cast<int>(m_stuck.size()) < limit;
         ++head) {
        const int cell = m_stuck[head];
        for (int step : around) {
            const int next = cell + step;
            if (next < 0 || next >= w * m_height || !hasBox(next) ||
                m_stuckStamp[next] == m_stuckGeneration)
                continue;
            m_stuckStamp[next] = m_stuckGeneration;
            m_stuck.push_back(next);
        }
    }
}

// Marks in m_reachStamp the squares the man on `man` can walk to when the cells stamped with
// `blockGen` in `blockStamp` and the walls are in his way.
void DeadlockDetector::manReach(int man, const std::vector<std::uint32_t>& blockStamp,
                                std::uint32_t blockGen) {
    if (++m_reachGeneration == 0) {
        std::fill(m_reachStamp.begin(), m_reachStamp.end(), 0);
        std::fill(m_closedStamp.begin(), m_closedStamp.end(), 0);
        m_reachGeneration = 1;
    }
    m_queue.clear();
    m_queue.push_back(man);
    m_reachStamp[man] = m_reachGeneration;
    for (std::size_t head = 0; head < m_queue.size(); ++head) {
        const int cell = m_queue[head];
        for (int direction = 0; direction < kDirectionCount; ++direction) {
            const int next = cell + offset(direction);
            if (m_reachStamp[next] == m_reachGeneration || isWall(next) ||
                blockStamp[next] == blockGen)
                continue;
            m_reachStamp[next] = m_reachGeneration;
            m_queue.push_back(next);
        }
    }
}

void DeadlockDetector::newReachRound() {
    if (++m_reachGeneration == 0) {
        std::fill(m_reachStamp.begin(), m_reachStamp.end(), 0);
        std::fill(m_closedStamp.begin(), m_closedStamp.end(), 0);
        m_reachGeneration = 1;
    }
}

// True when the man can walk to `cell` with only the walls and the boxes stamped `inS` in his
// way. After manReach() the flood tells. With the caller's area (every box in his way, so a part
// of his area with only S in his way) the answer is found from `cell`: it is his when a flood
// from it over the squares free of walls and S meets that area. The squares of that flood get
// the same answer, so each area closed off is flooded once per round. A round must not outlive
// the set S it was asked for, or the squares closed off stay so after S shrinks: the stuck-box
// fixpoint starts a round after any box is dropped and ends with a round that drops none.
bool DeadlockDetector::manReaches(int cell, std::uint32_t inS) {
    if (m_reachStamp[cell] == m_reachGeneration)
        return true;
    if (m_givenArea.empty() || m_closedStamp[cell] == m_reachGeneration)
        return false;
    const auto known = [&](int square) {
        return m_givenArea[static_cast<std::size_t>(square)] == m_givenStamp ||
               m_reachStamp[square] == m_reachGeneration;
    };
    m_closedQueue.clear();
    m_closedQueue.push_back(cell);
    m_closedStamp[cell] = m_reachGeneration;
    bool reached = known(cell);
    for (std::size_t head = 0; head < m_closedQueue.size() && !reached; ++head) {
        for (int direction = 0; direction < kDirectionCount; ++direction) {
            const int next = m_closedQueue[head] + offset(direction);
            if (isWall(next) || m_stuckStamp[next] == inS ||
                m_closedStamp[next] == m_reachGeneration)
                continue;
            m_closedStamp[next] = m_reachGeneration;
            m_closedQueue.push_back(next);
            if (known(next)) {
                reached = true;
                break;
            }
        }
    }
    if (reached)
        for (const int square : m_closedQueue)
            m_reachStamp[square] = m_reachGeneration;
    return reached;
}

void DeadlockDetector::findStuckBoxes(bool closedOffSquares, bool deadSquaresBlock) {
    if (++m_stuckGeneration == 0) {
        std::fill(m_stuckStamp.begin(), m_stuckStamp.end(), 0);
        m_stuckGeneration = 1;
    }
    const std::uint32_t inS = m_stuckGeneration;
    for (int box : m_stuck)
        m_stuckStamp[box] = inS;
    auto blocked = [&](int cell) { return isWall(cell) || m_stuckStamp[cell] == inS; };
    auto canMove = [&](int box) {
        for (int direction = 0; direction < kDirectionCount; ++direction) {
            const int d = offset(direction);
            const int front = box + d;
            const int back = box - d;
            if (blocked(front) || blocked(back))
                continue;
            if (deadSquaresBlock && m_dead[front] != 0)
                continue;
            if (closedOffSquares && !manReaches(back, inS))
                continue;
            return true;
        }
        return false;
    };
    std::vector<int>& work = m_work;
    bool dropped = true;
    while (dropped && !m_stuck.empty()) {
        dropped = false;
        if (closedOffSquares) {
            // With the caller's area the squares are judged one by one as they are asked for.
            if (m_givenArea.empty())
                manReach(m_man, m_stuckStamp, inS);
            else
                newReachRound();
        }
        work = m_stuck;
        while (!work.empty()) {
            const int box = work.back();
            work.pop_back();
            if (m_stuckStamp[box] != inS || !canMove(box))
                continue;
            m_stuckStamp[box] = 0; // dropped from S
            dropped = true;
            for (int direction = 0; direction < kDirectionCount; ++direction) {
                const int next = box + offset(direction);
                if (m_stuckStamp[next] == inS)
                    work.push_back(next);
            }
        }
        std::erase_if(m_stuck, [&](int box) { return m_stuckStamp[box] != inS; });
        if (!closedOffSquares)
            break; // the work list already ran to the fixpoint
    }
}

} // namespace tek
