// MainWindow: the game's one window. It coordinates; drawing, input and dialogs live in
// their own classes.
#pragma once

#include <QMainWindow>

namespace tek {

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
};

} // namespace tek
