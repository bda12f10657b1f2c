/*
 * Checks RecentList, a bounded most-recent-first list of files kept as "title;file" entries, or
 * "title;level;file" when a level number of zero or more is given. rememberRecent puts an entry
 * first, dropping any older entry for the same file and the oldest one past the capacity.
 * readRecent splits an entry and resolves a relative file against a given directory. save and load
 * move the entries through a settings store under keys built from the printf-style pattern, and
 * recentDropDownItems lists the titles followed by fixed items.
 */
#include "persist/players/recent_list.h"

#include <gtest/gtest.h>

namespace {

using tek::RecentList;

TEST(RecentList, NewEntriesGoFirstAndTheOldestFallsOut) {
    RecentList list(3, "player_%02d");
    // A level number of -1 leaves the level part out of the entry.
    list.rememberRecent("a.SokoInfo", "A", -1);
    list.rememberRecent("b.SokoInfo", "B", -1);
    list.rememberRecent("c.SokoInfo", "C", -1);
    // Capacity 3: the fourth entry pushes out A, the oldest.
    list.rememberRecent("d.SokoInfo", "D", -1);
    EXPECT_EQ(list.entries(),
              (std::vector<std::string>{"D;d.SokoInfo", "C;c.SokoInfo", "B;b.SokoInfo"}));
}

TEST(RecentList, SameFileMovesToTheFrontWithTheNewText) {
    RecentList list(100, "collection_%02d");
    list.rememberRecent("x.xsb", "X", 4);
    list.rememberRecent("y.xsb", "Y", 0);
    // The same file replaces its old entry at the front, with the new title and level.
    list.rememberRecent("x.xsb", "X again", 9);
    EXPECT_EQ(list.entries(), (std::vector<std::string>{"X again;9;x.xsb", "Y;0;y.xsb"}));
}

TEST(RecentList, ReadRecentSplitsEveryEntryForm) {
    RecentList list(100, "collection_%02d");
    // The title holds a ';', so readRecent below splits it as title "Title", level " with" and the
    // file.
    list.rememberRecent("/abs/c.xsb", "Title; with", -1); // title;file with a ';' in the file part
    list.rememberRecent("b.xsb", "B", 12);
    // Empty title with level 3, stored as ";3;a.sok".
    list.rememberRecent("a.sok", "", 3);
    struct Case {
        int index;
        const char* title;
        int level;
        const char* file;
    } cases[] = {
        {0, "", 3, "/app/a.sok"},
        {1, "B", 12, "/app/b.xsb"},
        {2, "Title", 0, "/abs/c.xsb"}, // "Title; with;/abs/c.xsb": level part " with" reads as 0
    };
    for (const Case& c : cases) {
        tek::RecentEntry e = list.readRecent(c.index, "/app");
        EXPECT_EQ(e.title, c.title) << c.index;
        EXPECT_EQ(e.levelNumber, c.level) << c.index;
        EXPECT_EQ(e.file, c.file) << c.index;
    }
}

TEST(RecentList, EntryWithoutSeparatorIsAFileAlone) {
    tek::MemorySettingsStore store;
    store.writeText("", "collection_00", "plain.xsb");
    RecentList list(100, "collection_%02d");
    list.load(store);
    tek::RecentEntry e = list.readRecent(0, "/app/");
    EXPECT_EQ(e.title, "");
    EXPECT_EQ(e.levelNumber, 0);
    EXPECT_EQ(e.file, "/app/plain.xsb");
    // An index past the entries reads as an empty entry.
    EXPECT_EQ(list.readRecent(5, "/app/").file, "") << "out of range reads as empty";
}

TEST(RecentList, SaveAndLoadRoundTripAndEmptySlotsDeleteTheirValues) {
    tek::MemorySettingsStore store;
    // A stale value in slot 05, which save must delete because the list only fills slots 00 and
    // 01.
    store.writeText("", "player_05", "stale;old.SokoInfo");
    RecentList list(10, "player_%02d");
    list.rememberRecent("one.SokoInfo", "one", -1);
    list.rememberRecent("two.SokoInfo", "two", -1);
    list.save(store);
    EXPECT_EQ(store.readText("", "player_00", ""), "two;two.SokoInfo");
    EXPECT_EQ(store.readText("", "player_01", ""), "one;one.SokoInfo");
    EXPECT_FALSE(store.contains("", "player_05"));

    RecentList again(10, "player_%02d");
    again.load(store);
    EXPECT_EQ(again.entries(), list.entries());
    // remove(0) drops the first entry, the most recent one.
    again.remove(0);
    EXPECT_EQ(again.entries(), (std::vector<std::string>{"one;one.SokoInfo"}));
}

// Empty or blank entries and an entry whose file part is blank are skipped, and load continues
// past the missing slot 05 to reach slot 06.
TEST(RecentList, BlankEntriesAreSkippedAndTheRestKept) {
    tek::MemorySettingsStore store;
    store.writeText("", "collection_00", "A;1;a.xsb");
    store.writeText("", "collection_01", "");
    store.writeText("", "collection_02", "B;2;b.xsb");
    store.writeText("", "collection_03", "  ");
    store.writeText("", "collection_04", "Title only;3; ");
    store.writeText("", "collection_06", "C;c.xsb"); // after an absent slot
    RecentList list(10, "collection_%02d");
    list.load(store);
    EXPECT_EQ(list.entries(), (std::vector<std::string>{"A;1;a.xsb", "B;2;b.xsb", "C;c.xsb"}));
}

} // namespace

namespace {

TEST(RecentList, DropDownShowsTitlesThenTheFixedItems) {
    RecentList collections(100, "collection_%02d");
    collections.rememberRecent("a.xsb", "Alpha", 2);
    collections.rememberRecent("b.xsb", "Beta", -1);
    // True adds "*** validate ***" after "*** select ***"; the titles come newest first.
    EXPECT_EQ(tek::recentDropDownItems(collections, true),
              (std::vector<std::string>{"Beta", "Alpha", "*** select ***", "*** validate ***"}));
    RecentList players(10, "player_%02d");
    EXPECT_EQ(tek::recentDropDownItems(players, false),
              (std::vector<std::string>{"*** select ***"}));
}

} // namespace
