// MemoryStream: reading from the caller's bytes; writes are refused.
#include "core/streams/memory_stream.h"

#include <cstring>

namespace tek {

// A null pointer gives length 0 whatever `length` says, so read() never dereferences it.
MemoryStream::MemoryStream(const void* bytes, std::size_t length)
    : m_bytes(static_cast<const unsigned char*>(bytes)), m_length(bytes == nullptr ? 0 : length) {}

std::size_t MemoryStream::read(void* buffer, std::size_t count) {
    succeed();
    // A read always reports Ok. A negative or past-the-end position left by an unbounded seek
    // returns 0 bytes instead of failing.
    if (count == 0 || m_position < 0 || static_cast<std::uint64_t>(m_position) >= m_length)
        return 0;
    const std::size_t available = m_length - static_cast<std::size_t>(m_position);
    const std::size_t n = count < available ? count : available;
    std::memcpy(buffer, m_bytes + m_position, n);
    m_position += static_cast<std::int64_t>(n);
    return n;
}

// A refused write copies nothing and leaves the status Pending, not Failed.
std::size_t MemoryStream::write(const void*, std::size_t) {
    setStatus(StreamStatus::Pending);
    return 0;
}

std::int64_t MemoryStream::seek(std::int64_t offset, SeekOrigin origin) {
    return seekInMemory(m_position, offset, origin);
}

} // namespace tek
