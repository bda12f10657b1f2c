// Tests of the option dialogs: values in, values stored on OK (only those that changed),
// nothing stored on Cancel, the window's follow-up work, and translated captions.
#include "ui/dialogs/dialog_texts.h"
#include "ui/dialogs/options_dialog.h"
#include "ui/dialogs/push_path_dialog.h"
#include "ui/dialogs/small_dialogs.h"
#include "ui/language/language_apply.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <QtTest>

#include <map>

namespace tek {

namespace {

// The player's option maps, recording every write.
class RecordingMaps : public OptionMaps {
public:
    // Plain std::map storage: every setter overwrites the entry for its number and reports
    // success, and the getters fall back to the given default, so a test sees exactly which option
    // numbers were written and with what.
    bool isNumberMapEmpty() override { return numbers.empty(); }
    bool isTextMapEmpty() override { return texts.empty(); }
    std::int32_t getNumber(int number, std::int32_t defaultValue) override {
        const auto it = numbers.find(number);
        return it == numbers.end() ? defaultValue : it->second;
    }
    std::string getText(int number, std::string_view defaultValue) override {
        const auto it = texts.find(number);
        return it == texts.end() ? std::string(defaultValue) : it->second;
    }
    bool setNumber(int number, std::int32_t value) override {
        numbers[number] = value;
        return true;
    }
    bool setText(int number, std::string_view value) override {
        texts[number] = value;
        return true;
    }
    std::map<int, std::int32_t> numbers;
    std::map<int, std::string> texts;
};

// Finds the child that findControl matches to the numeric control id and casts it; qobject_cast
// gives null when that widget is not a W.
template <typename W> W* control(QWidget* dialog, int id) {
    return qobject_cast<W*>(findControl(dialog, id));
}

// A single language with only a handful of keys translated; every other key is left unset, which
// captionsAreTranslated relies on to check the fallback to the designed caption.
LanguageTable german() {
    LanguageTable table("TekamoraLng_De.i18n", {"Deutsch", "", "", "", "", ""});
    table.setText(TextKey::OptionsBox, "Optionen");
    table.setText(TextKey::optShowHints, "Hinweise zeigen (F9)");
    table.setText(TextKey::optCBuseSkinColor, "Farbe der Skin");
    table.setText(TextKey::OptimizeBox, "Schiebeweg optimieren");
    table.setText(TextKey::optimizePushes, "Schiebungen:");
    table.setText(TextKey::TransformationsBox, "Drehung waehlen");
    table.setText(TextKey::xformLeftRotated, "Links gedreht");
    table.setText(TextKey::NumSolutionsBox, "Anzahl Loesungen");
    table.setText(TextKey::NumSolBestSteps, "Beste Schritte:");
    table.setText(TextKey::Uninstall, "Deinstallieren");
    table.setText(TextKey::AboutBox, "Ueber");
    table.setText(TextKey::Cancel, "Abbrechen");
    return table;
}

} // namespace

class OptionDialogsTest : public QObject {
    Q_OBJECT

private slots:
    // No editing here: each control must show the value passed in, e.g. skinFname[2] in edit 1019
    // and noSkinOutside 1 as combo 1040 index 1, and values() must hand back the untouched fields
    // as they came.
    void optionsShowTheValuesInForce() {
        TextRegistry registry;
        OptionsValues values;
        values.settings.skinFname[2] = "/skins/c.bmp";
        values.settings.noSkinOutside = 1;
        values.settings.middleMouse = 5;
        values.settings.autoSelectPushable = 1;
        values.settings.boxHint = 2; // bit 0 clear
        values.settings.showPushHints = 1;
        values.loadPlayer = 0;
        OptionsDialog dialog(values, registry);
        QCOMPARE(control<QLineEdit>(&dialog, 1019)->text(), QString("/skins/c.bmp"));
        QCOMPARE(control<QComboBox>(&dialog, 1040)->currentIndex(), 1);
        QCOMPARE(control<QComboBox>(&dialog, 1008)->currentIndex(), 5);
        QCOMPARE(control<QComboBox>(&dialog, 1006)->count(), 4);
        QVERIFY(control<QRadioButton>(&dialog, 1030)->isChecked());
        QVERIFY(control<QCheckBox>(&dialog, 1032)->isChecked());
        // boxHint 2 leaves bit 0 clear, so box 1038 is unticked; values() still returns 2, so the
        // other bits survive the round trip.
        QVERIFY(!control<QCheckBox>(&dialog, 1038)->isChecked());
        QVERIFY(!control<QCheckBox>(&dialog, 1023)->isChecked());
        QVERIFY(control<QCheckBox>(&dialog, 1061)->isHidden()); // not offered
        const OptionsValues same = dialog.values();
        QCOMPARE(same.settings.boxHint, 2);
        QCOMPARE(same.settings.noSkinOutside, 1);
        QCOMPARE(same.loadPlayer, 0);
    }

