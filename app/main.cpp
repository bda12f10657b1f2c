// tekamora: the game. Opens the level file named on the command line, or the bundled collection.
#include "ui/main_window.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("KVT"));
    QApplication::setApplicationName(QStringLiteral("Tekamora"));
    tek::MainWindow window;
    window.show();
    window.openAtStart(QApplication::arguments());
    return app.exec();
}
