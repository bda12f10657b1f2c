// PI-corral finder: labels the areas the man cannot reach and judges each one's fence.
#include "core/solver/pi_corral.h"

namespace tek {

PiCorral::PiCorral(const SolverBoard& board) : m_board(board) {
    const std::size_t size = static_cast<std::size_t>(board.size());
    m_area.assign(size, 0);
    m_fenceMark.assign(size, 0);
    m_chosen.assign(size, 0);
    m_queue.assign(size, 0);
    for (int cell = 0; cell < board.size(); ++cell)
        if (!board.isWall(cell))
            m_floor.push_back(cell);
}

bool PiCorral::find(const std::vector<std::uint8_t>& occupied,
                    const std::vector<std::uint32_t>& reach, std::uint32_t reachStamp) {
    ++m_chosenStamp;
    if (!m_board.pruning())
        return false;
    m_seenStamp = m_areaStamp + 1;
    std::size_t best = 0;
    for (const int start : m_floor) {
        const std::size_t s = static_cast<std::size_t>(start);
        if (occupied[s] != 0 || reach[s] == reachStamp || m_area[s] >= m_seenStamp)
            continue;
        // A new area: flood it and gather its fence.
        ++m_areaStamp;
        ++m_fenceStamp;
        m_fence.clear();
        m_emptyTargetInside = false;
        int head = 0;
        int tail = 0;
        m_area[s] = m_areaStamp;
        m_queue[static_cast<std::size_t>(tail++)] = start;
        while (head < tail) {
            const int cell = m_queue[static_cast<std::size_t>(head++)];
            if (m_board.isTarget(cell))
                m_emptyTargetInside = true;
            for (int d = 0; d < 4; ++d) {
                const int next = cell + m_board.offset(d);
                const std::size_t n = static_cast<std::size_t>(next);
                if (m_board.isWall(next))
                    continue;
                if (occupied[n] != 0) {
                    if (m_fenceMark[n] != m_fenceStamp) {
                        m_fenceMark[n] = m_fenceStamp;
                        m_fence.push_back(next);
                    }
                    continue;
                }
                if (m_area[n] == m_areaStamp)
                    continue;
                m_area[n] = m_areaStamp;
                m_queue[static_cast<std::size_t>(tail++)] = next;
            }
        }
        if (m_fence.empty() || (best != 0 && m_fence.size() >= best) || !holdsWork() ||
            !isPiCorral(occupied, reach, reachStamp))
            continue;
        best = m_fence.size();
        ++m_chosenStamp;
        for (const int box : m_fence)
            m_chosen[static_cast<std::size_t>(box)] = m_chosenStamp;
    }
    return best != 0;
}

bool PiCorral::holdsWork() const {
    for (const int box : m_fence)
        if (!m_board.isTarget(box))
            return true;
    // An empty target inside must be filled only when every target needs a box.
    return m_emptyTargetInside && m_board.boxCount() == m_board.targetCount();
}

bool PiCorral::isPiCorral(const std::vector<std::uint8_t>& occupied,
                          const std::vector<std::uint32_t>& reach, std::uint32_t reachStamp) const {
    for (const int box : m_fence) {
        for (int d = 0; d < 4; ++d) {
            const int to = box + m_board.offset(d);
            const int behind = box - m_board.offset(d);
            const std::size_t t = static_cast<std::size_t>(to);
            const std::size_t b = static_cast<std::size_t>(behind);
            // Blocked for as long as no fence box moves: a wall or a fence box on either side,
            // a dead cell ahead, or the man's cell inside the area.
            if (m_board.isWall(to) || m_board.isWall(behind) || m_board.isDead(to) ||
                m_fenceMark[t] == m_fenceStamp || m_fenceMark[b] == m_fenceStamp ||
                m_area[b] == m_areaStamp)
                continue;
            if (m_area[t] != m_areaStamp)
                return false; // a push out of the area, or one a box outside may free
            if (occupied[b] != 0 || reach[b] != reachStamp)
                return false; // a push into the area the man cannot make now
        }
    }
    return true;
}

} // namespace tek
