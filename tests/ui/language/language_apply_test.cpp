// Tests of harvesting designed captions and applying languages to dialogs and drop-down lists.
#include "ui/language/language_apply.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <array>

namespace tek {

namespace {

// A binding to this identifier names the dialog itself, so its text is the window title
// ("Options").
constexpr int kDialogId = 211;

// Maps text keys to control identifiers. OK points to 9999, which no control carries, so
// harvesting leaves its built-in text empty.
constexpr std::array<TextBinding, 6> kBindings = {{
    {TextKey::OptionsBox, kDialogId},
    {TextKey::optLmouse, 1074},
    {TextKey::optBrowseBtn, 1016},
    {TextKey::optShowHints, 1032},
    {TextKey::optPushableSelection, 1072},
    {TextKey::OK, 9999}, // no such control in the dialog
}};

// One key for each item of the drop-down list, in item order.
constexpr std::array<TextKey, 3> kListKeys = {TextKey::optCBuseSkin, TextKey::optCBuseSkinColor,
                                              TextKey::optCBuseDialogColor};

// A small Options-like dialog with the designed captions. The controls are members declared
// after the dialog, so they are destroyed (and leave their parent) first.
struct Dialog {
    // setControlId tags each widget with the identifier that findControl looks for. The list's
    // 1040 has no binding, and the data 42 on item 2 is checked later to survive a language
    // change.
    Dialog() {
        window.setWindowTitle("Options");
        setControlId(&label, 1074);
        setControlId(&button, 1016);
        setControlId(&check, 1032);
        setControlId(&group, 1072);
        setControlId(&list, 1040);
        list.addItems({"Use skin", "Use skin color", "Use dialog color"});
        list.setItemData(2, 42);
    }
    QDialog window;
    QLabel label{"Left mouse:", &window};
    QPushButton button{"Browse", &window};
    QCheckBox check{"Show hints (toggle with F9)", &window};
    QGroupBox group{"Pushable autoselection", &window};
    QComboBox list{&window};
};

// A language table named by its file key, with "L" as the first header field and the others empty.
LanguageTable language(const char* key) {
    return LanguageTable(key, {"L", "", "", "", "", ""});
}

} // namespace

class LanguageApplyTest : public QObject {
    Q_OBJECT

private slots:
    void findsControlsByIdentifier() {
        Dialog dialog;
        // Lookup goes by identifier only: an unknown identifier or a null window gives null.
        QCOMPARE(findControl(&dialog.window, 1016), &dialog.button);
        QCOMPARE(findControl(&dialog.window, 1040), &dialog.list);
        QVERIFY(findControl(&dialog.window, 4242) == nullptr);
        QVERIFY(findControl(nullptr, 1016) == nullptr);
    }

    void harvestStoresTheDesignedCaptionsOnce() {
        TextRegistry registry;
        Dialog dialog;
        // The first harvest stores each bound control's current caption as the built-in text of
        // its key.
        harvestDialog(&dialog.window, kDialogId, kBindings, registry);
        QCOMPARE(registry.builtIn().text(TextKey::OptionsBox), std::string("Options"));
        QCOMPARE(registry.builtIn().text(TextKey::optLmouse), std::string("Left mouse:"));
        QCOMPARE(registry.builtIn().text(TextKey::optBrowseBtn), std::string("Browse"));
        QCOMPARE(registry.builtIn().text(TextKey::optShowHints),
                 std::string("Show hints (toggle with F9)"));
        QCOMPARE(registry.builtIn().text(TextKey::optPushableSelection),
                 std::string("Pushable autoselection"));
        QVERIFY(registry.builtIn().text(TextKey::OK).empty());

        // A dialog opened again shows translated captions; they must not replace the designed ones.
        dialog.label.setText("Linke Maustaste:");
        harvestDialog(&dialog.window, kDialogId, kBindings, registry);
        QCOMPARE(registry.builtIn().text(TextKey::optLmouse), std::string("Left mouse:"));
    }

