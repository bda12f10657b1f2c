// DeadlockDetector: preparing a level's board and the order of the checks of one judgement.
#include "core/deadlock/deadlock_detector.h"

#include <algorithm>

namespace tek {

std::string_view deadlockKindName(DeadlockKind kind) {
    switch (kind) {
    case DeadlockKind::DeadSquare:
        return "dead-square";
    case DeadlockKind::Freeze:
        return "freeze";
    case DeadlockKind::ClosedDiagonal:
        return "closed-diagonal";
    case DeadlockKind::Bipartite:
        return "bipartite";
    case DeadlockKind::Corral:
        return "corral";
    case DeadlockKind::None:
        break;
    }
    return "-";
}

// Width, height and the per-square tables are cleared first, so a board that fails the checks
// leaves a detector with zero size and no targets.
bool DeadlockDetector::prepare(std::span<const Cell> cells, int width, int height) {
    m_width = 0;
    m_height = 0;
    m_reachReady = false;
    m_wall.clear();
    m_dead.clear();
    m_targets.clear();
    m_targetIndex.clear();
    // Rejects boards smaller than 3×3 and cell counts that do not match; the product is taken in
    // long.
    if (width < 3 || height < 3 ||
        static_cast<long>(width) * height != static_cast<long>(cells.size())) {
        return false;
    }
    // The whole outer ring must be wall. Every non-wall square is then inside the ring, so a
    // square one step from it, such as `from - d` in the pulls below, stays in the array without
    // bounds checks.
    for (int column = 0; column < width; ++column) {
        if ((cells[column] & kWallBit) == 0 ||
            (cells[(height - 1) * width + column] & kWallBit) == 0)
            return false;
    }
    for (int row = 0; row < height; ++row) {
        if ((cells[row * width] & kWallBit) == 0 ||
            (cells[row * width + width - 1] & kWallBit) == 0)
            return false;
    }
    m_width = width;
    m_height = height;
    const std::size_t size = cells.size();
    m_wall.resize(size);
    m_targetIndex.assign(size, -1);
    for (std::size_t cell = 0; cell < size; ++cell) {
        m_wall[cell] = (cells[cell] & kWallBit) != 0 ? 1 : 0;
        // A target bit under a wall is not counted. m_targetIndex maps a square to its position in
        // m_targets.
        if (m_wall[cell] == 0 && isTarget(cells[cell])) {
            m_targetIndex[cell] = static_cast<int>(m_targets.size());
            m_targets.push_back(static_cast<int>(cell));
        }
    }
    // The stamp arrays start at 0 with every generation at 0, so no square counts as marked until
    // a generation is bumped.
    m_boxStamp.assign(size, 0);
    m_boxNumber.assign(size, 0);
    m_stuckStamp.assign(size, 0);
    m_reachStamp.assign(size, 0);
    m_closedStamp.assign(size, 0);
    m_corralStamp.assign(size, 0);
    m_searchStamp.assign(size, 0);
    m_searchBoxStamp.assign(size, 0);
    m_rectStamp.assign(size, 0);
    m_rectGeneration = 0;
    m_searchGeneration = 0;
    m_lastTargetOfCell.assign(size, -1);
    m_boxGeneration = m_stuckGeneration = m_reachGeneration = m_corralGeneration = 0;
    m_queue.reserve(size);
    // Dead squares depend only on walls and targets, so they are found once per prepare.
    computeDeadSquares();
    return true;
}

// A box can be pushed from `from` one step in direction d when the square behind it (the man's)
// and the square in front are not walls. Pulling backwards from every target over the empty
// board finds every square from which a lone box can reach some target; the rest is dead.
void DeadlockDetector::computeDeadSquares() {
    const int size = m_width * m_height;
    m_dead.assign(static_cast<std::size_t>(size), 0);
    std::vector<std::uint8_t> alive(static_cast<std::size_t>(size), 0);
    m_queue.clear();
    for (int target : m_targets) {
        alive[target] = 1;
        m_queue.push_back(target);
    }
    // This is a backward search: a box on `from` pushed in direction d lands on `to`, which needs
    // `from` and the man's square `from - d` to be floor. For example, a corner square off target
    // is never reached, because every push out of it has a wall in front or behind.
    for (std::size_t head = 0; head < m_queue.size(); ++head) {
        const int to = m_queue[head];
        for (int direction = 0; direction < kDirectionCount; ++direction) {
            const int d = offset(direction);
            const int from = to - d; // the box stood here before a push in direction d
            if (alive[from] != 0 || isWall(from) || isWall(from - d))
                continue;
            alive[from] = 1;
            m_queue.push_back(from);
        }
    }
    // Walls are never marked dead, only floor squares that no target can pull back to.
    for (int cell = 0; cell < size; ++cell)
        m_dead[cell] = (alive[cell] == 0 && !isWall(cell)) ? 1 : 0;
}

// Per target the same backward pull, each giving one bit per square.
void DeadlockDetector::computeTargetReach() {
    const int size = m_width * m_height;
    // One bit per target, rounded up to whole 64-bit words; 70 targets take 2 words per square.
    m_reachWords = static_cast<int>((m_targets.size() + 63) / 64);
    m_reach.assign(static_cast<std::size_t>(size) * m_reachWords, 0);
    std::vector<std::uint32_t> seen(static_cast<std::size_t>(size), 0);
    // A fresh generation per target lets `seen` be reused without clearing it.
    std::uint32_t generation = 0;
    for (std::size_t t = 0; t < m_targets.size(); ++t) {
        ++generation;
        const std::uint64_t bit = std::uint64_t{1} << (t & 63);
        const std::size_t word = t >> 6;
        m_queue.clear();
        m_queue.push_back(m_targets[t]);
        seen[m_targets[t]] = generation;
        for (std::size_t head = 0; head < m_queue.size(); ++head) {
            const int to = m_queue[head];
            // Bit t of a square is set when a lone box there can be pushed onto target t.
            m_reach[static_cast<std::size_t>(to) * m_reachWords + word] |= bit;
            for (int direction = 0; direction < kDirectionCount; ++direction) {
                const int d = offset(direction);
                const int from = to - d;
                if (seen[from] == generation || isWall(from) || isWall(from - d))
                    continue;
                seen[from] = generation;
                m_queue.push_back(from);
            }
        }
    }
    // The target reach is built lazily by judgeLoaded the first time the matching needs it, and
    // prepare resets it.
    m_reachReady = true;
}

void DeadlockDetector::loadBoxes(std::span<const Cell> cells) {
    // Bumping the generation makes every old box stamp stale. On wraparound the stamps are cleared
    // so that no old stamp equals the new generation.
    if (++m_boxGeneration == 0) {
        std::fill(m_boxStamp.begin(), m_boxStamp.end(), 0);
        m_boxGeneration = 1;
    }
    m_boxes.clear();
    const int size = m_width * m_height;
    for (int cell = 0; cell < size; ++cell) {
        // Box bits on walls are ignored. Boxes are collected in ascending square order, and
        // m_boxNumber maps each square to its index in m_boxes.
        if ((cells[cell] & kBoxBit) != 0 && !isWall(cell)) {
            m_boxStamp[cell] = m_boxGeneration;
            m_boxNumber[cell] = static_cast<int>(m_boxes.size());
            m_boxes.push_back(cell);
        }
    }
}

void DeadlockDetector::loadBoxList(std::span<const int> boxes) {
    if (++m_boxGeneration == 0) {
        std::fill(m_boxStamp.begin(), m_boxStamp.end(), 0);
        m_boxGeneration = 1;
    }
    m_boxes.clear();
    const int size = m_width * m_height;
    for (int cell : boxes) {
        // Drops squares off the board, walls and repeated squares; hasBox sees the stamp set for
        // an earlier copy.
        if (cell >= 0 && cell < size && !isWall(cell) && !hasBox(cell)) {
            m_boxStamp[cell] = m_boxGeneration;
            m_boxes.push_back(cell);
        }
    }
    // Sorting gives the same ascending numbering that loadBoxes produces.
    std::sort(m_boxes.begin(), m_boxes.end());
    for (std::size_t n = 0; n < m_boxes.size(); ++n)
        m_boxNumber[m_boxes[n]] = static_cast<int>(n);
}

// Stuck boxes that stand on targets block nothing; only one stuck off a target proves a deadlock.
bool DeadlockDetector::stuckOffTarget() const {
    return std::any_of(m_stuck.begin(), m_stuck.end(),
                       [this](int cell) { return !isTargetCell(cell); });
}

DeadlockKind DeadlockDetector::check(std::span<const Cell> cells, int man, int pushedBox,
                                     int budget) {
    m_involved.clear();
    m_budgetSpent = false;
    // An unprepared detector or a wrong board size yields None with no boxes, which is no proof of
    // anything.
    if (!prepared() || static_cast<int>(cells.size()) != m_width * m_height)
        return DeadlockKind::None;
    loadBoxes(cells);
    return judgeLoaded(man, pushedBox, budget);
}

DeadlockKind DeadlockDetector::checkBoxes(std::span<const int> boxes, int man, int pushedBox,
                                          int budget) {
    m_involved.clear();
    m_budgetSpent = false;
    if (!prepared())
        return DeadlockKind::None;
    loadBoxList(boxes);
    return judgeLoaded(man, pushedBox, budget);
}

DeadlockKind DeadlockDetector::checkBoxes(std::span<const int> boxes, int man, int pushedBox,
                                          int budget, std::span<const std::uint32_t> manArea,
                                          std::uint32_t manStamp) {
    // An area that does not cover the whole board is ignored, and the man's own area is searched
    // instead.
    if (manArea.size() != static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height))
        return checkBoxes(boxes, man, pushedBox, budget);
    m_givenArea = manArea;
    m_givenStamp = manStamp;
    const DeadlockKind kind = checkBoxes(boxes, man, pushedBox, budget);
    // The given area is cleared afterwards so that later calls do not reuse it.
    m_givenArea = {};
    return kind;
}

