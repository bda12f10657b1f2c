// Tests of the system menu: items and their order, the dispatch of command identifiers, the
// language items, Stay on top across a restart, and Uninstall.
#include "ui/menu/system_menu.h"

#include "persist/language/language_loader.h"
#include "persist/players/player.h"
#include "persist/players/settings.h"
#include "persist/players/settings_store.h"
#include "ui/menu/status_notices.h"
#include "ui/platform/qt_settings_store.h"

#include <QAction>
#include <QApplication>
#include <QMap>
#include <QMenu>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <string>
#include <vector>

namespace tek {

namespace {

// Records what the menu asked of the window.
class RecordingHost : public SystemMenuHost {
public:
    // Each host call is recorded as a short label, and the tests compare these lists of labels.
    void showAbout() override { calls.push_back("about"); }
    void showOptions() override { calls.push_back("options"); }
    void showPushPathOptimize() override { calls.push_back("push path"); }
    void showPreservedSolutions() override { calls.push_back("preserved"); }
    void importSolutions() override { calls.push_back("import"); }
    void exportAllSolutions() override { calls.push_back("export all"); }
    // Records the export kind as its integer; the cases below show 192 gives 3, 144 gives 1, 160
    // gives 2 and 208 gives 0.
    void exportLevels(ExportKind kind) override {
        calls.push_back("export " + std::to_string(static_cast<int>(kind)));
    }
    // Returns the confirm field, so a test decides whether the uninstall dialog is answered with
    // OK or cancelled.
    bool confirmUninstall() override {
        calls.push_back("uninstall dialog");
        return confirm;
    }
    void finishUninstall() override { calls.push_back("closed"); }
    void setStaysOnTop(bool on) override { calls.push_back(on ? "on top" : "not on top"); }
    // Null unless a test sets maps; the Stay on top test points it at a player's database.
    OptionMaps* playerOptions() override { return maps; }
    void refreshLanguageTexts(bool changed) override {
        calls.push_back(changed ? "texts changed" : "texts refreshed");
    }
    void stepToMismatchLevel() override { calls.push_back("next mismatch"); }

    // Returns the calls recorded since the last take and empties the list, so each check sees only
    // what the step before it caused.
    std::vector<std::string> takeCalls() { return std::exchange(calls, {}); }

