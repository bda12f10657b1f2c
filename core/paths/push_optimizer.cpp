// The weighted push search: waves over the push states with costs, tie rules and an early cut.
#include "core/paths/push_optimizer.h"

#include "core/paths/push_search.h"

#include <limits>
#include <utility>

namespace tek {

namespace {
constexpr int kPushOrder[4] = {kRight, kLeft, kDown, kUp};
} // namespace

int runWeightedWaves(PushSearch& search, const PushWeights& weights) {
    SearchState& state = search.searchState();
    std::vector<int>& current = state.waveCurrent();
    std::vector<int>& next = state.waveNext();
    int best = -1;
    long long bestCost = std::numeric_limits<long long>::max();
    const int size = search.size();
    for (int wave = 1; !current.empty();) {
        ++wave; // the wave of the states made now; their pushes are wave - 1
        const int pushes = wave - 1;
        next.clear();
        for (std::size_t i = current.size(); i-- > 0;) {
            const int id = current[i];
            const PushState expanded = state.state(id);
            // A state improved again in this wave has been queued for the next one; expanding
            // it now would give its successors a push count one too low.
            if (expanded.wave != wave - 1) {
                continue;
            }
            const int from = search.cellOf(id);
            search.putBox(from);
            for (int direction : kPushOrder) {
                if (!search.axisFree(from, direction)) {
                    continue;
                }
                const int to = from + search.offset(direction);
                const int nextId = PushSearch::idOf(to, direction ^ 1, size);
                if (!search.worthSearching(nextId)) {
                    continue;
                }
                const int walk = search.sideWalk(from, search.planeOf(id), direction ^ 1);
                if (walk < 0) {
                    continue;
                }
                const int moves = expanded.moves + walk;
                const int lines = expanded.lines + (expanded.lastDirection == direction ? 0 : 1);
                const long long cost = weights.cost(pushes, moves, lines);
                if (state.stateSet(nextId)) {
                    const PushState& held = state.state(nextId);
                    const long long difference =
                        weights.cost(held.wave - 1, held.moves, held.lines) - cost;
                    if (difference < 0) {
                        continue;
                    }
                    if (difference == 0) {
                        // Same pushes within one wave, so comparing moves alone is enough
                        // whether pushes count as moves or not.
                        if (held.wave != wave || moves > held.moves ||
                            (moves == held.moves && lines >= held.lines)) {
                            continue;
                        }
                    }
                }
                PushState& stored = state.setState(nextId);
                stored.wave = wave;
                stored.moves = moves;
                stored.lines = lines;
                stored.lastDirection = direction;
                stored.predecessor = id;
                if (stored.queuedWave != wave && cost <= bestCost) {
                    stored.queuedWave = wave;
                    next.push_back(nextId);
                }
                if (to == search.target() && cost < bestCost) {
                    best = nextId;
                    bestCost = cost;
                }
            }
            search.takeBox(from);
        }
        std::swap(current, next);
    }
    return best;
}

} // namespace tek
