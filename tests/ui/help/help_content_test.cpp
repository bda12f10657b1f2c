// The help's content: help files read and laid over the English, file names, the menu section,
// and the help and the menu note in the current language.
#include "persist/language/text_registry.h"
#include "ui/help/help_content.h"
#include "ui/help/help_window.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <set>

namespace tek {

namespace {

// Walks the sections in order and returns the first row with the given id, or nullptr when no row
// has it. The tests below call it only with ids they expect to find and dereference the result
// directly.
const HelpRow* findRow(const std::vector<HelpSection>& sections, std::string_view id) {
    for (const HelpSection& section : sections)
        for (const HelpRow& row : section.rows)
            if (row.id == id)
                return &row;
    return nullptr;
}

} // namespace

class HelpContentTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs this after every test function. Clearing the languages keeps the German
    // selection made in theCurrentLanguagesHelpFileTranslatesIt from reaching the tests that run
    // after it.
    void cleanup() { textRegistry().setLanguages({}); }

    void builtInHelpHasUniqueIdsAndNamesTheNewKeys() {
        const std::vector<HelpSection> sections = builtInHelp();
        // Section ids and row ids share one set, so a row whose id equals a section's id also
        // counts as a duplicate.
        std::set<std::string> ids;
        for (const HelpSection& section : sections) {
            // insert().second is false when the id was already in the set, so the first repeated
            // id fails the test.
            QVERIFY(ids.insert(section.id).second);
            for (const HelpRow& row : section.rows)
                QVERIFY2(ids.insert(row.id).second, row.id.c_str());
        }
        QCOMPARE(findRow(sections, "key.browser")->keys, std::string("Ctrl+B"));
        QCOMPARE(findRow(sections, "key.help")->keys, std::string("F1"));
        // The built-in help holds the menu note as an ordinary row, and its text is the English
        // menuAccessNote().
        QCOMPARE(findRow(sections, kMenuNoteId)->text, std::string(menuAccessNote()));
    }

    void readsEntriesAndSkipsBadLines() {
        const std::string text = "# a comment\n"
                                 "\n"
                                 "key.undo = \"Zur\\u00fcck\"\n" // unknown escape: line 3
                                 "key.redo = \"Wieder \\\"holen\\\"\\nzwei\"\r\n"
                                 "  keys.play=\"Spielen\"  \n"
                                 "key.nothing = \"x\"\n"    // line 6: unknown name
                                 "key.restart = Neustart\n" // line 7: no quotes
                                 "key.next = \"open\n"      // line 8: not closed
                                 "key.replay = \"a\" b\n"   // line 9: junk after
                                 "just words\n";            // line 10: no '='
        const HelpTextRead read = readHelpText(text);
        const std::vector<std::pair<std::string, std::string>> expected = {
            {"key.redo", "Wieder \"holen\"\nzwei"}, {"keys.play", "Spielen"}};
        QCOMPARE(read.texts, expected);
        const std::vector<std::string> warnings = {
            "line 3: the text is not in double quotes", "line 6: unknown name",
            "line 7: the text is not in double quotes", "line 8: the text is not in double quotes",
            "line 9: the text is not in double quotes", "line 10: not an entry"};
        QCOMPARE(read.warnings, warnings);

        std::vector<HelpSection> sections = builtInHelp();
        // The texts are laid over the built-in help by id. Since keys.play changes the first
        // section's title, that section's id is keys.play.
        applyHelpTexts(sections, read.texts);
        QCOMPARE(sections.front().title, std::string("Spielen"));
        QCOMPARE(findRow(sections, "key.redo")->text, std::string("Wieder \"holen\"\nzwei"));
        // Only the text is replaced; the key column keeps its built-in value.
        QCOMPARE(findRow(sections, "key.redo")->keys, std::string("Space")); // keys stay
    }

