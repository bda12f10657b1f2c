// ByteLock: a nesting lock on one header byte of a shared file, waited for a bounded time.
#pragma once

#include "core/streams/byte_stream.h"

#include <chrono>
#include <cstdint>

namespace tek {

// The operating-system lock (ByteStream::lockRange, one byte) is taken when the nesting count
// goes from 0 to 1 and released when it returns to 0. Other processes hold these bytes for the
// milliseconds one operation takes, so an outermost acquire() that finds the byte held waits
// its turn: it tries again after short pauses until the wait limit has passed, and only then
// fails. A wait limit of zero tries once and never waits.
class ByteLock {
public:
    // Long enough for any one operation of another process to finish, short enough that a
    // process that stopped while holding the lock is noticed.
    static constexpr std::chrono::milliseconds kDefaultWait{3000};

    ByteLock(ByteStream& stream, std::uint32_t byte) : m_stream(stream), m_byte(byte) {}
    ByteLock(const ByteLock&) = delete;
    ByteLock& operator=(const ByteLock&) = delete;

    // True if the lock is now held (one more level of nesting). False when the byte stayed
    // held by another process for the whole wait limit (or the stream cannot lock).
    bool acquire();
    // One try without waiting (nesting like acquire()).
    bool tryAcquire();
    // Undoes one acquire(); releases the byte at the outermost level.
    void release();
    // Nesting depth; 1 right after the outermost acquire().
    int depth() const { return m_depth; }
    bool held() const { return m_depth > 0; }

    void setWaitLimit(std::chrono::milliseconds limit) { m_waitLimit = limit; }
    std::chrono::milliseconds waitLimit() const { return m_waitLimit; }

private:
    ByteStream& m_stream;
    std::uint32_t m_byte;
    int m_depth = 0;
    std::chrono::milliseconds m_waitLimit = kDefaultWait;
};

// Tries `lockRange(byte, 1)` on `stream` until it succeeds or `limit` has passed, sleeping a
// little longer after each failed try (from 50 microseconds up to 5 milliseconds). Only a byte
// held elsewhere (EAGAIN, EACCES) is waited for; any other failure returns false at once.
bool lockByteWaiting(ByteStream& stream, std::int64_t byte, std::chrono::milliseconds limit);

} // namespace tek
