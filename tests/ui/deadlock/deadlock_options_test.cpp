// The deadlock options in the Options dialog: shown as in force, stored for the player on OK.
#include "ui/dialogs/options_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QtTest>

#include <map>

namespace tek {

namespace {

// The player's number map, recording every write.
class NumberMaps : public OptionMaps {
public:
    // Only numbers are recorded; the text map always reads as empty, and writes to it are dropped.
    bool isNumberMapEmpty() override { return numbers.empty(); }
    bool isTextMapEmpty() override { return true; }
    std::int32_t getNumber(int number, std::int32_t defaultValue) override {
        const auto found = numbers.find(number);
        return found == numbers.end() ? defaultValue : found->second;
    }
    std::string getText(int, std::string_view defaultValue) override {
        return std::string(defaultValue);
    }
    // Each write succeeds and overwrites any earlier value, so the map holds the last value per
    // number.
    bool setNumber(int number, std::int32_t value) override {
        numbers[number] = value;
        return true;
    }
    bool setText(int, std::string_view) override { return true; }
    std::map<int, std::int32_t> numbers;
};

// Matches the start of the label, so the rest of the text may change; returns the first match, or
// null when none matches.
QCheckBox* checkNamed(QWidget* dialog, const QString& start) {
    for (QCheckBox* check : dialog->findChildren<QCheckBox*>()) {
        if (check->text().startsWith(start))
            return check;
    }
    return nullptr;
}

} // namespace

class DeadlockOptionsTest : public QObject {
    Q_OBJECT
private slots:
    void shownAndStoredForThePlayer() {
        TextRegistry registry;
        NumberMaps maps;
        MemorySettingsStore store;
        SettingsLoader loader(store, &maps);
        // Default-built values: warnings on and dead squares off, as the checks below confirm.
        OptionsValues inForce; // warnings on, dead squares off: the defaults
        OptionsDialog dialog(inForce, registry);
        QCheckBox* warnings = checkNamed(&dialog, "Warn when the level can no longer be solved");
        QCheckBox* deadSquares = checkNamed(&dialog, "Mark dead squares");
        QVERIFY(warnings != nullptr && deadSquares != nullptr);
        QVERIFY(warnings->isChecked());
        QVERIFY(!deadSquares->isChecked());

        warnings->setChecked(false);
        deadSquares->setChecked(true);
        // Exactly two numbers are written, one for each changed box, and inForce takes the new
        // values too.
        storeOptions(dialog.values(), inForce, loader, store, "/a/");
        const std::map<int, std::int32_t> expected = {{46, 0}, {47, 1}};
        QCOMPARE(maps.numbers, expected);
        QCOMPARE(inForce.settings.deadlockWarnings, 0);
        QCOMPARE(inForce.settings.showDeadSquares, 1);

        // Read back for the player as the next start does.
        Settings loaded;
        // A fresh loader reads the same maps, as on the next start.
        SettingsLoader(store, &maps).loadNumberSettings(loaded);
        QCOMPARE(loaded.deadlockWarnings, 0);
        QCOMPARE(loaded.showDeadSquares, 1);
    }
};

} // namespace tek

int main(int argc, char** argv) {
    // Set before QApplication is built, so the dialog runs with no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tek::DeadlockOptionsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "deadlock_options_test.moc"
