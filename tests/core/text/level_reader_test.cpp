// Tests of the level text reader: line recognition, keys, solutions, line numbers, bad input.
#include "core/level/state_file_level.h"
#include "core/streams/string_stream.h"
#include "core/text/level_list_reader.h"
#include "core/text/level_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace tek {
namespace {

// A level that records what reaches its extra-key hook.
class RecordingLevel : public SokobanLevel {
public:
    // Keys the reader does not handle itself arrive here with the key in upper case, as the
    // expectations below show, and are kept in text order.
    void onExtraKey(const std::string& key, const std::string& value) override {
        m_extra.emplace_back(key, value);
    }
    std::vector<std::pair<std::string, std::string>> m_extra;
};

// Reads a whole text; echo, when given, collects the text as the reader recognised it.
LevelList readAll(const std::string& text, bool solutionsMode = false,
                  std::string* echo = nullptr) {
    StringStream stream(text);
    return readLevelList(stream, solutionsMode, echo);
}

// Checks the invariants every level read from any text must hold.
void expectSane(const LevelList& list) {
    // Lines must move forward: each numbered level's range starts after the previous one ends.
    int previousLast = 0;
    for (const auto& level : list.levels) {
        // Every slot must hold a level, since nothing is checked yet; ASSERT_TRUE returns from
        // expectSane only, and the failure still counts.
        ASSERT_TRUE(level);
        // The array holds width times height cells even for odd input.
        EXPECT_EQ(level->cells().size(), static_cast<std::size_t>(level->width()) *
                                             static_cast<std::size_t>(level->height()));
        if (level->firstLine() != 0) {
            EXPECT_GT(level->firstLine(), previousLast);
            EXPECT_GE(level->lastLine(), level->firstLine());
            EXPECT_LE(level->lastLine(), list.lastLine);
            previousLast = level->lastLine();
        }
        if (!level->cells().empty()) {
            // The first row and the last cell are border, so the array keeps its ring around the
            // board.
            for (int column = 0; column < level->width(); ++column) {
                EXPECT_EQ(level->cells()[static_cast<std::size_t>(column)], kBorder);
            }
            EXPECT_EQ(level->cells().back(), kBorder);
        }
    }
}

TEST(LevelReaderLines, RecognisesBoardLines) {
    // Leading spaces or dashes are allowed; a line of floor alone, one whose first non-floor
    // character is a box, or one with any character outside the board set is not a board row.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"#####", true},
        {"     #####", true},              // spaces, then walls
        {"--#####", true},                 // two floor dashes, then walls
        {"*###", true},                    // may start with a box on target
        {"#@$.#   ", true},                // trailing floor
        {"^=_-#HWw.ob$B*MP+xmp@a#", true}, // every board character
        {"; comment", false},
        {"  $ #", false},   // first non-floor character is a box
        {"#z#", false},     // a letter outside the set between walls
        {"#### ;x", false}, // a comment after the board row
        {"", false},
        {"-- __", false}, // floor only
        {"\t#", false},   // tabs are expanded before the test, never board characters
        {"Title: #", false},
    };
    for (const auto& [line, expected] : cases) {
        EXPECT_EQ(isBoardLine(line), expected) << '"' << line << '"';
    }
}

TEST(LevelReaderLines, MoveTextsAndPositions) {
    EXPECT_TRUE(isMoveText("lurdLURD"));
    EXPECT_FALSE(isMoveText(""));
    EXPECT_FALSE(isMoveText("3lurd"));    // run-length form is not a solution
    EXPECT_FALSE(isMoveText("jkimJKIM")); // the alternative letters are not read from text
    // Numbers may be separated by commas or spaces; the first token that is not a number, here x,
    // ends the list, so 4 is lost.
    EXPECT_EQ(parsePositions("1, 2 3,x 4"), (std::vector<int>{1, 2, 3}));
    // Signs are read: -5 stays negative and +6 becomes 6.
    EXPECT_EQ(parsePositions(" -5,+6"), (std::vector<int>{-5, 6}));
    // A number too big for int also ends the list, dropping the 8 after it.
    EXPECT_EQ(parsePositions("7 99999999999 8"), (std::vector<int>{7}));
    EXPECT_TRUE(parsePositions("").empty());
}