    // storeOptions compares the chosen values with those in force, writes only the differences
    // through the loader, updates inForce in place and reports what the window must redo.
    void optionsOkStoresOnlyWhatChanged() {
        TextRegistry registry;
        RecordingMaps maps;
        MemorySettingsStore store;
        SettingsLoader loader(store, &maps);
        OptionsValues inForce;
        inForce.settings.skinFname = {"/a/s1.bmp", "/a/s2.bmp", "/a/s3.bmp",
                                      "/a/s4.bmp", "/a/s5.bmp", "/a/s6.bmp"};
        inForce.settings.boxHint = 2;
        inForce.settings.savePasted = 1;
        OptionsDialog dialog(inForce, registry);
        control<QLineEdit>(&dialog, 1019)->setText("/a/new.bmp"); // F5 = skin 3
        control<QComboBox>(&dialog, 1040)->setCurrentIndex(1);    // "Use skin color"
        control<QCheckBox>(&dialog, 1038)->setChecked(true);      // BoxHint bit 0
        control<QCheckBox>(&dialog, 1050)->setChecked(true);      // GoThroughBoxes
        control<QCheckBox>(&dialog, 1034)->setChecked(false);     // pushAddsMove
        control<QRadioButton>(&dialog, 1028)->setChecked(true);   // no level numbers
        const OptionsValues chosen = dialog.values();
        QCOMPARE(chosen.settings.savePasted, 1); // hidden, travels unchanged

        const OptionsEffects effects = storeOptions(chosen, inForce, loader, store, "/a/");
        // One entry per option edited above, keyed by option number; std::map keeps them ordered,
        // so the comparison does not depend on the order of writing.
        const std::map<int, std::int32_t> expected = {{16, 1}, {35, 0}, {38, -1}, {11, 3}, {7, 0}};
        QCOMPARE(maps.numbers, expected);
        QCOMPARE(maps.texts.size(), std::size_t{1});
        // The skin path is stored relative to the folder passed last: "/a/new.bmp" under "/a/"
        // becomes "new.bmp", both in the maps and in the settings store, which sees exactly one
        // write.
        QCOMPARE(maps.texts.at(3), std::string("new.bmp"));
        QCOMPARE(store.readText("", "skinFname3", ""), std::string("new.bmp"));
        // Unchanged skins and loadPlayer never reach the store.
        QVERIFY(!store.contains("", "skinFname1"));
        QVERIFY(!store.contains("", "loadPlayer"));
        QCOMPARE(store.writeCount(), 1);
        QVERIFY(effects.dropPushableMarks);
        QVERIFY(effects.repaintAll);
        QVERIFY(effects.refreshCounters);
        // Only slot 2, the third skin that edit 1019 changed, is flagged.
        QCOMPARE(effects.skinChanged,
                 (std::array<bool, 6>{false, false, true, false, false, false}));
        QCOMPARE(inForce.settings.noSkinOutside, 1);
        // The tick on 1038 sets bit 0: 2 becomes 3.
        QCOMPARE(inForce.settings.boxHint, 3);
        QCOMPARE(inForce.settings.goThroughBoxes, 1);

        // Opening again shows "Use skin color"; OK without changes stores nothing more.
        OptionsDialog again(inForce, registry);
        QCOMPARE(control<QComboBox>(&again, 1040)->currentIndex(), 1);
        // Opening on the updated inForce makes the dialog's values equal those in force, so the
        // call must add no map entry, no store write and no effect.
        const std::size_t writes = maps.numbers.size();
        const OptionsEffects none = storeOptions(again.values(), inForce, loader, store, "/a/");
        QCOMPARE(maps.numbers.size(), writes);
        QCOMPARE(store.writeCount(), 1);
        QVERIFY(!none.repaintAll && !none.dropPushableMarks && !none.refreshCounters);
    }

