// The nesting one-byte lock.
#include "persist/byte_lock.h"

namespace tek {

bool ByteLock::acquire() {
    // Only the outermost acquire takes the OS lock; when that fails, the depth stays unchanged.
    if (m_depth == 0 && !m_stream.lockRange(m_byte, 1))
        return false;
    ++m_depth;
    return true;
}

void ByteLock::release() {
    // An unmatched release is ignored, so the depth never goes negative.
    if (m_depth == 0)
        return;
    if (--m_depth == 0)
        m_stream.unlockRange(m_byte, 1);
}

} // namespace tek