TEST(LevelReader, SplitsLevelsAndHandsBackTheNextBoardLine) {
    const std::string text = "; first\n"    // 1
                             "#####\n"      // 2
                             "#@$.#\n"      // 3
                             "#####\n"      // 4
                             "Title: One\n" // 5
                             "\n"           // 6
                             "#####\n"      // 7
                             "#.$@#\n"      // 8
                             "#####";       // 9, no line break at the end
    StringStream stream(text);
    SokobanLevel header;
    SokobanLevel first;
    std::string pending;
    // The header serves as both previous level and header here; readText returns the number of the
    // line it stopped on.
    int line = first.readText(stream, pending, 0, &header, &header, false, nullptr);
    EXPECT_EQ(line, 7);
    EXPECT_EQ(pending, "#####");
    EXPECT_EQ(first.firstLine(), 2);
    EXPECT_EQ(first.lastLine(), 4);
    EXPECT_EQ(first.title(), "One");
    EXPECT_EQ(first.manCount(), 1);

    SokobanLevel second;
    line = second.readText(stream, pending, line, &first, &header, false, nullptr);
    EXPECT_EQ(line, 9);
    EXPECT_TRUE(pending.empty());
    EXPECT_EQ(second.firstLine(), 7);
    EXPECT_EQ(second.lastLine(), 9); // last level without a line after it
    // 3 rows plus the border ring make height 5.
    EXPECT_EQ(second.height(), 5);
    EXPECT_TRUE(stream.atEnd());
}

TEST(LevelReader, TwoBoardsWithoutSeparatorFormOneBoard) {
    // Without a blank line the six rows stay one board of one level.
    const LevelList list = readAll("#####\n#@$.#\n#####\n#####\n#@$.#\n#####\n");
    ASSERT_EQ(list.levels.size(), 1u);
    EXPECT_EQ(list.levels[0]->manCount(), 2);
    // Width 7 is 5 columns plus the border; the first man is at row 2, column 2, index 2 * 7 + 2.
    EXPECT_EQ(list.levels[0]->manCell(), 2 * 7 + 2); // the first man in row-major order
}

TEST(LevelReader, ForeignCharacterLineEndsTheBoard) {
    const LevelList list = readAll("#####\n#@$.#\n#z  #\n#####\n");
    ASSERT_EQ(list.levels.size(), 2u);
    EXPECT_EQ(list.levels[0]->firstLine(), 1);
    EXPECT_EQ(list.levels[0]->lastLine(), 2);
    EXPECT_EQ(list.levels[1]->firstLine(), 4);
    EXPECT_EQ(list.levels[1]->manCount(), 0);
}

TEST(LevelReader, KeyLinesAttachToTheRightLevel) {
    // Keys before the first board go to the header: Collection gives its title.
    const LevelList list = readAll("Collection: Set\n"
                                   "Author: Header author\n"
                                   "#####\n#@$.#\n#####\n"
                                   "title: A:B: C \n" // value keeps everything after the 1st ':'
                                   "AUTHOR:  Someone\t\n"
                                   "#####\n#@$.#\n#####\n"
                                   "  TiTlE  : Second\n");
    EXPECT_EQ(list.header->title(), "Set");
    EXPECT_EQ(list.header->author(), "Header author");
    ASSERT_EQ(list.levels.size(), 2u);
    // Key names ignore case and spaces around them, and values are trimmed, tab included.
    EXPECT_EQ(list.levels[0]->title(), "A:B: C");
    EXPECT_EQ(list.levels[0]->author(), "Someone");
    EXPECT_EQ(list.levels[1]->title(), "Second");
    // Level 2 gets no author of its own and does not take the header's.
    EXPECT_EQ(list.levels[1]->author(), "");
}

