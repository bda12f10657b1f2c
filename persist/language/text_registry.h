// TextRegistry: the loaded languages, the current one and the built-in table; `text` and
// `formatText` look every user-visible text up through it.
#pragma once

#include "persist/language/language_table.h"
#include "persist/language/text_keys.h"

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tek {

class TextRegistry {
public:
    // The current language's text for `key` if not empty, else the built-in text if not empty,
    // else `fallback`.
    std::string text(TextKey key, std::string_view fallback) const;
    // As above with the key's designed default (defaultText) as the fallback.
    std::string text(TextKey key) const;
    // text(key, fallback) with "%1%".."%n%" replaced by args[0]..args[n-1] (see
    // substituteArguments).
    std::string formatText(TextKey key, std::string_view fallback,
                           std::span<const std::string_view> args) const;
    std::string formatText(TextKey key, std::string_view fallback,
                           std::initializer_list<std::string_view> args) const;

    // The texts the screen carries as designed, harvested from captions; starts empty.
    const LanguageTable& builtIn() const { return m_builtIn; }
    // Stores `caption` as the built-in text of `key` unless that text is already set. Returns
    // true when it stored it.
    bool harvestBuiltIn(TextKey key, std::string_view caption);
    // What a bound control shows while a language is current: the language's text, else the
    // built-in one (which may be empty).
    std::string appliedText(TextKey key) const;

    // Replaces the list of languages; none is current afterwards.
    void setLanguages(std::vector<LanguageTable> languages);
    const std::vector<LanguageTable>& languages() const { return m_languages; }
    // Index of the current language, -1 when none is.
    int currentIndex() const { return m_current; }
    // The current language, or null when only built-in texts are used.
    const LanguageTable* currentLanguage() const;
    // Makes language `index` current when the index is valid and names another language than
    // the current one. Returns true when the current language changed.
    bool selectLanguage(int index);

private:
    LanguageTable m_builtIn;
    std::vector<LanguageTable> m_languages;
    int m_current = -1;
};

// Replaces, in one pass over `pattern`, every "%k%" with 1 <= k <= args.size() (k one digit,
// at most 9) by args[k-1]. Inserted arguments are not searched for placeholders; any other '%'
// is copied.
std::string substituteArguments(std::string_view pattern, std::span<const std::string_view> args);

// The registry of this process: the window loads and selects languages in it, every module
// reads its texts through the functions below.
TextRegistry& textRegistry();
std::string text(TextKey key, std::string_view fallback);
std::string text(TextKey key);
// The text of key number `number` (core's message numbers are these key numbers); `fallback` when
// the number is no key.
std::string textForNumber(int number, std::string_view fallback);
std::string formatText(TextKey key, std::string_view fallback,
                       std::initializer_list<std::string_view> args);

} // namespace tek
