// readLanguageFile: the language file parser and its error messages.
#include "persist/language/language_file_reader.h"

#include "persist/files/file_stream.h"
#include "persist/language/language_tokenizer.h"
#include "persist/language/text_keys.h"

#include <string>

namespace tek {

namespace {

// True only for a punctuation token that is exactly the character c.
bool isPunct(const LanguageToken& token, char c) {
    return token.kind == LanguageToken::Kind::Punct && token.text.size() == 1 && token.text[0] == c;
}

// Folds ASCII letters only: bytes outside A-Z, including 8-bit ones, must match exactly.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char ca = a[i];
        char cb = b[i];
        if (ca >= 'A' && ca <= 'Z')
            ca = static_cast<char>(ca - 'A' + 'a');
        if (cb >= 'A' && cb <= 'Z')
            cb = static_cast<char>(cb - 'A' + 'a');
        if (ca != cb)
            return false;
    }
    return true;
}

// Feeds the lines of one file through the header and entry rules.
class LanguageParser {
public:
    LanguageParser(std::string_view path, std::string_view fileName,
                   std::string_view programVersion, Prompter& prompter)
        : m_path(path), m_fileName(fileName), m_programVersion(programVersion),
          m_prompter(prompter) {}

    // Takes the next line; false when reading must stop because the file yields no language.
    bool feedLine(std::string_view line);
    // The language, once every line was fed: nothing if no header was read or reading failed.
    std::optional<LanguageTable> finish();

private:
    bool readHeader(LanguageTokenizer& tokens);
    bool readEntry(LanguageTokenizer& tokens);
    // Reads an optional '=' and a quoted string into `text`; reports and returns false if there
    // is no string.
    bool readValue(LanguageTokenizer& tokens, std::string& text);
    bool fail(std::string_view message);
    void report(std::string_view message);

    std::string_view m_path;
    std::string_view m_fileName;
    std::string_view m_programVersion;
    Prompter& m_prompter;
    // Counts the lines fed, so the first line is 1 and messages name the line being parsed.
    int m_lineNumber = 0;
    // Holds a table once the header is read; its presence switches feedLine() from the header rule
    // to the entry rule.
    std::optional<LanguageTable> m_language;
    bool m_failed = false;
    // True while inside a version section newer than the program's version.
    bool m_hiddenSection = false;
    bool m_reportedInvalidKey = false;
};

bool LanguageParser::feedLine(std::string_view line) {
    if (m_failed)
        return false;
    ++m_lineNumber;
    LanguageTokenizer tokens(line);
    // No table yet means the line must be the header, a blank line or a comment.
    return m_language ? readEntry(tokens) : readHeader(tokens);
}

std::optional<LanguageTable> LanguageParser::finish() {
    if (m_failed)
        return std::nullopt;
    return std::move(m_language);
}

bool LanguageParser::readHeader(LanguageTokenizer& tokens) {
    LanguageToken token = tokens.next();
    if (token.kind == LanguageToken::Kind::End)
        return true; // empty or comment line before the header
    if (token.kind != LanguageToken::Kind::Identifier ||
        !equalsIgnoringCase(token.text, "language"))
        return fail("Expecting language definition (starts with 'language')!");
    if (!isPunct(tokens.next(), '('))
        return fail("Expecting '('");
    LanguageTable::HeaderStrings header;
    // The kHeaderStringCount strings are separated by commas, with none before the first; each
    // string's text is moved into header.
    for (int i = 0; i < LanguageTable::kHeaderStringCount; ++i) {
        if (i > 0 && !isPunct(tokens.next(), ','))
            return fail("Expecting ','");
        token = tokens.next();
        if (token.kind != LanguageToken::Kind::String)
            return fail("Expecting string (in quotes)");
        header[static_cast<std::size_t>(i)] = std::move(token.text);
    }
    if (!isPunct(tokens.next(), ')'))
        return fail("Expecting ')'");
    if (header[0].empty())
        return fail("Local name of language should not be empty!");
    // The table is keyed by the bare file name, not by the full path used in messages.
    m_language.emplace(std::string(m_fileName), std::move(header));
    return true;
}

bool LanguageParser::readEntry(LanguageTokenizer& tokens) {
    LanguageToken token = tokens.next();
    if (token.kind == LanguageToken::Kind::End)
        return true;
    if (token.kind != LanguageToken::Kind::Identifier)
        return fail("Expecting identifier of a resource!");
    const std::optional<TextKey> key = findTextKey(token.text);
    // A version entry is handled before the hidden test, so each one opens or closes a section.
    // Byte-wise, "1.4" is greater than "1.332" ('4' above '3') and hides what follows, while
    // "1.10" is smaller ('1' below '3') and shows it.
    if (key == TextKey::version) {
        std::string version;
        if (!readValue(tokens, version))
            return false;
        m_hiddenSection = std::string_view(version) > m_programVersion;
        return true;
    }
    if (m_hiddenSection)
        return true;
    // An unknown name does not stop reading: only the first such line is reported, and its line,
    // value included, is skipped unchecked.
    if (!key) {
        if (!m_reportedInvalidKey) {
            m_reportedInvalidKey = true;
            report("Invalid identifier in resource file!");
        }
        return true;
    }
    std::string text;
    if (!readValue(tokens, text))
        return false;
    // A later entry for the same key replaces the earlier text.
    m_language->setText(*key, std::move(text));
    return true;
}

bool LanguageParser::readValue(LanguageTokenizer& tokens, std::string& text) {
    LanguageToken token = tokens.next();
    if (isPunct(token, '='))
        token = tokens.next();
    if (token.kind != LanguageToken::Kind::String)
        return fail("Expecting string (in quotes)");
    text = std::move(token.text);
    return true;
}

// Dropping the table and setting m_failed makes every later feedLine() return false and finish()
// return nothing, so one error discards the whole file.
bool LanguageParser::fail(std::string_view message) {
    report(message);
    m_failed = true;
    m_language.reset();
    return false;
}

void LanguageParser::report(std::string_view message) {
    std::string text(message);
    text += " file: ";
    text += m_path;
    text += " line ";
    text += std::to_string(m_lineNumber);
    m_prompter.message(text);
}

} // namespace

std::optional<LanguageTable> readLanguageStream(ByteStream& stream, std::string_view path,
                                                std::string_view fileName,
                                                std::string_view programVersion,
                                                Prompter& prompter) {
    LanguageParser parser(path, fileName, programVersion, prompter);
    std::string line;
    // Every line is fed, even an empty one; a false from feedLine() ends reading at the first
    // error.
    while (!stream.atEnd()) {
        const std::int64_t before = stream.tell();
        stream.readLine(&line, kLanguageTabWidth);
        if (!parser.feedLine(line))
            break;
        // A stream whose position does not move would return the same line forever.
        if (stream.tell() <= before)
            break; // a stream that does not advance must not hold us here
    }
    return parser.finish();
}

std::optional<LanguageTable> readLanguageFile(std::string_view path, std::string_view fileName,
                                              std::string_view programVersion, Prompter& prompter) {
    FileStream file;
    // A file that cannot be opened gives nothing and no message, like a file with no header.
    if (!file.open(std::string(path), kLanguageFileMode))
        return std::nullopt;
    return readLanguageStream(file, path, fileName, programVersion, prompter);
}

} // namespace tek
