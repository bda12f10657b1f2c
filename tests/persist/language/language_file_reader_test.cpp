// Tests of readLanguageFile: header, entries, version sections, every error message, bad input.
#include "persist/language/language_file_reader.h"

#include "core/streams/memory_stream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

using tek::LanguageTable;
using tek::TextKey;

// Path and key passed to the reader; messages name the path, so at() rebuilds them with it.
constexpr const char* kPath = "/apps/tek/TekamoraLng_Test.i18n";
// A header with six strings: the first is the local name, and headerStrings keeps all six in
// order.
constexpr const char* kHeader = "language(\"Test\", \"2\", \"3\", \"4\", \"5\", \"6\")\r\n";

class LanguageReaderTest : public ::testing::Test {
protected:
    // Reads text from memory through the fixture's prompter, whose messages build up over every
    // call within one test.
    std::optional<LanguageTable> read(std::string_view text,
                                      std::string_view version = tek::kLanguageProgramVersion) {
        tek::MemoryStream stream(text);
        return tek::readLanguageStream(stream, kPath, "TekamoraLng_Test.i18n", version, prompter);
    }
    // Builds a message the way the reader reports it, with lines counted from 1.
    static std::string at(std::string_view message, int line) {
        return std::string(message) + " file: " + kPath + " line " + std::to_string(line);
    }
    tek::RecordingPrompter prompter;
};

TEST_F(LanguageReaderTest, HeaderOnlyIsALanguageWithoutTexts) {
    const std::optional<LanguageTable> language = read(kHeader);
    ASSERT_TRUE(language);
    EXPECT_TRUE(prompter.messages().empty());
    EXPECT_EQ(language->key(), "TekamoraLng_Test.i18n");
    EXPECT_EQ(language->localName(), "Test");
    EXPECT_EQ(language->headerStrings()[5], "6");
    for (int n = 0; n < tek::kTextKeyCount; ++n)
        EXPECT_TRUE(language->text(*tek::textKeyFromNumber(n)).empty()) << n;
}

TEST_F(LanguageReaderTest, ReadsEntriesAroundCommentsAndBlankLines) {
    // The header may follow comments and blank lines; its keyword ignores case, it takes single
    // quotes, and text after ')' is ignored. Entries take an optional '=', double, single or back
    // quotes, and any text after the string. They end at "\n", "\r\n" or "\r", and the last string
    // ends with the input.
    const std::optional<LanguageTable> language =
        read("# a comment first\n"
             "\n"
             "  \tLANGUAGE ( 'Test','','','','','' ) junk\n"
             "OK = \"Gut\"   # trailing comment\n"
             "\t# indented comment\n"
             "   \n"
             "Cancel 'Abbruch' anything ( after\r\n"
             "mainLevel `Ebene:`\r"
             "of \"von");
    ASSERT_TRUE(language);
    EXPECT_TRUE(prompter.messages().empty());
    EXPECT_EQ(language->text(TextKey::OK), "Gut");
    EXPECT_EQ(language->text(TextKey::Cancel), "Abbruch");
    EXPECT_EQ(language->text(TextKey::mainLevel), "Ebene:");
    EXPECT_EQ(language->text(TextKey::of), "von");
}

TEST_F(LanguageReaderTest, KeysIgnoreCaseAndTheLaterEntryWins) {
    const std::optional<LanguageTable> language =
        read(std::string(kHeader) + "OPTIONSBOX = \"first\"\noptionsbox \"second\"\n");
    ASSERT_TRUE(language);
    EXPECT_EQ(language->text(TextKey::OptionsBox), "second");
}

TEST_F(LanguageReaderTest, TabsBecomeSpacesAndEscapesResolve) {
    // The tab after "a" sits at index 5 of the line and expands to 3 spaces.
    const std::optional<LanguageTable> language =
        read(std::string(kHeader) + "OK \"a\tb\"\nCancel \"a\\tb\\x41\\n\"\n");
    ASSERT_TRUE(language);
    EXPECT_EQ(language->text(TextKey::OK), "a   b");
    EXPECT_EQ(language->text(TextKey::Cancel), "a\tbA\n");
}

