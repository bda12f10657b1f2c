// Tests of the language file tokenizer: identifiers, strings, escapes, punctuation, comments.
#include "persist/language/language_tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kind = tek::LanguageToken::Kind;

// Pairs a kind with a text so that each case can compare both.
struct Expected {
    Kind kind;
    std::string text;
};

std::vector<Expected> tokenize(std::string_view line) {
    tek::LanguageTokenizer tokens(line);
    std::vector<Expected> out;
    // The guard stops after 1000 tokens, so a tokenizer that never reports End fails the test
    // instead of hanging it.
    for (int guard = 0; guard < 1000; ++guard) {
        tek::LanguageToken token = tokens.next();
        if (token.kind == Kind::End)
            break;
        out.push_back({token.kind, token.text});
    }
    return out;
}

struct Case {
    const char* name;
    std::string line;
    std::vector<Expected> tokens;
};

TEST(LanguageTokenizer, SplitsLinesIntoTokens) {
    // Cases show the rules. A name starts with a letter or underscore, and a leading digit such as
    // "9" is a lone Punct. A quote ends only at the same quote character. An unterminated string
    // runs to the line end. A backslash as the last byte makes the token Invalid. Every other
    // byte, 0xFF included, is one Punct token.
    const Case cases[] = {
        {"empty", "", {}},
        {"blanks", " \t\r\n ", {}},
        {"comment", "# all of it", {}},
        {"header",
         "language(\"Deutsch\", '', `x`)",
         {{Kind::Identifier, "language"},
          {Kind::Punct, "("},
          {Kind::String, "Deutsch"},
          {Kind::Punct, ","},
          {Kind::String, ""},
          {Kind::Punct, ","},
          {Kind::String, "x"},
          {Kind::Punct, ")"}}},
        {"entry with =",
         "  OptionsBox = \"Optionen\"",
         {{Kind::Identifier, "OptionsBox"}, {Kind::Punct, "="}, {Kind::String, "Optionen"}}},
        {"identifier rules",
         "_a1 9b b_9",
         {{Kind::Identifier, "_a1"},
          {Kind::Punct, "9"},
          {Kind::Identifier, "b"},
          {Kind::Identifier, "b_9"}}},
        {"comment after tokens",
         "key \"a#b\" # rest \"x\"",
         {{Kind::Identifier, "key"}, {Kind::String, "a#b"}}},
        {"other quotes inside", "'say \"hi\" `now`'", {{Kind::String, "say \"hi\" `now`"}}},
        {"apostrophe ends at the next apostrophe",
         "'it's' x",
         {{Kind::String, "it"}, {Kind::Identifier, "s"}, {Kind::String, " x"}}},
        {"unterminated runs to the end",
         "k \"open text",
         {{Kind::Identifier, "k"}, {Kind::String, "open text"}}},
        {"backslash last is invalid",
         "k \"abc\\",
         {{Kind::Identifier, "k"}, {Kind::Invalid, "abc"}}},
        {"escaped quote leaves it open", "\"a\\\"", {{Kind::String, "a\""}}},
        {"non-letter bytes are punctuation",
         std::string("\x01\xFF", 2),
         {{Kind::Punct, "\x01"}, {Kind::Punct, "\xFF"}}},
    };
    for (const Case& c : cases) {
        const std::vector<Expected> got = tokenize(c.line);
        ASSERT_EQ(got.size(), c.tokens.size()) << c.name;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].kind, c.tokens[i].kind) << c.name << " token " << i;
            EXPECT_EQ(got[i].text, c.tokens[i].text) << c.name << " token " << i;
        }
    }
}

TEST(LanguageTokenizer, ResolvesEscapes) {
    struct Escape {
        const char* source;
        std::string text;
    };
    // \x takes at most two hex digits in either case: "\x414" gives "A4" and "\x7z" gives byte 7
    // then "z". \x with no hex digit gives "x", and an unknown escape such as \q gives the
    // character itself. The \x00 case needs an explicit length so the string keeps its NUL byte.
    const Escape cases[] = {
        {"\"a\\tb\"", "a\tb"},  {"\"\\a\\b\\t\\n\\v\\f\\r\"", "\x07\x08\x09\x0A\x0B\x0C\x0D"},
        {"\"\\x41\"", "A"},     {"\"\\x4a\\x4A\"", "JJ"},
        {"\"\\x7z\"", "\x07z"}, {"\"\\x414\"", "A4"},
        {"\"\\xff\"", "\xFF"},  {"\"\\x00!\"", std::string("\0!", 2)},
        {"\"\\xg\"", "xg"},     {"\"\\\\\"", "\\"},
        {"'\\''", "'"},         {"\"\\q\\%\"", "q%"},
    };
    for (const Escape& c : cases) {
        const std::vector<Expected> got = tokenize(c.source);
        ASSERT_EQ(got.size(), 1u) << c.source;
        EXPECT_EQ(got[0].kind, Kind::String) << c.source;
        EXPECT_EQ(got[0].text, c.text) << c.source;
    }
}

// Once the line is used up, every further call keeps returning End.
TEST(LanguageTokenizer, StaysAtTheEndOnceReached) {
    tek::LanguageTokenizer tokens("x");
    EXPECT_EQ(tokens.next().kind, Kind::Identifier);
    EXPECT_EQ(tokens.next().kind, Kind::End);
    EXPECT_EQ(tokens.next().kind, Kind::End);
}

} // namespace
