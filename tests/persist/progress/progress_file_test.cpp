// The progress file's text: round trips, damaged lines, foreign files.
#include "persist/progress/progress_file.h"

#include <gtest/gtest.h>

namespace tek {
namespace {

// The keys cover the edges the format accepts: level keys from one to all ones, a hash of sixteen
// base-36 characters, and start cells from -1 up to 0xFFFFFF, one below the 16777216 that the
// reader rejects below. Redo strings mix spaces and tabs with letters, while the histories hold
// move letters only.
TEST(ProgressFile, RoundTripKeepsEveryGame) {
    ProgressMap games;
    games[{0x0000'0001, "a", -1}] = {"lrud", ""};
    games[{0xDEAD'BEEF, "zz09", 0}] = {"", "LR \tud"};
    games[{0xFFFF'FFFF, "0123456789abcdef", 0xFFFFFF}] = {"jkimJKIMlrudLRUD", "\t \tRl "};
    games[{0x1234'5678, "k3", 42}] = {"jRRRkuuL", "d\t\t  U"};
    // Writing and reading back must give the same map with no warnings, and the text must begin
    // with the exact header.
    const std::string text = writeProgressText(games);
    const ProgressReadResult read = readProgressText(text);
    EXPECT_TRUE(read.ours);
    EXPECT_TRUE(read.warnings.empty());
    EXPECT_EQ(read.games, games);
    EXPECT_EQ(text.substr(0, kProgressHeader.size()), kProgressHeader);
}

// Each entry the reader would refuse must be left out by the writer, so that a written file always
// reads back without a warning. Here only the entry with level key 1 survives.
TEST(ProgressFile, WriterLeavesOutWhatTheReaderWouldReject) {
    ProgressMap games;
    games[{1, "ok", 5}] = {"lr", ""};
    games[{2, "", 5}] = {"lr", ""};      // no hash
    games[{3, "UPPER", 5}] = {"lr", ""}; // not base 36 lower case
    games[{4, "ok", -2}] = {"lr", ""};   // start cell below -1
    games[{5, "ok", 5}] = {"lx", ""};    // not a move letter
    games[{6, "ok", 5}] = {"l r", ""};   // separators belong to redo only
    games[{7, "ok", 5}] = {"", ""};      // nothing to keep
    // The written text is read back at once; none of the six bad entries reaches it.
    const ProgressReadResult read = readProgressText(writeProgressText(games));
    ASSERT_EQ(read.games.size(), 1u);
    EXPECT_EQ(read.games.begin()->first.levelKey, 1u);
    EXPECT_TRUE(read.warnings.empty());
}

// Every damaged line is skipped with a warning naming its line; the good lines around it stay.
TEST(ProgressFile, DamagedLinesAreSkippedWithAWarning) {
    // Each case pairs a damaged line with the exact warning text it must produce.
    struct Case {
        const char* line;
        const char* why;
    };
    const Case cases[] = {
        {"G 0000000a h 1 lr", "not a game line"},         // five fields
        {"G 0000000a h 1 lr - extra", "not a game line"}, // seven fields
        {"X 0000000a h 1 lr -", "not a game line"},
        {"G 000000a h 1 lr -", "bad level key"},  // seven digits
        {"G 0000000A h 1 lr -", "bad level key"}, // upper case
        {"G 0000000g h 1 lr -", "bad level key"},
        {"G 0000000a  1 lr -", "bad web hash"}, // empty
        {"G 0000000a 0123456789abcdefg 1 lr -", "bad web hash"},
        {"G 0000000a h-1 1 lr -", "bad web hash"},
        {"G 0000000a h x lr -", "bad start cell"},
        {"G 0000000a h 1x lr -", "bad start cell"},
        {"G 0000000a h -2 lr -", "bad start cell"},
        {"G 0000000a h 16777216 lr -", "bad start cell"},
        {"G 0000000a h 99999999999999999999 lr -", "bad start cell"},
        {"G 0000000a h 1 lr_ -", "bad moves"}, // '_' only in redo
        {"G 0000000a h 1  -", "bad moves"},    // empty instead of "-"
        {"G 0000000a h 1 l\x01r -", "bad moves"},
        {"G 0000000a h 1 lr l?", "bad redo moves"},
        {"G 0000000a h 1 - -", "no moves"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string text = std::string(kProgressHeader) + "\nG 00000001 a 0 l -\n" + c.line +
                                 "\r\nG 00000002 b 0 - r\n";
        const ProgressReadResult read = readProgressText(text);
        EXPECT_TRUE(read.ours);
        ASSERT_EQ(read.warnings.size(), 1u);
        EXPECT_EQ(read.warnings[0], std::string("line 3: ") + c.why);
        ASSERT_EQ(read.games.size(), 2u);
        // The map is ordered by key, so begin() is level 1 and rbegin() is level 2; both good
        // lines survive the damage between them.
        EXPECT_EQ(read.games.begin()->second.history, "l");
        EXPECT_EQ(read.games.rbegin()->second.redo, "r");
    }
}

// A repeated key replaces the earlier game, and blank lines, including one left by a CRLF right
// after the header, are skipped without a warning.
TEST(ProgressFile, LaterLineForTheSameLevelWinsAndBlankLinesAreIgnored) {
    const std::string text =
        std::string(kProgressHeader) +
        "\r\n\nG 00000001 a 0 l -\n\nG 00000001 a 0 rr U|_\nG 00000001 a 1 u -";
    const ProgressReadResult read = readProgressText(text);
    EXPECT_TRUE(read.warnings.empty());
    ASSERT_EQ(read.games.size(), 2u);
    // "U|_" in the file reads back as "U", a tab and a space: '|' encodes the tab and '_' the
    // space in redo.
    const KeptGame expected{"rr", "U\t "};
    // Key (1, "a", 0) appears twice, first as "l" and then as "rr"; the later line wins. Start
    // cell 1 is a separate key.
    EXPECT_EQ(read.games.at(ProgressKey{1, "a", 0}), expected);
    EXPECT_EQ(read.games.at(ProgressKey{1, "a", 1}).history, "u");
}

// Text whose first line is not exactly the header is foreign: another version number, a game line,
// a blank line or binary bytes. Each gives one warning and no games.
TEST(ProgressFile, TextWithoutTheHeaderIsNotOurs) {
    for (const char* text : {"Tekamora progress 2\nG 00000001 a 0 l -\n", "G 00000001 a 0 l -\n",
                             "\n", "\x89PNG\r\n"}) {
        const ProgressReadResult read = readProgressText(text);
        EXPECT_FALSE(read.ours) << text;
        EXPECT_TRUE(read.games.empty());
        EXPECT_EQ(read.warnings.size(), 1u);
    }
    // Empty text counts as ours, with no games and no warning.
    const ProgressReadResult empty = readProgressText("");
    EXPECT_TRUE(empty.ours);
    EXPECT_TRUE(empty.warnings.empty());
}

// A history one move longer than kMaxProgressMoves is refused both when it is stored and when a
// file holding it is read.
TEST(ProgressFile, OverlongMovesAreRejected) {
    const std::string moves(kMaxProgressMoves + 1, 'l');
    ProgressMap games;
    games[{1, "a", 0}] = {moves, ""};
    EXPECT_FALSE(isStorableGame({1, "a", 0}, games.begin()->second));
    const std::string text = std::string(kProgressHeader) + "\nG 00000001 a 0 " + moves + " -\n";
    const ProgressReadResult read = readProgressText(text);
    EXPECT_TRUE(read.games.empty());
    EXPECT_EQ(read.warnings.size(), 1u);
}

} // namespace
} // namespace tek