// The common layout of ".sol" and ".txt" files: a title standing alone, a blank line, the board.
TEST(LevelReader, ALineStandingAloneAboveTheBoardIsItsTitle) {
    const std::string board = "#####\n#@$.#\n#####\n";
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> titles;
    };
    // Only a plain line followed by exactly one blank line and then a board becomes the title; a
    // Title key line of the level overrides it.
    const Case cases[] = {
        {"first and later levels",
         "Level 1\n\n" + board + "\nLevel 2\n\n" + board,
         {"Level 1", "Level 2"}},
        {"blanks around the title are trimmed", "  Easy one \t\n\n" + board, {"Easy one"}},
        {"a Title: line wins", "Level 1\n\n" + board + "Title: Named\n", {"Named"}},
        {"a Title: before the next board names this level",
         "Level 1\n\n" + board + "\nTitle: Named\nLevel 2\n\n" + board,
         {"Named", "Level 2"}},
        {"no blank line between", "Level 1\n" + board, {""}},
        {"two blank lines between", "Level 1\n\n\n" + board, {""}},
        {"a comment is no title", "; from a.sok\n\n" + board, {""}},
        {"a key line is no title", "Author: Someone\n\n" + board, {""}},
        {"a separator is no title", board + "\n----------\n\n" + board, {"", ""}},
    };
    for (const Case& c : cases) {
        const LevelList list = readAll(c.text);
        ASSERT_EQ(list.levels.size(), c.titles.size()) << c.name;
        for (std::size_t i = 0; i < c.titles.size(); ++i)
            EXPECT_EQ(list.levels[i]->title(), c.titles[i]) << c.name << ", level " << i + 1;
    }
    // Move lines are solutions, not titles, when solutions are read.
    const LevelList solutions = readAll(board + "\nlurd\n\n" + board, true);
    ASSERT_EQ(solutions.levels.size(), 2u);
    EXPECT_EQ(solutions.levels[1]->title(), "");
    // The echo keeps the title, so that a pasted collection read again has it.
    std::string echo;
    (void)readAll("Level 1\n\n" + board, false, &echo);
    // The echo writes the title found this way as a TITLE: key after the board, followed by a
    // blank line.
    EXPECT_EQ(echo, board + "TITLE:Level 1\n\n");
}

TEST(LevelReader, MouseValues) {
    // OFF and ON match in any case; any other value, an empty one too, leaves the mode not given.
    const std::vector<std::pair<std::string, int>> cases = {{"Mouse: OFF", 0},
                                                            {"mouse: off", 0},
                                                            {"Mouse: On", 1},
                                                            {"Mouse: maybe", kMouseModeNotGiven},
                                                            {"Mouse:", kMouseModeNotGiven}};
    for (const auto& [line, mode] : cases) {
        StringStream stream("#####\n#@$.#\n#####\n" + line + "\n");
        SokobanLevel level;
        std::string pending;
        std::string echo;
        (void)level.readText(stream, pending, 0, nullptr, nullptr, false, &echo);
        EXPECT_EQ(level.mouseMode(), mode) << line;
        // The echo has a MOUSE: line only when the value was recognised.
        EXPECT_EQ(echo.find("MOUSE:") != std::string::npos, mode != kMouseModeNotGiven) << line;
    }
}

TEST(LevelReader, HeaderMouseModeIsTheDefaultOfEveryLevel) {
    // Mouse: off before the first board sets the default; level 2 overrides it with its own ON
    // line.
    const LevelList list =
        readAll("Mouse: off\n#####\n#@$.#\n#####\n\n#####\n#@$.#\n#####\nMouse: ON\n");
    ASSERT_EQ(list.levels.size(), 2u);
    EXPECT_EQ(list.levels[0]->mouseMode(), 0);
    EXPECT_EQ(list.levels[1]->mouseMode(), 1);
    // Without any Mouse line the mode stays kMouseModeNotGiven.
    EXPECT_EQ(readAll("#####\n#@$.#\n#####\n").levels[0]->mouseMode(), kMouseModeNotGiven);
}

