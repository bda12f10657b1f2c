// Tests of the B-tree: a differential run against std::multimap, tie-breaks among equal keys,
// restarts on newer serials, locks held elsewhere and damaged nodes.
#include "persist/block_test_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tek {
namespace {

using testing::checkFile;
using testing::describe;
using testing::TempDir;
using testing::TreeFile;
using testing::walkAll;
using Entries = std::vector<std::pair<std::int32_t, std::int32_t>>;

// A multimap keeps equal keys in insertion order. Sorting by value as well gives the (key, value)
// order that walkAll results are compared against.
Entries sorted(const std::multimap<std::int32_t, std::int32_t>& model) {
    Entries entries(model.begin(), model.end());
    std::sort(entries.begin(), entries.end());
    return entries;
}

// Looks only among entries with the same key; true if any of them holds value.
bool contains(const std::multimap<std::int32_t, std::int32_t>& model, std::int32_t key,
              std::int32_t value) {
    auto range = model.equal_range(key);
    return std::any_of(range.first, range.second, [&](auto& e) { return e.second == value; });
}

// Removes one matching pair and stops; does nothing when the pair is absent.
void erase(std::multimap<std::int32_t, std::int32_t>& model, std::int32_t key, std::int32_t value) {
    auto range = model.equal_range(key);
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second == value) {
            model.erase(it);
            return;
        }
    }
}

// Each shape runs a seeded random sequence of inserts and removes on the tree and a multimap side
// by side. Every return value is checked, full contents are compared every 1000 operations, the
// file is reopened every 5000, and the tree is emptied at the end. The 4-entry shape splits and
// merges constantly; the other uses the free space tree.
TEST(BlockTreeDifferential, AgreesWithAMultimapThroughInsertsRemovesAndReopening) {
    struct Shape {
        int leaf;
        int inner;
        bool freeSpace; // without it nodes are appended and released ones only marked
        int operations;
        int keys;
        int values;
    };
    for (const Shape shape :
         {Shape{4, 4, false, 14000, 300, 40}, Shape{30, 20, true, 30000, 1500, 30}}) {
        SCOPED_TRACE(shape.leaf);
        TempDir dir;
        const std::string path = dir.path("tree.bin");
        auto file = std::make_unique<TreeFile>(path, shape.leaf, shape.inner, shape.freeSpace);
        std::multimap<std::int32_t, std::int32_t> model;
        // Seeding with the leaf size makes each shape's sequence repeat exactly on every run.
        std::mt19937 random(static_cast<unsigned>(shape.leaf));
        auto compare = [&](const char* when) {
            SCOPED_TRACE(when);
            const CheckReport report = checkFile(*file);
            ASSERT_TRUE(report.ok()) << describe(report);
            ASSERT_EQ(walkAll(file->tree), sorted(model));
        };
        for (int op = 1; op <= shape.operations; ++op) {
            // Insert-heavy first, remove-heavy at the end so that the tree shrinks again.
            const bool growing = op < shape.operations * 6 / 10;
            // Inserts are 70% of operations during the first 60% of the run, then 30%.
            const bool insert = static_cast<int>(random() % 100) < (growing ? 70 : 30);
            // Keys span -keys/2 to keys/2-1, for example -150 to 149 for 300, so negative keys are
            // covered too.
            std::int32_t key = static_cast<std::int32_t>(random() % shape.keys) - shape.keys / 2;
            std::int32_t value = static_cast<std::int32_t>(random() % shape.values);
            // Three in four removals pick an existing pair and so mostly hit; the rest keep the
            // random pair and usually exercise removing an absent entry.
            if (!insert && !model.empty() && random() % 4 != 0) {
                auto it = model.begin();
                std::advance(it, random() % model.size());
                key = it->first;
                value = it->second;
            }
            ValueProbe probe(value);
            const bool present = contains(model, key, value);
            if (insert) {
                // insert returns 1 for a pair already present and 0 for a new one; remove returns
                // 1 when it removed the pair. The model changes only when the tree did.
                ASSERT_EQ(file->tree.insert(key, probe), present ? 1 : 0) << op;
                if (!present)
                    model.emplace(key, value);
            } else {
                ASSERT_EQ(file->tree.remove(key, probe), present ? 1 : 0) << op;
                if (present)
                    erase(model, key, value);
            }
            if (op % 1000 == 0) {
                ASSERT_NO_FATAL_FAILURE(compare("batch"));
                std::int32_t found = 0;
                // After an insert the pair is present, whether it was new or not; after a remove
                // it is gone. So search must return 1 or 0 to match, and found gets the stored
                // value.
                ASSERT_EQ(file->tree.search(key, probe, &found), insert ? 1 : 0);
                if (insert) {
                    EXPECT_EQ(found, value);
                }
            }
            if (op % 5000 == 0) {
                // Resetting first destroys the old TreeFile before the new one opens the file, so
                // the following compare proves the contents survive on disk.
                file.reset();
                file = std::make_unique<TreeFile>(path, shape.leaf, shape.inner, shape.freeSpace);
                ASSERT_NO_FATAL_FAILURE(compare("reopened"));
            }
        }
        // Empties the tree one entry at a time, always taking the smallest (key, value), so the
        // tree shrinks to nothing.
        while (!model.empty()) {
            ValueProbe probe(model.begin()->second);
            ASSERT_EQ(file->tree.remove(model.begin()->first, probe), 1);
            model.erase(model.begin());
        }
        ASSERT_NO_FATAL_FAILURE(compare("emptied"));
        EXPECT_EQ(file->tree.state().root, 0u);
        EXPECT_FALSE(file->tree.isEmpty()); // written before: the counter is not 0
    }
}

