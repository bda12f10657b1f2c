// Tests of the text keys, their defaults and the text lookups of TextRegistry.
#include "persist/language/text_registry.h"

#include "core/level/level_messages.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tek::LanguageTable;
using tek::TextKey;
using tek::TextRegistry;

TEST(TextKeys, NumbersAndNamesFollowTheKeyList) {
    struct Case {
        int number;
        const char* name;
    };
    // Spot checks tie numbers to names spelled exactly as registered, in both directions through
    // textKeyFromNumber and findTextKey.
    const Case cases[] = {
        {0, "OK"},
        {1, "Cancel"},
        {13, "ImportingFile"},
        {27, "InvalidSokoFile"},
        {28, "InvlidSokoLevelNoMan"},
        {29, "InvlidSokoLevelNboxNTarget"},
        {30, "UnsupportedSokoLevel"},
        {52, "menuUninstaill"},
        {64, "mainLevel"},
        {105, "OptionsBox"},
        {156, "optCBshowPushableAlwaysButMan"},
        {162, "NumSolBestSteps"},
        {163, "version"},
        {164, "MouseManCannotReach"},
        {166, "menuNextMismatch"},
    };
    for (const Case& c : cases) {
        const std::optional<TextKey> key = tek::textKeyFromNumber(c.number);
        ASSERT_TRUE(key) << c.number;
        EXPECT_EQ(tek::textKeyName(*key), c.name);
        EXPECT_EQ(tek::findTextKey(c.name), key);
    }
    // Numbers below 0 or at kTextKeyCount and above give no key.
    EXPECT_FALSE(tek::textKeyFromNumber(-1));
    EXPECT_FALSE(tek::textKeyFromNumber(tek::kTextKeyCount));
}

// Each registered name must be found in all upper and all lower ASCII case; the loops change only
// A-Z and a-z.
TEST(TextKeys, EveryNameIsFoundInAnyCase) {
    for (int n = 0; n < tek::kTextKeyCount; ++n) {
        const TextKey key = *tek::textKeyFromNumber(n);
        std::string upper(tek::textKeyName(key));
        std::string lower = upper;
        for (char& c : upper)
            c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        for (char& c : lower)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        EXPECT_EQ(tek::findTextKey(upper), key) << upper;
        EXPECT_EQ(tek::findTextKey(lower), key) << lower;
    }
}

TEST(TextKeys, UnregisteredNamesAreNotFound) {
    // Only whole names are found: a prefix, an extra character, a space or an empty name gives
    // nothing, and "menuUninstall" is not the registered spelling of key 52.
    for (const char* name : {"", "language", "OptionsBo", "OptionsBoxx", "OK_", "Options Box",
                             "zzz", "\xC4rger", "menuUninstall"})
        EXPECT_FALSE(tek::findTextKey(name)) << name;
}