TEST(LevelReader, EchoHoldsBoardsAndRecognisedKeysOnly) {
    std::string echo;
    (void)readAll("; comment\n"
                  "Collection: C\n"
                  "  #####  \n"
                  "  #@$.#\t\n"
                  "  #####\n"
                  "Title: T\n"
                  "Mouse: nonsense\n"
                  "Other: x\n"
                  "Solution: lurd\n",
                  true, &echo);
    // The echo drops the comment, unrecognised keys and values and the solution, keeps board
    // indentation but not trailing blanks, writes keys upper-case without a space after the colon,
    // and ends with a blank line.
    EXPECT_EQ(echo, "COLLECTION:C\n  #####\n  #@$.#\n  #####\nTITLE:T\n\n");
}

class SolutionReading : public ::testing::Test {
protected:
    // The list is stored in the fixture so the returned reference stays valid until the test ends.
    const Level& readOne(const std::string& afterBoard, bool solutionsMode = true) {
        m_list = readAll("#####\n#@$.#\n#####\n" + afterBoard, solutionsMode);
        EXPECT_EQ(m_list.levels.size(), 1u);
        return *m_list.levels[0];
    }
    LevelList m_list;
};

TEST_F(SolutionReading, HeaderWithEmptyValueThenTwoLinesGiveOneSolution) {
    const Level& level = readOne("Solution 12/3 (Solver):\nlurd\nLURD\n");
    EXPECT_EQ(level.readSolutions(), (std::vector<std::string>{"lurdLURD"}));
    EXPECT_EQ(level.readSolutionLines(), (std::vector<int>{5}));
}

TEST_F(SolutionReading, BlankLineBetweenMoveLinesStartsASecondSolution) {
    const Level& level = readOne("Solution:\nlurd\n\n  LURD  \n");
    EXPECT_EQ(level.readSolutions(), (std::vector<std::string>{"lurd", "LURD"}));
    EXPECT_EQ(level.readSolutionLines(), (std::vector<int>{5, 7}));
}

TEST_F(SolutionReading, SolutionKeysAndValues) {
    const Level& level = readOne("Solution: rRuU\n"
                                 "llLL\n" // continues the solution above
                                 "Solution (moves): dD\n"
                                 "Solution: 3l2R\n" // run-length form is not read
                                 "Solutions: ud\n"  // not a solution key
                                 "Positions: 4, 5 x 6\n");
    EXPECT_EQ(level.readSolutions(), (std::vector<std::string>{"rRuUllLL", "dD"}));
    EXPECT_EQ(level.readSolutionLines(), (std::vector<int>{4, 6}));
    // Positions stop at x, so 6 is not read.
    EXPECT_EQ(level.readStartPositions(), (std::vector<int>{4, 5}));
}

TEST_F(SolutionReading, MovesBeforeTheFirstBoardGoToThePreviousLevel) {
    // lurd and the Solution line come before the board of the level being read.
    StringStream stream("lurd\nSolution: LR\n#####\n#@$.#\n#####\n");
    SokobanLevel previous;
    SokobanLevel level;
    std::string pending;
    (void)level.readText(stream, pending, 0, &previous, nullptr, true, nullptr);
    EXPECT_EQ(previous.readSolutions(), (std::vector<std::string>{"lurd", "LR"}));
    EXPECT_TRUE(level.readSolutions().empty());
}