    std::vector<std::string> calls;
    bool confirm = true;
    OptionMaps* maps = nullptr;
};

// Two languages: German names Options and has no About text; French has both.
std::vector<LanguageTable> twoLanguages() {
    // The first header field is the name shown on the language's menu item, as the "Deutsch" text
    // of command 256 shows.
    LanguageTable german("TekamoraLng_German.i18n", {"Deutsch", "", "", "", "", ""});
    german.setText(TextKey::menuOptions, "&Optionen");
    LanguageTable french("TekamoraLng_French.i18n", {"Francais", "", "", "", "", ""});
    french.setText(TextKey::menuOptions, "&Options du jeu");
    french.setText(TextKey::menuAbout, "A propos");
    std::vector<LanguageTable> languages;
    languages.push_back(std::move(german));
    languages.push_back(std::move(french));
    return languages;
}

// A store whose values cannot be deleted.
class StubbornStore : public MemorySettingsStore {
public:
    // Deleting does nothing, so the store is still not empty after an uninstall, and uninstall
    // reports failure.
    void deleteAll() override {}
};

std::string actionText(const SystemMenu& menu, int command) {
    QAction* item = menu.action(command);
    return item != nullptr ? item->text().toStdString() : std::string("<none>");
}

} // namespace

class SystemMenuTest : public QObject {
    Q_OBJECT
private slots:
    void itemsComeInTheirOrderWithTheirTexts();
    void commandsRunTheirActions();
    void unknownAndSwallowedCommandsDoNothing();
    void languageItemsSwitchLanguageAndRenameTheItems();
    void aLanguageChosenAtStartNamesTheItems();
    void mnemonicsAreUniqueInEveryShippedLanguage();
    void validatingTheRecentListSaysHowManyLeft();
    void stayOnTopSurvivesARestart();
    void uninstallDeletesTheSettingsOnlyAfterOk();
    void uninstallRemovesTheMakerGroupOnlyWhenEmpty();
};

void SystemMenuTest::itemsComeInTheirOrderWithTheirTexts() {
    RecordingHost host;
    MemorySettingsStore store;
    Settings settings;
    TextRegistry registry;
    SystemMenu bare(host, store, settings, registry);
    // Without languages the list ends at 0x7000. In the list below, two languages add a 0, one
    // command for each language 16 apart (256, 272), another 0, and 16 at the end.
    bare.build("");
    QCOMPARE(bare.commands(),
             (std::vector<int>{0,   80,  0,   48,  96, 240, 176,    0,      128, 112,
                               192, 144, 160, 208, 0,  32,  0x6000, 0x6010, 0,   0x7000}));

    registry.setLanguages(twoLanguages());
    SystemMenu menu(host, store, settings, registry);
    menu.build();
    QCOMPARE(menu.commands(),
             (std::vector<int>{0,   80, 0,  48,     96,     240, 176,    0, 128, 112, 192, 144, 160,
                               208, 0,  32, 0x6000, 0x6010, 0,   0x7000, 0, 256, 272, 0,   16}));
    const std::pair<int, std::string> texts[] = {
        {80, "&Uninstall"},
        {48, "&Options"},
        {96, "&Push path optimize"},
        {240, "Set number of p&reserved solutions"},
        {176, "Stay on &Top"},
        {128, "&Import solutions"},
        {112, "&Export all solutions"},
        {192, "Export collection: &levels only"},
        {144, "Export collection: &solved levels"},
        {160, "Export collection: &nonsolved levels"},
        {208, "Export collection: &all"},
        {32, "Next level where boxes and targets &differ"},
        {256, "Deutsch"},
        {16, "A&bout Tekamora..."},
    };
    // No language is current, so every item shows its built-in text.
    for (const auto& [command, text] : texts)
        QCOMPARE(actionText(menu, command), text);
    // No language is current yet: no radio mark, and Stay on top is off.
    QVERIFY(!menu.action(256)->isChecked());
    QVERIFY(!menu.action(272)->isChecked());
    // Stay on top is a checkable item, and it is off because the settings start with it off.
    QVERIFY(menu.action(176)->isCheckable());
    QVERIFY(!menu.action(176)->isChecked());
}

void SystemMenuTest::commandsRunTheirActions() {
    RecordingHost host;
    MemorySettingsStore store;
    Settings settings;
    TextRegistry registry;
    SystemMenu menu(host, store, settings, registry);
    menu.build();
    // Each system command with the host call it must cause.
    const std::pair<int, const char*> cases[] = {
        {16, "about"},     {48, "options"},     {96, "push path"},     {240, "preserved"},
        {128, "import"},   {112, "export all"}, {192, "export 3"},     {144, "export 1"},
        {160, "export 2"}, {208, "export 0"},   {32, "next mismatch"},
    };
    for (const auto& [command, call] : cases) {
        // The platform's own low four bits do not matter.
        QVERIFY(menu.onSystemCommand(command + 7));
        QCOMPARE(host.takeCalls(), std::vector<std::string>{call});
    }
    // The items run the same commands.
    menu.action(208)->trigger();
    QCOMPARE(host.takeCalls(), std::vector<std::string>{"export 0"});
}

void SystemMenuTest::unknownAndSwallowedCommandsDoNothing() {
    RecordingHost host;
    MemorySettingsStore store;
    Settings settings;
    TextRegistry registry;
    registry.setLanguages(twoLanguages());
    SystemMenu menu(host, store, settings, registry);
    menu.build();
    // 224 is taken, reports true, and yet causes no host call; 231 is 224 plus low bits and is
    // treated the same.
    QVERIFY(menu.onSystemCommand(224)); // taken and swallowed
    QVERIFY(menu.onSystemCommand(231));
    // A language command beyond the last language, and the platform's own commands (move, size,
    // close), go on to the default handling.
    for (int command : {288, 304, 0xF010, 0xF000, 0xF060, 0x1000, 0})
        QVERIFY2(!menu.onSystemCommand(command), std::to_string(command).c_str());
    QVERIFY(host.calls.empty());
    QCOMPARE(registry.currentIndex(), -1);
    // Nothing reached the host, no language was chosen and the profile was not written.
    QCOMPARE(store.writeCount(), 0);
}

void SystemMenuTest::languageItemsSwitchLanguageAndRenameTheItems() {
    RecordingHost host;
    MemorySettingsStore store;
    Settings settings;
    TextRegistry registry;
    registry.setLanguages(twoLanguages());
    SystemMenu menu(host, store, settings, registry);
    menu.build();

    // Language commands are 256 plus 16 times the language's index, with the low bits ignored, so
    // 275 selects index 1, French.
    QVERIFY(menu.onSystemCommand(272 + 3));
    QCOMPARE(registry.currentIndex(), 1);
    QVERIFY(menu.action(272)->isChecked());
    QVERIFY(!menu.action(256)->isChecked());
    // The profile stores the chosen language's file key under "language" in the unnamed section.
    QCOMPARE(store.readText("", "language", ""), std::string("TekamoraLng_French.i18n"));
    QCOMPARE(host.takeCalls(), std::vector<std::string>{"texts changed"});
    QCOMPARE(actionText(menu, 48), std::string("&Options du jeu"));
    QCOMPARE(actionText(menu, 16), std::string("A propos"));
    // French has no text for this key, so the built-in one stays.
    QCOMPARE(actionText(menu, 96), std::string("&Push path optimize")); // not translated

    // The other language through its item; About keeps its own name.
    menu.action(256)->trigger();
    QCOMPARE(registry.currentIndex(), 0);
    QVERIFY(menu.action(256)->isChecked());
    QVERIFY(!menu.action(272)->isChecked());
    QCOMPARE(actionText(menu, 48), std::string("&Optionen"));
    // German has no About text, so the item falls back to its built-in text and does not keep the
    // French one.
    QCOMPARE(actionText(menu, 16), std::string("A&bout Tekamora..."));
    QCOMPARE(host.takeCalls(), std::vector<std::string>{"texts changed"});

    // The current language again: the texts are refreshed, the profile is not written, and the
    // item keeps its mark although the click unchecked it.
    const int writes = store.writeCount();
    menu.action(256)->trigger();
    QCOMPARE(store.writeCount(), writes);
    QVERIFY(menu.action(256)->isChecked());
    QCOMPARE(host.takeCalls(), std::vector<std::string>{"texts refreshed"});

    // A profile that already names the language (in other letters) is not written again.
    store.writeText("", "language", "tekamoralng_french.i18n");
    const int before = store.writeCount();
    // The profile's key differs only in letter case, so choosing French again writes nothing but
    // still makes it current.
    menu.selectLanguage(1);
    QCOMPARE(store.writeCount(), before);
    QCOMPARE(registry.currentIndex(), 1);
}

// The window builds the menu before it chooses the language of the profile, then marks it.
void SystemMenuTest::aLanguageChosenAtStartNamesTheItems() {
    RecordingHost host;
    MemorySettingsStore store;
    Settings settings;
    TextRegistry registry;
    registry.setLanguages(twoLanguages());
    SystemMenu menu(host, store, settings, registry);
    menu.build();
    QCOMPARE(actionText(menu, 48), std::string("&Options"));
    QVERIFY(registry.selectLanguage(1));
    // Marking checks the current language's item and renames the items without calling the host.
    menu.markCurrentLanguage();
    QVERIFY(menu.action(272)->isChecked());
    QCOMPARE(actionText(menu, 48), std::string("&Options du jeu"));
    QCOMPARE(actionText(menu, 16), std::string("A propos"));
    QVERIFY(host.calls.empty());
}

// Alt and a letter must reach one item only: in the built-in texts and in every language file
// that comes with the game.
void SystemMenuTest::mnemonicsAreUniqueInEveryShippedLanguage() {
    // Collects any messages the loader shows; loading the shipped language files must raise none.
    RecordingPrompter prompter;
    TextRegistry registry;
    registry.setLanguages(loadLanguages(TEKAMORA_RESOURCES_DIR, prompter));
    QVERIFY(prompter.messages().empty());
    QVERIFY(registry.languages().size() >= 2);
    // Index -1 checks the built-in texts before any language is selected, then each shipped
    // language in turn.
    for (int language = -1; language < static_cast<int>(registry.languages().size()); ++language) {
        if (language >= 0)
            registry.selectLanguage(language);
        RecordingHost host;
        MemorySettingsStore store;
        Settings settings;
        SystemMenu menu(host, store, settings, registry);
        menu.build();
        QMap<QChar, QString> taken;
        for (QAction* item : menu.menu()->actions()) {
            const QString text = item->text();
            // The first "&" followed by anything but "&" marks the mnemonic, since "&&" stands for
            // a literal ampersand; only that first mark of each text is checked.
            const qsizetype at = text.indexOf(QRegularExpression(QStringLiteral("&[^&]")));
            if (at < 0)
                continue;
            const QChar letter = text.at(at + 1).toLower();
            QVERIFY2(!taken.contains(letter),
                     qPrintable(taken.value(letter) + QStringLiteral(" and ") + text));
            taken.insert(letter, text);
        }
        // The check only means something if most items have a mnemonic, so at least 10 are
        // required.
        QVERIFY(taken.size() >= 10);
    }
}

void SystemMenuTest::validatingTheRecentListSaysHowManyLeft() {
    const std::pair<int, const char*> cases[] = {
        {0, "Validated: none removed"},
        {1, "Validated: 1 missing entry removed"},
        {3, "Validated: 3 missing entries removed"},
    };
    // Zero gives "none removed", one takes the singular "entry", and more take "entries".
    for (const auto& [removed, notice] : cases)
        QCOMPARE(validatedCollectionsNotice(removed), std::string(notice));
}

void SystemMenuTest::stayOnTopSurvivesARestart() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    MemorySettingsStore store;
    Settings settings;
    Player player(settings);
    // A fresh player file in the temporary folder, whose database host.maps exposes to the menu
    // for storing the option.
    player.createFile((dir.path() + "/player.SokoInfo").toStdString(), 1);
    QVERIFY(player.hasDatabase());
    RecordingHost host;
    host.maps = player.database();
    TextRegistry registry;
    {
        SystemMenu menu(host, store, settings, registry);
        menu.build();
        // The command turns the option on in the settings, checks the item and tells the host, in
        // one step.
        QVERIFY(menu.onSystemCommand(176));
        QCOMPARE(settings.stayOnTop, 1);
        QVERIFY(menu.action(176)->isChecked());
        QCOMPARE(host.takeCalls(), std::vector<std::string>{"on top"});
    }
    // The next start reads the option from the player and shows the mark again.
    Settings restarted;
    // A fresh Settings is loaded from the store and the player's database, so the value can only
    // come from what the menu saved.
    SettingsLoader(store, player.database()).loadNumberSettings(restarted);
    QCOMPARE(restarted.stayOnTop, 1);
    SystemMenu menu(host, store, restarted, registry);
    menu.build();
    QVERIFY(menu.action(176)->isChecked());

