// MemoryStream: a read-only ByteStream over bytes the caller keeps alive.
#pragma once

#include "core/streams/byte_stream.h"

#include <string>
#include <string_view>

namespace tek {

// Reads from the caller's bytes (not copied, not owned); they must outlive the stream.
// Writes are refused: write() returns 0 and sets status Pending. seek() does not bound-check,
// but read() at a position outside the bytes returns 0.
class MemoryStream : public ByteStream {
public:
    MemoryStream(const void* bytes, std::size_t length);
    explicit MemoryStream(std::string_view text) : MemoryStream(text.data(), text.size()) {}
    // A temporary string would be gone before the first read.
    explicit MemoryStream(std::string&&) = delete;

    bool close() override { return true; }
    std::size_t read(void* buffer, std::size_t count) override;
    std::size_t write(const void* buffer, std::size_t count) override;
    bool isOpen() const override { return true; }
    bool flush() override { return false; }
    std::int64_t size() override { return static_cast<std::int64_t>(m_length); }
    std::int64_t seek(std::int64_t offset, SeekOrigin origin = SeekOrigin::Start) override;
    std::int64_t tell() override { return m_position; }
    bool lockRange(std::int64_t, std::int64_t) override { return true; }
    bool unlockRange(std::int64_t, std::int64_t) override { return true; }

private:
    const unsigned char* m_bytes;
    std::size_t m_length;
    std::int64_t m_position = 0;
};

} // namespace tek