// A tie-break that never matches and puts the probe always after (or before) equal keys.
class SideProbe : public BlockTreeProbe {
public:
    SideProbe(int side, std::int32_t value) : m_side(side), m_value(value) {}
    int tieBreak(std::int32_t) override { return m_side; }
    Result<std::int32_t> makeValue(std::uint32_t) override { return m_value; }

private:
    int m_side;
    std::int32_t m_value;
};

// Each test gets its own temp file with a tree of 4-entry leaves and 4-entry inner nodes.
class BlockTreeTest : public ::testing::Test {
protected:
    TempDir m_dir;
    TreeFile m_file{m_dir.path("tree.bin"), 4, 4};
};

// Values are 0, 3, ..., 597, shuffled. Each is stored under key 5, and also under 4 (odd values)
// or 6 (even values). The run of 5s therefore spans many 4-entry nodes with neighbours on both
// sides. v+1 is never a multiple of 3, so it never matches.
TEST_F(BlockTreeTest, EqualKeysAcrossManyNodesAreFoundInEitherDirection) {
    std::vector<std::int32_t> values(200);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<std::int32_t>(i * 3);
    std::shuffle(values.begin(), values.end(), std::mt19937(3));
    for (std::int32_t v : values) {
        ValueProbe probe(v);
        ASSERT_EQ(m_file.tree.insert(5, probe), 0);
        ASSERT_EQ(m_file.tree.insert(v % 2 ? 4 : 6, probe), 0);
    }
    for (std::int32_t v : values) {
        ValueProbe probe(v);
        std::int32_t found = -1;
        ASSERT_EQ(m_file.tree.search(5, probe, &found), 1) << v;
        EXPECT_EQ(found, v);
        ValueProbe between(v + 1); // never stored under key 5
        EXPECT_EQ(m_file.tree.search(5, between), 0) << v;
    }
    const Entries entries = walkAll(m_file.tree);
    EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end()));
    const CheckReport report = checkFile(m_file);
    EXPECT_TRUE(report.ok()) << describe(report);
}