TEST_F(LanguageReaderTest, ReportsTheFirstUnregisteredKeyOnceAndKeepsTheRest) {
    const std::optional<LanguageTable> language =
        read(std::string(kHeader) + "OK \"1\"\n"
                                    "NoSuchKey \"2\"\n"
                                    "Cancel \"3\"\n"
                                    "of \"4\"\n"
                                    "AnotherBadKey \"5\"\n"
                                    "levels \"6\"\n");
    ASSERT_TRUE(language);
    ASSERT_EQ(prompter.messages().size(), 1u);
    EXPECT_EQ(prompter.messages()[0], at("Invalid identifier in resource file!", 3));
    EXPECT_EQ(language->text(TextKey::OK), "1");
    EXPECT_EQ(language->text(TextKey::Cancel), "3");
    EXPECT_EQ(language->text(TextKey::of), "4");
    EXPECT_EQ(language->text(TextKey::levels), "6");
}

// Entries after a version line apply only when its version is not above the program's. "1.3320" is
// hidden while "1.332" applies, so the parts after the dot compare as whole numbers, not as
// decimal fractions. Inside a hidden section an unknown key and a key without a string pass
// silently, and the version lines themselves set no text.
TEST_F(LanguageReaderTest, VersionSectionsHideEntriesForNewerPrograms) {
    const std::optional<LanguageTable> language =
        read(std::string(kHeader) + "OK \"before\"\n"
                                    "version \"1.400\"\n"
                                    "OK \"hidden\"\n"
                                    "UnknownInHidden \"x\"\n"
                                    "Cancel\n"
                                    "VERSION = '1.300'\n"
                                    "of \"shown\"\n"
                                    "version \"1.3320\"\n"
                                    "levels \"hidden too\"\n"
                                    "version \"1.332\"\n"
                                    "solutions \"equal applies\"\n");
    ASSERT_TRUE(language);
    EXPECT_TRUE(prompter.messages().empty());
    EXPECT_EQ(language->text(TextKey::OK), "before");
    EXPECT_TRUE(language->text(TextKey::Cancel).empty());
    EXPECT_EQ(language->text(TextKey::of), "shown");
    EXPECT_TRUE(language->text(TextKey::levels).empty());
    EXPECT_EQ(language->text(TextKey::solutions), "equal applies");
    EXPECT_TRUE(language->text(TextKey::version).empty());
}

TEST_F(LanguageReaderTest, VersionComparesWithTheGivenProgramVersion) {
    const std::string text = std::string(kHeader) + "version \"2.0\"\nOK \"new\"\n";
    // A section for 2.0 is skipped for program 1.332 and applies for 2.0 and for 3.
    EXPECT_TRUE(read(text, "1.332")->text(TextKey::OK).empty());
    EXPECT_EQ(read(text, "2.0")->text(TextKey::OK), "new");
    EXPECT_EQ(read(text, "3")->text(TextKey::OK), "new");
}

TEST_F(LanguageReaderTest, NoHeaderAtAllYieldsNothingSilently) {
    // Input with no header line at all is not an error: nothing is returned and nothing is
    // reported.
    for (const char* text : {"", "\n\n", "# only\n  # comments\r\n\t\n"}) {
        EXPECT_FALSE(read(text)) << text;
        EXPECT_TRUE(prompter.messages().empty()) << text;
    }
}

struct ErrorCase {
    const char* name;
    std::string text;
    const char* message;
    int line;
};