    void optionsCancelStoresNothing() {
        TextRegistry registry;
        RecordingMaps maps;
        MemorySettingsStore store;
        OptionsValues inForce;
        OptionsDialog dialog(inForce, registry);
        control<QCheckBox>(&dialog, 1023)->setChecked(false);
        control<QCheckBox>(&dialog, 1032)->setChecked(true);
        // The zero delay fires only once exec's event loop runs; clicking control 2 rejects, so
        // exec returns Rejected and the edits made above are never passed to any store call.
        QTimer::singleShot(0, &dialog, [&] { control<QPushButton>(&dialog, 2)->click(); });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        // The caller stores only after OK: nothing reached the store or the maps.
        QVERIFY(maps.numbers.empty());
        QCOMPARE(store.writeCount(), 0);
    }

    void pushPathWeightsFollowTheRules() {
        TextRegistry registry;
        Settings settings;
        settings.weightUse = 1;
        settings.weightMove = 0;
        settings.weightInline = 0;
        settings.weightPush = 40;
        QVERIFY(!pushPathValues(settings).useWeights); // both weights 0: off
        settings.weightMove = 30;
        // With a move weight of 30 the weights count as used, so box 1032 starts ticked; slider
        // 1041 carries the push weight 40 and edit 1045 the move weight.
        PushPathDialog dialog(pushPathValues(settings), registry);
        QCOMPARE(control<QSlider>(&dialog, 1041)->value(), 40);
        QCOMPARE(control<QLineEdit>(&dialog, 1045)->text(), QString("30"));
        QVERIFY(control<QCheckBox>(&dialog, 1032)->isChecked());
        QCOMPARE(control<QSlider>(&dialog, 1041)->tickInterval(), 10);

        // Typing 150 shows 100 in the edit and on the slider.
        QLineEdit* pushes = control<QLineEdit>(&dialog, 1044);
        pushes->clear();
        // Typed one key at a time through the edit's own input handling, so the cap at 100 applies
        // to typed text and is passed on to slider 1041.
        QTest::keyClicks(pushes, "150");
        QCOMPARE(pushes->text(), QString("100"));
        QCOMPARE(control<QSlider>(&dialog, 1041)->value(), 100);
        // Sliders feed the edits; moves and inline at 0 clear "use weights", and a tick put
        // back by hand does not survive OK.
        control<QSlider>(&dialog, 1042)->setValue(0);
        QCOMPARE(control<QLineEdit>(&dialog, 1045)->text(), QString("0"));
        QVERIFY(!control<QCheckBox>(&dialog, 1032)->isChecked());
        control<QCheckBox>(&dialog, 1032)->setChecked(true);
        control<QCheckBox>(&dialog, 1034)->setChecked(false);
        const PushPathValues chosen = dialog.values();
        // values() reports false even though box 1032 was ticked again, since moves and inline now
        // stand at 0.
        QVERIFY(!chosen.useWeights);

        RecordingMaps maps;
        MemorySettingsStore store;
        SettingsLoader loader(store, &maps);
        storePushPathOptions(chosen, settings, loader);
        // Four numbers are written; settings is updated in place, with the push weight now 100 and
        // use weights now 0.
        const std::map<int, std::int32_t> expected = {{21, 100}, {22, 0}, {24, 0}, {25, 0}};
        QCOMPARE(maps.numbers, expected);
        QCOMPARE(settings.weightPush, 100);
        QCOMPARE(settings.weightUse, 0);
    }

