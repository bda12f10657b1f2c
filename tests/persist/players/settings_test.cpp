/*
 * Checks how SettingsLoader fills a Settings from the application store and, when a player's
 * option maps are given, from those maps, and how changed options are written back. The table from
 * numberOptions() ties each setting number to a Settings field, a store name and a default, and
 * FakeOptionMaps stands in for a player's maps keyed by those numbers. When the player's map is
 * empty, a load copies into it the store values that differ from the defaults, and later loads
 * read only the map. Changed options go to the map only, never to the store.
 */
#include "persist/players/settings.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using tek::MemorySettingsStore;
using tek::Settings;
using tek::SettingsLoader;

// A player's number and text maps held in memory.
class FakeOptionMaps : public tek::OptionMaps {
public:
    // FakeOptionMaps: both setters always succeed and overwrite any earlier value under the same
    // number.
    bool isNumberMapEmpty() override { return numbers.empty(); }
    bool isTextMapEmpty() override { return texts.empty(); }
    std::int32_t getNumber(int number, std::int32_t defaultValue) override {
        auto it = numbers.find(number);
        return it == numbers.end() ? defaultValue : it->second;
    }
    std::string getText(int number, std::string_view defaultValue) override {
        auto it = texts.find(number);
        return it == texts.end() ? std::string(defaultValue) : it->second;
    }
    bool setNumber(int number, std::int32_t value) override {
        numbers[number] = value;
        return true;
    }
    bool setText(int number, std::string_view value) override {
        texts[number] = value;
        return true;
    }

    std::map<int, std::int32_t> numbers;
    std::map<int, std::string> texts;
};

TEST(Settings, EmptyStoreAndNoPlayerGiveTheTableDefaults) {
    MemorySettingsStore store;
    Settings s;
    // An invalid value that the load must overwrite.
    s.weightMove = -7; // make sure the load overwrites fields
    SettingsLoader loader(store, nullptr);
    loader.loadNumberSettings(s);
    loader.loadTextSettings(s, "/opt/tek/");
    for (const tek::NumberOption& o : tek::numberOptions()) {
        if (o.number == 39) // skin is read by start-up, not by the load
            continue;
        EXPECT_EQ(s.*(o.field), o.defaultValue) << o.name;
    }
    EXPECT_EQ(s.levelSizeString, " [%cx%r]");
    // Skin file names are built from the directory passed to loadTextSettings.
    EXPECT_EQ(s.skinFname[0], "/opt/tek/skin08.bmp");
    EXPECT_EQ(s.skinFname[4], "/opt/tek/skin28.bmp");
    EXPECT_EQ(s.skinFname[5], "/opt/tek/skin36.bmp");
    EXPECT_EQ(store.writeCount(), 0) << "loading writes nothing to the store";
}

TEST(Settings, OptionTableHasEverySettingNumberOnceAndSkips18) {
    std::map<int, int> seen;
    for (const tek::NumberOption& o : tek::numberOptions())
        ++seen[o.number];
    // Forty-six different setting numbers, each appearing exactly once.
    EXPECT_EQ(seen.size(), 46u); // with DeadlockWarnings (46) and ShowDeadSquares (47)
    EXPECT_EQ(seen.count(18), 0u);
    for (auto [number, count] : seen)
        EXPECT_EQ(count, 1) << number;
    EXPECT_EQ(tek::findNumberOption(18), nullptr);
    ASSERT_NE(tek::findNumberOption(38), nullptr);
    EXPECT_EQ(tek::findNumberOption(38)->name, "NoSkinOutside");
}

TEST(Settings, LoadedValuesAreNormalisedByKind) {
    MemorySettingsStore store;
    store.writeNumber("", "ShowPushHints", 5);  // check box: any non-zero is on
    store.writeNumber("", "BoxHint", 3);        // kept as read; above 1 shows the marks
    store.writeNumber("", "NoSkinOutside", -2); // stored negated
    store.writeNumber("", "BestMoveN", 250);
    Settings s;
    SettingsLoader(store, nullptr).loadNumberSettings(s);
    EXPECT_EQ(s.showPushHints, 1);
    EXPECT_EQ(s.boxHint, 3);
    // BoxHint 3 is kept as read and also turns showNonPushableMarks on.
    EXPECT_TRUE(s.showNonPushableMarks);
    // The stored -2 is read back as its magnitude, 2.
    EXPECT_EQ(s.noSkinOutside, 2);
    EXPECT_EQ(s.bestMoveN, 250);
}

