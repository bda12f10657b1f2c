// MainWindow's side of the input rooms: the status note of a refused click and the menu's step to
// the next level whose boxes and targets differ.
#include "persist/language/text_registry.h"
#include "ui/platform/qt_text.h"
#include "ui/window/main_window.h"

namespace tek {

void MainWindow::clickRefused(ClickRefusal why) {
    const TextKey key = why == ClickRefusal::BoxCannotReach ? TextKey::MouseBoxCannotReach
                                                            : TextKey::MouseManCannotReach;
    m_statusNote.show(toQString(text(key)));
}

void MainWindow::stepToMismatchLevel() {
    stepLevel(1, false, true);
}

} // namespace tek
