// The plain push search: fewest pushes, then fewest moves, over (box cell, man side) states.
#include "core/paths/push_search.h"

#include "core/paths/push_optimizer.h"

#include <algorithm>
#include <utility>

namespace tek {

namespace {
// Push directions in the order the searches try them: right, left, down, up.
constexpr int kPushOrder[4] = {kRight, kLeft, kDown, kUp};
} // namespace

// Prepares the shared state for `size` cells; m_view is set only by run, so the methods that read
// the board are meant for use once a run has started.
PushSearch::PushSearch(SearchState& state, int width, int size)
    : m_state(state), m_width(width), m_size(size) {
    m_state.prepare(size);
}

// The two cells checked lie on the axis of `direction`, so a direction and its opposite (direction
// ^ 1) give the same answer: a push needs both the man's cell behind the box and the box's next
// cell free of push blockers.
bool PushSearch::axisFree(int cell, int direction) const {
    const int step = m_view.offset(direction);
    return !blocksPush(m_view.cells[cell - step]) && !blocksPush(m_view.cells[cell + step]);
}

// m_best and m_pruned are reset before any early return, so bestState gives -1 and worthSearching
// lets everything through after a failed run.
int PushSearch::run(const std::vector<Cell>& base, int man, int box, int target,
                    const std::vector<int>* goThrough, const PushWeights* weights, int alsoRemove) {
    m_best = -1;
    m_pruned = false;
    m_target = target;
    std::vector<Cell>& board = m_state.board();
    // The scratch board keeps the boxes of `base` only; the man is known from `man` alone.
    board.assign(base.begin(), base.end());
    for (Cell& cell : board) {
        cell &= static_cast<Cell>(~kManBit);
    }
    m_view = SearchBoard{board.data(), m_width, m_size};
    if (!m_view.isInner(box) || !m_view.isInner(man) || (target >= 0 && !m_view.isInner(target))) {
        return -1;
    }
    // The searched box leaves the board so its start cell counts as free; seed and the waves put
    // it back only on the cell they are expanding.
    takeBox(box);
    if (alsoRemove >= 0 && m_view.isInner(alsoRemove)) {
        takeBox(alsoRemove);
    }
    // A negative walk distance means the box's cell and the target lie in different areas, and no
    // pushes can join them.
    if (target >= 0) {
        // The box moves over walkable cells only: the target must share its area.
        if (WalkSearch(m_state, m_view).distance(box, target, false) < 0) {
            return -1;
        }
        if (box == target) {
            return 0;
        }
    }
    m_state.beginPushSearch();
    // Weights that are null or inactive fall back to the plain search.
    const bool weighted = weights != nullptr && weights->active();
    seed(man, box, goThrough, weighted);
    // Marking only narrows a search with a target, and only when there are seeds; a false answer
    // means no push sequence reaches the target even when walks are ignored.
    if (m_useMarks && target >= 0 && !m_state.waveCurrent().empty() &&
        !markWorthSearching(weighted)) {
        return -1;
    }
    if (weighted) {
        m_best = runWeightedWaves(*this, *weights);
    } else {
        m_best = runPlainWaves();
    }
    // Seeds are wave 1, so a state of wave w took w - 1 pushes: a target state of wave 4 answers
    // 3.
    return m_best < 0 ? -1 : m_state.state(m_best).wave - 1;
}

// The box stands on its cell while the man's walks to its sides are measured, so he walks around
// it, and it is taken off again at the end.
void PushSearch::seed(int man, int box, const std::vector<int>* goThrough, bool apart) {
    m_start = box;
    std::vector<int>& queue = m_state.waveCurrent();
    queue.clear();
    putBox(box);
    // The sides a push can start from, and the man's walks to them in one walk.
    int planes[4];
    int sides[4];
    int count = 0;
    // A side seeds a push only when the opposite side is push-free too, since that is where the
    // box goes; axis kLeft yields planes 0 and 1, kUp planes 2 and 3.
    for (int axis : {kLeft, kUp}) { // the pairs left/right and up/down
        if (axisFree(box, axis)) {
            for (int plane : {axis, axis + 1}) {
                planes[count] = plane;
                sides[count++] = box + m_view.offset(plane);
            }
        }
    }
    int walks[4];
    // The distance values are steps + 1, so subtracting 1 gives steps and turns an unreachable 0
    // into -1; values of the wrong size are ignored and the man walks instead.
    if (m_manDistances != nullptr && m_manDistances->size() == m_state.board().size()) {
        for (int i = 0; i < count; ++i) {
            walks[i] = (*m_manDistances)[static_cast<std::size_t>(sides[i])] - 1;
        }
    } else {
        WalkSearch(m_state, m_view).distancesTo(man, sides, count, walks);
    }
    for (int i = 0; i < count; ++i) {
        const int side = sides[i];
        int moves = walks[i];
        // A side the man cannot walk to may still seed through goThrough: a positive code is taken
        // as its moves, otherwise 100.
        if (moves < 0 && goThrough != nullptr &&
            static_cast<std::size_t>(side) < goThrough->size() && (*goThrough)[side] != 0) {
            moves = (*goThrough)[side] > 0 ? (*goThrough)[side] : 100;
        }
        if (moves < 0) {
            continue;
        }
        const int id = apart ? seedId(planes[i]) : idOf(box, planes[i], m_size);
        PushState& state = m_state.setState(id);
        state.wave = 1;
        state.queuedWave = 1;
        state.moves = moves;
        queue.push_back(id);
    }
    takeBox(box);
    // The blocks are built with the searched box already off the board, and only when some seed
    // exists, since every later step reads them.
    if (!queue.empty()) {
        m_state.blocks().build(m_state.board().data(), m_width, m_size, box);
    }
}

// Waves are push counts: a state's wave is its pushes + 1. The first wave that reaches the target
// ends the search, after the whole wave is done, so every target state with that many pushes is
// compared by moves.
int PushSearch::runPlainWaves() {
    std::vector<int>& current = m_state.waveCurrent();
    std::vector<int>& next = m_state.waveNext();
    int best = -1;
    for (int wave = 1; !current.empty(); ++wave) {
        next.clear();
        // The wave is expanded from its last entry to its first; with equal moves the state stored
        // first stays, so this order decides ties.
        for (std::size_t i = current.size(); i-- > 0;) {
            const int id = current[i];
            const int from = cellOf(id);
            const int moves = m_state.state(id).moves;
            putBox(from);
            for (int direction : kPushOrder) {
                if (!axisFree(from, direction)) {
                    continue;
                }
                const int to = from + m_view.offset(direction);
                const int nextId = idOf(to, direction ^ 1, m_size);
                if (!worthSearching(nextId)) {
                    continue;
                }
                // The man walks around the box on `from` from his side to the side opposite the
                // push: a push right (1) needs him on the left (0 = 1 ^ 1).
                const int walk = sideWalk(from, planeOf(id), direction ^ 1);
                if (walk < 0) {
                    continue;
                }
                if (m_state.stateSet(nextId)) {
                    PushState& held = m_state.state(nextId);
                    // A state stored in an earlier wave has fewer pushes and is kept; one from
                    // this wave is replaced only by strictly fewer moves.
                    if (held.wave != wave + 1 || held.moves <= moves + walk) {
                        continue;
                    }
                    held.moves = moves + walk;
                    held.lastDirection = direction;
                    held.predecessor = id;
                } else {
                    PushState& fresh = m_state.setState(nextId);
                    fresh.wave = wave + 1;
                    fresh.moves = moves + walk;
                    fresh.lastDirection = direction;
                    fresh.predecessor = id;
                    next.push_back(nextId);
                }
                // Strict comparison keeps the first target state found among those with equal
                // moves.
                if (to == m_target &&
                    (best < 0 || m_state.state(nextId).moves < m_state.state(best).moves)) {
                    best = nextId;
                }
            }
            takeBox(from);
        }
        if (best >= 0) {
            return best;
        }
        std::swap(current, next);
    }
    return -1;
}

// No walk is made: the man is already on the side behind the box, or the blocks say the two sides
// connect around it.
bool PushSearch::pushPossible(int from, int plane, int direction) const {
    const int behind = direction ^ 1;
    return axisFree(from, direction) &&
           (plane == behind || m_state.blocks().connectedAround(from, plane, behind));
}

// The state `id` is the box on `to` with the man on side `plane`, which after a push is the cell
// the box came from. That cell must not block, and the cells on its push axis must be free; the
// man could then have stood on any side connected to `plane` around it.
template <typename Visit> void PushSearch::forEachPredecessor(int id, Visit visit) const {
    // The box came to `to` from `from`, where the man stands now, pushed away from his side.
    const int to = id % m_size;
    const int plane = id / m_size;
    const int from = to + m_view.offset(plane);
    if (blocksPush(m_view.cells[from]) || !axisFree(from, plane ^ 1)) {
        return;
    }
    for (int side = 0; side < kDirectionCount; ++side) {
        if (side == plane || (!blocksPush(m_view.cells[from + m_view.offset(side)]) &&
                              m_state.blocks().connectedAround(from, side, plane))) {
            visit(idOf(from, side, m_size));
        }
    }
}

// A push-free cell that is not walkable makes the blocks unreliable, so the search returns true
// with m_pruned still false and nothing is pruned.
bool PushSearch::markWorthSearching(bool weighted) {
    // The blocks answer for walkable cells only: on a board where a box may enter a cell the man
    // cannot walk on, search everything.
    for (Cell cell : m_state.board()) {
        if (!blocksPush(cell) && !isWalkable(cell)) {
            return true;
        }
    }
    m_state.beginMarks();
    std::vector<int>& layer = m_state.walkCurrent();
    std::vector<int>& next = m_state.walkNext();
    // Weighted marks are all value 1 (odd, so worth searching): every state from which some push
    // sequence reaches any target state.
    if (weighted) {
        // Every state from which the target can be reached (value 1), back from the target.
        layer.clear();
        for (int plane = 0; plane < kDirectionCount; ++plane) {
            layer.push_back(idOf(m_target, plane, m_size));
            m_state.mark(layer.back(), 1);
        }
        while (!layer.empty()) {
            next.clear();
            for (int id : layer) {
                forEachPredecessor(id, [&](int previous) {
                    if (!m_state.marked(previous)) {
                        m_state.mark(previous, 1);
                        next.push_back(previous);
                    }
                });
            }
            std::swap(layer, next);
        }
    } else {
        // Forward waves from the seeds (value 2 * pushes) until the target is reached, then back
        // from the target's states of that wave through the waves before (value + 1).
        layer = m_state.waveCurrent();
        for (int id : layer) {
            m_state.mark(id, 0);
        }
        int pushes = 0;
        bool reached = false;
        while (!layer.empty() && !reached) {
            ++pushes;
            next.clear();
            for (int id : layer) {
                for (int direction = 0; direction < kDirectionCount; ++direction) {
                    if (!pushPossible(cellOf(id), planeOf(id), direction)) {
                        continue;
                    }
                    const int to = cellOf(id) + m_view.offset(direction);
                    const int nextId = idOf(to, direction ^ 1, m_size);
                    if (!m_state.marked(nextId)) {
                        m_state.mark(nextId, 2 * pushes);
                        next.push_back(nextId);
                        reached = reached || to == m_target;
                    }
                }
            }
            std::swap(layer, next);
        }
        if (!reached) {
            return false;
        }
        next.clear();
        for (int id : layer) {
            if (cellOf(id) == m_target) {
                m_state.mark(id, 2 * pushes + 1);
                next.push_back(id);
            }
        }
        std::swap(layer, next);
        for (; pushes > 0; --pushes) {
            next.clear();
            for (int id : layer) {
                forEachPredecessor(id, [&](int previous) {
                    // Requiring the value of the wave just before keeps only states on paths with
                    // the fewest pushes.
                    if (m_state.marked(previous) && m_state.markValue(previous) == 2 * pushes - 2) {
                        m_state.mark(previous, 2 * pushes - 1);
                        next.push_back(previous);
                    }
                });
            }
            std::swap(layer, next);
        }
    }
    // Pruning now holds for the waves; a run whose seeds are all unmarked has nothing to search.
    m_pruned = true;
    for (int id : m_state.waveCurrent()) {
        if (worthSearching(id)) {
            return true;
        }
    }
    return false;
}

// Step counts between the sides of a box cell are cached in the search state, with -2 meaning not
// yet known; -1 comes at once when the blocks separate the sides.
int PushSearch::sideWalk(int cell, int from, int to) {
    if (from == to) {
        return 0;
    }
    if (!m_state.blocks().connectedAround(cell, from, to)) {
        return -1;
    }
    const int known = m_state.sideSteps(cell, from, to);
    if (known != -2) {
        return known;
    }
    // The two shortest cases need no walk: round one corner (2 steps) between sides at a right
    // angle, or along the three cells of a row or column beside the box (4 steps) between
    // opposite sides; no shorter walk avoids the box.
    const int a = cell + m_view.offset(from);
    const int b = cell + m_view.offset(to);
    auto free = [&](int c) { return isWalkable(m_view.cells[c]); };
    // Between sides at a right angle, the corner cell diagonal to the box gives 2 steps; between
    // opposite sides, e.g. left to right, the three cells above (or below) give 4 steps: up,
    // right, right, down.
    if ((from ^ 1) != to) {
        if (free(a + m_view.offset(to))) {
            m_state.setSideSteps(cell, from, to, 2);
            return 2;
        }
    } else {
        for (int side : {from < 2 ? kUp : kLeft, from < 2 ? kDown : kRight}) {
            const int step = m_view.offset(side);
            if (free(a + step) && free(cell + step) && free(b + step)) {
                m_state.setSideSteps(cell, from, to, 4);
                return 4;
            }
        }
    }
    // One walk from side `from` measures every other walkable, connected side whose count is still
    // unknown, so later calls for this cell and side find it cached.
    int sides[4];
    int targets[4];
    int count = 0;
    for (int side = 0; side < kDirectionCount; ++side) {
        const int target = cell + m_view.offset(side);
        if (side != from && isWalkable(m_view.cells[target]) &&
            m_state.sideSteps(cell, from, side) == -2 &&
            m_state.blocks().connectedAround(cell, from, side)) {
            sides[count] = side;
            targets[count++] = target;
        }
    }
    int steps[4];
    WalkSearch(m_state, m_view).distancesTo(cell + m_view.offset(from), targets, count, steps);
    for (int i = 0; i < count; ++i) {
        m_state.setSideSteps(cell, from, sides[i], steps[i]);
    }
    return m_state.sideSteps(cell, from, to);
}

// Predecessors are followed back from `stateId`; a state with a negative last direction ends the
// chain and the collected pushes are reversed. An unset state, a negative id or more than 4 * size
// pushes gives an empty result.
std::vector<PushStep> PushSearch::chain(int stateId) const {
    std::vector<PushStep> steps;
    // A chain never holds more pushes than there are states; a longer one would be a loop.
    const std::size_t limit = 4 * static_cast<std::size_t>(m_size);
    for (int id = stateId; id >= 0 && m_state.stateSet(id); id = m_state.state(id).predecessor) {
        const PushState& state = m_state.state(id);
        if (state.lastDirection < 0) {
            std::reverse(steps.begin(), steps.end());
            return steps;
        }
        if (steps.size() >= limit) {
            break;
        }
        steps.push_back(
            PushStep{cellOf(id) - m_view.offset(state.lastDirection), state.lastDirection});
    }
    return {};
}

} // namespace tek