    // Triggering the item toggles the option off the same way the command did, and the off value
    // is saved too.
    menu.action(176)->trigger();
    QCOMPARE(restarted.stayOnTop, 0);
    QVERIFY(!menu.action(176)->isChecked());
    QCOMPARE(host.takeCalls(), std::vector<std::string>{"not on top"});
    Settings again;
    SettingsLoader(store, player.database()).loadNumberSettings(again);
    QCOMPARE(again.stayOnTop, 0);
}

void SystemMenuTest::uninstallDeletesTheSettingsOnlyAfterOk() {
    RecordingHost host;
    MemorySettingsStore store;
    store.writeText("", "collectionFname", "Crateline.xsb");
    store.writeNumber("Settings", "X", 3);
    Settings settings;
    TextRegistry registry;
    SystemMenu menu(host, store, settings, registry);
    menu.build();

    host.confirm = false;
    // Cancelled: the dialog was shown, but the store keeps its values and the window is not
    // closed.
    QVERIFY(menu.onSystemCommand(80));
    QVERIFY(!store.isEmpty());
    QCOMPARE(host.takeCalls(), std::vector<std::string>{"uninstall dialog"});

    StubbornStore stubborn;
    stubborn.writeNumber("", "levelNo", 4);
    SystemMenu stuck(host, stubborn, settings, registry);
    stuck.build();
    host.confirm = true;
    // OK was given, but the values could not be deleted, so uninstall reports failure.
    QVERIFY(!stuck.uninstall());
    QCOMPARE(host.takeCalls(), std::vector<std::string>{"uninstall dialog"}); // window stays

    QVERIFY(menu.onSystemCommand(80));
    QVERIFY(store.isEmpty());
    // With OK and a store that can be emptied, the settings are gone and the host is asked to
    // close.
    QCOMPARE(host.takeCalls(), (std::vector<std::string>{"uninstall dialog", "closed"}));
}

