// Tests of reading a whole level text as a collection does, and of the level checks.
#include "core/level/level_messages.h"
#include "core/streams/string_stream.h"
#include "core/text/level_list_reader.h"

#include <gtest/gtest.h>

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

TEST(LevelList, ChecksFromLastToFirstAndEmptiesFailedSlots) {
    StringStream stream(kFive);
    LevelList list = readLevelList(stream, false);
    ASSERT_EQ(list.levels.size(), 5u);
    EXPECT_EQ(list.lastLine, 21);
    RecordingPrompter prompter;
    EXPECT_EQ(checkLevelList(list, false, prompter), 2);
    const std::vector<std::string> expected = {
        "Unsupported sokoban level 3 (lines 10 - 12) too many persons!",
        "Invalid sokoban level 2 (lines 6 - 8) no person!"};
    EXPECT_EQ(prompter.messages(), expected);
    EXPECT_TRUE(list.levels[0]);
    EXPECT_FALSE(list.levels[1]);
    EXPECT_FALSE(list.levels[2]);
    EXPECT_TRUE(list.levels[3]);
    EXPECT_TRUE(list.levels[4]);
}

TEST(LevelList, BoxesEqualTargetsOptionRejectsUnevenLevels) {
    StringStream stream(kFive);
    LevelList list = readLevelList(stream, false);
    RecordingPrompter prompter;
    EXPECT_EQ(checkLevelList(list, true, prompter), 3);
    ASSERT_EQ(prompter.messages().size(), 3u);
    EXPECT_EQ(prompter.messages()[0],
              "Invalid sokoban level 4 (lines 14 - 17)\nnumber of boxes != number targets!");
    EXPECT_FALSE(list.levels[3]);
    EXPECT_TRUE(list.levels[4]); // 2 boxes on 2 targets
}

TEST(LevelList, HeaderCollectsTheLinesBeforeTheFirstBoard) {
    StringStream stream(kFive);
    const LevelList list = readLevelList(stream, false);
    EXPECT_EQ(list.header->title(), "Set title");
    EXPECT_EQ(list.levels[0]->title(), "");
    EXPECT_TRUE(list.header->cells().empty());
}

TEST(LevelList, FactoryMakesEveryLevel) {
    StringStream stream(kFive);
    int made = 0;
    const LevelList list = readLevelList(stream, false, nullptr, [&made] {
        ++made;
        return std::make_unique<SokobanLevel>();
    });
    EXPECT_EQ(made, 1 + 5); // the header and five levels
}

TEST(LevelMessages, TextsAndPlaceholders) {
    EXPECT_EQ(defaultLevelText(kTextInvalidFile), "Invalid file with sokoban levels!");
    EXPECT_EQ(defaultLevelText(31), "");
    EXPECT_EQ(fillPlaceholders("%1%-%2%-%3%-%4%-%1", "a", "b", "c"), "a-b-c-%4%-%1");
    SokobanLevel noBoard;
    EXPECT_EQ(levelProblem(noBoard, 1, false), "Invalid sokoban level 1 (lines 0 - 0) no person!");
}

} // namespace
} // namespace tek