DeadlockKind DeadlockDetector::judgeLoaded(int man, int pushedBox, int budget) {
    const int size = m_width * m_height;
    // An invalid man square becomes -1, and the checks that need him are then skipped.
    if (man < 0 || man >= size || isWall(man) || hasBox(man))
        man = -1; // no man on the board: the checks that need him are skipped
    m_man = man;
    // A pushed box that is not on a box square becomes -1, which means all boxes are checked.
    if (pushedBox >= 0 && (pushedBox >= size || !hasBox(pushedBox)))
        pushedBox = -1;
    // With more boxes than targets, a box need not end on a target, so only the matching runs, and
    // it matches from the target side.
    const bool boxesMustReachTargets = m_boxes.size() <= m_targets.size();

    if (boxesMustReachTargets) {
        // 1. dead squares
        if (pushedBox >= 0) {
            // When a pushed box is given, only its square is tested; otherwise every box is
            // tested.
            if (isDeadSquare(pushedBox))
                m_involved.push_back(pushedBox);
        } else {
            for (int box : m_boxes) {
                if (isDeadSquare(box))
                    m_involved.push_back(box);
            }
        }
        if (!m_involved.empty())
            return DeadlockKind::DeadSquare;

        // 2. freeze, 3. closed diagonal
        for (const bool closedOff : {false, true}) {
            // The closed-diagonal pass needs the man's square, so it is skipped without him.
            if (closedOff && man < 0)
                break;
            if (pushedBox >= 0)
                gatherCluster(pushedBox, static_cast<int>(m_boxes.size()));
            else
                m_stuck = m_boxes;
            findStuckBoxes(closedOff, true);
            if (stuckOffTarget()) {
                m_involved = m_stuck;
                std::sort(m_involved.begin(), m_involved.end());
                return closedOff ? DeadlockKind::ClosedDiagonal : DeadlockKind::Freeze;
            }
        }
        // The plain freeze pass again, over all boxes, so that the matching knows which boxes
        // on targets stay there forever.
        m_stuck = m_boxes;
        findStuckBoxes(false, true);
    } else {
        m_stuck.clear();
    }

    // 4. bipartite
    if (!m_reachReady)
        computeTargetReach();
    // matchBoxes takes the budget by reference, so the corral check gets only what is left.
    if (!matchBoxes(budget)) {
        std::sort(m_involved.begin(), m_involved.end());
        return DeadlockKind::Bipartite;
    }

    // 5. corral
    if (boxesMustReachTargets && man >= 0 && findCorralDeadlock(man, pushedBox, budget)) {
        std::sort(m_involved.begin(), m_involved.end());
        return DeadlockKind::Corral;
    }
    // Boxes gathered by a check that ran out of budget are dropped, so a None verdict carries
    // none.
    m_involved.clear();
    return DeadlockKind::None;
}

DeadlockVerdict DeadlockDetector::judge(std::span<const Cell> cells, int man, int pushedBox,
                                        int budget) {
    // budgetSpent tells the caller that a None verdict may be open rather than proven.
    DeadlockVerdict verdict;
    verdict.kind = check(cells, man, pushedBox, budget);
    verdict.boxes = m_involved;
    verdict.budgetSpent = m_budgetSpent;
    return verdict;
}

} // namespace tek
