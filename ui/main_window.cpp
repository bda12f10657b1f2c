// The main window.
#include "ui/main_window.h"

namespace tek {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Tekamora"));
    resize(800, 600);
}

} // namespace tek
