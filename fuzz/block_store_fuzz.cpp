// Fuzz target: arbitrary bytes opened as a block file, checked, walked, searched and written to.
#include "persist/files/file_stream.h"
#include "persist/store/block_check.h"
#include "persist/store/block_store.h"
#include "persist/store/block_tree.h"
#include "persist/store/free_space_tree.h"

#include <cstddef>
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// The layout of the solution database: 256-byte header, free-space tree at 48 (lock 33),
// level tree at 80 (lock 32), number map at 112 (lock 34, no free-space tree).
constexpr std::uint32_t kHeaderSize = 256;

void exercise(tek::FileStream& stream) {
    tek::BlockStore store(stream, kHeaderSize, 36);
    tek::FreeSpaceTree freeSpace(store, 48, 33);
    tek::BlockTree tree(store, 80, 32, &freeSpace, 30, 20);
    tek::BlockTree map(store, 112, 34, nullptr, 30, 20);

    tek::Result<std::uint64_t> size = store.fileSize();
    if (!size)
        return;
    tek::BlockBitmap reached(*size);
    tek::CheckReport report;
    tree.verify(reached, report);
    map.verify(reached, report);
    freeSpace.verify(reached, report);
    tek::scanBlocks(store, reached, report);

    std::int64_t sum = 0;
    (void)tree.walk([&](std::int32_t key, std::int32_t value) {
        sum += key ^ value;
        return true;
    });
    for (std::int32_t key : {0, 1, -1, 1000, INT32_MIN, INT32_MAX}) {
        tek::ValueProbe probe(key);
        (void)tree.search(key, probe);
        tek::AnyEntryProbe any;
        (void)map.search(key, any);
    }
    // Writing into a damaged file must fail cleanly, never crash.
    tek::ValueProbe probe(static_cast<std::int32_t>(sum));
    (void)tree.insert(7, probe);
    (void)tree.remove(7, probe);
    tek::AnyEntryProbe setting(3);
    (void)map.insert(26, setting);
    if (const std::uint32_t block = freeSpace.allocate(40); block != 0)
        (void)freeSpace.release(block);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int fd = ::memfd_create("blocks", 0);
    if (fd < 0)
        return 0;
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0) {
            ::close(fd);
            return 0;
        }
        done += static_cast<std::size_t>(n);
    }
    tek::FileStream stream;
    stream.attach(fd, true);
    exercise(stream);
    return 0;
}