    void applyUsesTheLanguageThenTheBuiltInText() {
        TextRegistry registry;
        // The complete table has four of the bound keys; the partial one has only the Browse
        // button.
        LanguageTable complete = language("TekamoraLng_De.i18n");
        complete.setText(TextKey::OptionsBox, "Optionen");
        complete.setText(TextKey::optLmouse, "Linke Maustaste:");
        complete.setText(TextKey::optPushableSelection, "Automatische Auswahl");
        complete.setText(TextKey::optBrowseBtn, "Durchsuchen");
        LanguageTable partial = language("TekamoraLng_Fr.i18n");
        partial.setText(TextKey::optBrowseBtn, "Parcourir");
        registry.setLanguages({complete, partial});
        Dialog dialog;
        // Harvest must come before apply, so the built-in captions are known when a language lacks
        // a key.
        harvestDialog(&dialog.window, kDialogId, kBindings, registry);

        // No language current: the designed captions stay.
        applyDialog(&dialog.window, kDialogId, kBindings, registry);
        QCOMPARE(dialog.label.text(), QString("Left mouse:"));

        QVERIFY(registry.selectLanguage(0));
        applyDialog(&dialog.window, kDialogId, kBindings, registry);
        QCOMPARE(dialog.window.windowTitle(), QString("Optionen"));
        QCOMPARE(dialog.label.text(), QString("Linke Maustaste:"));
        QCOMPARE(dialog.group.title(), QString("Automatische Auswahl"));
        QCOMPARE(dialog.button.text(), QString("Durchsuchen"));
        // Show hints has no text in the German table, so its built-in caption stays.
        QCOMPARE(dialog.check.text(), QString("Show hints (toggle with F9)"));

        // Switching to a language without these keys shows the built-in captions again.
        QVERIFY(registry.selectLanguage(1));
        applyDialog(&dialog.window, kDialogId, kBindings, registry);
        QCOMPARE(dialog.window.windowTitle(), QString("Options"));
        QCOMPARE(dialog.label.text(), QString("Left mouse:"));
        QCOMPARE(dialog.button.text(), QString("Parcourir"));
    }

    void eightBitLanguageTextsAreShownAsLatin1() {
        TextRegistry registry;
        LanguageTable german = language("TekamoraLng_German.i18n");
        // The literal is split because a hex escape takes every hex digit that follows it, and "e"
        // would be read as part of the last escape.
        german.setText(TextKey::optLmouse, "Gr\xF6\xDF"
                                           "e:");
        registry.setLanguages({german});
        QVERIFY(registry.selectLanguage(0));
        Dialog dialog;
        harvestDialog(&dialog.window, kDialogId, kBindings, registry);
        applyDialog(&dialog.window, kDialogId, kBindings, registry);
        // The language text's bytes are read as Latin-1, one character per byte; the expected
        // value writes the same characters in UTF-8.
        QCOMPARE(dialog.label.text(), QString::fromUtf8("Gr\xC3\xB6\xC3\x9F"
                                                        "e:"));
    }

    // Harvesting reads one built-in text per key from the item at the same position, including
    // item 1, which German does not translate.
    void listsKeepTheirSelectionAndItemData() {
        TextRegistry registry;
        LanguageTable german = language("TekamoraLng_De.i18n");
        german.setText(TextKey::optCBuseSkin, "Skin verwenden");
        german.setText(TextKey::optCBuseDialogColor, "Dialogfarbe verwenden");
        registry.setLanguages({german});
        Dialog dialog;
        dialog.list.setCurrentIndex(2);
        harvestList(&dialog.list, kListKeys, registry);
        QCOMPARE(registry.builtIn().text(TextKey::optCBuseSkinColor),
                 std::string("Use skin color"));

        applyList(&dialog.list, kListKeys, registry); // no language yet: unchanged
        QCOMPARE(dialog.list.itemText(0), QString("Use skin"));

        QVERIFY(registry.selectLanguage(0));
        // Items 0 and 2 take the German texts and item 1 keeps its built-in one, while the item
        // count, the current index 2 and the item data 42 are all unchanged.
        applyList(&dialog.list, kListKeys, registry);
        QCOMPARE(dialog.list.count(), 3);
        QCOMPARE(dialog.list.itemText(0), QString("Skin verwenden"));
        QCOMPARE(dialog.list.itemText(1), QString("Use skin color"));
        QCOMPARE(dialog.list.itemText(2), QString("Dialogfarbe verwenden"));
        QCOMPARE(dialog.list.currentIndex(), 2);
        QCOMPARE(dialog.list.itemData(2).toInt(), 42);
    }

    // Three keys but only one item: harvest and apply touch only the items that exist, so the keys
    // beyond the list get no built-in text.
    void listsWithMoreKeysThanItemsAreSafe() {
        TextRegistry registry;
        registry.setLanguages({language("TekamoraLng_X.i18n")});
        QVERIFY(registry.selectLanguage(0));
        QComboBox shortList;
        shortList.addItem("Use skin");
        harvestList(&shortList, kListKeys, registry);
        applyList(&shortList, kListKeys, registry);
        QCOMPARE(shortList.count(), 1);
        QCOMPARE(shortList.itemText(0), QString("Use skin"));
        QVERIFY(registry.builtIn().text(TextKey::optCBuseSkinColor).empty());
    }
};

} // namespace tek

int main(int argc, char** argv) {
    // The offscreen platform is set before QApplication is created, so the widgets can be made
    // without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Widgets need a QApplication rather than the GUI-less application that QTEST_GUILESS_MAIN
    // would make.
    QApplication app(argc, argv);
    tek::LanguageApplyTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "language_apply_test.moc"
