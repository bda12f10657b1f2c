// Portable and installed layouts: where resources are read and player files are kept.
#include "ui/window/app_locations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace tek {

class AppLocationsTest : public QObject {
    Q_OBJECT
private slots:
    // A writable folder gives the portable layout: resources and player files both in the program
    // folder. Otherwise it is installed: resources come from the share folder when that exists,
    // else from the program folder, and player files go to the user folder.
    void choosesByWritability_data() {
        QTest::addColumn<QString>("appDir");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<bool>("shareExists");
        QTest::addColumn<QString>("resourceDir");
        QTest::addColumn<QString>("dataDir");
        QTest::addColumn<bool>("installed");
        const QString user = QStringLiteral("/home/u/.local/share/KVT/Tekamora/");
        QTest::newRow("portable copy")
            << "/home/u/games/tekamora" << true << true << "/home/u/games/tekamora/"
            << "/home/u/games/tekamora/" << false;
        QTest::newRow("installed under /usr")
            << "/usr/bin/" << false << true << "/usr/share/tekamora/" << user << true;
        QTest::newRow("installed without share folder")
            << "/opt/tek/bin" << false << false << "/opt/tek/bin/" << user << true;
    }

    void choosesByWritability() {
        QFETCH(QString, appDir);
        QFETCH(bool, writable);
        QFETCH(bool, shareExists);
        QFETCH(QString, resourceDir);
        QFETCH(QString, dataDir);
        QFETCH(bool, installed);
        // The user folder is passed without a trailing slash, and the expected rows have one.
        const AppLocations l = AppLocations::choose(appDir.toStdString(), writable, shareExists,
                                                    "/home/u/.local/share/KVT/Tekamora");
        QCOMPARE(QString::fromStdString(l.resourceDir), resourceDir);
        QCOMPARE(QString::fromStdString(l.dataDir), dataDir);
        QCOMPARE(l.installed, installed);
        // The program folder ends in a slash even when given without one, as in
        // "/home/u/games/tekamora".
        QVERIFY(l.appDir.back() == '/');
    }

    void shareFolderIsBesideTheBinaryFolder() {
        // The share folder is the sibling of the binary folder plus share/tekamora/, with or
        // without a trailing slash on the input.
        QCOMPARE(AppLocations::shareDirOf("/usr/bin/"), std::string("/usr/share/tekamora/"));
        QCOMPARE(AppLocations::shareDirOf("/usr/local/bin"),
                 std::string("/usr/local/share/tekamora/"));
    }

    void writableFolderIsPortable() {
        QTemporaryDir dir;
        // A fresh temporary folder is writable, so detect picks the portable layout.
        const AppLocations l = AppLocations::detect(dir.path().toStdString());
        QVERIFY(!l.installed);
        QCOMPARE(l.dataDir, dir.path().toStdString() + "/");
        QCOMPARE(l.resourceDir, l.dataDir);
    }

    void readOnlyFolderIsInstalled() {
        if (::geteuid() == 0)
            QSKIP("root may write into any folder, so no folder reads as installed");
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("bin")));
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("share/tekamora")));
        const QString bin = dir.filePath(QStringLiteral("bin"));
        // Dropping the owner's write permission makes detect see a read-only program folder.
        QFile::setPermissions(bin, QFile::ReadOwner | QFile::ExeOwner);
        // Points the user data folder inside the temporary folder, so nothing is created in the
        // real home.
        qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("xdg")).toUtf8());
        const AppLocations l = AppLocations::detect(bin.toStdString());
        // Write permission is put back before any check, so a failing check still lets
        // QTemporaryDir delete the folder.
        QFile::setPermissions(bin, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(l.installed);
        QCOMPARE(QString::fromStdString(l.resourceDir),
                 dir.filePath(QStringLiteral("share/tekamora/")));
        QVERIFY(QString::fromStdString(l.dataDir).startsWith(dir.filePath(QStringLiteral("xdg"))));
        // detect creates the data folder when it chooses it.
        QVERIFY(QDir(QString::fromStdString(l.dataDir)).exists());
    }
};

} // namespace tek

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    // These names match the last two parts of the user folder in the data rows.
    QCoreApplication::setOrganizationName(QStringLiteral("KVT"));
    QCoreApplication::setApplicationName(QStringLiteral("Tekamora"));
    tek::AppLocationsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "app_locations_test.moc"
