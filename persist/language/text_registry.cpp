// TextRegistry: languages, the current one, the built-in table and the text lookups.
#include "persist/language/text_registry.h"

#include <utility>

namespace tek {

// Works in three tiers: the current language's text when it is non-empty, then the harvested
// built-in caption, then fallback. An empty text at any tier means "not supplied" and passes the
// lookup on to the next tier.
std::string TextRegistry::text(TextKey key, std::string_view fallback) const {
    if (const LanguageTable* language = currentLanguage(); language && !language->text(key).empty())
        return language->text(key);
    if (!m_builtIn.text(key).empty())
        return m_builtIn.text(key);
    return std::string(fallback);
}

// Uses the key's entry in kDefaults as the last tier.
std::string TextRegistry::text(TextKey key) const {
    return text(key, defaultText(key));
}

std::string TextRegistry::formatText(TextKey key, std::string_view fallback,
                                     std::span<const std::string_view> args) const {
    // The text is looked up before substitution, so a translation's own placeholders are filled:
    // "Total %1% levels" with {"5"} gives "Total 5 levels".
    return substituteArguments(text(key, fallback), args);
}

std::string TextRegistry::formatText(TextKey key, std::string_view fallback,
                                     std::initializer_list<std::string_view> args) const {
    return formatText(key, fallback, std::span<const std::string_view>(args.begin(), args.size()));
}

// The first caption recorded for a key stays. Later calls for that key return false and change
// nothing.
bool TextRegistry::harvestBuiltIn(TextKey key, std::string_view caption) {
    if (!m_builtIn.text(key).empty())
        return false;
    m_builtIn.setText(key, std::string(caption));
    return true;
}

// Unlike text(), there is no fallback tier, so this returns an empty string when neither the
// language nor the built-in table has the key.
std::string TextRegistry::appliedText(TextKey key) const {
    if (const LanguageTable* language = currentLanguage(); language && !language->text(key).empty())
        return language->text(key);
    return m_builtIn.text(key);
}

void TextRegistry::setLanguages(std::vector<LanguageTable> languages) {
    // The old index may name a different language in the new list, so no language is current until
    // selectLanguage is called again.
    m_languages = std::move(languages);
    m_current = -1;
}

const LanguageTable* TextRegistry::currentLanguage() const {
    if (m_current < 0 || m_current >= static_cast<int>(m_languages.size()))
        return nullptr;
    return &m_languages[static_cast<std::size_t>(m_current)];
}

bool TextRegistry::selectLanguage(int index) {
    // Returns false for an index out of range and for the index already current, so true means the
    // language actually changed.
    if (index < 0 || index >= static_cast<int>(m_languages.size()) || index == m_current)
        return false;
    m_current = index;
    return true;
}

std::string substituteArguments(std::string_view pattern, std::span<const std::string_view> args) {
    std::string out;
    out.reserve(pattern.size());
    std::size_t i = 0;
    while (i < pattern.size()) {
        // The check i + 2 < size makes sure the closing '%' exists. Only one digit is read, so
        // "%10%" stays literal.
        if (pattern[i] == '%' && i + 2 < pattern.size() && pattern[i + 2] == '%' &&
            pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            const auto k = static_cast<std::size_t>(pattern[i + 1] - '1');
            // A placeholder with no matching argument, e.g. %3% with two arguments, is copied as
            // plain text.
            if (k < args.size()) {
                out += args[k];
                i += 3;
                continue;
            }
        }
        out += pattern[i];
        ++i;
    }
    return out;
}

TextRegistry& textRegistry() {
    // Built on the first call; every free function below shares this one instance.
    static TextRegistry registry;
    return registry;
}

std::string text(TextKey key, std::string_view fallback) {
    return textRegistry().text(key, fallback);
}

std::string text(TextKey key) {
    return textRegistry().text(key);
}

std::string textForNumber(int number, std::string_view fallback) {
    const std::optional<TextKey> key = textKeyFromNumber(number);
    // A number outside the key range gives fallback without touching the registry.
    return key ? text(*key, fallback) : std::string(fallback);
}

std::string formatText(TextKey key, std::string_view fallback,
                       std::initializer_list<std::string_view> args) {
    return textRegistry().formatText(key, fallback, args);
}

} // namespace tek