// With side 1, each new 7 goes after all earlier 7s, so the walk yields 0 to 59. With side -1,
// each goes before them, giving 59 down to 0. Keys 3 and 9 are inserted in between, so node splits
// cut the run of 7s from both sides.
TEST_F(BlockTreeTest, TieBreakHooksDecideWhereEqualKeysGo) {
    struct Case {
        const char* name;
        int side;
        bool reversed;
    };
    for (const Case c : {Case{"after", 1, false}, Case{"before", -1, true}}) {
        SCOPED_TRACE(c.name);
        TreeFile file(m_dir.path(c.name), 4, 4);
        for (std::int32_t i = 0; i < 60; ++i) {
            SideProbe probe(c.side, i);
            ASSERT_EQ(file.tree.insert(7, probe), 0);
            SideProbe other(c.side, 1000 + i);
            ASSERT_EQ(file.tree.insert(i % 2 ? 3 : 9, other), 0);
        }
        std::vector<std::int32_t> sevens;
        for (const auto& [key, value] : walkAll(file.tree))
            if (key == 7)
                sevens.push_back(value);
        std::vector<std::int32_t> expected(60);
        for (std::int32_t i = 0; i < 60; ++i)
            expected[static_cast<std::size_t>(i)] = c.reversed ? 59 - i : i;
        EXPECT_EQ(sevens, expected);
        const CheckReport report = checkFile(file);
        EXPECT_TRUE(report.ok()) << describe(report);
    }
    // Any entry with the key matches: a second insert finds the first.
    AnyEntryProbe first(11);
    // The second probe finds the first entry: insert returns 1 and stores nothing, search yields
    // 11, and remove through the second probe deletes the first probe's entry.
    AnyEntryProbe second(12);
    ASSERT_EQ(m_file.tree.insert(42, first), 0);
    EXPECT_EQ(m_file.tree.insert(42, second), 1);
    std::int32_t found = 0;
    EXPECT_EQ(m_file.tree.search(42, second, &found), 1);
    EXPECT_EQ(found, 11);
    EXPECT_EQ(m_file.tree.remove(42, second), 1);
    EXPECT_EQ(m_file.tree.search(42, second), 0);
}

// A probe whose make-value step records the counter it was given, or fails.
class RecordingProbe : public BlockTreeProbe {
public:
    explicit RecordingProbe(bool fails) : m_fails(fails) {}
    int tieBreak(std::int32_t) override { return 1; }
    // The counter is recorded before the failure decision, so the test sees it in both the failing
    // and the working case.
    Result<std::int32_t> makeValue(std::uint32_t counter) override {
        m_counter = counter;
        if (m_fails)
            return Status::error(Status::Code::Io, "record not written");
        return 1;
    }
    std::uint32_t counter() const { return m_counter; }

private:
    bool m_fails;
    std::uint32_t m_counter = 0;
};

// Three inserts bring the counter to 3. When makeValue fails, insert returns -1 and the file is
// byte-for-byte unchanged, so no node was written. The working insert then sees 3 again: the
// failure used no counter value.
TEST_F(BlockTreeTest, MakeValueSeesTheCounterAndItsFailureWritesNothing) {
    EXPECT_TRUE(m_file.tree.isEmpty());
    for (int i = 0; i < 3; ++i) {
        ValueProbe probe(i);
        ASSERT_EQ(m_file.tree.insert(i, probe), 0);
    }
    const std::vector<std::uint8_t> before = testing::readFileBytes(m_dir.path("tree.bin"));
    RecordingProbe failing(true);
    EXPECT_EQ(m_file.tree.insert(9, failing), -1);
    EXPECT_EQ(failing.counter(), 3u);
    EXPECT_EQ(testing::readFileBytes(m_dir.path("tree.bin")), before);
    RecordingProbe working(false);
    EXPECT_EQ(m_file.tree.insert(9, working), 0);
    EXPECT_EQ(working.counter(), 3u);
    EXPECT_EQ(m_file.tree.state().counter, 4u); // the insert wrote with counter + 1
    EXPECT_FALSE(m_file.tree.isEmpty());
}

// A file stream that runs a hook before a chosen read: another writer acts between two reads
// of a lock-free search.
class HookedStream : public ByteStream {
public:
    bool open(const std::string& path) {
        return m_file.open(path, FileStream::kReadWrite | FileStream::kOpenExisting);
    }
    // Resets the count, so readNumber counts from 1 starting with the next read after this call.
    void hookBeforeRead(int readNumber, std::function<void()> hook) {
        m_reads = 0;
        m_hookAt = readNumber;
        m_hook = std::move(hook);
    }
    std::size_t read(void* buffer, std::size_t count) override {
        // The hook runs before the read it is attached to, so another writer can change the bytes
        // this read is about to take.
        if (++m_reads == m_hookAt && m_hook)
            m_hook();
        return m_file.read(buffer, count);
    }
    void hookAfterWrite(int writeNumber, std::function<void()> hook) {
        m_writes = 0;
        m_writeHookAt = writeNumber;
        m_writeHook = std::move(hook);
    }
    std::size_t write(const void* buffer, std::size_t count) override {
        // The write hook runs after the bytes are written, so the paused writer has already made
        // that write visible in the file.
        const std::size_t written = m_file.write(buffer, count);
        if (++m_writes == m_writeHookAt && m_writeHook)
            m_writeHook();
        return written;
    }
    std::int64_t size() override { return m_file.size(); }
    std::int64_t seek(std::int64_t offset, SeekOrigin origin) override {
        return m_file.seek(offset, origin);
    }
    std::int64_t tell() override { return m_file.tell(); }
    bool lockRange(std::int64_t offset, std::int64_t length) override {
        return m_file.lockRange(offset, length);
    }
    bool unlockRange(std::int64_t offset, std::int64_t length) override {
        return m_file.unlockRange(offset, length);
    }

private:
    FileStream m_file;
    int m_reads = 0;
    int m_hookAt = 0;
    std::function<void()> m_hook;
    int m_writes = 0;
    int m_writeHookAt = 0;
    std::function<void()> m_writeHook;
};

