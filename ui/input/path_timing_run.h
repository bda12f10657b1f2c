// runPathTiming: the timing diagnostic of F3 as the window runs it: on a copy of the level, off
// the user-interface thread, with a progress window and Cancel once it lasts.
#pragma once

#include "ui/input/path_timing.h"

#include <optional>

class QWidget;

namespace tek {

class SettingsStore;

// How long a run goes on before the progress window shows (short runs show none).
inline constexpr int kPathTimingQuietMs = 300;

// Runs the diagnostic of `cycles` searches on a play copy of `level` in a worker thread and
// waits for it in a local event loop: the window keeps painting, and after kPathTimingQuietMs a
// progress window over `owner` (disabled meanwhile) counts the cycles and its Cancel (or
// Escape) stops the run. `store` keeps the progress window's place (may be null). Nothing
// while another run is under way.
std::optional<PathTimingResult> runPathTiming(QWidget* owner, Level& level, int cycles,
                                              SettingsStore* store);

} // namespace tek
