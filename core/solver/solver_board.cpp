// The solver's board analysis: wall and target maps, pull searches for push distances, keys.
#include "core/solver/solver_board.h"

#include "core/level/level.h"

#include <algorithm>
#include <random>

namespace tek {

bool SolverBoard::build(const SolverInput& input) {
    const int width = input.width;
    const int height = input.height;
    if (width < 3 || height < 3 || static_cast<long long>(width) * height > 0xFFFE)
        return false;
    const int size = width * height;
    if (input.cells.size() != static_cast<std::size_t>(size))
        return false;
    m_width = width;
    m_size = size;
    m_offsets = {-1, 1, -width, width};
    m_wall.assign(static_cast<std::size_t>(size), 0);
    m_target.assign(static_cast<std::size_t>(size), 0);
    m_targets.clear();
    m_startBoxes.clear();
    for (int cell = 0; cell < size; ++cell) {
        const Cell c = input.cells[static_cast<std::size_t>(cell)];
        const int column = cell % width;
        const int row = cell / width;
        const bool ring = row == 0 || row == height - 1 || column == 0 || column == width - 1;
        if ((c & kWallBit) != 0 || ring) {
            // The ring keeps every search inside the array; a box or target on it is unusable.
            if (ring && (c & kWallBit) == 0)
                return false;
            m_wall[static_cast<std::size_t>(cell)] = 1;
            continue;
        }
        if ((c & kTargetBit) != 0) {
            m_target[static_cast<std::size_t>(cell)] = 1;
            m_targets.push_back(static_cast<std::uint16_t>(cell));
        }
        if ((c & kBoxBit) != 0)
            m_startBoxes.push_back(static_cast<std::uint16_t>(cell));
    }
    m_startMan = input.manCell;
    if (m_startMan <= 0 || m_startMan >= size ||
        m_wall[static_cast<std::size_t>(m_startMan)] != 0 ||
        (input.cells[static_cast<std::size_t>(m_startMan)] & kBoxBit) != 0)
        return false;
    m_pruning = m_startBoxes.size() <= m_targets.size();
    computeDistances();
    computePackLayers();

    std::mt19937_64 random(0x7E4A5EEDull);
    m_boxKeys.resize(static_cast<std::size_t>(size));
    m_manKeys.resize(static_cast<std::size_t>(size));
    for (auto& key : m_boxKeys)
        key = random();
    for (auto& key : m_manKeys)
        key = random();
    return true;
}

// For each target, a breadth-first search of pulls over (box cell, side of the man) states: with
// the box on p and the man beside it on p + s, a pull moves the box to p + s and the man to
// p + 2s, so both must be free of walls; between pulls the man may walk round the box to any side
// he can reach with only that box in his way. A box on q with the man on side s needs
// distance(q, s) pushes; a cell's distance is the smallest over its sides. Boards larger than
// kLargestSided cells use pulls without sides (the man always counted as able to get round).
void SolverBoard::computeDistances() {
    constexpr int kLargestSided = 4096;
    const std::size_t size = static_cast<std::size_t>(m_size);
    m_distance.assign(m_targets.size() * size, kNoDistance);
    m_dead.assign(size, 1);
    const bool sided = m_size <= kLargestSided;
    // m_side[q * 4 + s]: the man's area (a label) on side s of a box on q, with only that box and
    // the walls in his way; -1 for a wall.
    std::vector<int>& side = m_side;
    side.assign(size * 4, -1);
    if (!sided) {
        for (int q = 0; q < m_size; ++q)
            for (int s = 0; s < 4 && !isWall(q); ++s)
                if (!isWall(q + offset(s)))
                    side[static_cast<std::size_t>(q) * 4 + static_cast<std::size_t>(s)] = 0;
    } else {
        std::vector<int> label(size, -1);
        std::vector<int> stack;
        for (int q = 0; q < m_size; ++q) {
            if (isWall(q))
                continue;
            std::fill(label.begin(), label.end(), -1);
            int labels = 0;
            for (int s = 0; s < 4; ++s) {
                const int start = q + offset(s);
                if (isWall(start))
                    continue;
                if (label[static_cast<std::size_t>(start)] < 0) {
                    label[static_cast<std::size_t>(start)] = labels;
                    stack.assign(1, start);
                    while (!stack.empty()) {
                        const int cell = stack.back();
                        stack.pop_back();
                        for (int d = 0; d < 4; ++d) {
                            const int next = cell + offset(d);
                            if (next == q || isWall(next) ||
                                label[static_cast<std::size_t>(next)] >= 0)
                                continue;
                            label[static_cast<std::size_t>(next)] = labels;
                            stack.push_back(next);
                        }
                    }
                    ++labels;
                }
                side[static_cast<std::size_t>(q) * 4 + static_cast<std::size_t>(s)] =
                    label[static_cast<std::size_t>(start)];
            }
        }
    }
    const auto sideArea = [&](int q, int s) {
        return side[static_cast<std::size_t>(q) * 4 + static_cast<std::size_t>(s)];
    };
    std::vector<std::uint16_t> sideDistance(size * 4);
    std::vector<int> queue(size * 4);
    for (std::size_t t = 0; t < m_targets.size(); ++t) {
        std::uint16_t* dist = &m_distance[t * size];
        const int target = m_targets[t];
        int head = 0;
        int tail = 0;
        if (!sided) {
            dist[target] = 0;
            queue[static_cast<std::size_t>(tail++)] = target;
            while (head < tail) {
                const int p = queue[static_cast<std::size_t>(head++)];
                m_dead[static_cast<std::size_t>(p)] = 0;
                for (int d = 0; d < 4; ++d) {
                    const int q = p + offset(d);
                    const int man = q + offset(d);
                    if (q <= 0 || q >= m_size || man < 0 || man >= m_size)
                        continue;
                    if (isWall(q) || isWall(man) || dist[q] != kNoDistance)
                        continue;
                    dist[q] = static_cast<std::uint16_t>(dist[p] + 1);
                    queue[static_cast<std::size_t>(tail++)] = q;
                }
            }
            continue;
        }
        std::fill(sideDistance.begin(), sideDistance.end(), kNoDistance);
        // The box on the target with the man on any side; the man reaches every side of his
        // area round the box without a pull.
        const auto reach = [&](int q, int s, std::uint16_t value) {
            const int area = sideArea(q, s);
            for (int other = 0; other < 4; ++other) {
                const std::size_t id =
                    static_cast<std::size_t>(q) * 4 + static_cast<std::size_t>(other);
                if (sideArea(q, other) == area && area >= 0 && sideDistance[id] == kNoDistance) {
                    sideDistance[id] = value;
                    queue[static_cast<std::size_t>(tail++)] = static_cast<int>(id);
                }
            }
        };
        for (int s = 0; s < 4; ++s)
            if (sideArea(target, s) >= 0)
                reach(target, s, 0);
        while (head < tail) {
            const int id = queue[static_cast<std::size_t>(head++)];
            const int p = id / 4;
            const int s = id % 4;
            const std::uint16_t value = sideDistance[static_cast<std::size_t>(id)];
            if (value < dist[p])
                dist[p] = value;
            m_dead[static_cast<std::size_t>(p)] = 0;
            // Pull: the box goes to the man's cell, the man one further.
            const int q = p + offset(s);
            const int man = q + offset(s);
            if (man < 0 || man >= m_size || isWall(q) || isWall(man))
                continue;
            reach(q, s, static_cast<std::uint16_t>(value + 1));
        }
    }
    if (!m_pruning)
        m_dead.assign(size, 0);
}

// Starts with every target holding a box. In each round, a target whose box could be pulled out
// onto free cells (non-targets or targets emptied in an earlier round) is emptied and gets the
// round's number. Targets that never empty get the last round + 1.
void SolverBoard::computePackLayers() {
    m_packLayer.assign(static_cast<std::size_t>(m_size), 0);
    std::vector<std::uint8_t> emptied(static_cast<std::size_t>(m_size), 0);
    const auto freeCell = [&](int cell) {
        return !isWall(cell) && (!isTarget(cell) || emptied[static_cast<std::size_t>(cell)] != 0);
    };
    std::size_t left = m_targets.size();
    std::uint16_t round = 0;
    std::vector<std::uint16_t> peeled;
    while (left > 0) {
        ++round;
        peeled.clear();
        for (const std::uint16_t target : m_targets) {
            if (emptied[target] != 0)
                continue;
            for (int d = 0; d < 4; ++d) {
                const int next = target + offset(d);
                const int man = next + offset(d);
                if (man > 0 && man < m_size && freeCell(next) && freeCell(man)) {
                    peeled.push_back(target);
                    break;
                }
            }
        }
        if (peeled.empty())
            break;
        for (const std::uint16_t target : peeled) {
            emptied[target] = 1;
            m_packLayer[target] = round;
        }
        left -= peeled.size();
    }
    for (const std::uint16_t target : m_targets)
        if (emptied[target] == 0)
            m_packLayer[target] = round;
}

bool SolverBoard::inTunnel(int cell, int direction) const {
    const int side = direction < 2 ? m_width : 1;
    const int man = cell - offset(direction);
    return isWall(cell - side) && isWall(cell + side) && isWall(man - side) && isWall(man + side);
}

bool SolverBoard::isSolved(const std::uint16_t* boxes, int count) const {
    int onTarget = 0;
    for (int i = 0; i < count; ++i)
        onTarget += m_target[boxes[i]];
    const int boxesOff = count - onTarget;
    const int emptyTargets = targetCount() - onTarget;
    return boxesOff == 0 || emptyTargets == 0;
}

} // namespace tek
