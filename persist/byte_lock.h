// ByteLock: a nesting, non-blocking lock on one header byte of a shared file.
#pragma once

#include "core/byte_stream.h"

#include <cstdint>

namespace tek {

// The operating-system lock (ByteStream::lockRange, one byte) is taken when the nesting count
// goes from 0 to 1 and released when it returns to 0. Taking it never waits: when another
// process holds the byte, acquire() fails at once.
class ByteLock {
public:
    ByteLock(ByteStream& stream, std::uint32_t byte) : m_stream(stream), m_byte(byte) {}
    ByteLock(const ByteLock&) = delete;
    ByteLock& operator=(const ByteLock&) = delete;

    // True if the lock is now held (one more level of nesting).
    bool acquire();
    // Undoes one acquire(); releases the byte at the outermost level.
    void release();
    // Nesting depth; 1 right after the outermost acquire().
    int depth() const { return m_depth; }
    bool held() const { return m_depth > 0; }

private:
    ByteStream& m_stream;
    std::uint32_t m_byte;
    int m_depth = 0;
};

} // namespace tek
