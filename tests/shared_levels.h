// The shared level collections (TEKAMORA_LEVELS_DIR) for GoogleTest programs: where they are,
// and skipping a test with a reason when a clone has none.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace tek::testdata {

// The folder of the shared collections, as configured.
inline std::string sharedLevelsDir() {
    return TEKAMORA_LEVELS_DIR;
}

// True when the folder is there.
inline bool hasSharedLevels() {
    std::error_code error;
    return std::filesystem::is_directory(TEKAMORA_LEVELS_DIR, error);
}

// Why a test that needs the collections is skipped.
inline std::string sharedLevelsMissing() {
    return "needs the shared level collections, not found at " + sharedLevelsDir() +
           " (configure with -DTEKAMORA_LEVELS_DIR=...)";
}

// For helpers that read the collections: when they are absent, marks the running test skipped
// and returns false; the helper then returns no data (an empty list), so that a test that only
// loops over what it reads ends as skipped instead of failed.
inline bool requireSharedLevels() {
    if (hasSharedLevels())
        return true;
    [] { GTEST_SKIP() << sharedLevelsMissing(); }();
    return false;
}

} // namespace tek::testdata

// Skips the current GoogleTest test (or, in SetUp or SetUpTestSuite, the tests it prepares)
// when the shared level collections are absent.
#define TEK_SKIP_WITHOUT_SHARED_LEVELS()                                                           \
    do {                                                                                           \
        if (!::tek::testdata::hasSharedLevels())                                                    \
            GTEST_SKIP() << ::tek::testdata::sharedLevelsMissing();                                 \
    } while (false)