    void theBundledHelpFilesReadWithoutWarnings() {
        QFile file(QStringLiteral(TEKAMORA_RESOURCES_DIR "/TekamoraHelp_German.txt"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const HelpTextRead read = readHelpText(
            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        QCOMPARE(read.warnings, std::vector<std::string>{});
        std::set<std::string> translated;
        for (const auto& [id, text] : read.texts)
            translated.insert(id);
        // The set holds ids only, so this checks that every built-in section and row has an entry
        // in the bundled file; an entry repeated in the file would still count once.
        for (const HelpSection& section : builtInHelp()) { // every text has its translation
            QVERIFY2(translated.count(section.id) == 1, section.id.c_str());
            for (const HelpRow& row : section.rows)
                QVERIFY2(translated.count(row.id) == 1, row.id.c_str());
        }
    }

    void helpFileNamesFollowTheLanguageFiles() {
        // The help name keeps the part between the language prefix and ".i18n". An empty middle
        // part, another prefix, another extension or an empty name all give an empty string.
        const std::pair<const char*, const char*> cases[] = {
            {"TekamoraLng_German.i18n", "TekamoraHelp_German.txt"},
            {"TekamoraLng_x.i18n", "TekamoraHelp_x.txt"},
            {"TekamoraLng_.i18n", ""},
            {"Other_German.i18n", ""},
            {"TekamoraLng_German.txt", ""},
            {"", ""},
        };
        for (const auto& [language, help] : cases)
            QCOMPARE(helpFileFor(language), std::string(help));
    }

    void menuSectionListsTheItemsWithoutMarks() {
        const HelpSection section =
            helpMenuSection({"&Options", "Level &browser...\tCtrl+B", "Salt && &Pepper"}, {});
        // A single & is dropped, && becomes a literal &, and a tab splits the item into its text
        // and its keys. The note row is always appended last.
        QCOMPARE(section.rows.size(), std::size_t{4}); // three items and the note
        QCOMPARE(section.rows[0].text, std::string("Options"));
        QCOMPARE(section.rows[1].text, std::string("Level browser..."));
        QCOMPARE(section.rows[1].keys, std::string("Ctrl+B"));
        QCOMPARE(section.rows[2].text, std::string("Salt & Pepper"));
        QCOMPARE(section.rows[3].id, std::string(kMenuNoteId));
    }

    void theCurrentLanguagesHelpFileTranslatesIt() {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("TekamoraHelp_German.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The fourth line is malformed on purpose, so reading this file gives exactly one note.
        file.write("menu = \"Men\xc3\xbc\"\nkey.undo = \"Zug zur\xc3\xbc\x63knehmen\"\n"
                   "note.menu = \"Das Men\xc3\xbc \xc3\xb6\x66\x66net der Knopf rechts oben.\"\n"
                   "bad line\n");
        file.close();
        // The trailing slash matters because the calls below join names directly onto this string.
        const std::string folder = dir.path().toStdString() + "/";

        // No language chosen: English, and no file is read.
        LocalHelp english = localHelp(folder, {"&Options"});
        QCOMPARE(findRow(english.sections, "key.undo")->text,
                 findRow(builtInHelp(), "key.undo")->text);
        QVERIFY(english.notes.empty());

        LanguageTable german("TekamoraLng_German.i18n", {"Deutsch", "", "", "", "", ""});
        textRegistry().setLanguages({german});
        // Index 0 is the only language set. Its file name maps to the help file written above.
        QVERIFY(textRegistry().selectLanguage(0));
        LocalHelp help = localHelp(folder, {"&Optionen"});
        QCOMPARE(findRow(help.sections, "key.undo")->text,
                 std::string("Zug zur\xc3\xbc\x63knehmen"));
        // The menu section comes last; its title is taken from the file's "menu" entry and its
        // first row from the menu item given here.
        QCOMPARE(help.sections.back().title, std::string("Men\xc3\xbc"));
        QCOMPARE(help.sections.back().rows.front().text, std::string("Optionen"));
        QCOMPARE(help.notes.size(), std::size_t{1});
        // Each note starts with the help file's name and the line it refers to.
        QVERIFY(help.notes[0].find("TekamoraHelp_German.txt, line 4") == 0);
#ifndef _WIN32
        QCOMPARE(localMenuAccessNote(folder),
                 std::string("Das Men\xc3\xbc \xc3\xb6\x66\x66net der Knopf rechts oben."));
        // A language without a help file keeps the English.
        QCOMPARE(localMenuAccessNote(folder + "elsewhere/"), std::string(menuAccessNote()));
#endif

        // The window renders the sections and notes into its text browser, so the translated row
        // and the note both appear in its plain text.
        HelpWindow window(help.sections, help.notes);
        const QString shown = window.browser().toPlainText();
        QVERIFY(shown.contains(QStringLiteral("Zug zur\u00fccknehmen")));
        QVERIFY(shown.contains(QStringLiteral("line 4")));
    }
};

} // namespace tek

int main(int argc, char** argv) {
    // The offscreen platform lets the window be created without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tek::HelpContentTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "help_content_test.moc"
