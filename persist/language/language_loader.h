// Finding the language files of the application directory, reading them and the initial choice.
#pragma once

#include "core/prompter.h"
#include "persist/language/language_table.h"

#include <string>
#include <string_view>
#include <vector>

namespace tek {

// True if `fileName` matches "TekamoraLng_*.i18n", ignoring ASCII case as the Windows file search
// does.
bool isLanguageFileName(std::string_view fileName);

// The bare names of the language files in `dir`: regular files (or links to them) whose names
// match, hidden files (a leading '.') and directories left out, sorted by name so that the
// language list has the same order on every file system. Empty if the directory cannot be read.
std::vector<std::string> findLanguageFiles(std::string_view dir);

// Reads every language file of `appDir` with readLanguageFile (full path, bare name as the key,
// program version "1.332"); errors go to `prompter`. Returns the languages that loaded, in the
// order of findLanguageFiles.
std::vector<LanguageTable> loadLanguages(std::string_view appDir, Prompter& prompter);

// The header string that holds a language's code ("en", "de").
inline constexpr std::size_t kLanguageCodeHeader = 2;

// The initial choice: the only language when exactly one loaded; otherwise the first whose key
// equals `profileLanguage` ignoring case; otherwise the first English one (code "en"), whose
// texts are the built-in ones already shown, so that the menu marks the language in use; -1 when
// none is chosen.
int chooseInitialLanguage(const std::vector<LanguageTable>& languages,
                          std::string_view profileLanguage);

// True when the stored profile value already names `key` (ignoring case), so that selecting the
// language need not write it again.
bool profileNamesLanguage(std::string_view profileLanguage, std::string_view key);

} // namespace tek