// A tree over a HookedStream, laid out like TreeFile.
struct HookedTree {
    explicit HookedTree(const std::string& path) { stream.open(path); }
    HookedStream stream;
    // store, freeSpace and tree are each built over the member declared before them, in the same
    // layout as TreeFile.
    BlockStore store{stream, testing::kHeaderSize, testing::kAppendLockByte};
    FreeSpaceTree freeSpace{store, testing::kFreeStateOffset, testing::kFreeLockByte};
    BlockTree tree{store, testing::kTreeStateOffset, testing::kTreeLockByte, &freeSpace, 4, 4};
};

// The reader takes the header with read 1, then the writer inserts (15, 99) before read 2. With 2
// entries, the root leaf still has room. With 4, the fifth insert splits and replaces it. The
// search must still find 15 and leave the reader with the writer's counter.
TEST_F(BlockTreeTest, ASearchThatReadTheHeaderBeforeAnotherWriterStartsAgain) {
    struct Case {
        const char* name;
        int entriesBefore; // 4 fill the leaf root: the fifth insert splits it
    };
    for (const Case c : {Case{"node rewritten in place", 2}, Case{"root split and released", 4}}) {
        SCOPED_TRACE(c.name);
        const std::string path = m_dir.path(c.name);
        TreeFile writer(path, 4, 4);
        for (std::int32_t i = 0; i < c.entriesBefore; ++i) {
            ValueProbe probe(i);
            ASSERT_EQ(writer.tree.insert(i * 10, probe), 0);
        }
        HookedStream stream;
        ASSERT_TRUE(stream.open(path));
        BlockStore store(stream, testing::kHeaderSize, testing::kAppendLockByte);
        FreeSpaceTree freeSpace(store, testing::kFreeStateOffset, testing::kFreeLockByte);
        BlockTree reader(store, testing::kTreeStateOffset, testing::kTreeLockByte, &freeSpace, 4,
                         4);
        // Read 1 is the header; before read 2 (the root) the writer inserts.
        stream.hookBeforeRead(2, [&] {
            ValueProbe probe(99);
            ASSERT_EQ(writer.tree.insert(15, probe), 0);
        });
        ValueProbe probe(99);
        std::int32_t found = 0;
        EXPECT_EQ(reader.search(15, probe, &found), 1);
        EXPECT_EQ(found, 99);
        EXPECT_EQ(reader.state().counter, writer.tree.state().counter);
    }
}

TEST_F(BlockTreeTest, ASearchLooksAgainWhenAWriterReleasesANodeItIsAboutToRead) {
    const std::string path = m_dir.path("releasing.bin");
    {
        TreeFile create(path, 4, 4);
        for (std::int32_t key = 0; key < 31; ++key) { // three levels, the last leaf full
            ValueProbe probe(key);
            ASSERT_EQ(create.tree.insert(key, probe), 0);
        }
    }
    // Two pipes form a handshake: the child writes to raised when it pauses, and blocks reading go
    // until the parent lets it finish.
    int raised[2];
    int go[2];
    ASSERT_EQ(::pipe(raised), 0);
    ASSERT_EQ(::pipe(go), 0);
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) { // splits the last leaf, pausing right after raising the counter
        HookedTree file(path);
        file.stream.hookAfterWrite(1, [&] {
            char c = 'r';
            (void)!::write(raised[1], &c, 1);
            (void)!::read(go[0], &c, 1);
        });
        ValueProbe probe(31);
        ::_exit(file.tree.insert(31, probe) == 0 ? 0 : 1);
    }
    char c = 0;
    // Blocks until the child has paused after its first write, so the reader starts while the
    // insert is in progress.
    ASSERT_EQ(::read(raised[0], &c, 1), 1);
    HookedTree reader(path);
    // Reads: 1 header, 2 root, 3 inner node, 4 the leaf: the writer finishes (commit, then
    // release of the old leaf) just before the reader reads that leaf.
    int status = -1;
    reader.stream.hookBeforeRead(4, [&] {
        (void)!::write(go[1], "g", 1);
        ::waitpid(writer, &status, 0);
    });
    ValueProbe probe(30);
    // On failure, the tree's last status is printed with the result.
    EXPECT_EQ(reader.tree.search(30, probe), 1) << reader.tree.lastStatus().message();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (int fd : {raised[0], raised[1], go[0], go[1]})
        ::close(fd);
}

