// libFuzzer target: opening a solution database on arbitrary bytes, then looking up, loading,
// dumping, reading settings, checking and saving.
#include "core/level/level.h"
#include "core/streams/string_stream.h"
#include "persist/database/solution_database.h"
#include "persist/store/block_check.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Two small levels; their keys decide which part of the level tree the lookups walk.
std::vector<std::unique_ptr<tek::Level>> makeLevels() {
    std::vector<std::unique_ptr<tek::Level>> levels;
    const std::vector<std::vector<std::string>> boards = {
        {"#######", "#@ $ .#", "#######"},
        {"######", "#.   #", "# $$ #", "#.@  #", "######"},
    };
    for (const auto& lines : boards) {
        auto level = std::make_unique<tek::SokobanLevel>();
        if (!level->parseBoard(lines))
            std::abort();
        level->normalize();
        levels.push_back(std::move(level));
    }
    return levels;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::vector<std::unique_ptr<tek::Level>> levels = makeLevels();
    // The first byte picks whether the fuzzed file is also written to.
    const bool save = size > 0 && (data[0] & 1) != 0;
    tek::StringStream file(std::string(reinterpret_cast<const char*>(data), size));
    tek::SolutionDatabase db;
    const int status = db.open(&file, data != nullptr && size > 4 ? data[4] & 3 : 0);
    if (status != tek::SolutionDatabase::kOpened) {
        if (db.isOpen())
            std::abort();
        return 0;
    }
    const tek::KeepLimits keep;
    for (auto& level : levels) {
        level->keptSolutions().unlink();
        db.findLevel(*level);
        level->keptSolutions().unlink();
        db.loadSolutions(*level, false, keep);
        db.loadSolutions(*level, true, keep);
    }
    tek::StringStream dump;
    (void)db.dumpAll(dump, true);
    (void)db.getNumber(40, 1);
    (void)db.getText(1, "");
    tek::CheckReport report;
    db.check(report);
    if (save) {
        tek::Solution solution;
        solution.numbers = {0, 0, 1, 1, 1, 1, 1};
        solution.packedMoves = {0x14};
        db.saveSolution(*levels[0], keep, solution);
        db.setNumber(40, 3);
        db.setText(1, "skin.bmp");
    }
    for (auto& level : levels)
        level->keptSolutions().unlink();
    return 0;
}
