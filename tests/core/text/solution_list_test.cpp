// Tests of the kept-solution list: order, labels, tags and the solution texts.
#include "core/text/solution_list.h"

#include "core/level/level.h"
#include "core/prompter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tek {
namespace {

std::unique_ptr<Level> roomLevel() {
    auto level = std::make_unique<SokobanLevel>();
    EXPECT_TRUE(
        level->parseBoard({"#########", "#       #", "# @$   .#", "#       #", "#########"}));
    level->setTypeCode(kSokobanTypeCode);
    level->normalize();
    return level;
}

// A kept solution with the given five figures; its live numbers are set to the same figures
// so that no replay is needed.
KeptSolutionPtr crafted(int pushes, int moves, int inlines, int changes, int steps) {
    auto s = std::make_shared<KeptSolution>();
    s->solution.numbers = {0, 0, pushes, moves, inlines, changes, steps};
    s->solution.packedMoves = {static_cast<std::uint8_t>(pushes), static_cast<std::uint8_t>(moves),
                               static_cast<std::uint8_t>(inlines)};
    s->liveNumbers = s->solution.numbers;
    return s;
}

std::vector<std::string> labels(const SolutionList& list) {
    std::vector<std::string> out;
    for (const SolutionListEntry& e : list.entries)
        out.push_back(e.label);
    return out;
}

class SolutionListTest : public ::testing::Test {
protected:
    void keep(const KeptSolutionPtr& s, KeepLimits limits = {}) {
        m_level->keptSolutions().addSolution(*m_level, s, limits, false);
    }
    int tableIndex(const KeptSolutionPtr& s) const {
        const KeptList& all = m_level->keptSolutions().all;
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i] == s)
                return static_cast<int>(i);
        return -1;
    }
    std::unique_ptr<Level> m_level = roomLevel();
};

TEST_F(SolutionListTest, NoKeptSolutionsGiveAnEmptyList) {
    const SolutionList list = buildSolutionList(*m_level, true);
    EXPECT_TRUE(list.entries.empty());
    EXPECT_TRUE(list.indices.empty());
}

TEST_F(SolutionListTest, TheOnlySolutionShowsNoTag) {
    keep(crafted(4, 10, 1, 1, 1));
    EXPECT_EQ(labels(buildSolutionList(*m_level, true)),
              std::vector<std::string>{"pushes 4, moves 10, inlines 1, changes 1, steps 1"});
    EXPECT_EQ(labels(buildSolutionList(*m_level, false)),
              std::vector<std::string>{" 4, 10, 1, 1, 1"});
}

TEST_F(SolutionListTest, BestForInlinesOnlyIsTaggedApart) {
    // A is best for pushes, moves, changes and steps; B only for inlines.
    const auto a = crafted(4, 10, 3, 1, 1);
    const auto b = crafted(5, 12, 2, 2, 2);
    keep(a);
    keep(b);
    const SolutionList list = buildSolutionList(*m_level, true);
    EXPECT_EQ(labels(list),
              (std::vector<std::string>{"pushes 4, moves 10, inlines 3, changes 1, steps 1 PMCS",
                                        "pushes 5, moves 12, inlines 2, changes 2, steps 2 I"}));
    EXPECT_EQ(list.indices, (std::vector<int>{tableIndex(a), tableIndex(b)}));
    EXPECT_EQ(list.entries[1].solutionIndex, tableIndex(b));
}

TEST_F(SolutionListTest, RanksAreListedInTurnAndEachSolutionOnce) {
    // pushes list: a, b, c; moves list: b, a, c; a solution seen at rank 1 again is not repeated
    // and the list goes on to rank 2.
    KeepLimits three;
    three.best = {3, 3, 3, 3, 3};
    const auto a = crafted(4, 30, 1, 1, 1);
    const auto b = crafted(5, 20, 2, 2, 2);
    const auto c = crafted(6, 40, 3, 3, 3);
    keep(a, three);
    keep(b, three);
    keep(c, three);
    const SolutionList list = buildSolutionList(*m_level, false);
    ASSERT_EQ(list.entries.size(), 3u);
    EXPECT_EQ(list.indices, (std::vector<int>{tableIndex(a), tableIndex(b), tableIndex(c)}));
    EXPECT_EQ(list.entries[0].label, " 4, 30, 1, 1, 1 PICS");
    EXPECT_EQ(list.entries[1].label, " 5, 20, 2, 2, 2 M");
    EXPECT_EQ(list.entries[2].label, " 6, 40, 3, 3, 3"); // rank 2: no tag
}

TEST_F(SolutionListTest, BestInEveryListShowsItsTagOnceAListHoldsMore) {
    // a is best everywhere; b ties on moves and loses on the later figures.
    const auto a = crafted(4, 10, 1, 1, 1);
    const auto b = crafted(5, 10, 2, 2, 2);
    KeepLimits two;
    two.best = {2, 2, 2, 2, 2};
    keep(a, two);
    keep(b, two);
    const SolutionList list = buildSolutionList(*m_level, false);
    ASSERT_EQ(list.entries.size(), 2u);
    EXPECT_EQ(list.entries[0].label, " 4, 10, 1, 1, 1 PMICS"); // lists hold two entries: shown
    EXPECT_EQ(list.entries[1].label, " 5, 10, 2, 2, 2");
}

TEST_F(SolutionListTest, LiveNumbersAreReplayedOnceAndTheTextIsPlayable) {
    RecordingPrompter prompter;
    auto s = std::make_shared<KeptSolution>();
    ASSERT_TRUE(m_level->storeSolution(s->solution, "RRRR", 0, true, prompter));
    keep(s);
    const SolutionList list = buildSolutionList(*m_level, true);
    ASSERT_EQ(list.entries.size(), 1u);
    EXPECT_EQ(list.entries[0].label, "pushes 4, moves 0, inlines 1, changes 1, steps 1");
    EXPECT_EQ(s->liveNumbers[kPushes], 4);
    EXPECT_EQ(keptSolutionText(*m_level, list.indices[0]), "RRRR");
    EXPECT_EQ(keptSolutionText(*m_level, 1), "");
    EXPECT_EQ(keptSolutionText(*m_level, -1), "");
}

} // namespace
} // namespace tek