// After three inserts, the stored header is rewritten with the same root and a counter one lower.
// A search must still find key 2 and bring the tree's counter back to its real value.
TEST_F(BlockTreeTest, AnOldHeaderCounterIsRaisedByTheNewerSerialOfANode) {
    for (std::int32_t i = 0; i < 3; ++i) {
        ValueProbe probe(i);
        ASSERT_EQ(m_file.tree.insert(i, probe), 0);
    }
    // As if the header had been read before the last node write: counter one behind.
    const TreeState state = m_file.tree.state();
    ASSERT_TRUE(
        m_file.store.writeState(testing::kTreeStateOffset, {state.root, state.counter - 1}).isOk());
    ValueProbe probe(2);
    EXPECT_EQ(m_file.tree.search(2, probe), 1);
    EXPECT_EQ(m_file.tree.state().counter, state.counter);
}

TEST_F(BlockTreeTest, ALockHeldByAnotherProcessPastTheWaitFailsInsertAndRemove) {
    // A 50 ms wait keeps the test from blocking on the held byte.
    m_file.tree.setLockWait(std::chrono::milliseconds(50));
    ValueProbe probe(1);
    ASSERT_EQ(m_file.tree.insert(1, probe), 0);
    const std::vector<std::uint8_t> before = testing::readFileBytes(m_dir.path("tree.bin"));
    {
        testing::LockHolder holder(m_dir.path("tree.bin"), testing::kTreeLockByte);
        ASSERT_TRUE(holder.locked());
        ValueProbe other(2);
        // A lock held past the wait gives -2, distinct from the -1 that damaged files give below.
        EXPECT_EQ(m_file.tree.insert(2, other), -2);
        EXPECT_EQ(m_file.tree.remove(1, probe), -2);
        EXPECT_EQ(m_file.tree.lastStatus().code(), Status::Code::Locked);
        EXPECT_FALSE(m_file.tree.lock());
        EXPECT_EQ(m_file.tree.search(1, probe), 1); // readers take no lock
        EXPECT_EQ(walkAll(m_file.tree).size(), 1u);
    }
    // The file bytes are unchanged, so the refused insert and remove wrote nothing. Once the
    // holder goes out of scope, remove succeeds.
    EXPECT_EQ(testing::readFileBytes(m_dir.path("tree.bin")), before);
    EXPECT_EQ(m_file.tree.remove(1, probe), 1);
}

// Two explicit locks plus the one insert takes, which insert releases again. After one unlock a
// hold remains, so another stream cannot take the byte. Only the last unlock frees it.
TEST_F(BlockTreeTest, NestedLocksKeepTheByteUntilTheOutermostUnlock) {
    ASSERT_TRUE(m_file.tree.lock());
    ASSERT_TRUE(m_file.tree.lock());
    ValueProbe probe(1);
    EXPECT_EQ(m_file.tree.insert(1, probe), 0); // nests a third time
    m_file.tree.unlock();
    {
        FileStream other;
        ASSERT_TRUE(
            other.open(m_dir.path("tree.bin"), FileStream::kReadWrite | FileStream::kOpenExisting));
        EXPECT_FALSE(other.lockRange(testing::kTreeLockByte, 1));
        m_file.tree.unlock();
        EXPECT_TRUE(other.lockRange(testing::kTreeLockByte, 1));
        other.unlockRange(testing::kTreeLockByte, 1);
    }
}

