// Positions handed from the feature-space search to a search that starts over from them.
//
// The feature-space search wanders widely: it reaches positions where the hard part of a level is
// done (the man let out of a jam, a goal room's first boxes in the right places) and then spends
// its time elsewhere, since it cycles through all its feature cells. A bidirectional search
// started from such a position often finishes the level in a fraction of a second. The relay
// carries positions across: the taker asks for one (wanted()), the feature-space search offers
// the position it is expanding, with the pushes that led there, and the taker picks it up.
// One slot, guarded by a mutex; the newest offer replaces an older one not yet taken.
#pragma once

#include "core/solver/solver_types.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace tek {

struct RelayedPosition {
    std::vector<std::uint16_t> boxes;
    int man = 0;                    // a cell of the man's area
    std::vector<SolverPush> pushes; // from the start of the solve to this position
};

class PositionRelay {
public:
    // True when the taker waits for a position (cheap: the offering side checks it often).
    bool wanted() const { return m_wanted.load(std::memory_order_relaxed); }
    void offer(RelayedPosition position);
    // Asks for a position: true with the offered one in `position`; false (and the request
    // stands) while none has come.
    bool take(RelayedPosition& position);
    // The offering search has ended: no more positions will come.
    void close() { m_closed.store(true); }
    bool closed() const { return m_closed.load(); }

private:
    std::atomic<bool> m_wanted{false};
    std::atomic<bool> m_closed{false};
    std::mutex m_mutex;
    bool m_full = false;
    RelayedPosition m_slot;
};

} // namespace tek
