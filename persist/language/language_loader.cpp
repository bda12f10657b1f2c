// Finding, reading and choosing the language files of the application directory.
#include "persist/language/language_loader.h"

#include "persist/files/app_dir.h"
#include "persist/language/language_file_reader.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace tek {

namespace {

// Matched without regard to ASCII case at both ends of the bare file name, so
// "tekamoralng_de.I18N" also counts. The text between prefix and suffix may be of any length, even
// none.
constexpr std::string_view kPrefix = "TekamoraLng_";
constexpr std::string_view kSuffix = ".i18n";

// Folds only the ASCII letters 'A' to 'Z'. Every other byte, including those of multibyte
// characters, compares as it is.
char foldCase(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    // The size check runs first, so the three-argument std::equal never reads past the end of b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return foldCase(x) == foldCase(y);
           });
}

} // namespace

bool isLanguageFileName(std::string_view fileName) {
    // The length check keeps both substr calls inside the name and stops prefix and suffix from
    // overlapping. A name shorter than 17 characters is rejected before any comparison.
    return fileName.size() >= kPrefix.size() + kSuffix.size() &&
           equalsIgnoringCase(fileName.substr(0, kPrefix.size()), kPrefix) &&
           equalsIgnoringCase(fileName.substr(fileName.size() - kSuffix.size()), kSuffix);
}

std::vector<std::string> findLanguageFiles(std::string_view dir) {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code error;
    // An empty dir means the working directory. The error_code overloads report failures without
    // throwing; a directory that cannot be opened leaves error set, so the loop never runs.
    fs::directory_iterator it(fs::path(std::string(dir.empty() ? "." : dir)), error);
    // An error while advancing ends the scan but keeps the names gathered so far.
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        std::string name = it->path().filename().string();
        if (name.empty() || name.front() == '.' || !isLanguageFileName(name))
            continue;
        std::error_code typeError;
        // Looks at the status behind a link. If the check itself fails it yields false and the
        // entry is skipped.
        if (!it->is_regular_file(typeError))
            continue;
        names.push_back(std::move(name));
    }
    // Sorts in plain byte order, which is case-sensitive: "TekamoraLng_Z.i18n" sorts before
    // "TekamoraLng_a.i18n".
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<LanguageTable> loadLanguages(std::string_view appDir, Prompter& prompter) {
    std::vector<LanguageTable> languages;
    for (const std::string& name : findLanguageFiles(appDir)) {
        std::optional<LanguageTable> language = readLanguageFile(
            absoluteAppPath(appDir, name), name, kLanguageProgramVersion, prompter);
        // Files that fail to read are dropped, so an index into the result need not match the
        // name's position in findLanguageFiles.
        if (language)
            languages.push_back(std::move(*language));
    }
    return languages;
}

int chooseInitialLanguage(const std::vector<LanguageTable>& languages,
                          std::string_view profileLanguage) {
    // A single loaded language is chosen whatever the profile holds.
    if (languages.size() == 1)
        return 0;
    for (std::size_t i = 0; i < languages.size(); ++i)
        if (equalsIgnoringCase(languages[i].key(), profileLanguage))
            return static_cast<int>(i);
    // The built-in texts are English: with none chosen, an English file is the language in use.
    for (std::size_t i = 0; i < languages.size(); ++i)
        if (equalsIgnoringCase(languages[i].headerStrings()[kLanguageCodeHeader], "en"))
            return static_cast<int>(i);
    // Also reached for an empty list.
    return -1;
}

bool profileNamesLanguage(std::string_view profileLanguage, std::string_view key) {
    return equalsIgnoringCase(profileLanguage, key);
}

} // namespace tek
