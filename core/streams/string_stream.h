// StringStream: a growable in-memory text that is both read and written as a ByteStream.
#pragma once

#include "core/streams/byte_stream.h"

#include <string>
#include <utility>

namespace tek {

// Owns its bytes. write() replaces the bytes from the position on, extends the text as needed
// (a gap left by seeking past the end is filled with zero bytes) and advances the position.
class StringStream : public ByteStream {
public:
    StringStream() = default;
    explicit StringStream(std::string text) : m_text(std::move(text)) {}

    bool close() override { return true; }
    void attach(Handle, bool) override {}
    std::size_t read(void* buffer, std::size_t count) override;
    std::size_t write(const void* buffer, std::size_t count) override;
    bool isOpen() const override { return true; }
    bool flush() override { return false; }
    std::int64_t size() override { return static_cast<std::int64_t>(m_text.size()); }
    std::int64_t seek(std::int64_t offset, SeekOrigin origin = SeekOrigin::Start) override;
    std::int64_t tell() override { return m_position; }
    bool lockRange(std::int64_t, std::int64_t) override { return true; }
    bool unlockRange(std::int64_t, std::int64_t) override { return true; }

    const std::string& text() const { return m_text; }
    // Moves the finished text out; the stream is then empty at position 0.
    std::string takeText();

private:
    std::string m_text;
    std::int64_t m_position = 0;
};

} // namespace tek
