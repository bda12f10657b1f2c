/*
 * Checks InstallationValues against a MemorySettingsStore. load on an empty store fills in the
 * defaults without writing, and saveAtShutDown writes only part of the values, which load then
 * reads back.
 */
#include "persist/players/installation_values.h"

#include <gtest/gtest.h>

namespace {

TEST(InstallationValues, EmptyStoreGivesTheDefaults) {
    tek::MemorySettingsStore store;
    tek::InstallationValues v;
    v.load(store);
    EXPECT_EQ(v.userFname, "default.SokoInfo");
    EXPECT_EQ(v.user, "default");
    EXPECT_EQ(v.loadPlayer, 1);
    EXPECT_EQ(v.collectionFname, "Crateline.xsb");
    EXPECT_EQ(v.levelNo, 1);
    EXPECT_EQ(v.skin, 5);
    EXPECT_EQ((std::array{v.dialogL, v.dialogT, v.dialogR, v.dialogB}),
              (std::array{10, 10, 610, 310}));
    EXPECT_EQ((std::array{v.dialogMinX, v.dialogMinY, v.dialogMaxX, v.dialogMaxY}),
              (std::array{20, 20, 20, 20}));
    EXPECT_EQ(v.language, "");
    // load only reads; the defaults are not written back.
    EXPECT_EQ(store.writeCount(), 0);
}

TEST(InstallationValues, ShutDownWritesOnlyItsValuesAndTheyReadBack) {
    tek::MemorySettingsStore store;
    tek::InstallationValues v;
    v.levelNo = 42;
    v.skin = 2;
    v.autoSaved = "rrUUl";
    v.zoom = 1;
    v.dialogR = 900;
    v.language = "German"; // written when chosen, not at shut-down
    v.saveAtShutDown(store);
    // These keys are left to other writers, so saving at shut-down must leave them out.
    EXPECT_FALSE(store.contains("", "language"));
    EXPECT_FALSE(store.contains("", "userFname"));
    EXPECT_FALSE(store.contains("", "ShowHashCodes"));
    tek::InstallationValues back;
    back.load(store);
    EXPECT_EQ(back.levelNo, 42);
    EXPECT_EQ(back.skin, 2);
    EXPECT_EQ(back.autoSaved, "rrUUl");
    EXPECT_EQ(back.zoom, 1);
    EXPECT_EQ(back.dialogR, 900);
    // language comes back empty, confirming that it was not saved at shut-down.
    EXPECT_EQ(back.language, "");
}

} // namespace
