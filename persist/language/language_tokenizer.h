// LanguageTokenizer: splits one line of a language file into identifiers, quoted strings and
// punctuation.
#pragma once

#include <string>
#include <string_view>

namespace tek {

struct LanguageToken {
    enum class Kind {
        End,        // end of the line, or a '#' comment outside a string
        Identifier, // a letter or '_', then letters, digits and '_'
        String,     // a quoted string; text holds it with its escapes resolved
        Punct,      // any other single character: '(' ')' ',' '=' ...
        Invalid,    // a string whose backslash is the last character of the line
    };
    Kind kind = Kind::End;
    std::string text; // identifier or string contents; the character for Punct
};

// Reads tokens left to right; tokens are separated by spaces, tabs, CR and LF.
// A string opens with '"', '\'' or '`' and closes with the same character, or runs to the end of
// the line. Inside it a backslash escapes: \a \b \t \n \v \f \r give codes 7 to 13, \x with one or
// two hex digits gives that code, a backslash before anything else (also an 'x' without a hex
// digit after it) gives that character. A backslash as the last character of the line makes the
// token Invalid.
class LanguageTokenizer {
public:
    explicit LanguageTokenizer(std::string_view line) : m_line(line) {}

    // The next token; End once the line (or its comment) is reached, and ever after.
    LanguageToken next();

private:
    LanguageToken readString(char quote);

    std::string_view m_line;
    std::size_t m_pos = 0;
};

} // namespace tek
