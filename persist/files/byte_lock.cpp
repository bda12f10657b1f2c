// The nesting one-byte lock and its bounded wait.
#include "persist/files/byte_lock.h"

#include <algorithm>
#include <cerrno>
#include <thread>

namespace tek {

namespace {

// Only a byte held by someone else is worth waiting for; a stream that cannot lock at all, or
// a bad descriptor, fails the same way on every try.
bool heldElsewhere(const ByteStream& stream) {
    const int error = stream.lastError();
    return error == EAGAIN || error == EACCES || error == EWOULDBLOCK;
}

} // namespace

bool lockByteWaiting(ByteStream& stream, std::int64_t byte, std::chrono::milliseconds limit) {
    using Clock = std::chrono::steady_clock;
    if (stream.lockRange(byte, 1))
        return true;
    if (!heldElsewhere(stream))
        return false;
    const Clock::time_point deadline = Clock::now() + limit;
    auto pause = std::chrono::microseconds(50);
    constexpr auto kLongestPause = std::chrono::microseconds(5000);
    while (Clock::now() < deadline) {
        std::this_thread::sleep_for(pause);
        if (stream.lockRange(byte, 1))
            return true;
        if (!heldElsewhere(stream))
            return false;
        pause = std::min<std::chrono::microseconds>(pause * 2, kLongestPause);
    }
    return false;
}

bool ByteLock::acquire() {
    if (m_depth == 0 && !lockByteWaiting(m_stream, m_byte, m_waitLimit))
        return false;
    ++m_depth;
    return true;
}

bool ByteLock::tryAcquire() {
    if (m_depth == 0 && !m_stream.lockRange(m_byte, 1))
        return false;
    ++m_depth;
    return true;
}

void ByteLock::release() {
    if (m_depth == 0)
        return;
    if (--m_depth == 0)
        m_stream.unlockRange(m_byte, 1);
}

} // namespace tek
