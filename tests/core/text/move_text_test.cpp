// Tests of the clipboard text forms: letter mapping, line breaks, run-length text, expansion.
#include "core/text/move_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tek {
namespace {

TEST(MoveTextTest, MapsSingleStepLettersOnly) {
    EXPECT_EQ(mapMoveLetters("jkimJKIM lrudLRUD x9\t"), "lrudLRUD lrudLRUD x9\t");
}

TEST(MoveTextTest, LinesOf40) {
    const std::string l79(79, 'l');
    const std::string l80(80, 'l');
    const std::string s40(40, 'l');
    // Level copies indent every move line by two spaces.
    EXPECT_EQ(breakMoveLines(l80, false), s40 + "\r\n  " + s40 + "\r\n  ");
    EXPECT_EQ(breakMoveLines(l79, false), s40 + "\r\n  " + std::string(39, 'l'));
    EXPECT_EQ(breakMoveLines(std::string(100, 'u'), true), std::string(100, 'u'));
    EXPECT_EQ(breakMoveLines("", false), "");
    // Move copies are not indented.
    EXPECT_EQ(breakCopiedMoves(l80), s40 + "\r\n" + s40 + "\r\n");
    EXPECT_EQ(breakCopiedMoves(l79), s40 + "\r\n" + std::string(39, 'l'));
    EXPECT_EQ(breakCopiedMoves(std::string(39, 'r')), std::string(39, 'r'));
}

TEST(MoveTextTest, RunLengthEncoding) {
    struct Case {
        std::string text;
        char floor;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"####\r\n#   #\r\n", '-', "4#|#3-#"},
        {"#  #", '-', "#--#"},
        {"#   \r\n", '-', "#"},   // trailing '-' floor dropped
        {"#   \r\n", '_', "#3_"}, // trailing '_' floor kept
        {"#   \r\n#", '-', "#|#"},
        {"RRRlluuuu", ' ', "3Rll4u"}, // moves: only runs are counted
        {"####\r\n\r\n\r\n", '-', "4#"},
        {"", '-', ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(encodeRunLength(c.text, c.floor), c.expected) << c.text;
}

TEST(MoveTextTest, ExpansionOfCountsAndGroups) {
    struct Case {
        std::string text;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"2(ur)L", "ururL"},
        {"2(2(l)r)", "llrllr"},
        {"(lr)", ""},
        {"lurd)uu", "lurd"},
        {"3(lR)u", "lRlRlRu"},
        {"3(lu)R", "lululuR"},
        {"(pushes 5)", ""},
        {"4l 2[r]\t\r\n>\\u", "llllrru"},
        {"ll2(u", "ll"}, // an open group is dropped with its content
        {"12r", std::string(12, 'r')},
        {"0l", "l"},   // no count repeats once
        {"uu5", "uu"}, // a count at the end does nothing
    };
    for (const Case& c : cases) {
        const ExpandedMoves e = expandMoves(c.text);
        EXPECT_EQ(e.status, ExpandStatus::Ok) << c.text;
        EXPECT_EQ(e.moves, c.expected) << c.text;
    }
}

TEST(MoveTextTest, ExpansionIsBounded) {
    struct Case {
        std::string text;
        ExpandStatus status;
    };
    const std::string deep99 = std::string(99, '(') + "2l" + std::string(99, ')');
    const std::string deep100 = std::string(100, '(') + "l";
    const std::vector<Case> cases = {
        {"99999999(99999999(l))", ExpandStatus::TooLong},
        {"1000001l", ExpandStatus::TooLong},                 // one count past the cap
        {"1000000l", ExpandStatus::Ok},                      // exactly the cap
        {"1000000(l)r", ExpandStatus::TooLong},              // cap reached, one more move
        {"1000(1001(l))", ExpandStatus::TooLong},            // the product passes the cap
        {"99999999999999999999999l", ExpandStatus::TooLong}, // a count that would overflow
        {"2(500000l)", ExpandStatus::Ok},
        {deep99, ExpandStatus::Ok},
        {deep100, ExpandStatus::TooDeep},
    };
    for (const Case& c : cases) {
        const ExpandedMoves e = expandMoves(c.text);
        EXPECT_EQ(e.status, c.status) << c.text.substr(0, 40);
        if (c.status != ExpandStatus::Ok)
            EXPECT_TRUE(e.moves.empty());
        else
            EXPECT_LE(e.moves.size(), kMaxExpandedMoves);
    }
    // 99 groups of count 0 add nothing; with no count before a group its moves are dropped.
    EXPECT_EQ(expandMoves(deep99).moves, "");
    EXPECT_EQ(expandMoves("2" + std::string(98, '(') + "l" + std::string(98, ')')).status,
              ExpandStatus::Ok);
}

TEST(MoveTextTest, HeadersBeforeAColonAreDropped) {
    const std::string copied = "Moves(pushes 3, moves 2, inlines 1, changes 1, steps 1):\r\n"
                               "  rRRR\r\n  uL\r\n";
    EXPECT_EQ(expandMoves(stripMoveHeaders(copied)).moves, "rRRRuL");
    EXPECT_EQ(expandMoves(stripMoveHeaders("Solution 2: 3(lu)R")).moves, "lululuR");
    EXPECT_EQ(stripMoveHeaders("lurd\r\nLURD"), "lurd\r\nLURD");
}

TEST(MoveTextTest, RunLengthLines) {
    struct Case {
        std::string line;
        std::string decoded;
        bool endsRow;
    };
    const std::vector<Case> cases = {
        {"4#|#2-#", "####\n#--#", false},
        {"--4#", "--####", false},
        {"3-3#", "3-3#", false},     // first number followed by '-': not run-length
        {"#  $.#", "#  $.#", false}, // no digit, no '|'
        {"4#|", "####\n", true},
        {"*2$|#", "*$$\n#", false},
        {"12|#", "\n\n#", false}, // a row break is repeated twice at most
        {"Title: Level 2", "Title: Level 2", false},
    };
    for (const Case& c : cases) {
        std::string out = "x";
        EXPECT_EQ(decodeRunLengthLine(c.line, out), c.endsRow) << c.line;
        EXPECT_EQ(out, "x" + c.decoded) << c.line;
    }
}

TEST(MoveTextTest, RunLengthLineLimits) {
    std::string out;
    decodeRunLengthLine("#100000#3#", out); // count above 99999: the line ends there
    EXPECT_EQ(out, "#");
    out.clear();
    decodeRunLengthLine("#99999#", out);
    EXPECT_EQ(out.size(), 100000u);
    out.clear();
    std::string many = "#";
    for (int i = 0; i < 11; ++i)
        many += "99999#";
    decodeRunLengthLine(many, out); // output stops before passing 999999 characters
    EXPECT_LE(out.size(), kMaxRunLineOutput);
    EXPECT_EQ(out.size(), 1u + 10u * 99999u); // the eleventh run would pass the limit
}

} // namespace
} // namespace tek
