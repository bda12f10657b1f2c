// Benchmarks of the B-tree in a file: inserting into and searching a tree of many entries.
#include "persist/files/file_stream.h"
#include "persist/store/block_store.h"
#include "persist/store/block_tree.h"
#include "persist/store/free_space_tree.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A file in a fresh temporary directory with the solution database's layout and capacities.
class BenchFile {
public:
    BenchFile() {
        std::string pattern = (fs::temp_directory_path() / "tek_bench_XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr)
            m_dir = pattern;
        m_stream.open(m_dir + "/tree.bin",
                      tek::FileStream::kReadWrite | tek::FileStream::kOpenAlways);
        const std::vector<std::uint8_t> header(256, 0);
        m_stream.write(header.data(), header.size());
    }
    ~BenchFile() {
        m_stream.close();
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }
    tek::BlockTree& tree() { return m_tree; }

private:
    std::string m_dir;
    tek::FileStream m_stream;
    tek::BlockStore m_store{m_stream, 256, 36};
    tek::FreeSpaceTree m_freeSpace{m_store, 48, 33};
    tek::BlockTree m_tree{m_store, 80, 32, &m_freeSpace, 30, 20};
};

// Fills the tree with `count` entries of random keys; returns them.
std::vector<std::pair<std::int32_t, std::int32_t>> fill(tek::BlockTree& tree, int count) {
    std::mt19937 random(1);
    std::vector<std::pair<std::int32_t, std::int32_t>> entries;
    for (int i = 0; i < count; ++i) {
        const auto key = static_cast<std::int32_t>(random());
        tek::ValueProbe probe(i);
        tree.insert(key, probe);
        entries.emplace_back(key, i);
    }
    return entries;
}

// One insert into a tree that already holds range(0) entries.
void BM_BlockTreeInsert(benchmark::State& state) {
    BenchFile file;
    fill(file.tree(), static_cast<int>(state.range(0)));
    std::mt19937 random(2);
    std::int32_t value = 1 << 30;
    for (auto _ : state) {
        tek::ValueProbe probe(value++);
        benchmark::DoNotOptimize(file.tree().insert(static_cast<std::int32_t>(random()), probe));
    }
}
BENCHMARK(BM_BlockTreeInsert)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// One search for a stored entry in a tree of range(0) entries.
void BM_BlockTreeSearch(benchmark::State& state) {
    BenchFile file;
    const auto entries = fill(file.tree(), static_cast<int>(state.range(0)));
    std::size_t next = 0;
    for (auto _ : state) {
        const auto& [key, value] = entries[next];
        next = (next + 7919) % entries.size();
        tek::ValueProbe probe(value);
        benchmark::DoNotOptimize(file.tree().search(key, probe));
    }
}
BENCHMARK(BM_BlockTreeSearch)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Insert and remove of one entry in a steady tree (splits, merges and block reuse).
void BM_BlockTreeInsertRemove(benchmark::State& state) {
    BenchFile file;
    fill(file.tree(), static_cast<int>(state.range(0)));
    std::mt19937 random(3);
    std::int32_t value = 1 << 30;
    for (auto _ : state) {
        const auto key = static_cast<std::int32_t>(random());
        tek::ValueProbe probe(value++);
        file.tree().insert(key, probe);
        benchmark::DoNotOptimize(file.tree().remove(key, probe));
    }
}
BENCHMARK(BM_BlockTreeInsertRemove)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