void SystemMenuTest::uninstallRemovesTheMakerGroupOnlyWhenEmpty() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString maker = dir.path() + "/KVT";
    QVERIFY(QDir().mkpath(maker));
    const QString file = maker + "/Tekamora.conf";
    RecordingHost host;
    Settings settings;
    TextRegistry registry;
    // The order matters: the first pass creates another application's file in the maker folder and
    // the second deletes it, which fails if the first did not run.
    for (bool otherApplication : {true, false}) {
        const QString other = maker + "/Other.conf";
        if (otherApplication)
            QVERIFY(QFile(other).open(QIODevice::WriteOnly));
        else
            QVERIFY(QFile::remove(other));
        // The store writes an INI file inside the maker folder.
        QtSettingsStore store(std::make_unique<QSettings>(file, QSettings::IniFormat));
        store.writeNumber("", "levelNo", 7);
        SystemMenu menu(host, store, settings, registry);
        menu.build();
        QVERIFY(menu.uninstall());
        QVERIFY(store.isEmpty());
        QVERIFY(!QFile::exists(file));
        // Uninstall removes the settings file each time, but removes the maker folder only when no
        // other file is left in it.
        QCOMPARE(QDir(maker).exists(), otherApplication);
    }
}

} // namespace tek

int main(int argc, char** argv) {
    // The menu and its items are widgets, so an offscreen platform and a QApplication are needed
    // before any test runs.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tek::SystemMenuTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "system_menu_test.moc"
