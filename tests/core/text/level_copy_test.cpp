// Tests of the level copy and move copy texts.
#include "core/text/level_copy.h"

#include "core/moves/step_rule.h"
#include "core/prompter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tek {
namespace {

std::unique_ptr<Level> levelFrom(const std::vector<std::string>& rows) {
    // Builds a Sokoban level, marks its type and normalizes it; EXPECT_TRUE lets a failed parse go
    // on so the caller's own checks report it.
    auto level = std::make_unique<SokobanLevel>();
    EXPECT_TRUE(level->parseBoard(rows));
    level->setTypeCode(kSokobanTypeCode);
    level->normalize();
    return level;
}

// The game on a small room: a box two cells right of the man, its target at the end.
class LevelCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // 7 by 4 room: in the second row the man is at column 1, the box at 3 and the target at 5.
        m_level = levelFrom({"#######", "#@ $ .#", "#     #", "#######"});
        // The input points at the fixture's level, which m_level keeps alive for the whole test.
        m_input.level = m_level.get();
    }
    // Plays `moves` from the start and records them as the history with the counters.
    void play(const std::string& moves) {
        // Plays on a copy of the start cells, so the level itself stays at its start position.
        m_cells = m_level->cells();
        int man = m_level->manCell();
        // The man bit is cleared in the copy; from here on the man's place is the index in man,
        // which applyStep moves.
        m_cells[static_cast<std::size_t>(man)] &= static_cast<Cell>(~kManBit);
        // remaining starts at what countRemaining gives and applyStep updates it, so 0 after the
        // last step means solved.
        int remaining = countRemaining(m_cells);
        // ASSERT_NE returns from play only, leaving the input partly set; the failure still marks
        // the test.
        for (char c : moves)
            ASSERT_NE(applyStep(m_cells, m_level->width(), man, directionOfLetter(c), remaining),
                      StepKind::Illegal);
        m_input.currentCells = m_cells;
        m_input.currentMan = man;
        m_input.history = moves;
        m_input.solved = remaining == 0;
    }
    void inCollection() {
        m_input.inCollection = true;
        m_input.collectionFile = "rooms.xsb";
        m_input.collectionName = "Rooms";
        m_input.collectionAuthor = "A. Builder";
        m_level->setLines(3, 6);
    }
    std::unique_ptr<Level> m_level;
    std::vector<Cell> m_cells;
    LevelCopyInput m_input;
};

TEST_F(LevelCopyTest, PlainCopyInACollection) {
    inCollection();
    m_level->setTitle("First");
    // The label's surrounding spaces are trimmed in the output, and the moves follow on their own
    // line indented by two spaces.
    m_input.solutions = {{" pushes 2, moves 2, inlines 1, changes 1, steps 1 ", "rRR"}};
    EXPECT_EQ(copyLevelText(m_input, LevelCopyVariant::plain),
              "file: rooms.xsb\r\nCollection: Rooms\r\nAuthor: A. Builder\r\n\r\n"
              "#######\r\n#@ $ .#\r\n#     #\r\n#######\r\n"
              "\r\nTitle: First\r\n\r\nStart line:     3\r\nEnd line:       6\r\n"
              "\r\n\r\nSolution(pushes 2, moves 2, inlines 1, changes 1, steps 1):\r\n  rRR"
              "\r\n");
}

TEST_F(LevelCopyTest, VariantsOfTheBoard) {
    m_input.rleUnderscore = false;
    // Run-length form: rows joined by '|', longer runs written as count then character, single
    // cells alone, floor as '-' while rleUnderscore is false.
    EXPECT_EQ(copyLevelText(m_input, LevelCopyVariant::runLength), "7#|#@-$-.#|#5-#|7#\r\n");
    EXPECT_EQ(copyLevelText(m_input, LevelCopyVariant::floorMarked),
              "#######\r\n#@-$-.#\r\n#-----#\r\n#######\r\n\r\n");
    m_input.rleUnderscore = true;
    // With rleUnderscore set the floor character becomes '_' instead of '-'.
    EXPECT_EQ(copyLevelText(m_input, LevelCopyVariant::floorMarked),
              "#######\r\n#@_$_.#\r\n#_____#\r\n#######\r\n\r\n");
    // The tagged form wraps the board in [soko=width,height] tags, with walls as H, the man as a
    // and floor as _.
    EXPECT_EQ(copyLevelText(m_input, LevelCopyVariant::tagged),
              "[soko=7,4]\r\nHHHHHHH\r\nHa_$_.H\r\nH_____H\r\nHHHHHHH\r\n[/soko]\r\n\r\n");
    m_input.labelFlags = kWriteNumberedColumns;
    // 7 columns need one label line only, and 4 rows a row number one digit wide.
    EXPECT_EQ(copyLevelText(m_input, LevelCopyVariant::plain).substr(0, 20),
              "  1234567\r\n1 #######");
}

