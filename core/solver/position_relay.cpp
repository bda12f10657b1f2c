// Position relay: one slot under a mutex.
#include "core/solver/position_relay.h"

#include <utility>

namespace tek {

void PositionRelay::offer(RelayedPosition position) {
    const std::lock_guard lock(m_mutex);
    m_slot = std::move(position);
    m_full = true;
    // The request is answered, so wanted() stays false until the taker finds the slot empty again.
    m_wanted.store(false, std::memory_order_relaxed);
}

bool PositionRelay::take(RelayedPosition& position) {
    const std::lock_guard lock(m_mutex);
    if (!m_full) {
        // Flags the request, so the offering side sees wanted() and offers its next position.
        m_wanted.store(true, std::memory_order_relaxed);
        return false;
    }
    position = std::move(m_slot);
    m_full = false;
    return true;
}

} // namespace tek
