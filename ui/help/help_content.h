// The help window's content: the keys, the mouse commands and the menu, in English built in, and
// the help files that translate them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tek {

// One line of help: what to press (kept as it is in every language) and what it does.
struct HelpRow {
    std::string id;   // names the row in a help file
    std::string keys; // "Ctrl+B"; empty for a plain note
    std::string text;
};

struct HelpSection {
    std::string id;
    std::string title;
    std::vector<HelpRow> rows;
};

// The keys and the mouse commands in English. The menu section is made from the menu itself
// (helpMenuSection).
std::vector<HelpSection> builtInHelp();

// The menu section: one row per item text (the '&' marks and a shortcut after a TAB taken off,
// the shortcut shown as the row's keys), under the title of the built-in "menu" section or its
// translation in `translations`.
HelpSection helpMenuSection(const std::vector<std::string>& itemTexts,
                            const std::vector<std::pair<std::string, std::string>>& translations);

// A help file: plain UTF-8 text, one entry per line,
//
//     id = "text"
//
// where id names a section (its title) or a row (its text) of builtInHelp(), and in text \n is
// a line break, \" a quote and \\ a backslash. Empty lines and lines starting with '#' are
// skipped. A line that is not an entry, or names no section or row, is skipped with a warning
// ("line N: ..."). Returns the entries read, in file order.
struct HelpTextRead {
    std::vector<std::pair<std::string, std::string>> texts;
    std::vector<std::string> warnings;
};
HelpTextRead readHelpText(std::string_view text);

// Lays translations over `sections` (a later entry for an id wins).
void applyHelpTexts(std::vector<HelpSection>& sections,
                    const std::vector<std::pair<std::string, std::string>>& texts);

// The help file that goes with the language file `languageFile` ("TekamoraLng_German.i18n" gives
// "TekamoraHelp_German.txt"); empty for a name that does not follow that pattern.
std::string helpFileFor(std::string_view languageFile);

// Where the window's menu opens on the system the game was built for, as one sentence (the "O"
// dialog's note and the help use it): on Windows, Alt+Space or a click on the window's top left
// corner; elsewhere the menu button at the right end of the top strip, F10 or Alt+Space.
std::string_view menuAccessNote();
// The id of that note in help files.
inline constexpr std::string_view kMenuNoteId = "note.menu";

} // namespace tek