TEST_F(LevelCopyTest, MessageVariantPutsTitleAndAuthorAfterThePlainBoard) {
    inCollection(); // the message variant carries no collection lines and no details
    m_level->setTitle("First");
    // The author line shows the collection author here, as the level sets none of its own.
    EXPECT_EQ(copyLevelText(m_input, LevelCopyVariant::message),
              "#######\r\n#@-$-.#\r\n#-----#\r\n#######\r\n\r\n"
              "Title: First\r\nAuthor: A. Builder\r\n\r\n"
              "[soko=7,4]\r\nHHHHHHH\r\nHa_$_.H\r\nH_____H\r\nHHHHHHH\r\n[/soko]\r\n\r\n");
}

TEST_F(LevelCopyTest, MovesMadeGiveThePositionAfterThemAndTheOriginal) {
    // r walks next to the box and R pushes it one cell toward the target.
    play("rR");
    m_input.counters = {1, 1, 1, 1, 1};
    // With pushAddsMove set the moves figure reads 2 while the moves counter is 1.
    m_input.pushAddsMove = true;
    // After the moves come the current board and then the start board, each under its own heading.
    EXPECT_EQ(copyLevelText(m_input, LevelCopyVariant::plain),
              "\r\n\r\nMoves(pushes 1, moves 2, inlines 1, changes 1, steps 1):\r\n  rR"
              "\r\n\r\nPosition after moves:\r\n\r\n"
              "#######\r\n#  @$.#\r\n#     #\r\n#######\r\n"
              "\r\n\r\n\r\nOriginal level:\r\n\r\n"
              "#######\r\n#@ $ .#\r\n#     #\r\n#######\r\n\r\n");
    // The message variant puts the title after the first plain board, here the current one.
    m_level->setTitle("T");
    const std::string message = copyLevelText(m_input, LevelCopyVariant::message);
    // The current board shows the man at column 3 and the box at 4, in both the plain and the
    // tagged part.
    EXPECT_NE(message.find("\r\n#--@$.#\r\n#-----#\r\n#######\r\n\r\nTitle: "
                           "T\r\n\r\n[soko=7,4]\r\nHHHHHHH\r\nH__a$.H"),
              std::string::npos)
        << message;
}

TEST_F(LevelCopyTest, SolvedGameShowsJustSolved) {
    inCollection();
    // rRR puts the box on its target, so remaining reaches 0 and solved is set.
    play("rRR");
    ASSERT_TRUE(m_input.solved);
    m_input.counters = {2, 1, 1, 1, 1};
    const std::string text = copyLevelText(m_input, LevelCopyVariant::plain);
    // The board shown is the current one with the box on target as '*', followed after two blank
    // lines by the line-number details.
    EXPECT_NE(text.find("\r\n#######\r\n#   @*#\r\n#     #\r\n#######\r\n\r\n\r\nStart line:"),
              std::string::npos)
        << text;
    // A solved game ends with a Just solved heading in place of a Moves heading.
    const std::string end =
        "End line:       6\r\n\r\n\r\nJust solved(pushes 2, moves 1, inlines 1, changes 1, "
        "steps 1):\r\n  rRR\r\n";
    // Guards the substr below, which would throw on a text shorter than the expected end.
    ASSERT_GT(text.size(), end.size());
    EXPECT_EQ(text.substr(text.size() - end.size()), end);
    // The message variant of a solved game carries no moves at all.
    EXPECT_EQ(copyLevelText(m_input, LevelCopyVariant::message).find("rRR"), std::string::npos);
}