TEST_F(SolutionReading, WithoutSolutionsModeMoveLinesAreIgnoredAndKeysGoToTheHook) {
    StringStream stream("#####\n#@$.#\n#####\nSolution: lurd\nlurd\nPositions: 3\nID: 7\n");
    RecordingLevel level;
    std::string pending;
    (void)level.readText(stream, pending, 0, nullptr, nullptr, false, nullptr);
    // Neither solutions nor start positions are stored without solutions mode.
    EXPECT_TRUE(level.readSolutions().empty());
    EXPECT_TRUE(level.readStartPositions().empty());
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"SOLUTION", "lurd"}, {"POSITIONS", "3"}, {"ID", "7"}};
    // Solution, Positions and ID all reach the hook with upper-case keys, in text order; the bare
    // lurd line does not.
    EXPECT_EQ(level.m_extra, expected);
}

TEST(LevelReader, StateFileLevelKeepsItsKeys) {
    StringStream stream("File: levels/a.xsb\nLevel: 12x\nMoves: lurD\nOther: 1\n"
                        "#####\n#@$.#\n#####\n");
    StateFileLevel level;
    std::string pending;
    (void)level.readText(stream, pending, 0, nullptr, nullptr, false, nullptr);
    // Keys before the board reach the hook of the level being read.
    EXPECT_EQ(level.fileName(), "levels/a.xsb");
    // Level: 12x gives 12, the digits before the x.
    EXPECT_EQ(level.levelNumber(), 12);
    EXPECT_EQ(level.moves(), "lurD");
    EXPECT_EQ(level.orientation(), -1); // the file names none
    EXPECT_EQ(level.manCount(), 1);

    // Only a transformation id 0..7 counts as an orientation.
    const std::pair<const char*, int> orientations[] = {{"0", 0},   {"7", 7},   {"8", -1},
                                                        {"-1", -1}, {"3x", -1}, {"", -1}};
    // Values above 7, negative ones, ones with trailing characters and the empty value all give
    // -1.
    for (const auto& [value, expected] : orientations) {
        StringStream keyed(std::string("Orientation: ") + value + "\n#####\n#@$.#\n#####\n");
        StateFileLevel oriented;
        (void)oriented.readText(keyed, pending, 0, nullptr, nullptr, false, nullptr);
        EXPECT_EQ(oriented.orientation(), expected) << value;
    }
}

TEST(LevelReader, TextWithoutBoardGivesOneLevelWithoutCells) {
    // Text without any board still makes one level, with no cells, no man and line range 0 to 0;
    // an empty text makes none.
    const LevelList list = readAll("just\nsome words\n");
    ASSERT_EQ(list.levels.size(), 1u);
    EXPECT_TRUE(list.levels[0]->cells().empty());
    EXPECT_EQ(list.levels[0]->manCount(), 0);
    EXPECT_EQ(list.levels[0]->firstLine(), 0);
    EXPECT_EQ(list.levels[0]->lastLine(), 0);
    EXPECT_TRUE(readAll("").levels.empty());
}

struct LineEndCase {
    const char* name;
    std::string text;
};

TEST(LevelReaderInput, LineEndsAndTabs) {
    // All four line-end forms must give the same two levels at the same lines.
    const std::vector<LineEndCase> cases = {
        {"LF", "#####\n#@$.#\n#####\n\n#####\n#.$@#\n#####\n"},
        {"CRLF", "#####\r\n#@$.#\r\n#####\r\n\r\n#####\r\n#.$@#\r\n#####\r\n"},
        {"CR only", "#####\r#@$.#\r#####\r\r#####\r#.$@#\r#####\r"},
        {"no last break", "#####\n#@$.#\n#####\n\n#####\n#.$@#\n#####"},
    };
    for (const LineEndCase& c : cases) {
        const LevelList list = readAll(c.text);
        ASSERT_EQ(list.levels.size(), 2u) << c.name;
        EXPECT_EQ(list.levels[1]->firstLine(), 5) << c.name;
        EXPECT_EQ(list.levels[1]->lastLine(), 7) << c.name;
        // Man in board row 1, column 3, shifted by the border: 2 * 7 + 4.
        EXPECT_EQ(list.levels[1]->manCell(), 2 * 7 + 4) << c.name;
    }

    // A tab is expanded to the next multiple of 8 columns: floor inside the board.
    const LevelList tabbed = readAll("###########\n#@\t$.#\n###########\n");
    ASSERT_EQ(tabbed.levels.size(), 1u);
    const Level& level = *tabbed.levels[0];
    EXPECT_EQ(level.width(), 13);
    // $ at column 8 plus the border is cell 2 * 13 + 9.
    EXPECT_EQ(level.cells()[static_cast<std::size_t>(2 * 13 + 9)], kBoxBit);
    // Column 2, covered by the tab, is floor: cell 2 * 13 + 3.
    EXPECT_EQ(level.cells()[static_cast<std::size_t>(2 * 13 + 3)], kFloor);
    // A leading tab is indentation.
    EXPECT_EQ(readAll("\t#####\n\t#@$.#\n\t#####\n").levels[0]->width(), 7);
}

