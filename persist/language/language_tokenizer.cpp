// LanguageTokenizer: tokens of one language-file line.
#include "persist/language/language_tokenizer.h"

namespace tek {

namespace {

// CR and LF count as separators, so a line passed with its ending still tokenizes the same as
// without it.
bool isSeparator(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
bool isLetter(char c) {
    // Digits are not letters, so an identifier never starts with one. A lone digit comes back as a
    // one-character Punct token.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isQuote(char c) {
    return c == '"' || c == '\'' || c == '`';
}

int hexValue(char c) {
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The code of a one-letter escape \a \b \t \n \v \f \r, or -1.
int simpleEscape(char c) {
    constexpr std::string_view kLetters = "abtnvfr";
    const std::size_t at = kLetters.find(c);
    // The position in kLetters plus 7 gives the code: 'n' sits at 3, so \n yields 10, and 'r' at 6
    // yields 13.
    return at == std::string_view::npos ? -1 : 7 + static_cast<int>(at);
}

} // namespace

LanguageToken LanguageTokenizer::next() {
    while (m_pos < m_line.size() && isSeparator(m_line[m_pos]))
        ++m_pos;
    // A '#' outside a string ends the line. Moving m_pos to the end makes every later call return
    // End as well.
    if (m_pos >= m_line.size() || m_line[m_pos] == '#') {
        m_pos = m_line.size();
        return {};
    }
    const char c = m_line[m_pos];
    if (isLetter(c)) {
        const std::size_t start = m_pos;
        while (m_pos < m_line.size() && (isLetter(m_line[m_pos]) || isDigit(m_line[m_pos])))
            ++m_pos;
        return {LanguageToken::Kind::Identifier, std::string(m_line.substr(start, m_pos - start))};
    }
    // Any other byte, non-ASCII ones included, is consumed on its own; only a quote switches to
    // string reading.
    ++m_pos;
    if (isQuote(c))
        return readString(c);
    return {LanguageToken::Kind::Punct, std::string(1, c)};
}

LanguageToken LanguageTokenizer::readString(char quote) {
    LanguageToken token{LanguageToken::Kind::String, {}};
    while (m_pos < m_line.size()) {
        const char c = m_line[m_pos++];
        // Only the opening quote character closes the string; the other two quote characters are
        // kept as ordinary text.
        if (c == quote)
            return token;
        if (c != '\\') {
            token.text += c;
            continue;
        }
        if (m_pos >= m_line.size()) {
            // A backslash ends the line: nothing left to escape.
            token.kind = LanguageToken::Kind::Invalid;
            return token;
        }
        const char e = m_line[m_pos++];
        if (const int code = simpleEscape(e); code >= 0) {
            token.text += static_cast<char>(code);
        } else if (e == 'x' && m_pos < m_line.size() && hexValue(m_line[m_pos]) >= 0) {
            int code = hexValue(m_line[m_pos++]);
            if (m_pos < m_line.size() && hexValue(m_line[m_pos]) >= 0)
                code = code * 16 + hexValue(m_line[m_pos++]);
            // Going through unsigned char turns codes 128 to 255 into the byte of that value.
            token.text += static_cast<char>(static_cast<unsigned char>(code));
        } else {
            // Covers \\, \" and an 'x' with no hex digit after it: the escaped character itself is
            // appended.
            token.text += e;
        }
    }
    return token; // not closed: the string runs to the end of the line
}

} // namespace tek