TEST(TextKeys, DefaultsAreTheDesignedTexts) {
    struct Case {
        TextKey key;
        const char* text;
    };
    const Case cases[] = {
        {TextKey::solutions, "solutions"},
        {TextKey::SelectTextFileToExport, "Select text file to export to (% not supported)"},
        {TextKey::NoLevels,
         "No levels!!!\nPlease use only a file created by Tekamora export!\nTo import a 'solution "
         "to a single level' please use copy/paste."},
        {TextKey::ImportedResult,
         "Total %1% levels in a file. Imported %2% solutions for %3% levels!"},
        {TextKey::ErrorSavingState, "Can not save solution state in "},
        {TextKey::NoFileCreateNew, "There is no player file <%1%>.\nCreate a new player?"},
        {TextKey::OlderFileConvert, "File <%1%> is older version!\n Convert it?"},
        {TextKey::SolutionPlayed, " Solution played!"},
        {TextKey::AllFiles, "All Files"},
        {TextKey::WebHashCode, "WEB hash code is %1%\nCopy hash code (as URL) to clipboard?"},
        {TextKey::menuExportNonSolvedLevels, "Export collection: &nonsolved levels"},
        {TextKey::menuAbout, "A&bout Tekamora..."},
        {TextKey::mainLevel, "Level:"},
        {TextKey::mainSteps, "ShStep: "},
        {TextKey::xformMirrorD1, "Mirror '\\'"},
        {TextKey::optSkinF8, "F8 - skin:"},
        {TextKey::optSingleLineSolutionEx, "Put \"Solution:\" on a single line (export)"},
        {TextKey::optCBshowPushableAlwaysButMan, "Show pushable (always but man)"},
        {TextKey::NumSolBestSteps, "Best steps solutions:"},
        {TextKey::version, ""},
        {TextKey::MouseManCannotReach, "Cannot walk there"},
        {TextKey::MouseBoxCannotReach, "Cannot push there"},
        {TextKey::menuNextMismatch, "Next level where boxes and targets &differ"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tek::defaultText(c.key), c.text) << tek::textKeyName(c.key);
    // Besides the spot checks, every key except version must have a non-empty default.
    for (int n = 0; n < tek::kTextKeyCount; ++n) {
        if (n != tek::textKeyNumber(TextKey::version)) {
            EXPECT_FALSE(tek::defaultText(*tek::textKeyFromNumber(n)).empty()) << n;
        }
    }
}

// Core reports level problems by these key numbers with its own copy of the English texts.
TEST(TextKeys, CoreLevelMessageNumbersMatchTheRegistry) {
    // Each of the four core numbers must map to a key whose default equals core's own English
    // text.
    for (int number : {tek::kTextInvalidFile, tek::kTextNoPerson, tek::kTextBoxesNotTargets,
                       tek::kTextTooManyPersons})
        EXPECT_EQ(tek::defaultText(*tek::textKeyFromNumber(number)), tek::defaultLevelText(number))
            << number;
}

// Language 0 sets mainLevel and of, language 1 sets only of, and no language is selected after
// SetUp.
class TextRegistryTest : public ::testing::Test {
protected:
    static LanguageTable language(const char* key, const char* name) {
        return LanguageTable(key, {name, "", "", "", "", ""});
    }
    void SetUp() override {
        LanguageTable complete = language("TekamoraLng_A.i18n", "A");
        complete.setText(TextKey::mainLevel, "Ebene:");
        complete.setText(TextKey::of, "von");
        LanguageTable partial = language("TekamoraLng_B.i18n", "B");
        partial.setText(TextKey::of, "de");
        registry.setLanguages({complete, partial});
    }
    TextRegistry registry;
};

// Before any harvest, the two-argument lookup returns the fallback, while the one-argument lookup
// returns the registered default "Level:". A harvested caption then beats the fallback, and a
// selected language's text beats both.
TEST_F(TextRegistryTest, LookupPrefersLanguageThenBuiltInThenFallback) {
    EXPECT_EQ(registry.text(TextKey::mainLevel, "fallback"), "fallback");
    EXPECT_EQ(registry.text(TextKey::mainLevel), "Level:");
    EXPECT_TRUE(registry.harvestBuiltIn(TextKey::mainLevel, "Level (designed):"));
    EXPECT_EQ(registry.text(TextKey::mainLevel, "fallback"), "Level (designed):");
    ASSERT_TRUE(registry.selectLanguage(0));
    EXPECT_EQ(registry.text(TextKey::mainLevel, "fallback"), "Ebene:");
    // A key the language leaves empty falls back.
    EXPECT_EQ(registry.text(TextKey::mainPlayer, "Player:"), "Player:");
}

// appliedText for a key the new language does not set returns the harvested caption, so moving
// from language 0 to language 1 brings back "Level:".
TEST_F(TextRegistryTest, SwitchingToALanguageWithoutAKeyShowsTheBuiltInTextAgain) {
    registry.harvestBuiltIn(TextKey::mainLevel, "Level:");
    ASSERT_TRUE(registry.selectLanguage(0));
    EXPECT_EQ(registry.appliedText(TextKey::mainLevel), "Ebene:");
    ASSERT_TRUE(registry.selectLanguage(1));
    EXPECT_EQ(registry.appliedText(TextKey::mainLevel), "Level:");
    EXPECT_EQ(registry.appliedText(TextKey::of), "de");
}

// Only the first caption per key is kept. A later harvest returns false and leaves the text
// unchanged, so a caption already translated cannot replace it.
TEST_F(TextRegistryTest, HarvestKeepsTheFirstCaption) {
    EXPECT_TRUE(registry.harvestBuiltIn(TextKey::OK, "OK"));
    EXPECT_FALSE(registry.harvestBuiltIn(TextKey::OK, "Translated OK"));
    EXPECT_EQ(registry.builtIn().text(TextKey::OK), "OK");
}

// selectLanguage returns true only for an index inside the list that differs from the current one.
// A failed call leaves the index as it was, and setLanguages resets it to -1.
TEST_F(TextRegistryTest, SelectLanguageOnlyChangesToAnotherValidIndex) {
    EXPECT_EQ(registry.currentLanguage(), nullptr);
    EXPECT_FALSE(registry.selectLanguage(-1));
    EXPECT_FALSE(registry.selectLanguage(2));
    EXPECT_EQ(registry.currentIndex(), -1);
    EXPECT_TRUE(registry.selectLanguage(1));
    EXPECT_FALSE(registry.selectLanguage(1));
    EXPECT_FALSE(registry.selectLanguage(7));
    EXPECT_EQ(registry.currentIndex(), 1);
    ASSERT_NE(registry.currentLanguage(), nullptr);
    EXPECT_EQ(registry.currentLanguage()->localName(), "B");
    registry.setLanguages({});
    EXPECT_EQ(registry.currentIndex(), -1);
}

// The text is looked up first and then formatted. Language 0's "von" has no placeholders, so the
// given pattern and its arguments leave no trace.
TEST_F(TextRegistryTest, FormatTextReplacesPlaceholdersOfTheLookedUpText) {
    EXPECT_EQ(registry.formatText(TextKey::ErrorExportingFmt,
                                  tek::defaultText(TextKey::ErrorExportingFmt), {"x", "y"}),
              "Error exporting x in y");
    ASSERT_TRUE(registry.selectLanguage(0));
    EXPECT_EQ(registry.formatText(TextKey::of, "unused %1%", {"x"}), "von");
}

TEST(SubstituteArguments, ReplacesInOnePass) {
    struct Case {
        const char* pattern;
        std::vector<std::string_view> args;
        const char* expected;
    };
    // The pattern is scanned once from left to right, and only %1% to %9% with an argument are
    // replaced. "%0%", "%x%", "%%" and an unclosed "%1" stay as they are. "%1%%" becomes "a%"
    // because the trailing % is plain text.
    const Case cases[] = {
        {"Invalid sokoban level %1% (lines %2% - %3%) no person!",
         {"7", "10", "18"},
         "Invalid sokoban level 7 (lines 10 - 18) no person!"},
        {"%2%%1%%2%", {"a", "b"}, "bab"},
        {"%1% and %2%", {"%2%", "y"}, "%2% and y"}, // inserted text is not searched
        {"%1% %2% %3%", {"a"}, "a %2% %3%"},        // placeholders beyond n stay
        {"100% %% %1", {"a"}, "100% %% %1"},
        {"%0% %x% %1%%", {"a"}, "%0% %x% a%"},
        {"", {"a"}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tek::substituteArguments(c.pattern, c.args), c.expected) << c.pattern;
}

// Works on the shared registry, so it clears the languages at the end to leave later tests without
// one.
TEST(TextForNumber, MapsCoreMessageNumbersToKeys) {
    LanguageTable language("TekamoraLng_T.i18n", {"T", "", "", "", "", ""});
    language.setText(TextKey::InvalidSokoFile, "27 translated");
    language.setText(TextKey::UnsupportedSokoLevel, "30 translated");
    tek::textRegistry().setLanguages({language});
    ASSERT_TRUE(tek::textRegistry().selectLanguage(0));
    EXPECT_EQ(tek::textForNumber(27, "fallback"), "27 translated");
    EXPECT_EQ(tek::textForNumber(30, "fallback"), "30 translated");
    // A number whose key has no text in the language, or a number that is not a key at all, gives
    // the fallback.
    EXPECT_EQ(tek::textForNumber(28, "fallback"), "fallback");
    EXPECT_EQ(tek::textForNumber(-3, "fallback"), "fallback");
    EXPECT_EQ(tek::textForNumber(164, "fallback"), "fallback");
    EXPECT_EQ(tek::text(TextKey::InvalidSokoFile), "27 translated");
    tek::textRegistry().setLanguages({});
    // With no languages left, text() falls back to the built-in English default.
    EXPECT_EQ(tek::text(TextKey::InvalidSokoFile), "Invalid file with sokoban levels!");
}

} // namespace