// The operations of the crash test: every third operation removes the entry inserted just
// before it; the others insert an entry of their own.
struct CrashOp {
    bool insert;
    std::int32_t key;
    std::int32_t value;
};
// When i % 3 == 2, the operation reuses source i-1 and so removes exactly the pair inserted one
// step earlier; for example, i=2 removes the pair from i=1. round*100000 + source is unique
// because source stays below 4000. Keys are a multiplicative hash modulo 211, so many entries
// share a key.
CrashOp crashOp(int round, int i) {
    const int source = i % 3 == 2 ? i - 1 : i;
    const std::int32_t value = round * 100000 + source;
    const std::int32_t key = static_cast<std::int32_t>(
        (static_cast<unsigned>(source) * 2654435761u + static_cast<unsigned>(round)) % 211);
    return {i % 3 != 2, key, value};
}

// Every round forks a child that runs up to 4000 operations on the same file and kills it after a
// random 0 to 12 ms. The parent then replays the completed operations into the model and compares
// the file. The model and file carry over from round to round.
TEST(BlockTreeCrash, AProcessKilledWhileWritingLosesNoCompletedOperation) {
    TempDir dir;
    const std::string path = dir.path("crash.bin");
    { TreeFile create(path, 6, 4); }
    // A shared anonymous mapping stays visible to the parent after fork, so the child's progress
    // can be read even after SIGKILL.
    auto* done = static_cast<volatile int*>(
        ::mmap(nullptr, sizeof(int), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(done, MAP_FAILED);
    std::multimap<std::int32_t, std::int32_t> model;
    std::mt19937 random(11);
    constexpr int kRounds = 40;
    constexpr int kMostOps = 4000;
    int warnings = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        *done = 0;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            TreeFile file(path, 6, 4);
            for (int i = 0; i < kMostOps; ++i) {
                const CrashOp op = crashOp(round, i);
                ValueProbe probe(op.value);
                const int result =
                    op.insert ? file.tree.insert(op.key, probe) : file.tree.remove(op.key, probe);
                // Exit code 3 marks a wrong result. A killed child ends by signal instead, so the
                // assertion after waitpid tells the two apart.
                if (result != (op.insert ? 0 : 1))
                    ::_exit(3);
                *done = i + 1;
            }
            ::_exit(0);
        }
        ::usleep(static_cast<useconds_t>(random() % 12000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << "an operation failed";
        const int completed = *done;
        for (int i = 0; i < completed; ++i) {
            const CrashOp op = crashOp(round, i);
            if (op.insert)
                model.emplace(op.key, op.value);
            else
                erase(model, op.key, op.value);
        }
        TreeFile file(path, 6, 4);
        const CheckReport report = checkFile(file);
        ASSERT_TRUE(report.ok()) << describe(report);
        // Warnings are summed and recorded as a test property, not asserted.
        warnings += static_cast<int>(report.warnings().size());
        Entries actual = walkAll(file.tree);
        Entries expected = sorted(model);
        // The kill can land after an operation finished but before *done was raised, so one more
        // operation may be on disk. One exists only when completed is below kMostOps; the file
        // must then match the model with it applied.
        if (actual != expected && completed < kMostOps) {
            // The operation in flight may have completed before the kill.
            const CrashOp op = crashOp(round, completed);
            auto withInFlight = model;
            if (op.insert)
                withInFlight.emplace(op.key, op.value);
            else
                erase(withInFlight, op.key, op.value);
            ASSERT_EQ(actual, sorted(withInFlight));
            model = std::move(withInFlight);
        } else {
            ASSERT_EQ(actual, expected);
        }
    }
    ::munmap(const_cast<int*>(done), sizeof(int));
    RecordProperty("LeakWarnings", warnings);
}

// Two children share one file. Each operation that returns -2 (lock held past the wait) is retried
// after 20 µs; any other result differing from the expected one counts as a failure and sets exit
// status 1.
TEST(BlockTreeSharing, TwoProcessesInsertingAndRemovingAtOnceKeepEveryEntry) {
    TempDir dir;
    const std::string path = dir.path("shared.bin");
    { TreeFile create(path); }
    constexpr int kPerProcess = 1500;
    auto entry = [](int process, int i) {
        // Keys (i*7) % 500 overlap between the processes, while values process*100000 + i stay
        // distinct, so both write the same keys with different values.
        return std::pair<std::int32_t, std::int32_t>{(i * 7) % 500, process * 100000 + i};
    };
    pid_t children[2];
    for (int process = 0; process < 2; ++process) {
        children[process] = ::fork();
        ASSERT_GE(children[process], 0);
        if (children[process] == 0) {
            TreeFile file(path);
            int failures = 0;
            auto retry = [&](auto operation, int expected) {
                for (;;) {
                    const int result = operation();
                    if (result == -2) {
                        ::usleep(20);
                        continue;
                    }
                    failures += result != expected;
                    return;
                }
            };
            for (int i = 0; i < kPerProcess; ++i) {
                const auto [key, value] = entry(process, i);
                ValueProbe probe(value);
                retry([&] { return file.tree.insert(key, probe); }, 0);
                // Only when i % 3 == 1, and then on entry i-1, which has i % 3 == 0.
                if (i % 3 == 1) { // take back the entry before it
                    const auto [oldKey, oldValue] = entry(process, i - 1);
                    ValueProbe old(oldValue);
                    retry([&] { return file.tree.remove(oldKey, old); }, 1);
                }
            }
            ::_exit(failures == 0 ? 0 : 1);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    Entries expected;
    // Entries with i % 3 != 0 are never removed. An entry with i % 3 == 0 survives only if no
    // later i exists to remove it.
    for (int process = 0; process < 2; ++process)
        for (int i = 0; i < kPerProcess; ++i)
            if (i % 3 != 0 || i + 1 >= kPerProcess)
                expected.push_back(entry(process, i));
    std::sort(expected.begin(), expected.end());
    TreeFile file(path);
    EXPECT_EQ(walkAll(file.tree), expected);
    const CheckReport report = checkFile(file);
    EXPECT_TRUE(report.ok()) << describe(report);
    // Concurrent writers may leave not even an unreached block behind.
    EXPECT_TRUE(report.warnings().empty()) << describe(report);
}

// 300 stable entries have value equal to key. The writer inserts and removes values 1000000+i on
// the same keys, and re-inserts half of them, so nodes split, merge and get reused around the
// stable entries. The reader searches the stable keys in turn until the writer exits, and none may
// be missed.
TEST(BlockTreeSharing, LockFreeSearchesFindStableEntriesWhileAnotherProcessWrites) {
    TempDir dir;
    const std::string path = dir.path("readers.bin");
    {
        TreeFile create(path, 4, 4);
        for (std::int32_t key = 0; key < 300; ++key) {
            ValueProbe probe(key);
            ASSERT_EQ(create.tree.insert(key, probe), 0);
        }
    }
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) { // churns entries around the stable ones: splits, merges, reuse
        TreeFile file(path, 4, 4);
        std::mt19937 random(9);
        for (int i = 0; i < 1500; ++i) {
            const auto key = static_cast<std::int32_t>(random() % 300);
            ValueProbe probe(1000000 + i);
            if (file.tree.insert(key, probe) != 0 || file.tree.remove(key, probe) != 1)
                ::_exit(1);
            if (i % 2 == 0 && file.tree.insert(key, probe) != 0)
                ::_exit(1);
        }
        ::_exit(0);
    }
    TreeFile file(path, 4, 4);
    int searches = 0;
    int missed = 0;
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the writer runs; once it exits, status is filled in
    // and the loop ends.
    while (::waitpid(writer, &status, WNOHANG) == 0) {
        const auto key = static_cast<std::int32_t>(searches % 300);
        ValueProbe probe(key);
        std::int32_t found = -1;
        if (file.tree.search(key, probe, &found) != 1 || found != key)
            ++missed;
        ++searches;
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(missed, 0) << "of " << searches << " searches";
    // The loop tests the writer before its first search, so this confirms at least one search
    // overlapped the writes.
    EXPECT_GT(searches, 0);
    const CheckReport report = checkFile(file);
    EXPECT_TRUE(report.ok()) << describe(report);
}

// SetUp builds a 200-entry tree with 4-entry nodes and keeps the root position and the pristine
// file bytes; every case restores those bytes first.
class DamagedTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_path = m_dir.path("damaged.bin");
        TreeFile file(m_path, 4, 4);
        for (std::int32_t i = 0; i < 200; ++i) {
            ValueProbe probe(i);
            ASSERT_EQ(file.tree.insert(i, probe), 0);
        }
        m_root = file.tree.state().root;
        m_pristine = testing::readFileBytes(m_path);
    }
    // Rewrites the root node through `edit` with a valid checksum.
    void editRoot(const std::function<void(std::vector<std::uint8_t>&)>& edit, unsigned flags = 2) {
        TreeFile file(m_path, 4, 4);
        Result<Block> block = file.store.readBlock(m_root);
        ASSERT_TRUE(block.isOk());
        edit(block->payload);
        ASSERT_TRUE(file.store.writeBlock(m_root, block->payload, flags).isOk());
    }

    TempDir m_dir;
    std::string m_path;
    std::uint32_t m_root = 0;
    std::vector<std::uint8_t> m_pristine;
};

// m_root + 20 is a file offset inside the root block, so that byte flip breaks the checksum.
// Payload offsets 4 and 6 are the capacity and entry count, and 8 + 8*4 is one child link, per the
// case names. The table fixes whether search returns -1 or -2, but the status is always Corrupt.
// Insert, remove, walk and check must then report corruption too.
TEST_F(DamagedTreeTest, DamageGivesStatusCodesAndNeverACrash) {
    struct Case {
        const char* name;
        std::function<void()> damage;
        int search; // result of searching key 0, which passes through the root
    };
    const Case cases[] = {
        {"flipped byte in a node",
         [&] {
             auto bytes = m_pristine;
             bytes[m_root + 20] ^= 0x10;
             testing::writeFileBytes(m_path, bytes);
         },
         -1},
        {"truncated file",
         [&] {
             auto bytes = m_pristine;
             bytes.resize(m_root + 40); // inside the root block
             testing::writeFileBytes(m_path, bytes);
         },
         -1},
        {"negative entry count",
         [&] { editRoot([](auto& p) { le::store16(p.data() + 6, 0xFFFF); }); }, -2},
        {"more entries than capacity",
         [&] { editRoot([](auto& p) { le::store16(p.data() + 6, 5); }); }, -2},
        {"capacity larger than the block",
         [&] { editRoot([](auto& p) { le::store16(p.data() + 4, 400); }); }, -1},
        {"record flags instead of node flags", [&] { editRoot([](auto&) {}, 1); }, -1},
        {"child link to itself",
         [&] { editRoot([&](auto& p) { le::store32(p.data() + 8 + 8 * 4, m_root); }); }, -2},
        {"child link into the header",
         [&] { editRoot([&](auto& p) { le::store32(p.data() + 8 + 8 * 4, 40); }); }, -1},
        {"root beyond the file",
         [&] {
             auto bytes = m_pristine;
             le::store32(bytes.data() + testing::kTreeStateOffset, 0x7FFFFFF0);
             testing::writeFileBytes(m_path, bytes);
         },
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::writeFileBytes(m_path, m_pristine);
        c.damage();
        TreeFile file(m_path, 4, 4);
        ValueProbe probe(0);
        EXPECT_EQ(file.tree.search(0, probe), c.search);
        EXPECT_EQ(file.tree.lastStatus().code(), Status::Code::Corrupt);
        ValueProbe fresh(5000);
        // Key -1 is below every stored key (0 to 199), so the insert has to descend through the
        // root.
        EXPECT_EQ(file.tree.insert(-1, fresh), -1);
        EXPECT_EQ(file.tree.remove(0, probe), -1);
        Status walked;
        walkAll(file.tree, &walked);
        EXPECT_EQ(walked.code(), Status::Code::Corrupt);
        const CheckReport report = checkFile(file);
        EXPECT_FALSE(report.ok());
    }
}

TEST_F(DamagedTreeTest, RandomBytesGiveStatusesAndReports) {
    std::mt19937 random(5);
    for (int trial = 0; trial < 20; ++trial) {
        // Random files of 1024 to 9215 bytes.
        std::vector<std::uint8_t> bytes(1024 + random() % 8192);
        for (auto& b : bytes)
            b = static_cast<std::uint8_t>(random());
        // Aim the root at a plausible place half of the time.
        if (trial % 2 == 0)
            le::store32(bytes.data() + testing::kTreeStateOffset, 256 + 16 * (random() % 32));
        testing::writeFileBytes(m_path, bytes);
        TreeFile file(m_path, 4, 4);
        ValueProbe probe(1);
        const int found = file.tree.search(static_cast<std::int32_t>(random()), probe);
        // Only bounds are checked: search stays within -2 to 1 and insert at most 1. The check
        // report must never pass on random bytes.
        EXPECT_TRUE(found >= -2 && found <= 1);
        EXPECT_LE(file.tree.insert(3, probe), 1);
        const CheckReport report = checkFile(file);
        EXPECT_FALSE(report.ok());
    }
}

} // namespace
} // namespace tek
