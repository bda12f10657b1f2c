// The weighted push search: the push path with the lowest cost in pushes, moves and box lines.
#pragma once

namespace tek {

class PushSearch;

// The weights of one boxPath call (from the "Push path optimization" settings). The cost of a
// path with p pushes, m moves and n box lines is
//   p * push + n * inlineWeight + (pushAddsMove ? m + p : m) * move.
struct PushWeights {
    int push = 0;
    int move = 100;
    int inlineWeight = 0;
    bool pushAddsMove = false;

    // The weighted search runs only when the move or inline weight is not 0.
    bool active() const { return move != 0 || inlineWeight != 0; }
    long long cost(long long pushes, long long moves, long long lines) const {
        return pushes * push + lines * inlineWeight +
               (pushAddsMove ? moves + pushes : moves) * move;
    }
};

// Runs the waves of the weighted search over the seeds `search` has queued (wave 1, under the
// seed ids kept apart from the states pushed back onto the start cell, so that such a state is
// never dropped for tying with a seed that has no last direction) and returns
// the best target state, or -1 when the target was not reached. A state whose cost is above the
// best target cost found so far is not queued again; states may still be improved in later
// waves (more pushes, lower cost). Ties: equal cost keeps a state stored in an earlier wave;
// within one wave fewer moves, then fewer lines win, else the held state stays.
int runWeightedWaves(PushSearch& search, const PushWeights& weights);

} // namespace tek
