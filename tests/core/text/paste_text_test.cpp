// Tests of pasted text: classification, level texts in every copied form, and pasted moves.
#include "core/text/paste_text.h"

#include "core/level/transform.h"
#include "core/moves/step_rule.h"
#include "core/streams/string_stream.h"
#include "core/text/board_writer.h"
#include "core/text/level_copy.h"
#include "core/text/level_list_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tek {
namespace {

// ---- helpers -------------------------------------------------------------------------------

std::unique_ptr<Level> levelFrom(const std::vector<std::string>& rows) {
    auto level = std::make_unique<SokobanLevel>();
    EXPECT_TRUE(level->parseBoard(rows));
    level->setTypeCode(kSokobanTypeCode);
    level->normalize();
    return level;
}

LevelList readText(std::string text, bool solutionsMode = false) {
    StringStream stream(std::move(text));
    return readLevelList(stream, solutionsMode);
}

// The first level read from a pasted level text.
const Level* firstLevel(const LevelList& list) {
    for (const auto& level : list.levels)
        if (level && level->width() > 0)
            return level.get();
    return nullptr;
}

// The rows of a board as text, without the indentation all rows share and without trailing
// spaces: the same level read from differently indented or padded texts compares equal.
std::vector<std::string> boardRows(std::span<const Cell> cells, int width, int height,
                                   const Level& level) {
    StringStream out;
    writeBoardText(out, cells, width, height, 0, 0, level);
    std::vector<std::string> rows;
    std::istringstream in(out.text());
    std::string row;
    std::size_t indent = std::string::npos;
    while (std::getline(in, row)) {
        while (!row.empty() && (row.back() == '\r' || row.back() == ' '))
            row.pop_back();
        if (row.empty())
            continue;
        indent = std::min(indent, row.find_first_not_of(' '));
        rows.push_back(row);
    }
    for (std::string& r : rows)
        r.erase(0, indent);
    return rows;
}

std::vector<std::string> boardRows(const Level& level) {
    return boardRows(level.cells(), level.width(), level.height(), level);
}

// The file's text, or empty when the shared levels are absent.
std::string sharedText(const std::string& name) {
    std::ifstream in(std::string(TEKAMORA_LEVELS_DIR) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every line of `text` behind "> ", as a quoted mail shows it.
std::string quoted(const std::string& text) {
    std::string out = "> ";
    for (char c : text) {
        out.push_back(c);
        if (c == '\n')
            out += "> ";
    }
    return out;
}

// ---- classification and level texts -------------------------------------------------------

TEST(PasteTextTest, Classification) {
    EXPECT_EQ(classifyPaste(""), PasteKind::nothing);
    EXPECT_EQ(classifyPaste("lurdLURD"), PasteKind::moves);
    EXPECT_EQ(classifyPaste("3(lu)R"), PasteKind::moves);
    EXPECT_EQ(classifyPaste("Moves(pushes 1):\r\n  R"), PasteKind::moves);
    EXPECT_EQ(classifyPaste("a word with an H inside"), PasteKind::level);
    EXPECT_EQ(classifyPaste("#"), PasteKind::level);
}

TEST(PasteTextTest, RunLengthLevelTexts) {
    struct Case {
        std::string text;
        std::string prepared;
    };
    const std::vector<Case> cases = {
        {"4#|#2-#", "####\n#--#"},
        {"--4#", "--####"},
        {"3-3#", "3-3#"},
        {"6#|#@$.-#|6#\r\n", "######\n#@$.-#\n######\r\n"},
        {"4#|\r\n#2-#", "####\n#--#"}, // the break after a row separator is dropped
        {"Title: Level 2\r\n4#", "Title: Level 2\r\n####"},
        {"> #@$.#", "#@$.#"},                 // quote marks in front of a line go
        {"#@$>.#", "#@$ .#"},                 // a '>' elsewhere becomes a space
        {"> > #@$.#\n>  #.#", "#@$.#\n #.#"}, // nested quotes; the row's own blank stays
        // A quoted run-length board over several lines: the rows without counts keep their
        // columns beside the decoded ones.
        {"> 5#|#@$.#\r\n> #####\r\n> Title: Q", "#####\n#@$.#\r\n#####\r\nTitle: Q"},
        {"> 2-3#|-2#.#\n>   ###", "--###\n-##.#\n  ###"},
        {"[soko=3,1]\r\nHaH\r\n[/soko]\r\nTitle: Hi 2",
         "[soko=3,1]\r\n#a#\r\n[/soko]\r\nTitle: Hi 2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(prepareLevelText(c.text), c.prepared) << c.text;
}

// A pasted collection gets a name unless its text gives one; the levels keep their line numbers.
TEST(PasteTextTest, PastedCollectionsAreNamed) {
    const std::string board = "#####\n#@$.#\n#####";
    const LevelList named = readText(namePastedCollection(board, "2026-12-13 10:30"));
    EXPECT_EQ(named.header->title(), "Pasted levels 2026-12-13 10:30");
    ASSERT_EQ(named.levels.size(), 1u);
    EXPECT_EQ(named.levels[0]->firstLine(), 1);
    EXPECT_EQ(named.levels[0]->lastLine(), 3);
    for (const std::string& own :
         {"Collection: Mine\n" + board, board + "\r\n  collection : Mine\r\n"}) {
        EXPECT_EQ(namePastedCollection(own, "now"), own);
        EXPECT_EQ(readText(namePastedCollection(own, "now")).header->title(), "Mine");
    }
}

TEST(PasteTextTest, TaggedMessageKeepsTheTitleLetters) {
    auto level = levelFrom({"#######", "#@ $ .#", "#     #", "#######"});
    level->setTitle("Hold High");
    LevelCopyInput input;
    input.level = level.get();
    const std::string text = copyLevelText(input, LevelCopyVariant::message);
    const LevelList list = readText(prepareLevelText(text));
    const Level* pasted = firstLevel(list);
    ASSERT_NE(pasted, nullptr) << text;
    EXPECT_EQ(pasted->title(), "Hold High");
    EXPECT_EQ(boardRows(*pasted), boardRows(*level));
}

// Every copy variant of sample levels, in every orientation, pastes back as the level shown:
// plain boards, '-' and '_' floors, run-length rows joined by '|', tagged blocks and the
// message form, also behind mail quote marks.
TEST(PasteTextTest, CopiedLevelsPasteBackInEveryFormAndOrientation) {
    if (!std::filesystem::exists(TEKAMORA_LEVELS_DIR))
        GTEST_SKIP() << "shared levels not found at " << TEKAMORA_LEVELS_DIR;
    int checked = 0;
    for (const std::string name : {"Original_and_Extra.sok", "microban_155.xsb", "Grigr2001.sok"}) {
        const std::string file = sharedText(name);
        ASSERT_FALSE(file.empty()) << name;
        LevelList list = readText(file);
        for (std::size_t i = 0; i < list.levels.size(); i += 9) {
            Level* level = list.levels[i].get();
            if (level == nullptr || level->width() == 0 || level->manCount() != 1)
                continue;
            for (int id = 0; id < kTransformCount; ++id) {
                const GridSize size = transformedSize(level->width(), level->height(), id);
                const std::vector<Cell> shown =
                    transformGrid(level->cells(), level->width(), level->height(), id);
                const std::vector<std::string> expected =
                    boardRows(shown, size.width, size.height, *level);
                for (int variant = 0; variant <= 4; ++variant) {
                    for (bool underscore : {false, true}) {
                        LevelCopyInput input;
                        input.level = level;
                        input.transformation = id;
                        input.rleUnderscore = underscore;
                        input.inCollection = true;
                        input.collectionFile = name;
                        input.collectionName = "Sample";
                        const std::string text =
                            copyLevelText(input, static_cast<LevelCopyVariant>(variant));
                        for (const std::string& pasted : {text, quoted(text)}) {
                            ASSERT_EQ(classifyPaste(pasted), PasteKind::level);
                            const LevelList back = readText(prepareLevelText(pasted));
                            const Level* first = firstLevel(back);
                            ASSERT_NE(first, nullptr) << pasted;
                            ASSERT_EQ(boardRows(*first), expected)
                                << name << " level " << i + 1 << " id " << id << " variant "
                                << variant << "\n"
                                << pasted;
                            ++checked;
                        }
                    }
                }
            }
        }
    }
    EXPECT_GT(checked, 1000);
}

// ---- moves ---------------------------------------------------------------------------------

// The redo buffer in playing order.
std::string playingOrder(const std::string& redo) {
    return std::string(redo.rbegin(), redo.rend());
}

struct PlayPosition {
    std::unique_ptr<Level> level;
    std::unique_ptr<Level> play;
};

PlayPosition playPosition(const std::vector<std::string>& rows) {
    PlayPosition p;
    p.level = levelFrom(rows);
    p.play = p.level->makePlayCopy();
    return p;
}

MovePaste paste(const PlayPosition& p, std::string_view text, bool step, bool oneGroup,
                std::string_view history = "") {
    return placePastedMoves(text, history, step, oneGroup, p.play->cells(), p.play->width(),
                            p.play->manCell());
}

TEST(PastedMovesTest, GroupLayout) {
    const PlayPosition room = playPosition(
        {"########", "#      #", "# @ $  #", "#      #", "# $    #", "#      #", "########"});
    // One group per move: single-step letters, a TAB after each, held in reverse.
    MovePaste p = paste(room, "lU", false, true);
    EXPECT_EQ(p.redo, "\tI\tj");
    EXPECT_TRUE(p.stepwise);
    // Pushes of one box keep their letters.
    p = paste(room, "rrR", false, false);
    EXPECT_EQ(playingOrder(p.redo), "rrR");
    EXPECT_FALSE(p.stepwise);
    EXPECT_TRUE(paste(room, "rrR", true, false).stepwise);
    // A push of another box starts a group and takes the upper-case single-step letter.
    p = paste(room, "rRlldD", false, false);
    EXPECT_EQ(playingOrder(p.redo), "rR\tlldM");
    // The walk stops at a wall: the rest stays as pasted.
    p = paste(room, "uuuDR", false, false);
    EXPECT_EQ(playingOrder(p.redo), "uuuDR");
    // The loaded solution is the history followed by the paste.
    p = paste(room, "2(u)", false, false, "jd");
    EXPECT_EQ(p.loadedSolution, "lduu"); // in path letters, as the solved game is compared
    EXPECT_EQ(p.moves, "uu");
}

// Pasted moves that cannot all be played say where and why they stop.
TEST(PastedMovesTest, WhereAndWhyPastedMovesStop) {
    const PlayPosition room = playPosition(
        {"########", "#      #", "# @ $  #", "#      #", "# $    #", "#      #", "########"});
    struct Case {
        const char* moves;
        std::size_t move;
        PasteStop::Reason reason;
        const char* notice;
    };
    const Case cases[] = {
        {"rrR", 0, PasteStop::Reason::none, "3 moves pasted"},
        {"u", 0, PasteStop::Reason::none, "1 move pasted"},
        {"uuu", 2, PasteStop::Reason::wall, "3 moves pasted, stopped at move 2: a wall"},
        {"kkKK", 4, PasteStop::Reason::stuckBox, // single-step letters too
         "4 moves pasted, stopped at move 4: a box that cannot move"},
        {"ddld", 0, PasteStop::Reason::none, "4 moves pasted"},
        {"dddd", 3, PasteStop::Reason::stuckBox,
         "4 moves pasted, stopped at move 3: a box that cannot move"},
        {"rxr", 2, PasteStop::Reason::notAMove, "3 moves pasted, stopped at move 2: not a move"},
    };
    for (const Case& c : cases) {
        const PasteStop stop =
            findPasteStop(c.moves, room.play->cells(), room.play->width(), room.play->manCell());
        EXPECT_EQ(stop.move, c.move) << c.moves;
        EXPECT_EQ(stop.reason, c.reason) << c.moves;
        EXPECT_EQ(pasteNotice(std::string_view(c.moves).size(), stop), c.notice) << c.moves;
    }
}

TEST(PastedMovesTest, RldDGivesTwoGroups) {
    const PlayPosition room =
        playPosition({"#######", "#     #", "# @$  #", "#     #", "# $   #", "#     #", "#######"});
    EXPECT_EQ(playingOrder(paste(room, "RldD", false, false).redo), "R\tldM");
}

TEST(PastedMovesTest, LongPastesAreNotGroupedAndHugeOnesAreRefused) {
    const PlayPosition room = playPosition({"#####", "#@  #", "#####"});
    std::string walk;
    for (int i = 0; i < 13000; ++i)
        walk += "rl";
    MovePaste p = paste(room, walk, false, true);
    EXPECT_EQ(playingOrder(p.redo), walk); // 26000 moves: no separators, no letter change
    p = paste(room, "99999999(99999999(l))", false, false);
    EXPECT_EQ(p.status, ExpandStatus::TooLong);
    EXPECT_TRUE(p.redo.empty());
    EXPECT_TRUE(p.loadedSolution.empty());
    EXPECT_FALSE(pasteRefusal(p.status).empty());
    EXPECT_EQ(paste(room, std::string(120, '(') + "l", false, false).status, ExpandStatus::TooDeep);
}

// Solutions from a solution file: pasted as typed, as a move copy, with their copy header and
// run-length counted, they replay to the solved position.
TEST(PastedMovesTest, SolutionsPasteBackAndReplay) {
    if (!std::filesystem::exists(TEKAMORA_LEVELS_DIR))
        GTEST_SKIP() << "shared levels not found at " << TEKAMORA_LEVELS_DIR;
    LevelList list = readText(sharedText("MicroCosmos.sol"), true);
    int replayed = 0;
    for (const auto& level : list.levels) {
        if (!level || level->width() == 0 || level->readSolutions().empty())
            continue;
        level->normalize();
        const std::string solution = level->readSolutions().front();
        LevelCopyInput input;
        input.level = level.get();
        input.history = solution;
        const std::string copy = copyLevelText(input, LevelCopyVariant::plain);
        const std::size_t from = copy.find("Moves(");
        const std::size_t to = copy.find("\r\n\r\nPosition after moves");
        ASSERT_NE(from, std::string::npos);
        const std::vector<std::string> texts = {solution, copyMovesText(solution, "", false, ""),
                                                copy.substr(from, to - from),
                                                encodeRunLength(solution, ' ')};
        for (const std::string& text : texts) {
            ASSERT_EQ(classifyPaste(text), PasteKind::moves) << text;
            const std::unique_ptr<Level> play = level->makePlayCopy();
            const MovePaste p = placePastedMoves(text, "", false, false, play->cells(),
                                                 play->width(), play->manCell());
            ASSERT_EQ(p.status, ExpandStatus::Ok);
            std::string moves;
            for (char c : playingOrder(p.redo))
                if (c != '\t')
                    moves.push_back(c);
            EXPECT_EQ(mapMoveLetters(moves), solution) << text;
            std::vector<Cell> cells = play->cells();
            int man = play->manCell();
            int remaining = play->remaining();
            for (char c : moves)
                ASSERT_NE(applyStep(cells, play->width(), man, directionOfLetter(c), remaining),
                          StepKind::Illegal);
            EXPECT_EQ(remaining, 0);
            ++replayed;
        }
    }
    EXPECT_GT(replayed, 100);
}

} // namespace
} // namespace tek
