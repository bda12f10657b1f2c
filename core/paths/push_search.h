// The push search over (box cell, man side) states: seeds, plain waves, and the push chain.
#pragma once

#include "core/level/level.h"
#include "core/paths/search_state.h"
#include "core/paths/walk_search.h"

#include <vector>

namespace tek {

struct PushWeights;

// One push of a rebuilt push path.
struct PushStep {
    int boxFrom = 0;   // box cell before the push
    int direction = 0; // 0 left, 1 right, 2 up, 3 down
};

// A push search for one box on one board. States live in the SearchState: plane 0 man left of
// the box, 1 right, 2 above, 3 below; id = plane * size + box cell. The weighted search keeps
// the seeds (the box on its start cell before any push) apart, as ids 4 * size + plane: a state
// pushed back onto the start cell has a last push direction and so a different future cost.
class PushSearch {
public:
    PushSearch(SearchState& state, int width, int size);

    // Searches the pushes that bring the box on `box` to `target` (-1: explore everything) on a
    // scratch copy of `base` (all boxes in place, man bits ignored) with the man on `man`.
    // `alsoRemove` >= 0 takes the box on that cell off the board as well (the box to search may
    // then stand on a cell that is free in `base`). `goThrough` (may be null) seeds sides that
    // only passes reach; `weights` (may be null or inactive) selects the weighted search.
    // Returns the pushes, 0 when the box is already there, -1 when impossible.
    int run(const std::vector<Cell>& base, int man, int box, int target,
            const std::vector<int>* goThrough, const PushWeights* weights, int alsoRemove = -1);
    // Whether the following runs with a target mark the states worth searching first (on by
    // default; off searches every state, which gives the same result more slowly).
    void useMarks(bool on) { m_useMarks = on; }
    // Gives the following runs the man's distance values on their `base` (one per cell, steps
    // + 1, 0 unreachable; null to walk each time). Callers that search many boxes on one board
    // set it once, since the man walks to a box's sides with that box in place.
    void useManDistances(const std::vector<int>* distances) { m_manDistances = distances; }
    // The target state of the last run, -1 when there is none.
    int bestState() const { return m_best; }
    // The pushes leading to `stateId`, first push first; empty when the chain is broken.
    std::vector<PushStep> chain(int stateId) const;

    // ---- the parts the weighted search uses ----
    SearchState& searchState() { return m_state; }
    int size() const { return m_size; }
    int target() const { return m_target; }
    static constexpr int idOf(int cell, int plane, int size) { return plane * size + cell; }
    // The id of a seed kept apart (weighted search only).
    int seedId(int plane) const { return 4 * m_size + plane; }
    int cellOf(int id) const { return id < 4 * m_size ? id % m_size : m_start; }
    int planeOf(int id) const { return id < 4 * m_size ? id / m_size : id - 4 * m_size; }
    int offset(int direction) const { return m_view.offset(direction); }
    // The man's cell of a state: beside the box on its plane's side.
    int manOf(int id) const { return cellOf(id) + m_view.offset(planeOf(id)); }
    // Can the state `id` lie on the path searched? Before its waves with walks, a search with a
    // target marks the states worth searching, without walks: for the plain search the states on
    // a path with the fewest pushes, for the weighted search the states from which the target can
    // be reached at all. Leaving out the others changes neither the states the waves keep nor the
    // order in which they find them, so the result is the same.
    bool worthSearching(int id) const {
        if (!m_pruned) {
            return true;
        }
        const int state = id < 4 * m_size ? id : idOf(m_start, id - 4 * m_size, m_size);
        return m_state.marked(state) && (m_state.markValue(state) & 1) != 0;
    }
    // True when the two cells beside `cell` on the axis of `direction` are push-free.
    bool axisFree(int cell, int direction) const;
    void putBox(int cell) { m_state.board()[static_cast<std::size_t>(cell)] |= kBoxBit; }
    void takeBox(int cell) {
        m_state.board()[static_cast<std::size_t>(cell)] &= static_cast<Cell>(~kBoxBit);
    }
    // The inner walk on the scratch board (with whatever boxes are on it).
    int walkLength(int from, int to) { return WalkSearch(m_state, m_view).innerWalk(from, to); }
    // The walk around the box on `cell` (put on the board) from its side `from` to its side `to`
    // (directions 0..3); -1 at once when the box separates the two sides. The steps between the
    // sides of a box cell are found together and kept for the rest of the search.
    int sideWalk(int cell, int from, int to);

private:
    // Queues the seeds in wave 1; `apart` gives them the seed ids instead of the state ids of
    // the start cell.
    void seed(int man, int box, const std::vector<int>* goThrough, bool apart);
    int runPlainWaves();
    // Sets the marks of worthSearching (m_pruned); false when the target cannot be reached.
    bool markWorthSearching(bool weighted);
    // Is the push in `direction` from the state (box on `from`, man on side `plane`) possible,
    // judged without a walk (the blocks of the board)?
    bool pushPossible(int from, int plane, int direction) const;
    // Calls `visit` with every state (plain id) from which one push judged without a walk
    // leads to the state `id`.
    template <typename Visit> void forEachPredecessor(int id, Visit visit) const;

    SearchState& m_state;
    int m_width;
    int m_size;
    SearchBoard m_view;
    int m_target = -1;
    int m_start = -1; // the box's start cell
    int m_best = -1;
    bool m_useMarks = true;
    bool m_pruned = false; // marks of worthSearching in force
    const std::vector<int>* m_manDistances = nullptr;
};

} // namespace tek
