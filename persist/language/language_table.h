// LanguageTable: one language's texts by key number, with its file key and header strings.
#pragma once

#include "persist/language/text_keys.h"

#include <array>
#include <string>
#include <utility>

namespace tek {

// The texts of one language file, or of the built-in table (empty key, no header). An empty
// text means the language does not supply that key.
class LanguageTable {
public:
    static constexpr int kHeaderStringCount = 6;
    using HeaderStrings = std::array<std::string, kHeaderStringCount>;

    // The built-in table: no key, no header, no texts.
    LanguageTable() = default;
    // A language read from the file named `key` (bare file name); header[0] is the local name.
    LanguageTable(std::string key, HeaderStrings header);

    const std::string& key() const { return m_key; }
    // The name shown in the language menu (the first header string).
    const std::string& localName() const { return m_header[0]; }
    const HeaderStrings& headerStrings() const { return m_header; }

    // The language's text for `key`; empty when it does not supply one.
    const std::string& text(TextKey key) const { return m_texts[index(key)]; }
    void setText(TextKey key, std::string text) { m_texts[index(key)] = std::move(text); }

private:
    static std::size_t index(TextKey key) { return static_cast<std::size_t>(key); }

    std::string m_key;
    HeaderStrings m_header;
    std::array<std::string, kTextKeyCount> m_texts;
};

} // namespace tek
