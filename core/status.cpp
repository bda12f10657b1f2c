// Anchors the status header in the core library.
#include "core/status.h"
