// Tests of finding the language files of a directory, loading them and the initial choice.
#include "persist/language/language_loader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using tek::LanguageTable;

// A header line of six strings followed by one entry that sets OK to "ok", so any file written
// with this text loads as a language.
constexpr const char* kValid = "language(\"Name\",\"\",\"\",\"\",\"\",\"\")\nOK \"ok\"\n";

// Each test gets its own fresh directory, and TearDown removes it with everything the test wrote
// into it.
class LanguageDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the trailing XXXXXX in place, so the pattern has to be a writable array
        // rather than a string literal.
        char pattern[] = "/tmp/tek_languages_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    void write(const std::string& name, std::string_view text) {
        // Binary mode writes the text byte for byte, so the file holds exactly the bytes the test
        // gives.
        std::ofstream(dir + "/" + name, std::ios::binary) << text;
    }
    std::string dir;
};

TEST(LanguageFileName, MatchesThePatternIgnoringCase) {
    struct Case {
        const char* name;
        bool matches;
    };
    // The prefix and the suffix match ignoring case, and an empty middle part still matches. A
    // trailing extension, a missing underscore or a leading extra character makes the name fail.
    const Case cases[] = {
        {"TekamoraLng_German.i18n", true}, {"tekamoralng_x.I18N", true},
        {"TekamoraLng_.i18n", true},       {"TekamoraLng_German.i18n.bak", false},
        {"TekamoraLngGerman.i18n", false}, {"XTekamoraLng_German.i18n", false},
        {"TekamoraLng_German.i18", false}, {"TekamoraLng.i18n", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tek::isLanguageFileName(c.name), c.matches) << c.name;
}

// The hidden file, the directory and the name without the prefix are left out. The expected order
// is plain byte order: "TekamoraLng_Alpha" and "TekamoraLng_Zulu" sort before "tekamoralng_lower"
// because 'T' is below 't'.
TEST_F(LanguageDirTest, FindsOnlyVisibleRegularMatchingFilesSorted) {
    write("TekamoraLng_Zulu.i18n", kValid);
    write("TekamoraLng_Alpha.i18n", kValid);
    write("tekamoralng_lower.I18N", kValid);
    write("Other.i18n", kValid);
    write(".TekamoraLng_Hidden.i18n", kValid);
    std::filesystem::create_directory(dir + "/TekamoraLng_Dir.i18n");
    const std::vector<std::string> expected = {"TekamoraLng_Alpha.i18n", "TekamoraLng_Zulu.i18n",
                                               "tekamoralng_lower.I18N"};
    EXPECT_EQ(tek::findLanguageFiles(dir), expected);
    // A directory that does not exist gives an empty list rather than an error.
    EXPECT_TRUE(tek::findLanguageFiles(dir + "/missing").empty());
}

// The tables come back in sorted file order with failures dropped, so B and D end up at indices 0
// and 1.
TEST_F(LanguageDirTest, LoadsTheFilesThatYieldALanguageAndReportsTheOthers) {
    write("TekamoraLng_B.i18n", kValid);
    write("TekamoraLng_A.i18n", "garbage\n");
    write("TekamoraLng_C.i18n", "# no header\n");
    write("TekamoraLng_D.i18n", kValid);
    tek::RecordingPrompter prompter;
    const std::vector<LanguageTable> languages = tek::loadLanguages(dir, prompter);
    ASSERT_EQ(languages.size(), 2u);
    EXPECT_EQ(languages[0].key(), "TekamoraLng_B.i18n");
    EXPECT_EQ(languages[1].key(), "TekamoraLng_D.i18n");
    EXPECT_EQ(languages[0].text(tek::TextKey::OK), "ok");
    // Only one message appears: "garbage" is reported with its path and line, while the file
    // holding just a comment yields no language and no message.
    ASSERT_EQ(prompter.messages().size(), 1u);
    EXPECT_EQ(prompter.messages()[0],
              "Expecting language definition (starts with 'language')! file: " + dir +
                  "/TekamoraLng_A.i18n line 1");
}

TEST(ChooseInitialLanguage, OneLanguageWinsElseTheProfileNamesItElseEnglish) {
    // Builds a table from a key and six header strings, with `code` as the third one.
    auto table = [](const char* key, const char* code = "") {
        return LanguageTable(key, {"n", "", code, "", "", ""});
    };
    const std::vector<LanguageTable> one = {table("TekamoraLng_German.i18n")};
    const std::vector<LanguageTable> three = {
        table("TekamoraLng_A.i18n"), table("TekamoraLng_B.i18n"), table("tekamoralng_b.i18n")};
    struct Case {
        const std::vector<LanguageTable>* languages;
        const char* profile;
        int chosen;
    };
    // Without a profile value (first start), or with one naming a missing file, the English file
    // is the language whose texts are shown.
    const std::vector<LanguageTable> withEnglish = {table("TekamoraLng_German.i18n", "de"),
                                                    table("TekamoraLng_English.i18n", "EN")};
    const std::vector<LanguageTable> none;
    // A profile name is matched ignoring case, and the first match wins: "TEKAMORALNG_B.I18N" fits
    // both index 1 and index 2, and 1 is chosen. With several languages and no match, the result
    // is -1. A single language is always chosen, and with the English table present it is chosen
    // when the profile is empty or names a file that is missing.
    const Case cases[] = {
        {&one, "TekamoraLng_French.i18n", 0},       {&one, "", 0},
        {&three, "TEKAMORALNG_B.I18N", 1},          {&three, "TekamoraLng_A.i18n", 0},
        {&three, "TekamoraLng_C.i18n", -1},         {&three, "", -1},
        {&none, "TekamoraLng_A.i18n", -1},          {&withEnglish, "", 1},
        {&withEnglish, "TekamoraLng_Gone.i18n", 1}, {&withEnglish, "TekamoraLng_German.i18n", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tek::chooseInitialLanguage(*c.languages, c.profile), c.chosen) << c.profile;
}

// The comparison ignores case, and an empty profile value matches no language key.
TEST(ProfileNamesLanguage, IgnoresCase) {
    EXPECT_TRUE(tek::profileNamesLanguage("tekamoralng_de.i18n", "TekamoraLng_De.i18n"));
    EXPECT_FALSE(tek::profileNamesLanguage("TekamoraLng_De.i18n", "TekamoraLng_Dk.i18n"));
    EXPECT_FALSE(tek::profileNamesLanguage("", "TekamoraLng_De.i18n"));
}

} // namespace
