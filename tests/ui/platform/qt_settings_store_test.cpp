// The QSettings-backed store keeps numbers and 8-bit texts and reads absent values as defaults.
#include "ui/platform/qt_settings_store.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class QtSettingsStoreTest : public QObject {
    Q_OBJECT
private slots:
    void roundTripsNumbersAndTexts() {
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("t.ini"));
        {
            tek::QtSettingsStore store(std::make_unique<QSettings>(path, QSettings::IniFormat));
            QVERIFY(store.isEmpty());
            // The empty section holds top-level keys. A fresh file has no values, so each read
            // returns its default.
            QCOMPARE(store.readNumber("", "levelNo", 1), 1);
            QCOMPARE(store.readText("", "userFname", "default.SokoInfo"),
                     std::string("default.SokoInfo"));
            store.writeNumber("", "levelNo", 17);
            store.writeText("", "collectionFname", "M\xe4rz.xsb");
            store.writeNumber("Settings", "X", -40);
        }
        tek::QtSettingsStore store(std::make_unique<QSettings>(path, QSettings::IniFormat));
        QCOMPARE(store.readNumber("", "levelNo", 1), 17);
        QCOMPARE(store.readText("", "collectionFname", ""), std::string("M\xe4rz.xsb"));
        QCOMPARE(store.readNumber("Settings", "X", 0), -40);
        // "X" exists only in the "Settings" section, so reading it from the empty section gives
        // the default 5.
        QCOMPARE(store.readNumber("", "X", 5), 5);
        store.deleteValue("", "levelNo");
        QCOMPARE(store.readNumber("", "levelNo", 1), 1);
        store.deleteAll();
        QVERIFY(store.isEmpty());
    }

    // A value edited in the file while the game runs ("TestCycles" at F3) is seen after a
    // reload; what the game wrote itself and had not saved yet stays.
    void reloadSeesValuesEditedOutside() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.ini"));
        tek::QtSettingsStore store(std::make_unique<QSettings>(path, QSettings::IniFormat));
        store.writeNumber("", "levelNo", 3);
        // This reload runs before anything has changed outside; an absent key still reads as its
        // default.
        store.reload();
        QCOMPARE(store.readNumber("", "TestCycles", 0), 0);
        store.writeNumber("", "skin", 4); // not saved yet
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // In Qt's INI format, keys outside any group live in [General], so this section holds
            // the store's top-level keys.
            file.write("[General]\nlevelNo=3\nTestCycles=250\n");
        }
        store.reload();
        QCOMPARE(store.readNumber("", "TestCycles", 0), 250);
        // "skin" is not in the rewritten file, yet the reload keeps the value 4 that the store
        // wrote itself.
        QCOMPARE(store.readNumber("", "skin", 5), 4);
        QCOMPARE(store.readNumber("", "levelNo", 1), 3);
    }
};

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A QCoreApplication is enough here because no widget is created.
    QCoreApplication app(argc, argv);
    QtSettingsStoreTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "qt_settings_store_test.moc"