    // transformationValues(settings, 5) preselects radio 1030, and keepTransformation 1 ticks
    // 1033; choosing radio 1032 turns the code into 7.
    void transformationDialog() {
        TextRegistry registry;
        Settings settings;
        settings.keepTransformation = 1;
        TransformationDialog dialog(transformationValues(settings, 5), registry);
        QVERIFY(control<QRadioButton>(&dialog, 1030)->isChecked());
        QVERIFY(control<QCheckBox>(&dialog, 1033)->isChecked());
        control<QRadioButton>(&dialog, 1032)->setChecked(true);
        control<QCheckBox>(&dialog, 1036)->setChecked(true);
        const TransformationValues chosen = dialog.values();
        QCOMPARE(chosen.code, 7);
        RecordingMaps maps;
        MemorySettingsStore store;
        SettingsLoader loader(store, &maps);
        storeTransformationOptions(chosen, settings, loader);
        // The transformation code itself is not in the maps; the only entry written is option 36,
        // and settings.use4Export becomes 1 after box 1036 was ticked.
        const std::map<int, std::int32_t> expected = {{36, 1}};
        QCOMPARE(maps.numbers, expected);
        QCOMPARE(settings.use4Export, 1);
    }

    void preservedSolutionsAreCappedAndChecked() {
        TextRegistry registry;
        Settings settings;
        settings.bestMoveN = 3;
        PreservedSolutionsDialog dialog(preservedSolutionLimits(settings), registry);
        QCOMPARE(control<QLineEdit>(&dialog, 1045)->text(), QString("3"));
        // Both edits exceed the cap: 20000 and a value far past the int range each come back as
        // 10000 rather than overflowing, while the untouched fields keep 3, 1 and 1.
        control<QLineEdit>(&dialog, 1044)->setText("20000");
        control<QLineEdit>(&dialog, 1048)->setText("99999999999999999999");
        const std::array<int, 5> chosen = dialog.values();
        QCOMPARE(chosen, (std::array<int, 5>{10000, 3, 1, 1, 10000}));
        RecordingMaps maps;
        MemorySettingsStore store;
        SettingsLoader loader(store, &maps);
        storePreservedSolutionLimits(chosen, settings, loader);
        // Only the two capped fields differ from settings, so only two numbers are written, and
        // bestPushN takes the first field's 10000.
        const std::map<int, std::int32_t> expected = {{40, 10000}, {44, 10000}};
        QCOMPARE(maps.numbers, expected);
        QCOMPARE(settings.bestPushN, 10000);

        // An empty edit is refused and the dialog stays open.
        control<QLineEdit>(&dialog, 1046)->setText("");
        // Runs inside exec: the refused accept may open a modal box, which the nested 50 ms timer
        // closes so accept can return; the dialog must still be shown with result Rejected, and
        // reject then ends exec.
        QTimer::singleShot(0, &dialog, [&] {
            QTimer::singleShot(50, [] {
                if (QWidget* box = QApplication::activeModalWidget())
                    box->close();
            });
            dialog.accept();
            QVERIFY(dialog.isVisible());
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
            dialog.reject();
        });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    }

    void uninstallAndAbout() {
        TextRegistry registry;
        UninstallDialog dialog("/home/me/.config/KVT/Tekamora.conf", registry);
        QCOMPARE(control<QLabel>(&dialog, 1065)->text(),
                 QString("/home/me/.config/KVT/Tekamora.conf"));
        // Control 2 is the default button, so Enter triggers it.
        QVERIFY(control<QPushButton>(&dialog, 2)->isDefault());
        QVERIFY(!settingsLocation().empty());
        AboutDialog about(registry);
        // "ersion" matches both "Version" and "version".
        QVERIFY(control<QLabel>(&about, 1007)->text().contains("ersion"));
        QCOMPARE(about.windowTitle(), QString("About Tekamora"));
    }

