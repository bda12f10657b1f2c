// Tests of the language files shipped in resources/: they load cleanly, set only registered keys,
// are complete, and English reproduces the built-in defaults.
#include "persist/language/language_file_reader.h"
#include "persist/language/language_loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <string>

namespace {

using tek::LanguageTable;
using tek::TextKey;

// Reads a shipped file from the build's resource directory, using its file name as the key, and
// returns no table when the file does not yield a language.
std::optional<LanguageTable> readShipped(const std::string& name,
                                         tek::RecordingPrompter& prompter) {
    return tek::readLanguageFile(std::string(TEKAMORA_RESOURCES_DIR) + "/" + name, name,
                                 tek::kLanguageProgramVersion, prompter);
}

// Collects every %1% to %9% in the text into a multiset. Order is ignored but counts are not: "%2%
// of %1%" equals "%1% of %2%", while "%1% %1%" differs from "%1%".
std::multiset<std::string> placeholders(const std::string& text) {
    static const std::regex kPlaceholder("%[1-9]%");
    std::multiset<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kPlaceholder);
         it != std::sregex_iterator(); ++it)
        found.insert(it->str());
    return found;
}

// Only checks that both shipped files are among those found; other files may be listed as well.
TEST(ShippedLanguages, AreFoundInTheResourceDirectory) {
    const std::vector<std::string> files = tek::findLanguageFiles(TEKAMORA_RESOURCES_DIR);
    EXPECT_NE(std::find(files.begin(), files.end(), "TekamoraLng_English.i18n"), files.end());
    EXPECT_NE(std::find(files.begin(), files.end(), "TekamoraLng_German.i18n"), files.end());
}

TEST(ShippedLanguages, LoadWithoutMessagesAndSetEveryKey) {
    for (const char* name : {"TekamoraLng_English.i18n", "TekamoraLng_German.i18n"}) {
        tek::RecordingPrompter prompter; // an unregistered key would show up here
        const std::optional<LanguageTable> language = readShipped(name, prompter);
        ASSERT_TRUE(language) << name;
        // The streamed front() runs only when the expectation fails, which is exactly when a
        // message exists.
        EXPECT_TRUE(prompter.messages().empty()) << name << ": " << prompter.messages().front();
        for (int n = 0; n < tek::kTextKeyCount; ++n) {
            const TextKey key = *tek::textKeyFromNumber(n);
            // The version key is skipped because its built-in default is empty.
            if (key == TextKey::version)
                continue;
            const std::string& text = language->text(key);
            EXPECT_FALSE(text.empty()) << name << " lacks " << tek::textKeyName(key);
            // A translation must keep the arguments the program fills in.
            EXPECT_EQ(placeholders(text), placeholders(std::string(tek::defaultText(key))))
                << name << " " << tek::textKeyName(key);
        }
    }
}

// Unlike the completeness test, this one includes the version key, so English must match the
// defaults for every key.
TEST(ShippedLanguages, EnglishReproducesTheDefaults) {
    tek::RecordingPrompter prompter;
    const std::optional<LanguageTable> english = readShipped("TekamoraLng_English.i18n", prompter);
    ASSERT_TRUE(english);
    EXPECT_EQ(english->localName(), "English");
    for (int n = 0; n < tek::kTextKeyCount; ++n) {
        const TextKey key = *tek::textKeyFromNumber(n);
        EXPECT_EQ(english->text(key), tek::defaultText(key)) << tek::textKeyName(key);
    }
}

TEST(ShippedLanguages, GermanIsEightBitLatin1Text) {
    tek::RecordingPrompter prompter;
    const std::optional<LanguageTable> german = readShipped("TekamoraLng_German.i18n", prompter);
    ASSERT_TRUE(german);
    EXPECT_EQ(german->localName(), "Deutsch");
    // The expected texts hold single 8-bit bytes rather than multi-byte sequences, so the reader
    // must pass file bytes through unchanged.
    EXPECT_EQ(german->text(TextKey::solutions), "L\xF6sungen");
    EXPECT_EQ(german->text(TextKey::menuAbout), "\xDC"
                                                "&ber Tekamora...");
    // The C++ literal holds a single backslash, so the file's text reaches the table with one
    // backslash.
    EXPECT_EQ(german->text(TextKey::xformMirrorD1), "Spiegelung '\\'");
}

} // namespace
