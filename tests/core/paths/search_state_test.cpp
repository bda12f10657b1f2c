// Tests of the search state: generation marks that forget earlier searches without clearing.
#include "core/paths/search_state.h"

#include <gtest/gtest.h>

namespace tek {
namespace {

// A cell not marked in the current walk reads as unwalked with distance 0. beginWalk therefore
// hides every earlier mark without clearing anything.
TEST(SearchState, NewWalkForgetsTheMarksOfTheLastOne) {
    SearchState state;
    state.prepare(16);
    state.beginWalk();
    state.markWalked(3, 7);
    EXPECT_TRUE(state.walked(3));
    EXPECT_EQ(state.distance(3), 7);
    EXPECT_FALSE(state.walked(4));
    EXPECT_EQ(state.distance(4), 0);
    state.beginWalk();
    EXPECT_FALSE(state.walked(3));
    EXPECT_EQ(state.distance(3), 0) << "an old distance must read as unreached";
}

// setSideSteps stores one walk between two sides of a cell for both orders. An unset pair reads
// -2. beginPushSearch unsets both states and side steps, and a state set again starts from
// defaults.
TEST(SearchState, NewPushSearchUnsetsStatesAndSideSteps) {
    SearchState state;
    state.prepare(10);
    state.beginPushSearch();
    PushState& first = state.setState(5);
    first.moves = 9;
    first.predecessor = 2;
    state.setSideSteps(4, 0, 3, 11);
    EXPECT_TRUE(state.stateSet(5));
    EXPECT_EQ(state.sideSteps(4, 0, 3), 11);
    EXPECT_EQ(state.sideSteps(4, 3, 0), 11) << "walks between sides go both ways";
    EXPECT_EQ(state.sideSteps(4, 1, 2), -2);
    EXPECT_EQ(state.setState(5).moves, 9) << "setting a set state keeps its fields";

    state.beginPushSearch();
    EXPECT_FALSE(state.stateSet(5));
    EXPECT_EQ(state.sideSteps(4, 0, 3), -2);
    const PushState& fresh = state.setState(5);
    EXPECT_EQ(fresh.moves, 0) << "a state set again starts from defaults";
    EXPECT_EQ(fresh.predecessor, -1);
}

// prepare keeps existing marks when it grows. Push state ids up to 4 * 100 - 1 are usable after
// prepare(100), and a smaller prepare does not drop them.
TEST(SearchState, GrowingKeepsEveryCellUsable) {
    SearchState state;
    state.prepare(4);
    state.beginWalk();
    state.markWalked(2, 3);
    state.prepare(100); // a bigger board: the new cells read as unmarked, old marks stay
    EXPECT_TRUE(state.walked(2));
    EXPECT_FALSE(state.walked(99));
    state.beginPushSearch();
    state.setState(4 * 100 - 1).moves = 1;
    EXPECT_TRUE(state.stateSet(4 * 100 - 1));
    state.prepare(10); // never shrinks
    EXPECT_TRUE(state.stateSet(4 * 100 - 1));
}

} // namespace
} // namespace tek
