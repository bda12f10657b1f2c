/*
 * Checks the app-directory path helpers on fixed cases. absoluteAppPath puts the directory in
 * front of a stored name unless the name starts with a slash, two backslashes or a drive letter.
 * relativeAppPath strips the directory prefix, and appDirectoryOf keeps a module path up to its
 * last separator.
 */
#include "persist/files/app_dir.h"

#include <gtest/gtest.h>

namespace {

struct PathCase {
    const char* dir;
    const char* name;
    const char* absolute;
};

TEST(AppDir, AbsoluteFollowsTheStoredNameRule) {
    const PathCase cases[] = {
        {"/opt/tek", "Crateline.xsb", "/opt/tek/Crateline.xsb"},
        {"/opt/tek/", "skins/a.bmp", "/opt/tek/skins/a.bmp"},
        {"/opt/tek", "/home/u/x.xsb", "/home/u/x.xsb"},
        {"/opt/tek", "\\\\server\\x.xsb", "\\\\server\\x.xsb"},
        {"/opt/tek", "C:\\games\\x.xsb", "C:\\games\\x.xsb"},
        {"/opt/tek", "", ""},
    };
    for (const PathCase& c : cases)
        EXPECT_EQ(tek::absoluteAppPath(c.dir, c.name), c.absolute) << c.name;
}

TEST(AppDir, RelativeStripsOnlyTheAppDirectory) {
    EXPECT_EQ(tek::relativeAppPath("/opt/tek", "/opt/tek/Crateline.xsb"), "Crateline.xsb");
    EXPECT_EQ(tek::relativeAppPath("/opt/tek/", "/opt/tek/a/b.xsb"), "a/b.xsb");
    // "/opt/tekamora" begins with the text "/opt/tek" but is not inside that folder, so it comes
    // back unchanged.
    EXPECT_EQ(tek::relativeAppPath("/opt/tek", "/opt/tekamora/x.xsb"), "/opt/tekamora/x.xsb");
    EXPECT_EQ(tek::relativeAppPath("/opt/tek", "/home/x.xsb"), "/home/x.xsb");
}

} // namespace

namespace {

TEST(AppDir, DirectoryOfModulePathTakesTheLastSeparatorKindInOrder) {
    EXPECT_EQ(tek::appDirectoryOf("C:\\Games\\Tek\\tekamora.exe"), "C:\\Games\\Tek\\");
    EXPECT_EQ(tek::appDirectoryOf("/usr/games/tekamora"), "/usr/games/");
    // A backslash wins over a later slash: it is looked for first.
    EXPECT_EQ(tek::appDirectoryOf("C:\\a/b"), "C:\\");
    // Without any separator, a drive prefix up to its colon is kept; without either, the result is
    // empty.
    EXPECT_EQ(tek::appDirectoryOf("D:tekamora.exe"), "D:");
    EXPECT_EQ(tek::appDirectoryOf("tekamora"), "");
}

} // namespace
