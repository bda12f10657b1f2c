// Scratch memory of the path searches of one level: generation-numbered maps reused between calls.
//
// The searches never clear their maps. A walk stamps the cells it reaches with the current walk
// generation, and a push search stamps its states with the current push generation; a cell or a
// state counts as set only when its stamp equals the current generation. The arrays grow with the
// largest board seen and stay allocated. One level owns one SearchState; the searches that share
// it run one at a time (they are not re-entrant, but a search may start a nested one after it has
// finished using the state it needs).
#pragma once

#include "core/paths/walk_blocks.h"

#include <cstdint>
#include <vector>

namespace tek {

// One push-search state: a box cell and the side of the man (plane 0 left, 1 right, 2 above,
// 3 below). Ids are plane * size + cell; ids 4 * size to 4 * size + 3 hold seeds kept apart.
struct PushState {
    int wave = 0;           // pushes + 1 of the stored path
    int queuedWave = 0;     // last wave in which the state was queued (weighted search)
    int moves = 0;          // walk steps of the stored path
    int lines = 0;          // box lines of the stored path (weighted search)
    int lastDirection = -1; // direction (0..3) of the push that made the state, -1 for a seed
    int predecessor = -1;   // state id before that push, -1 for a seed
};

class SearchState {
public:
    // Makes every array fit a board of `size` cells; arrays only grow.
    void prepare(int size);

    // ---- walk marks ----
    // Starts a new walk: every cell becomes unmarked.
    void beginWalk();
    bool walked(int cell) const { return m_walkStamp[cell] == m_walkGeneration; }
    // Marks `cell` as reached with distance value `value` (start = 1, each step + 1).
    void markWalked(int cell, int value) {
        m_walkStamp[cell] = m_walkGeneration;
        m_distance[cell] = value;
    }
    // Distance value of the last walk: 0 when the cell was not reached.
    int distance(int cell) const { return walked(cell) ? m_distance[cell] : 0; }
    // The raw walk arrays and a queue of one int per cell, for the hottest loops (valid until
    // prepare() grows them).
    std::uint32_t walkGeneration() const { return m_walkGeneration; }
    std::uint32_t* walkStamps() { return m_walkStamp.data(); }
    int* distances() { return m_distance.data(); }
    int* walkQueue() { return m_queue.data(); }

    // ---- push states ----
    // Starts a new push search: every state becomes unset.
    void beginPushSearch();
    bool stateSet(int id) const { return m_stateStamp[id] == m_pushGeneration; }
    // The state `id`, marked as set; a state that was not set comes back with default fields.
    PushState& setState(int id);
    const PushState& state(int id) const { return m_states[id]; }
    PushState& state(int id) { return m_states[id]; }

    // ---- marks of the states worth searching, set before a push search's waves ----
    // Starts new marks: every state becomes unmarked.
    void beginMarks();
    bool marked(int id) const { return m_markStamp[id] == m_markGeneration; }
    int markValue(int id) const { return m_markValue[id]; }
    void mark(int id, int value) {
        m_markStamp[id] = m_markGeneration;
        m_markValue[id] = value;
    }

    // ---- walks between the sides of a box, per push search ----
    // Cached steps from side `from` to side `to` of a box on `cell` (directions 0..3): -2 when
    // not known yet in this push search.
    int sideSteps(int cell, int from, int to) const {
        return m_sideStamp[cell] == m_pushGeneration ? m_sideSteps[cell * 16 + from * 4 + to] : -2;
    }
    void setSideSteps(int cell, int from, int to, int steps);

    // ---- queues and the scratch board ----
    // Two queues for the waves of the walk searches and two for the push and backward searches;
    // a wave is read in the reverse order of writing, as from the ends of one shared array.
    std::vector<int>& walkCurrent() { return m_walkCurrent; }
    std::vector<int>& walkNext() { return m_walkNext; }
    std::vector<int>& waveCurrent() { return m_waveCurrent; }
    std::vector<int>& waveNext() { return m_waveNext; }
    // The board of the push search under way (searched box removed); also the board the walk
    // searches use with the prepared-board flag.
    std::vector<std::uint8_t>& board() { return m_board; }
    // The blocks of the push search's board (built by each push search).
    WalkBlocks& blocks() { return m_blocks; }

private:
    std::uint32_t m_walkGeneration = 0;
    std::uint32_t m_pushGeneration = 0;
    std::vector<std::uint32_t> m_walkStamp;
    std::vector<int> m_distance;
    std::vector<int> m_queue;
    std::vector<std::uint32_t> m_stateStamp;
    std::vector<PushState> m_states;
    std::uint32_t m_markGeneration = 0;
    std::vector<std::uint32_t> m_markStamp;
    std::vector<int> m_markValue;
    std::vector<std::uint32_t> m_sideStamp;
    std::vector<int> m_sideSteps;
    std::vector<int> m_walkCurrent;
    std::vector<int> m_walkNext;
    std::vector<int> m_waveCurrent;
    std::vector<int> m_waveNext;
    std::vector<std::uint8_t> m_board;
    WalkBlocks m_blocks;
};

} // namespace tek