// Each case stops the reader: it returns nothing, and exactly one message names the error and the
// line where it was found.
TEST_F(LanguageReaderTest, EveryErrorIsReportedOnceWithItsLine) {
    const std::string h = kHeader;
    const char* const kLanguageDef = "Expecting language definition (starts with 'language')!";
    const char* const kString = "Expecting string (in quotes)";
    const char* const kIdentifier = "Expecting identifier of a resource!";
    const ErrorCase cases[] = {
        {"no language word", "hello(\"a\",\"\",\"\",\"\",\"\",\"\")\n", kLanguageDef, 1},
        {"after comments", "# c\n\n lang(\"a\")\n", kLanguageDef, 3},
        {"string first", "\"language\"\n", kLanguageDef, 1},
        {"entry before header", "OK \"x\"\n", kLanguageDef, 1},
        {"no parenthesis", "language \"a\",\"\",\"\",\"\",\"\",\"\")\n", "Expecting '('", 1},
        {"header on two lines", "language\n(\"a\",\"\",\"\",\"\",\"\",\"\")\n", "Expecting '('", 1},
        {"unquoted string", "language(a,\"\",\"\",\"\",\"\",\"\")\n", kString, 1},
        {"missing string", "language(\"a\",,\"\",\"\",\"\",\"\")\n", kString, 1},
        {"invalid string", "language(\"a\\", kString, 1},
        {"missing comma", "language(\"a\" \"b\",\"\",\"\",\"\",\"\")\n", "Expecting ','", 1},
        {"five strings", "language(\"a\",\"\",\"\",\"\",\"\")\n", "Expecting ','", 1},
        {"unterminated header string", "language(\"abc\n", "Expecting ','", 1},
        {"no closing parenthesis", "language(\"a\",\"\",\"\",\"\",\"\",\"\"\n", "Expecting ')'", 1},
        {"seven strings", "language(\"a\",\"\",\"\",\"\",\"\",\"\",\"\")\n", "Expecting ')'", 1},
        {"empty local name", "language(\"\",\"b\",\"\",\"\",\"\",\"\")\n",
         "Local name of language should not be empty!", 1},
        {"entry starts with punctuation", h + "OK \"x\"\n= \"y\"\n", kIdentifier, 3},
        {"entry starts with a string", h + "\"OK\" \"x\"\n", kIdentifier, 2},
        {"entry starts with a digit", h + "\n9 \"x\"\n", kIdentifier, 3},
        {"entry without string", h + "OK\n", kString, 2},
        {"entry with two equals", h + "OK = = \"x\"\n", kString, 2},
        {"entry with invalid string", h + "OK \"x\\", kString, 2},
        {"version without string", h + "version 1.4\n", kString, 2},
    };
    for (const ErrorCase& c : cases) {
        // A prompter per case keeps each message count to that case.
        tek::RecordingPrompter local;
        tek::MemoryStream stream(c.text);
        EXPECT_FALSE(tek::readLanguageStream(stream, kPath, "k", "1.332", local)) << c.name;
        ASSERT_EQ(local.messages().size(), 1u) << c.name;
        EXPECT_EQ(local.messages()[0], at(c.message, c.line)) << c.name;
    }
}

TEST_F(LanguageReaderTest, AFatalErrorAfterAnUnregisteredKeyDiscardsTheLanguage) {
    EXPECT_FALSE(read(std::string(kHeader) + "Bad \"x\"\nOK \"y\"\n(\n"));
    ASSERT_EQ(prompter.messages().size(), 2u);
    EXPECT_EQ(prompter.messages()[0], at("Invalid identifier in resource file!", 2));
    EXPECT_EQ(prompter.messages()[1], at("Expecting identifier of a resource!", 4));
}

TEST_F(LanguageReaderTest, UnterminatedStringsRunToTheEndOfTheLine) {
    // OK's string has no closing quote and ends with its line; \' puts a quote inside a
    // single-quoted string.
    const std::optional<LanguageTable> language =
        read("language(\"Test\",\"\",\"\",\"\",\"\",\"\")\nOK \"open\nCancel 'it\\'s\r\n");
    ASSERT_TRUE(language);
    EXPECT_EQ(language->text(TextKey::OK), "open");
    EXPECT_EQ(language->text(TextKey::Cancel), "it's");
}

