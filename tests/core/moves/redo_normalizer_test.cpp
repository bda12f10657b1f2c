// Tests of normalizeRedo: where replay groups start and which letters become single-step.
#include "core/level/level.h"
#include "core/moves/redo_normalizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tek {
namespace {

// Two boxes: one right of the man, one two rows below him.
const std::vector<std::string> kTwoBoxes = {
    "########", //
    "#   .  #", //
    "# @$   #", //
    "#      #", //
    "# $  . #", //
    "#      #", //
    "########",
};

std::string reversed(const std::string& text) {
    return {text.rbegin(), text.rend()};
}

struct Case {
    const char* name;
    std::vector<std::string> board;
    std::string played;   // the moves in playing order
    std::string expected; // the buffer after normalising, in playing order
};

class NormalizeRedo : public ::testing::TestWithParam<Case> {};

TEST_P(NormalizeRedo, RewritesTheBufferInPlayingOrder) {
    const Case& c = GetParam();
    SokobanLevel level;
    ASSERT_TRUE(level.parseBoard(c.board));
    const std::vector<Cell> before = level.cells();
    std::string redo = reversed(c.played);
    normalizeRedo(redo, level.cells(), level.width(), level.manCell());
    EXPECT_EQ(reversed(redo), c.expected);
    EXPECT_EQ(level.cells(), before) << "the board itself must not change";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NormalizeRedo,
    ::testing::Values(
        // The box changes at "D": a TAB after "R", and "D" becomes the single-step "M".
        Case{"other_box_starts_a_group", kTwoBoxes, "RldD", "R\tldM"},
        // A walk letter that meets the other box is a push: it becomes upper case first.
        Case{"walk_into_other_box", kTwoBoxes, "Rldd", "R\tldM"},
        // A push already written as a single-step letter keeps it.
        Case{"single_step_push_kept", kTwoBoxes, "RldJ", "RldJ"},
        Case{"single_step_push_of_other_box_kept", kTwoBoxes, "Rldm", "R\tldm"},
        // The same box pushed again keeps its letters: no group ends.
        Case{"same_box_twice", kTwoBoxes, "rrR", "rrR"},
        Case{"same_box_turning", kTwoBoxes, "RRdrU", "RRdrU"},
        // Three runs: A, then B, then A again.
        Case{"back_to_first_box", kTwoBoxes, "RldDuuurrrdL", "R\tldM\tuuurrrdJ"},
        // A step into a wall stops the walk: the rest stays as it is.
        Case{"stops_at_wall", kTwoBoxes, "uuRldD", "uuRldD"},
        // A blocked push stops the walk after it; so does a character that is not a move.
        Case{"stops_at_blocked_push",
             {"#######", "#@$ $ #", "#  $ .#", "#   ..#", "#######"},
             "RRdR",
             "RRdR"},
        Case{"stops_at_other_character", kTwoBoxes, "Rx ldD", "Rx ldD"},
        Case{"empty", kTwoBoxes, "", ""}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(NormalizeRedo, LeavesABadManCellAlone) {
    SokobanLevel level;
    ASSERT_TRUE(level.parseBoard(kTwoBoxes));
    std::string redo = reversed("RldD");
    normalizeRedo(redo, level.cells(), level.width(), -5);
    EXPECT_EQ(redo, reversed("RldD"));
    normalizeRedo(redo, level.cells(), level.width(), static_cast<int>(level.cells().size()));
    EXPECT_EQ(redo, reversed("RldD"));
}

} // namespace
} // namespace tek