TEST(LevelReaderInput, RandomAndBinaryBytesReadWithoutHarm) {
    // A fixed seed makes every run read the same bytes.
    std::mt19937 random(20261213);
    // 1 MiB of random bytes.
    std::string noise(1 << 20, '\0');
    for (char& c : noise) {
        c = static_cast<char>(random() & 0xFF);
    }
    // Board characters and line ends only, so that many boards of odd shapes come up.
    const std::string alphabet = "#@$.*+ -_^\n\r\tHaxb";
    // 1 MiB drawn from board characters and line ends.
    std::string boards(1 << 20, '\0');
    for (char& c : boards) {
        c = alphabet[random() % alphabet.size()];
    }
    std::string binary;
    // 4096 bytes run through every byte value 16 times in order.
    for (int i = 0; i < 4096; ++i) {
        binary.push_back(static_cast<char>(i & 0xFF));
    }
    for (const std::string* text : {&noise, &boards, &binary}) {
        std::string echo;
        LevelList list = readAll(*text, true, &echo);
        // Each of these texts is non-empty, so at least one level must come out.
        EXPECT_FALSE(list.levels.empty());
        expectSane(list);
        // Making a play copy of every level read must not fail on these odd shapes.
        for (const auto& level : list.levels) {
            (void)level->makePlayCopy();
        }
        const std::size_t read = list.levels.size();
        // After the check, refused must equal the slots it emptied, and firstRefused holds at most
        // kKeptReasons of them.
        const LevelCheckReport report = checkLevelList(list, true);
        EXPECT_EQ(static_cast<std::size_t>(report.read), read);
        std::size_t emptied = 0;
        for (const auto& level : list.levels)
            emptied += level ? 0 : 1;
        EXPECT_EQ(static_cast<std::size_t>(report.refused), emptied);
        EXPECT_EQ(report.firstRefused.size(), std::min(emptied, LevelCheckReport::kKeptReasons));
    }
}

