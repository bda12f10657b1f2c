// WindowImportProgress: shows the progress of a solution import in a ProgressWindow and hands
// its Cancel back to the import.
#pragma once

#include "persist/exchange/solution_import.h"
#include "ui/dialogs/progress_window.h"

namespace tek {

class WindowImportProgress : public ImportProgress {
public:
    // `window` is not owned and must outlive this object.
    explicit WindowImportProgress(ProgressWindow& window) : m_window(window) {}

    // The bar spans the file's bytes; the message names the line of the level read next. Pumps
    // the window's messages so that it paints and hears Cancel.
    void update(int line, std::int64_t position, std::int64_t size) override;
    bool isCancelled() override { return m_window.cancelled(); }

private:
    ProgressWindow& m_window;
    std::int64_t m_size = -1;
};

} // namespace tek
