// Scratch memory of the path searches: growing the arrays and advancing the generations.
#include "core/paths/search_state.h"

#include <algorithm>
#include <cstddef>

namespace tek {

// Arrays only grow, and each group is checked on its own, so a group already big enough is left
// untouched. Growth can move the storage, so pointers taken from walkStamps(), distances() or
// walkQueue() must be fetched again afterwards.
void SearchState::prepare(int size) {
    // A zero or negative size leaves every array as it is.
    if (size <= 0) {
        return;
    }
    const auto cells = static_cast<std::size_t>(size);
    if (m_walkStamp.size() < cells) {
        m_walkStamp.resize(cells, 0);
        m_distance.resize(cells, 0);
        m_queue.resize(cells, 0);
    }
    if (m_sideStamp.size() < cells) {
        m_sideStamp.resize(cells, 0);
        // Sixteen entries per cell, one for each pair of four sides (from * 4 + to); -2 means not
        // known.
        m_sideSteps.resize(16 * cells, -2);
    }
    // Four planes of states per cell, and four more states for seeds kept apart.
    if (m_stateStamp.size() < 4 * cells + 4) {
        // Example: size 100 gives 404 entries, ids 0..399 for the planes and 400..403 for the
        // seeds kept apart.
        m_stateStamp.resize(4 * cells + 4, 0);
        m_states.resize(4 * cells + 4);
        m_markStamp.resize(4 * cells + 4, 0);
        m_markValue.resize(4 * cells + 4, 0);
    }
}

void SearchState::beginWalk() {
    if (++m_walkGeneration == 0) { // wrapped: old stamps could collide, so clear them once
        std::fill(m_walkStamp.begin(), m_walkStamp.end(), 0);
        m_walkGeneration = 1;
    }
}

void SearchState::beginPushSearch() {
    // The push generation also governs the side-step cache, so a wrap clears both stamp arrays.
    if (++m_pushGeneration == 0) {
        std::fill(m_stateStamp.begin(), m_stateStamp.end(), 0);
        std::fill(m_sideStamp.begin(), m_sideStamp.end(), 0);
        m_pushGeneration = 1;
    }
}

void SearchState::beginMarks() {
    if (++m_markGeneration == 0) {
        std::fill(m_markStamp.begin(), m_markStamp.end(), 0);
        m_markGeneration = 1;
    }
}

void SearchState::setSideSteps(int cell, int from, int to, int steps) {
    // The first write for a cell in a push search resets all sixteen of its pairs to -2, so values
    // from earlier searches never show through.
    if (m_sideStamp[cell] != m_pushGeneration) {
        m_sideStamp[cell] = m_pushGeneration;
        std::fill_n(m_sideSteps.begin() + static_cast<std::ptrdiff_t>(cell) * 16, 16, -2);
    }
    // Stored both ways because the walk between two sides has the same length in each direction;
    // cell 7, from 0, to 3 writes indices 115 and 124.
    m_sideSteps[static_cast<std::size_t>(cell) * 16 + static_cast<std::size_t>(from) * 4 +
                static_cast<std::size_t>(to)] = steps;
    m_sideSteps[static_cast<std::size_t>(cell) * 16 + static_cast<std::size_t>(to) * 4 +
                static_cast<std::size_t>(from)] = steps;
}

PushState& SearchState::setState(int id) {
    // A state is reset to defaults only the first time it is touched in a generation; later calls
    // in the same search return it with its fields intact.
    if (m_stateStamp[id] != m_pushGeneration) {
        m_stateStamp[id] = m_pushGeneration;
        m_states[id] = PushState{};
    }
    return m_states[id];
}

} // namespace tek