TEST_F(LanguageReaderTest, TenMegabyteLinesAreReadWhole) {
    const std::string big(10 * 1024 * 1024, 'x');
    const std::optional<LanguageTable> language =
        read(std::string(kHeader) + "OK \"" + big + "\"\nCancel \"" + big + "\n");
    ASSERT_TRUE(language);
    EXPECT_EQ(language->text(TextKey::OK), big);
    EXPECT_EQ(language->text(TextKey::Cancel), big);
    EXPECT_TRUE(prompter.messages().empty());

    tek::RecordingPrompter garbage;
    // The same size of line placed before the header is read as one bad first line and reported
    // once.
    const std::string bigFirst = big + "\n" + kHeader;
    tek::MemoryStream stream(bigFirst);
    EXPECT_FALSE(tek::readLanguageStream(stream, kPath, "k", "1.332", garbage));
    ASSERT_EQ(garbage.messages().size(), 1u);
    EXPECT_EQ(garbage.messages()[0],
              at("Expecting language definition (starts with 'language')!", 1));
}

TEST_F(LanguageReaderTest, BinaryGarbageGivesEachMessageAtMostOnce) {
    // A fixed seed makes every run feed the same bytes.
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 200; ++round) {
        // Half of the rounds start with a valid header so that entries are parsed too.
        std::string text = round % 2 ? std::string(kHeader) : std::string(1, '\x01');
        // Garbage lengths grow from 1 byte in round 0 to 1 + 199 * 37 = 7364 bytes in the last
        // round.
        const int length = 1 + round * 37;
        for (int i = 0; i < length; ++i)
            text += static_cast<char>(byte(random));
        tek::RecordingPrompter local;
        tek::MemoryStream stream(text);
        const std::optional<LanguageTable> language =
            tek::readLanguageStream(stream, kPath, "k", "1.332", local);
        if (round % 2 == 0) {
            EXPECT_FALSE(language);
            ASSERT_EQ(local.messages().size(), 1u) << round;
            EXPECT_EQ(local.messages()[0],
                      at("Expecting language definition (starts with 'language')!", 1));
            continue;
        }
        // After a valid header the test allows at most two messages, and when there are two they
        // must differ.
        ASSERT_LE(local.messages().size(), 2u) << round;
        if (local.messages().size() == 2) {
            EXPECT_NE(local.messages()[0], local.messages()[1]) << round;
        }
    }
}

// Files on disk: opened with FileStream, the full path in the messages.
class LanguageFileTest : public ::testing::Test {
protected:
    // mkdtemp replaces the XXXXXX in the array, leaving the new folder's path in it.
    void SetUp() override {
        char pattern[] = "/tmp/tek_language_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string write(const std::string& name, std::string_view text) {
        const std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::string dir;
    tek::RecordingPrompter prompter;
};

TEST_F(LanguageFileTest, ReadsAFileAndNamesItsFullPathInMessages) {
    // The message carries the full path given to readLanguageFile, while the key comes from the
    // separate name argument.
    const std::string path = write("TekamoraLng_X.i18n", std::string(kHeader) + "Nope \"x\"\n");
    const std::optional<LanguageTable> language =
        tek::readLanguageFile(path, "TekamoraLng_X.i18n", "1.332", prompter);
    ASSERT_TRUE(language);
    EXPECT_EQ(language->key(), "TekamoraLng_X.i18n");
    ASSERT_EQ(prompter.messages().size(), 1u);
    EXPECT_EQ(prompter.messages()[0],
              "Invalid identifier in resource file! file: " + path + " line 2");
}

TEST_F(LanguageFileTest, UnopenableFilesYieldNothingSilently) {
    EXPECT_FALSE(tek::readLanguageFile(dir + "/missing.i18n", "missing.i18n", "1.332", prompter));
    // A missing file and a path naming a folder both give nothing and no message.
    EXPECT_FALSE(tek::readLanguageFile(dir, "dir", "1.332", prompter));
    EXPECT_TRUE(prompter.messages().empty());
}

} // namespace