TEST(LevelReaderInput, HugeLinesAndWideBoards) {
    // A 50 MB line that is not a board line, then a level.
    std::string text(50u << 20, 'x');
    text += "\n#####\n#@$.#\n#####\n";
    LevelList list = readAll(text);
    ASSERT_EQ(list.levels.size(), 1u);
    EXPECT_EQ(list.levels[0]->firstLine(), 2);
    EXPECT_EQ(list.levels[0]->manCount(), 1);

    // A 50 MB board line is too wide to build: a level without cells.
    text.assign(50u << 20, '#');
    // The man goes at index 1 of the 50 MiB wall line.
    text.replace(1, 1, "@");
    list = readAll(text);
    ASSERT_EQ(list.levels.size(), 1u);
    // The board is too wide to build, so the level has no cells and no man.
    EXPECT_TRUE(list.levels[0]->cells().empty());
    EXPECT_EQ(list.levels[0]->manCount(), 0);
    // Frees the 50 MiB before the next text is built.
    text.clear();
    text.shrink_to_fit();

    // A board of 40000 rows is too tall to build; the level after it is read as usual.
    text.clear();
    for (int row = 0; row < 40000; ++row) {
        text += "#\n";
    }
    text += "\n#####\n#@$.#\n#####\n";
    list = readAll(text);
    ASSERT_EQ(list.levels.size(), 2u);
    EXPECT_EQ(list.levels[0]->lastLine(), 40000);
    EXPECT_TRUE(list.levels[0]->cells().empty());
    EXPECT_EQ(list.levels[1]->firstLine(), 40002);
    EXPECT_EQ(list.levels[1]->manCount(), 1);

    // Deep indentation is cut off, not counted as width.
    const std::string indent(40000, ' ');
    list = readAll(indent + "#####\n" + indent + "#@$.#\n" + indent + "#####\n");
    ASSERT_EQ(list.levels.size(), 1u);
    // Only the 5 board columns and the 2 border columns count.
    EXPECT_EQ(list.levels[0]->width(), 7);

    // A board of 2000 columns is read whole.
    const std::string wall(2000, '#');
    const std::string row = "#@$." + std::string(1995, ' ') + "#";
    // Four rows of 2000 characters; the third is dashes between walls, all floor.
    list = readAll(wall + "\n" + row + "\n#" + std::string(1998, '-') + "#\n" + wall + "\n");
    ASSERT_EQ(list.levels.size(), 1u);
    // 2000 columns plus the border give 2002, and 4 rows give height 6.
    EXPECT_EQ(list.levels[0]->width(), 2002);
    EXPECT_EQ(list.levels[0]->height(), 6);
    EXPECT_EQ(list.levels[0]->manCount(), 1);
    auto copy = list.levels[0]->makePlayCopy();
    // The play copy finds the one box, not yet on its target.
    EXPECT_EQ(copy->boxCount(), 1);
    EXPECT_EQ(copy->remaining(), 1);
}

// A stream that stops delivering bytes after `limit` while it claims not to be at its end,
// either failing (as a file read error does) or silently.
class StoppingStream : public StringStream {
public:
    // The text is the 18-byte three-row board; limit caps how many bytes read hands out.
    StoppingStream(std::int64_t limit, bool failing)
        : StringStream("#####\n#@$.#\n#####\n"), m_limit(limit), m_failing(failing) {}
    std::size_t read(void* buffer, std::size_t count) override {
        // Once the position reaches the limit, read gives 0 bytes; a failing stream also calls
        // fail(5) first.
        if (tell() >= m_limit) {
            if (m_failing) {
                fail(5);
            }
            return 0;
        }
        // Below the limit, a read is shortened so it ends exactly at the limit.
        const auto allowed = static_cast<std::size_t>(m_limit - tell());
        return StringStream::read(buffer, count < allowed ? count : allowed);
    }

private:
    std::int64_t m_limit;
    bool m_failing;
};

TEST(LevelReaderInput, StreamThatStopsEndsTheText) {
    for (const bool failing : {true, false}) {
        // Limit 0 delivers nothing, so no level is read.
        StoppingStream nothing(0, failing);
        const LevelList none = readLevelList(nothing, false);
        EXPECT_TRUE(none.levels.empty()) << failing;

        // 12 bytes are the first two rows, 6 bytes each with the line break.
        StoppingStream twoLines(12, failing);
        const LevelList partial = readLevelList(twoLines, false);
        ASSERT_EQ(partial.levels.size(), 1u) << failing;
        EXPECT_EQ(partial.levels[0]->firstLine(), 1) << failing;
        EXPECT_EQ(partial.levels[0]->lastLine(), 2) << failing;
        // Two rows plus the border give height 4.
        EXPECT_EQ(partial.levels[0]->height(), 4) << failing;
    }
}

} // namespace
} // namespace tek