    // Long (translated) titles are not cut: every dialog is wide enough for its title bar.
    void titlesAreNotCut() {
        TextRegistry registry;
        // Every caption key gets a long text, each made different by its key's number, so every
        // dialog's title is long and tells the dialogs apart in a failure message.
        LanguageTable wordy("TekamoraLng_Wordy.i18n", {"Wordy", "", "", "", "", ""});
        const TextKey captions[] = {TextKey::NumSolutionsBox, TextKey::TransformationsBox,
                                    TextKey::OptimizeBox, TextKey::Uninstall, TextKey::AboutBox};
        for (TextKey key : captions)
            wordy.setText(key, "A rather long caption that no small dialog would show whole " +
                                   std::to_string(static_cast<int>(key)));
        std::vector<LanguageTable> languages;
        languages.push_back(std::move(wordy));
        registry.setLanguages(std::move(languages));
        QVERIFY(registry.selectLanguage(0));
        // Five limits of 1 are enough here: only the title is under test.
        PreservedSolutionsDialog limits({1, 1, 1, 1, 1}, registry);
        TransformationDialog xform(TransformationValues{}, registry);
        PushPathDialog push(PushPathValues{}, registry);
        UninstallDialog uninstall("x", registry);
        AboutDialog about(registry);
        for (QDialog* dialog :
             std::initializer_list<QDialog*>{&limits, &xform, &push, &uninstall, &about}) {
            QVERIFY(dialog->windowTitle().startsWith("A rather long caption"));
            // Shown so the dialog has its real size; its width must be at least titleBarWidth and
            // greater than the title's text width in the dialog's font.
            dialog->show();
            QVERIFY2(dialog->width() >= titleBarWidth(dialog), qPrintable(dialog->windowTitle()));
            QVERIFY(dialog->width() >
                    QFontMetrics(dialog->font()).horizontalAdvance(dialog->windowTitle()));
            dialog->hide();
        }
    }

    void captionsAreTranslated() {
        TextRegistry registry;
        registry.setLanguages({german()});
        QVERIFY(registry.selectLanguage(0));
        OptionsDialog options(OptionsValues{}, registry);
        QCOMPARE(options.windowTitle(), QString("Optionen"));
        // Translated keys replace the texts of checkboxes, combo items and buttons alike.
        QCOMPARE(control<QCheckBox>(&options, 1032)->text(), QString("Hinweise zeigen (F9)"));
        QCOMPARE(control<QComboBox>(&options, 1040)->itemText(1), QString("Farbe der Skin"));
        QCOMPARE(control<QPushButton>(&options, 2)->text(), QString("Abbrechen"));
        // Keys the language lacks keep the designed caption.
        QCOMPARE(control<QCheckBox>(&options, 1050)->text(),
                 QString("Go through boxes (if possible)"));
        // The other dialogs read the same registry, so the selected language reaches them too.
        PushPathDialog push(PushPathValues{}, registry);
        QCOMPARE(push.windowTitle(), QString("Schiebeweg optimieren"));
        QCOMPARE(control<QLabel>(&push, 1065)->text(), QString("Schiebungen:"));
        TransformationDialog xform(TransformationValues{}, registry);
        QCOMPARE(xform.windowTitle(), QString("Drehung waehlen"));
        QCOMPARE(control<QRadioButton>(&xform, 1030)->text(), QString("Links gedreht"));
        PreservedSolutionsDialog limits({1, 1, 1, 1, 1}, registry);
        QCOMPARE(limits.windowTitle(), QString("Anzahl Loesungen"));
        QCOMPARE(control<QLabel>(&limits, 1068)->text(), QString("Beste Schritte:"));
        UninstallDialog uninstall("x", registry);
        QCOMPARE(uninstall.windowTitle(), QString("Deinstallieren"));
        AboutDialog about(registry);
        QCOMPARE(about.windowTitle(), QString("Ueber"));
    }
};

} // namespace tek

int main(int argc, char** argv) {
    // Set before QApplication exists, so the dialogs run on the offscreen platform without a
    // display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tek::OptionDialogsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "option_dialogs_test.moc"
