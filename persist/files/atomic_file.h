// AtomicFileWriter: replaces a file whole or not at all (write a temporary file, then rename).
#pragma once

#include "core/streams/byte_stream.h"
#include "persist/files/file_stream.h"

#include <string>

namespace tek {

// Every file the game replaces (solution state files, export files) is written through this
// stream, so that a failure part-way (disk full, a killed process, a write error) leaves the old
// file as it was:
//
//   1. open(path) creates a new, empty temporary file in the folder of `path`, named
//      ".<name>.tmp-<pid>-<n>"; the target is not touched.
//   2. Writes go to the temporary file. A short write marks the stream failed for good.
//   3. commit() flushes the temporary file to disk, gives it the permission bits of the file it
//      replaces, renames it over the target in one step and flushes the folder. Only a commit
//      with no failed write and a successful flush and rename replaces the target.
//   4. Anything else (discard(), a failed commit, destruction without commit) removes the
//      temporary file and leaves the target as it was.
//
// A target that is a symbolic link is resolved first: the file it points to is replaced and the
// link stays. The solution database does not use this stream: it keeps its own crash-safe order
// of writes inside one file.
class AtomicFileWriter : public ByteStream {
public:
    AtomicFileWriter() = default;
    // Discards an uncommitted temporary file.
    ~AtomicFileWriter() override;

    // Discards any file in progress, then creates the temporary file for `path`. False (status
    // Failed with the errno) when it cannot be created; the target is untouched either way.
    bool open(const std::string& path);
    // Finishes the replacement (steps 3 and 4 above). True when the target now holds exactly the
    // bytes written; false (status Failed with the errno of the first failure) otherwise. The
    // stream is closed afterwards in both cases.
    bool commit();
    // Removes the temporary file; the target stays as it was. Does nothing when closed.
    void discard();

    // The file being replaced (after symbolic links) and the temporary file; empty when closed.
    const std::string& targetPath() const { return m_target; }
    const std::string& temporaryPath() const { return m_temporary; }
    // True once a write or a flush has failed: commit() will not replace the target.
    bool hasFailed() const { return m_failedError != 0; }

    // close() is commit(): a stream closed after writing replaces its target.
    bool close() override;
    bool isOpen() const override { return m_file.isOpen(); }
    std::size_t read(void* buffer, std::size_t count) override;
    std::size_t write(const void* buffer, std::size_t count) override;
    bool flush() override;
    std::int64_t size() override;
    std::int64_t seek(std::int64_t offset, SeekOrigin origin = SeekOrigin::Start) override;
    std::int64_t tell() override;

private:
    // Copies the status of the last operation of the temporary file.
    void takeStatus();
    void failWith(int error);

    FileStream m_file;
    std::string m_target;
    std::string m_temporary;
    int m_failedError = 0; // errno of the first failed write or flush, 0 while none failed
};

} // namespace tek
