// Import progress in the progress window.
#include "ui/dialogs/import_progress.h"

namespace tek {

void WindowImportProgress::update(int line, std::int64_t position, std::int64_t size) {
    if (size != m_size) {
        m_size = size;
        m_window.setRange(0, size);
    }
    m_window.setMessage(importProgressText(line));
    m_window.setPosition(position);
    m_window.pumpMessages();
}

} // namespace tek
