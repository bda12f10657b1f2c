// ByteStream: the one stream interface for files and in-memory texts (raw bytes and text output).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tek {

// Outcome of the last operation of a stream.
enum class StreamStatus : int {
    Ok = 0,      // the last operation succeeded
    Pending = 1, // an operation is under way or was refused (e.g. a write to a MemoryStream)
    Failed = 2,  // the last operation failed; lastError() holds the system error code
};

// Where seek() counts from.
enum class SeekOrigin : int { Start = 0, Current = 1, End = 2 };

// The polymorphic stream. The raw operations (read, write, seek, size, locks) are implemented by
// each stream; the text operations are implemented here once, over write(). Text output is what
// the writers call their text writer: there is no separate interface for it.
// A stream is used by one thread at a time. Failures never raise: they show as a short count, a
// false result or status() == Failed with lastError().
class ByteStream {
public:
    // An operating-system handle (a POSIX file descriptor for FileStream); kNoHandle when closed.
    using Handle = int;
    static constexpr Handle kNoHandle = -1;
    // Fills and line reading work in pieces of this many bytes.
    static constexpr std::size_t kChunk = 256;

    ByteStream() = default;
    ByteStream(const ByteStream&) = delete;
    ByteStream& operator=(const ByteStream&) = delete;
    // Closes the handle if owned (each stream that has an OS handle closes it in its own
    // destructor, since a base destructor cannot reach the derived close()).
    virtual ~ByteStream() = default;

    // Closes the handle: status Ok on success, else Failed with the error. Without a handle it
    // does nothing and returns true.
    virtual bool close();
    // Closes the current handle first if owned, then takes `handle`; kNoHandle only closes.
    virtual void attach(Handle handle, bool owns);

    // Writes `count` copies of `c`: count 0 writes nothing; 0 bytes go to writeZeros, spaces to
    // writeSpaces, anything else in pieces of kChunk. True if every byte was written.
    virtual bool writeFill(char c, std::size_t count);
    // Writes `count` spaces in pieces of kChunk. True if every byte was written.
    virtual bool writeSpaces(std::size_t count);
    // Writes `value` in `radix` (0 means 10; 2..36 allowed, anything else writes base 10), with a
    // leading '-' when negative. `width` 0 writes the digits alone; a positive width right-aligns
    // them in that many characters (spaces first); a negative width left-aligns them in |width|
    // characters (spaces after). Digits longer than |width| are written as "*digits*".
    virtual bool writeInt(std::int64_t value, std::int8_t width = 0, int radix = 10);
    // As writeInt for an unsigned value, padding with `fill` (0 means a space).
    virtual bool writeUnsigned(std::uint64_t value, std::int8_t width = 0, int radix = 10,
                               char fill = ' ');
    // Writes the bytes of `text` (no terminator).
    virtual bool writeText(std::string_view text);
    // Writes `count` times "\r\n".
    virtual bool writeNewlines(std::size_t count = 1);

    // Reads up to `count` bytes into `buffer`; returns the bytes read (0 at the end or on failure).
    virtual std::size_t read(void* buffer, std::size_t count) = 0;
    // Writes `count` bytes from `buffer`; returns the bytes written.
    virtual std::size_t write(const void* buffer, std::size_t count) = 0;
    // Writes `count` zero bytes in pieces of kChunk. True if every byte was written.
    virtual bool writeZeros(std::size_t count);

    // True if a file is open (always true for the memory streams).
    virtual bool isOpen() const;
    // Reads one line ending in "\n", "\r\n", a lone "\r" or the end of the data, and leaves the
    // position just after its terminator. `out` (may be null) receives the line without the
    // terminator; with a non-zero `tabWidth` each tab at index i becomes tabWidth - i % tabWidth
    // spaces, left to right. Always returns true; callers test atEnd() before the next line.
    virtual bool readLine(std::string* out, int tabWidth = 0);
    // True when the position is at or past the size.
    virtual bool atEnd();
    // Flushes a file to disk; false without a file.
    virtual bool flush();
    // The size in bytes (0 on failure).
    virtual std::int64_t size() = 0;
    // Moves the position; returns the new position. Memory streams do not bound-check.
    virtual std::int64_t seek(std::int64_t offset, SeekOrigin origin = SeekOrigin::Start) = 0;
    // The current position.
    virtual std::int64_t tell() = 0;
    // Locks [offset, offset + length) without waiting; true if the range is now locked by this
    // stream. False at once when someone else holds it.
    virtual bool lockRange(std::int64_t offset, std::int64_t length);
    // Releases a range locked by lockRange; true if unlocked.
    virtual bool unlockRange(std::int64_t offset, std::int64_t length);

    StreamStatus status() const { return m_status; }
    // The system error code (errno) of the last failed operation, 0 if none.
    int lastError() const { return m_lastError; }
    bool ownsHandle() const { return m_ownsHandle; }
    Handle handle() const { return m_handle; }

protected:
    // Starts an operation: status Pending, last error 0.
    void beginOperation() {
        m_status = StreamStatus::Pending;
        m_lastError = 0;
    }
    void succeed() { m_status = StreamStatus::Ok; }
    void fail(int error) {
        m_status = StreamStatus::Failed;
        m_lastError = error;
    }
    void setStatus(StreamStatus status) { m_status = status; }
    // The position `offset` bytes from `origin` of a stream at `position` with `size` bytes;
    // false if it cannot be represented (the caller keeps its position).
    static bool seekTarget(std::int64_t position, std::int64_t size, std::int64_t offset,
                           SeekOrigin origin, std::int64_t& target);
    // The seek of the in-memory streams: moves `position` (no bounds check against the size)
    // and returns it; a target that cannot be represented keeps it and fails.
    std::int64_t seekInMemory(std::int64_t& position, std::int64_t offset, SeekOrigin origin);
    // Replaces the handle without closing anything (for derived streams' open/close).
    void setHandle(Handle handle, bool owns) {
        m_handle = handle;
        m_ownsHandle = owns;
    }

private:
    bool writeRepeated(const char* piece, std::size_t count);
    bool writePadded(std::string_view sign, std::string_view digits, std::int8_t width, char fill);

    StreamStatus m_status = StreamStatus::Ok;
    int m_lastError = 0;
    bool m_ownsHandle = true;
    Handle m_handle = kNoHandle;
};

} // namespace tek
