// StringStream: reading and overwriting a text it owns.
#include "core/streams/string_stream.h"

#include <cstring>

namespace tek {

std::size_t StringStream::read(void* buffer, std::size_t count) {
    succeed();
    if (count == 0 || m_position < 0 || static_cast<std::uint64_t>(m_position) >= m_text.size())
        return 0;
    const std::size_t available = m_text.size() - static_cast<std::size_t>(m_position);
    const std::size_t n = count < available ? count : available;
    std::memcpy(buffer, m_text.data() + m_position, n);
    m_position += static_cast<std::int64_t>(n);
    return n;
}

std::size_t StringStream::write(const void* buffer, std::size_t count) {
    if (count == 0) {
        succeed();
        return 0;
    }
    // A position before the start, or one so far past the end that the text could not hold it,
    // is refused rather than allocated.
    if (m_position < 0 || static_cast<std::uint64_t>(m_position) > m_text.max_size() - count) {
        fail(0);
        return 0;
    }
    const std::size_t at = static_cast<std::size_t>(m_position);
    if (m_text.size() < at + count)
        m_text.resize(at + count, '\0');
    std::memcpy(m_text.data() + at, buffer, count);
    m_position += static_cast<std::int64_t>(count);
    succeed();
    return count;
}

std::int64_t StringStream::seek(std::int64_t offset, SeekOrigin origin) {
    return seekInMemory(m_position, offset, origin);
}

std::string StringStream::takeText() {
    std::string text = std::move(m_text);
    m_text.clear();
    m_position = 0;
    return text;
}

} // namespace tek
