// The built-in English help and the reader of help files.
#include "ui/help/help_content.h"

#include <algorithm>

namespace tek {

namespace {

#ifdef _WIN32
// One note is compiled per platform; menuAccessNote and the last row of the "menu" section both
// return it.
constexpr std::string_view kMenuNote =
    "Note: the Options dialog (other options) is in the system menu: press Alt+Space or click "
    "the program's icon in the top left corner of the window.";
#else
constexpr std::string_view kMenuNote =
    "Note: the Options dialog (other options) is in the menu: click the \u2261 button at the "
    "right end of the top strip or press F10 (Alt+Space works too where the window manager "
    "leaves that key to the game).";
#endif

} // namespace

// The view points into a constexpr literal, so it stays valid for the whole run.
std::string_view menuAccessNote() {
    return kMenuNote;
}

// Each call builds a new table, and every lookup in isKnownId calls it again. The ids are the keys
// of help files. The "menu" section must stay last, because helpMenuSection takes it with back().
std::vector<HelpSection> builtInHelp() {
    return {
        {"keys.play",
         "Playing",
         {
             {"key.arrows", "Arrow keys", "Move the man; he pushes a box in his way"},
             {"key.undo", "Backspace", "Undo the last move (or the last mouse move)"},
             {"key.redo", "Space",
              "Redo up to the next stop; Ctrl+Space redoes everything, "
              "Shift+Space one move"},
             {"key.restart", "Escape", "Start the level again; Space then redoes the game"},
             {"key.next", "Enter", "After solving: the next level"},
             {"key.replay", "F2", "Replay the solution chosen in the solution field"},
             {"key.speed", "Ctrl, Shift", "Held down while moves play: faster"},
             {"key.hint", "Ctrl+H",
              "Hint: select the box of the next push and name the push; again: play it"},
             {"key.solve", "Ctrl+J",
              "Solve from this position; the solution waits in redo and F2 replays it"},
         }},
        {"keys.levels",
         "Levels and collections",
         {
             {"key.step", "Ctrl+Left, Ctrl+Right",
              "The previous or the next level (with Shift: "
              "the next unsolved one)"},
             {"key.ends", "Ctrl+Home, Ctrl+End", "The first or the last level"},
             {"key.browser", "Ctrl+B", "The level browser: pictures of all levels, type to filter"},
             {"key.bookmark", "Ctrl+0 ... Ctrl+9, 0 ... 9",
              "Keep the level on a digit; the digit brings it back"},
             {"key.lists", "Ctrl+Tab, Shift+Tab", "Open the collection list or the player list"},
             {"key.progress", "",
              "A level left unsolved keeps its moves: coming back brings the game back"},
         }},
        {"keys.board",
         "Board",
         {
             {"key.turn", "Shift+arrow keys", "Turn or mirror the board"},
             {"key.orient", "Shift+O, H, V, U, L, R, /, \\", "One of the eight orientations"},
             {"key.skins", "F3 ... F8", "Choose a skin (with Ctrl: grid on or off)"},
             {"key.labels", "Ctrl+R, Alt+R", "Column letters or numbers around the board"},
             {"key.hints", "F9", "Show where the selected man or box can go"},
             {"key.marks", "Ctrl+F9", "Mark the boxes that cannot be pushed"},
             {"key.dead", "Shift+F9", "Mark the dead squares: a box there never reaches a target"},
         }},
        {"keys.files",
         "Clipboard, files and the web",
         {
             {"key.copy", "Ctrl+C, Ctrl+Insert", "Copy the moves (with Alt: the moves to redo)"},
             {"key.paste", "Ctrl+V, Shift+Insert", "Paste moves or levels"},
             {"key.copylevel", "Ctrl+L, Ctrl+M", "Copy the level"},
             {"key.state", "Ctrl+S, Ctrl+D", "Save or load the game as a file"},
             {"key.web", "F11, F12", "The level's web page; its hash code"},
             {"key.help", "F1", "This help"},
         }},
        {"mouse",
         "Mouse",
         {
             {"mouse.select", "Left click",
              "Select the man or a box, then click where it should "
              "go: the game walks or pushes there"},
             {"mouse.drag", "Left drag", "Drag a selected box along its way"},
             {"mouse.buttons", "Middle, right click",
              "As chosen in Options: select, show the boxes that can reach a cell, undo or redo"},
             {"mouse.wheel", "Wheel", "Undo and redo, or scroll a big board (Options)"},
             {"mouse.solved", "Click on a solved level", "The next level"},
         }},
        {"menu", "Menu", {{std::string(kMenuNoteId), "", std::string(kMenuNote)}}},
    };
}

HelpSection helpMenuSection(const std::vector<std::string>& itemTexts,
                            const std::vector<std::pair<std::string, std::string>>& translations) {
    // Translations are laid over a one-element vector, so only the menu section's title and its
    // note row can change here.
    HelpSection section = builtInHelp().back();
    std::vector<HelpSection> one{section};
    applyHelpTexts(one, translations);
    section = std::move(one.front());
    std::vector<HelpRow> rows;
    for (const std::string& item : itemTexts) {
        std::string name = item;
        std::string keys;
        // The name is split at the first TAB: "&Open\tCtrl+O" gives the name "&Open" and the keys
        // "Ctrl+O".
        if (const std::size_t tab = name.find('\t'); tab != std::string::npos) {
            keys = name.substr(tab + 1);
            name.resize(tab);
        }
        std::string plain;
        // Each '&' that has a character after it is dropped and that character is kept. "Save &&
        // &Quit" becomes "Save & Quit". A trailing '&' stays because it has nothing after it.
        for (std::size_t i = 0; i < name.size(); ++i) {
            if (name[i] == '&' && i + 1 < name.size())
                ++i; // "&&" is a literal '&'; "&x" marks x
            plain += name[i];
        }
        // An item whose text is empty after stripping, such as one with no text, gives no row.
        if (!plain.empty())
            rows.push_back({"", keys, plain});
    }
    // The menu items come first, followed by the built-in section's rows, which hold only the
    // note.
    rows.insert(rows.end(), section.rows.begin(), section.rows.end());
    section.rows = std::move(rows);
    return section;
}

namespace {

// This is a linear search over all section and row ids, so an id naming a section counts as known.
bool isKnownId(std::string_view id) {
    for (const HelpSection& section : builtInHelp()) {
        if (section.id == id)
            return true;
        for (const HelpRow& row : section.rows)
            if (row.id == id)
                return true;
    }
    return false;
}

// The text between the quotes of `rest` (which starts at the opening quote), unescaped; false
// when the closing quote is missing or an escape is unknown.
bool unquote(std::string_view rest, std::string& out) {
    if (rest.empty() || rest.front() != '"')
        return false;
    for (std::size_t i = 1; i < rest.size(); ++i) {
        const char c = rest[i];
        // The closing quote ends the text. Only spaces, tabs or CR may follow it, so `"abc" x`
        // fails.
        if (c == '"')
            return rest.substr(i + 1).find_first_not_of(" \t\r") == std::string_view::npos;
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash as the last character has nothing to escape.
        if (++i == rest.size())
            return false;
        switch (rest[i]) {
        case 'n':
            out += '\n';
            break;
        case '"':
        case '\\':
            out += rest[i];
            break;
        default:
            return false;
        }
    }
    // The loop ended without meeting a closing quote.
    return false;
}

} // namespace

HelpTextRead readHelpText(std::string_view text) {
    HelpTextRead read;
    std::size_t position = 0;
    int lineNumber = 0;
    while (position < text.size()) {
        // If the last line has no '\n', end is the text's size. position then passes the size and
        // the loop ends.
        std::size_t end = text.find('\n', position);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(position, end - position);
        position = end + 1;
        // Skipped lines are counted too, so the numbers in warnings match the lines of the file.
        ++lineNumber;
        // CR is treated as a blank, so empty lines with CRLF endings are skipped as well.
        const std::size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string_view::npos || line[first] == '#')
            continue;
        line.remove_prefix(first);
        // The split is at the first '=', so an id cannot contain '=' but the quoted text can.
        const std::size_t equals = line.find('=');
        const auto warn = [&](const char* why) {
            read.warnings.push_back("line " + std::to_string(lineNumber) + ": " + why);
        };
        if (equals == std::string_view::npos) {
            warn("not an entry");
            continue;
        }
        std::string_view id = line.substr(0, equals);
        // Only trailing blanks are trimmed here, because the leading ones were removed above.
        while (!id.empty() && (id.back() == ' ' || id.back() == '\t'))
            id.remove_suffix(1);
        std::string_view rest = line.substr(equals + 1);
        // If rest is all blanks, find returns npos and min turns it into the size, so everything
        // is removed. unquote then rejects the empty view.
        rest.remove_prefix(std::min(rest.size(), rest.find_first_not_of(" \t")));
        std::string value;
        // Quoting is checked before the id, so a line with both faults gets only the quote
        // warning. value is declared anew for each line, so text left from a failed unquote is
        // never reused.
        if (!unquote(rest, value)) {
            warn("the text is not in double quotes");
            continue;
        }
        if (!isKnownId(id)) {
            warn("unknown name");
            continue;
        }
        // Duplicate ids are all kept in file order. applyHelpTexts lets the later one win.
        read.texts.emplace_back(std::string(id), std::move(value));
    }
    return read;
}

void applyHelpTexts(std::vector<HelpSection>& sections,
                    const std::vector<std::pair<std::string, std::string>>& texts) {
    // Every entry scans every section and row. An id matching both a section and a row sets both
    // the title and the text.
    for (const auto& [id, value] : texts) {
        for (HelpSection& section : sections) {
            if (section.id == id)
                section.title = value;
            for (HelpRow& row : section.rows)
                if (row.id == id)
                    row.text = value;
        }
    }
}

std::string helpFileFor(std::string_view languageFile) {
    constexpr std::string_view prefix = "TekamoraLng_";
    constexpr std::string_view suffix = ".i18n";
    // Using <= also rejects a name with nothing between the parts: "TekamoraLng_.i18n" is 17
    // characters, which equals 12 + 5, so it gives an empty result.
    if (languageFile.size() <= prefix.size() + suffix.size() ||
        languageFile.substr(0, prefix.size()) != prefix ||
        languageFile.substr(languageFile.size() - suffix.size()) != suffix)
        return {};
    const std::string_view name =
        languageFile.substr(prefix.size(), languageFile.size() - prefix.size() - suffix.size());
    return "TekamoraHelp_" + std::string(name) + ".txt";
}

} // namespace tek