TEST_F(LevelCopyTest, LongSolutionsAreBrokenUnlessOnOneLine) {
    // 100 moves, longer than one output line.
    const std::string moves(100, 'l');
    m_input.solutions = {{"x", moves}};
    const std::string broken = copyLevelText(m_input, LevelCopyVariant::plain);
    // The broken form holds a full line of 40 moves between two line breaks, with the next line
    // again indented.
    EXPECT_NE(broken.find("\r\n  " + std::string(40, 'l') + "\r\n  "), std::string::npos);
    m_input.oneLineSolution = true;
    EXPECT_NE(copyLevelText(m_input, LevelCopyVariant::plain).find("):\r\n  " + moves + "\r\n"),
              std::string::npos);
    // The run-length variant writes the same 100 moves as 100l.
    EXPECT_NE(copyLevelText(m_input, LevelCopyVariant::runLength).find("):\r\n  100l\r\n"),
              std::string::npos);
}

TEST_F(LevelCopyTest, LevelWithoutBoxesListsItsTrivialSolution) {
    // In a corridor every move is forced: the canonical form keeps no box.
    auto corridor = levelFrom({"#######", "#@ $ .#", "#######"});
    m_input.level = corridor.get();
    // With transformation 4 the expected board is the corridor drawn as a column, and the trivial
    // solution uses d.
    m_input.transformation = 4;
    // The trivial solution follows the colon on the same line instead of an indented line of its
    // own.
    EXPECT_EQ(copyLevelText(m_input, LevelCopyVariant::plain),
              "###\r\n#@#\r\n# #\r\n#$#\r\n# #\r\n#.#\r\n###\r\n\r\n\r\nSolution (trivial "
              "pushes 2, moves 1, inlines 1, changes 1, steps 1):ddd\r\n\r\n\r\n");
}

TEST_F(LevelCopyTest, OrientationIsApplied) {
    m_input.transformation = 6; // quarter turn clockwise
    // The 7 by 4 room comes out 4 wide and 7 tall.
    EXPECT_EQ(copyLevelText(m_input, LevelCopyVariant::plain),
              "####\r\n# @#\r\n#  #\r\n# $#\r\n#  #\r\n# .#\r\n####\r\n\r\n");
}

TEST_F(LevelCopyTest, NoLevelNoText) {
    m_input.level = nullptr;
    // Without a level nothing at all is written.
    EXPECT_EQ(copyLevelText(m_input, LevelCopyVariant::plain), "");
}

TEST(MoveCopyTest, HistoryRedoSideAndFallback) {
    // j, k and M come out as l, r and D; an empty history gives the fallback text, and with both
    // empty the result is empty.
    EXPECT_EQ(copyMovesText("jkRM", "", false, "uuu"), "lrRD");
    EXPECT_EQ(copyMovesText("", "", false, "uuu"), "uuu");
    EXPECT_EQ(copyMovesText("", "", false, ""), "");
    EXPECT_EQ(copyMovesText("lll", "rr\tU", true, ""), "Urr"); // reversed, without separators
    // 80 redo moves are split into two lines of 40, each ended by CR LF.
    EXPECT_EQ(copyMovesText("", std::string(80, 'r'), true, ""),
              std::string(40, 'r') + "\r\n" + std::string(40, 'r') + "\r\n");
}

TEST(MoveCopyTest, ShownSolutionOfADropDownPosition) {
    auto level = levelFrom({"#######", "#@ $ .#", "#     #", "#######"});
    RecordingPrompter prompter;
    auto kept = std::make_shared<KeptSolution>();
    // rRR is stored and handed to the level's kept solutions, so index 0 of indices names it.
    ASSERT_TRUE(level->storeSolution(kept->solution, "rRR", 0, true, prompter));
    level->keptSolutions().addSolution(*level, kept, {}, false);
    const std::vector<int> indices = {0};
    EXPECT_EQ(shownSolutionText(*level, indices, 0, 0), "rRR");
    // The last argument turns the moves: 4 gives dDD for rRR.
    EXPECT_EQ(shownSolutionText(*level, indices, 0, 4), "dDD");
    // Position 1 is past the single index, so the text is empty.
    EXPECT_EQ(shownSolutionText(*level, indices, 1, 0), "");
    EXPECT_EQ(shownSolutionText(*level, {}, 0, 0), ""); // indices out of step with the level
    const std::vector<CopiedSolution> copied = copiedSolutions(*level, 0);
    ASSERT_EQ(copied.size(), 1u);
    EXPECT_EQ(copied[0].moves, "rRR");
    // The label carries the counters without the spaces and parentheses of the copy heading.
    EXPECT_EQ(copied[0].label, "pushes 2, moves 1, inlines 1, changes 1, steps 1");
}

} // namespace
} // namespace tek
