// readLanguageFile: reads a "TekamoraLng_*.i18n" language file into a LanguageTable, reporting
// its errors to the user.
//
// The file is 8-bit text read line by line with tabs expanded to a width of 8. Leading spaces and
// tabs are ignored; empty lines and lines starting with '#' are skipped; '#' outside a string
// starts a comment. The first other line is the header
//     language("local name", "2", "3", "4", "5", "6")
// with six quoted strings, the first not empty ("language" in any case, anything after ')' is
// ignored). Every later line is an entry
//     KeyName = "text"        (the '=' is optional; anything after the string is ignored)
// naming a registered text key in any case; a later entry for a key replaces an earlier one.
// The entry `version "v"` opens a version section: when v is greater (byte-wise) than the
// program's version, the entries that follow are skipped, unregistered names included, until the
// next `version` entry.
#pragma once

#include "core/prompter.h"
#include "core/streams/byte_stream.h"
#include "persist/language/language_table.h"

#include <optional>
#include <string_view>

namespace tek {

// The program version that version sections are compared with.
inline constexpr std::string_view kLanguageProgramVersion = "1.332";
// FileStream mode of language files: read an existing file, others may read and write.
inline constexpr unsigned kLanguageFileMode = 0x301;
// Tabs in language files, also inside strings, become spaces up to the next multiple of this.
inline constexpr int kLanguageTabWidth = 8;

// Reads the language file at `path` (the full path), keyed by `fileName` (the bare name).
// Returns nothing, without a message, when the file cannot be opened or has no header line.
// Errors are shown through `prompter` as the message, " file: ", the path, " line " and the line
// number: a bad header or an entry that does not start with a name or lacks its string yields no
// language; an unregistered key name is reported once per file and its line skipped.
std::optional<LanguageTable> readLanguageFile(std::string_view path, std::string_view fileName,
                                              std::string_view programVersion, Prompter& prompter);

// The same over an open stream, read from its current position; `path` is only used in messages.
std::optional<LanguageTable> readLanguageStream(ByteStream& stream, std::string_view path,
                                                std::string_view fileName,
                                                std::string_view programVersion,
                                                Prompter& prompter);

} // namespace tek