TEST(Settings, WeightPushAddsMoveFollowsPushAddsMoveWhenAbsent) {
    MemorySettingsStore store;
    store.writeNumber("", "pushAddsMove", 0);
    Settings s;
    SettingsLoader(store, nullptr).loadNumberSettings(s);
    EXPECT_EQ(s.pushAddsMove, 0);
    // With weightPushAddsMove absent from the store, both it and rankingPushAddsMove take
    // pushAddsMove's 0.
    EXPECT_EQ(s.weightPushAddsMove, 0);
    EXPECT_EQ(s.rankingPushAddsMove, 0);

    store.writeNumber("", "weightPushAddsMove", 1);
    SettingsLoader(store, nullptr).loadNumberSettings(s);
    // Once weightPushAddsMove is stored, its own value wins.
    EXPECT_EQ(s.weightPushAddsMove, 1);
}

TEST(Settings, SavePastedTurnsTheOfferedOptionOn) {
    MemorySettingsStore store;
    store.writeNumber("", "SavePasted", 1);
    Settings s;
    SettingsLoader(store, nullptr).loadNumberSettings(s);
    EXPECT_EQ(s.savePastedOption, 1);
}

TEST(Settings, EmptyPlayerMapTakesTheStoreAndKeepsWhatDiffersFromDefaults) {
    MemorySettingsStore store;
    store.writeNumber("", "LeftMouse", 3);
    store.writeNumber("", "ShowNet", 1); // equal to its default: not copied
    store.writeText("", "LevelSizeString", " (%b boxes)");
    FakeOptionMaps maps;
    Settings s;
    SettingsLoader loader(store, &maps);
    loader.loadNumberSettings(s);
    loader.loadTextSettings(s, "");
    EXPECT_EQ(s.leftMouse, 3);
    // Only LeftMouse, option 3, differs from its default, so it is the only number copied into the
    // map.
    EXPECT_EQ(maps.numbers, (std::map<int, std::int32_t>{{3, 3}}));
    // The changed level-size text is copied as text option 10.
    EXPECT_EQ(maps.texts, (std::map<int, std::string>{{10, " (%b boxes)"}}));

    // The next load reads the map, not the store.
    store.writeNumber("", "LeftMouse", 1);
    Settings again;
    SettingsLoader(store, &maps).loadNumberSettings(again);
    EXPECT_EQ(again.leftMouse, 3);
    // An option the map lacks reads as its default, not the store's value.
    store.writeNumber("", "RightMouse", 5);
    SettingsLoader(store, &maps).loadNumberSettings(again);
    // RightMouse is missing from the map, so it loads as its default 2 and the store's 5 is
    // ignored.
    EXPECT_EQ(again.rightMouse, 2);
}

TEST(Settings, StoringGoesToThePlayerOnlyWhenChanged) {
    MemorySettingsStore store;
    FakeOptionMaps maps;
    SettingsLoader loader(store, &maps);
    // Arguments are (number, current value, new value); the new value is returned and written to
    // the map only when it differs from the current one.
    EXPECT_EQ(loader.storeNumberSetting(21, 5, 5), 5);
    EXPECT_TRUE(maps.numbers.empty());
    EXPECT_EQ(loader.storeNumberSetting(21, 5, 40), 40);
    EXPECT_EQ(maps.numbers.at(21), 40);
    // Check boxes compare as bytes: 256 and 0 are the same.
    EXPECT_EQ(loader.storeFlagSetting(37, 0, 256), 256);
    EXPECT_EQ(maps.numbers.count(37), 0u);
    loader.storeFlagSetting(37, 1, 0);
    EXPECT_EQ(maps.numbers.at(37), 0);
    EXPECT_EQ(store.writeCount(), 0) << "options never go to the store when they change";
}

TEST(Settings, WithoutAPlayerChangesLastOnlyInMemory) {
    MemorySettingsStore store;
    SettingsLoader loader(store, nullptr);
    Settings s;
    loader.loadNumberSettings(s);
    // Without a player the change lives only in this Settings; the restart below reads the default
    // 1 again.
    s.showNet = loader.storeFlagSetting(37, s.showNet, 0);
    EXPECT_EQ(s.showNet, 0);
    Settings restarted;
    SettingsLoader(store, nullptr).loadNumberSettings(restarted);
    EXPECT_EQ(restarted.showNet, 1);
}

TEST(Settings, DialogColourOutsideSurvivesARestartWithThePlayer) {
    MemorySettingsStore store;
    FakeOptionMaps maps;
    Settings s;
    SettingsLoader loader(store, &maps);
    loader.loadNumberSettings(s);
    // The dialog stores the choice negated; the in-memory field is its magnitude.
    loader.storeNumberSetting(38, -s.noSkinOutside, -2);
    Settings restarted;
    SettingsLoader(store, &maps).loadNumberSettings(restarted);
    EXPECT_EQ(restarted.noSkinOutside, 2);
}

} // namespace
