// Tests of reading a whole level text as a collection does, and of the level checks.
#include "core/level/level_messages.h"
#include "core/streams/string_stream.h"
#include "core/text/level_list_reader.h"

#include <gtest/gtest.h>

#include <cstddef>

#include <string>
#include <vector>

namespace tek {
namespace {

// Five levels: fine, no man, two men, 5 boxes on 4 targets, fine (lines in comments).
const std::string kFive = "Title: Set title\n"                          // 1
                          "#####\n#@$.#\n#####\n"                       // 2-4
                          "\n"                                          // 5
                          "#####\n#.$ #\n#####\n"                       // 6-8
                          "\n"                                          // 9
                          "######\n#@$.@#\n######\n"                    // 10-12
                          "\n"                                          // 13
                          "#########\n#@$$$$$ #\n#....  #\n#########\n" // 14-17
                          "\n"                                          // 18
                          "#####\n#+*$#\n#####";                        // 19-21

TEST(LevelList, ChecksCountRefusedLevelsAndEmptyTheirSlots) {
    StringStream stream(kFive);
    // kFive ends without a line break; its last line still counts, giving 21.
    LevelList list = readLevelList(stream, false);
    ASSERT_EQ(list.levels.size(), 5u);
    EXPECT_EQ(list.lastLine, 21);
    // false: boxes and targets may differ, so only levels 2 and 3 are refused.
    const LevelCheckReport report = checkLevelList(list, false);
    EXPECT_EQ(report.read, 5);
    EXPECT_EQ(report.refused, 2);
    EXPECT_FALSE(report.noValidLevel());
    ASSERT_EQ(report.firstRefused.size(), 2u);
    std::vector<std::string> messages;
    for (const RefusedLevel& refused : report.firstRefused)
        messages.push_back(refusedLevelMessage(refused));
    const std::vector<std::string> expected = {
        "Invalid sokoban level 2 (lines 6 - 8) no person!",
        "Unsupported sokoban level 3 (lines 10 - 12) too many persons!"};
    EXPECT_EQ(messages, expected);
    // Refused levels leave an empty slot in place, so indices keep matching level numbers.
    EXPECT_TRUE(list.levels[0]);
    EXPECT_FALSE(list.levels[1]);
    EXPECT_FALSE(list.levels[2]);
    EXPECT_TRUE(list.levels[3]);
    EXPECT_TRUE(list.levels[4]);
    // A second check finds the emptied slots gone and nothing more to refuse.
    const LevelCheckReport again = checkLevelList(list, false);
    // Only the 3 remaining levels are read the second time; empty slots are neither read nor
    // refused.
    EXPECT_EQ(again.read, 3);
    EXPECT_EQ(again.refused, 0);
}

TEST(LevelList, BoxesEqualTargetsOptionRejectsUnevenLevels) {
    StringStream stream(kFive);
    LevelList list = readLevelList(stream, false);
    const LevelCheckReport report = checkLevelList(list, true);
    // With the option on, level 4 with 5 boxes and 4 targets is refused too.
    EXPECT_EQ(report.refused, 3);
    ASSERT_EQ(report.firstRefused.size(), 3u);
    // This reason's text puts the problem on a second line after the line range.
    EXPECT_EQ(refusedLevelMessage(report.firstRefused[2]),
              "Invalid sokoban level 4 (lines 14 - 17)\nnumber of boxes != number targets!");
    EXPECT_FALSE(list.levels[3]);
    EXPECT_TRUE(list.levels[4]); // 2 boxes on 2 targets
}

// Thousands of bad levels: every one is counted, only the first few are kept with their lines.
TEST(LevelList, ManyRefusedLevelsKeepOnlyTheFirstReasons) {
    std::string text;
    constexpr int kLevels = 10000;
    for (int i = 0; i < kLevels; ++i)
        text += "#####\n# $.#\n#####\n\n"; // no man: lines 4i+1 .. 4i+3
    StringStream stream(text);
    LevelList list = readLevelList(stream, false);
    const LevelCheckReport report = checkLevelList(list, false);
    EXPECT_EQ(report.read, kLevels);
    EXPECT_EQ(report.refused, kLevels);
    EXPECT_TRUE(report.noValidLevel());
    // Only kKeptReasons reasons are kept, those of the first levels in order.
    ASSERT_EQ(report.firstRefused.size(), LevelCheckReport::kKeptReasons);
    for (std::size_t i = 0; i < report.firstRefused.size(); ++i) {
        const RefusedLevel& refused = report.firstRefused[i];
        EXPECT_EQ(refused.number, static_cast<int>(i + 1));
        EXPECT_EQ(refused.firstLine, static_cast<int>(4 * i + 1));
        EXPECT_EQ(refused.lastLine, static_cast<int>(4 * i + 3));
        EXPECT_EQ(refused.problemText, kTextNoPerson);
    }
    for (const auto& slot : list.levels)
        EXPECT_FALSE(slot);
}

TEST(LevelList, TextsWithoutAnyGoodLevelHaveNoValidLevel) {
    // Holds a NUL byte inside; the length from sizeof keeps it and drops only the terminating NUL.
    static constexpr char kBinary[] = "\x01#\xff\x00$ .\x7f\n\x80##";
    const struct {
        const char* name;
        std::string text;
        int read;
    } cases[] = {
        {"empty", "", 0},
        {"words only", "no level here\nnor here\n", 1},
        {"binary bytes", std::string(kBinary, sizeof kBinary - 1), 1},
    };
    // Text with no board still gives one level once it has any line, and that level is refused;
    // empty text gives none.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StringStream stream(c.text);
        LevelList list = readLevelList(stream, false);
        const LevelCheckReport report = checkLevelList(list, false);
        EXPECT_EQ(report.read, c.read);
        // Every level read is refused here.
        EXPECT_EQ(report.refused, c.read);
        EXPECT_TRUE(report.noValidLevel());
    }
}

TEST(LevelList, HeaderCollectsTheLinesBeforeTheFirstBoard) {
    StringStream stream(kFive);
    const LevelList list = readLevelList(stream, false);
    // A Title line before the first board names the header, not level 1.
    EXPECT_EQ(list.header->title(), "Set title");
    EXPECT_EQ(list.levels[0]->title(), "");
    // The header never gets cells.
    EXPECT_TRUE(list.header->cells().empty());
}

TEST(LevelList, FactoryMakesEveryLevel) {
    StringStream stream(kFive);
    int made = 0;
    // The factory builds each level object, the header included.
    const LevelList list = readLevelList(stream, false, nullptr, [&made] {
        ++made;
        return std::make_unique<SokobanLevel>();
    });
    EXPECT_EQ(made, 1 + 5); // the header and five levels
}

TEST(LevelMessages, TextsAndPlaceholders) {
    EXPECT_EQ(defaultLevelText(kTextInvalidFile), "Invalid file with sokoban levels!");
    // An unknown text number gives an empty text.
    EXPECT_EQ(defaultLevelText(31), "");
    // %1%, %2% and %3% are replaced; %4% and the unclosed %1 stay as they are.
    EXPECT_EQ(fillPlaceholders("%1%-%2%-%3%-%4%-%1", "a", "b", "c"), "a-b-c-%4%-%1");
    SokobanLevel noBoard;
    EXPECT_EQ(levelProblem(noBoard, 1, false), "Invalid sokoban level 1 (lines 0 - 0) no person!");
}

} // namespace
} // namespace tek
