// Every level of the shared level files packs into a compact board and unpacks to its cells.
#include "core/canonical/compact_board.h"
#include "core/level/level.h"
#include "core/streams/memory_stream.h"
#include "core/text/level_list_reader.h"

#include "tests/core/compact_test_helpers.h"
#include "tests/shared_levels.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace tek {
namespace {

namespace fs = std::filesystem;

// Reads every file of the shared level folder and its perf subfolder and packs each level's cells
// with the level's own compactBoard. expandBoard must then give back the size, the byte length and
// every cell as storedAs maps it.
TEST(CompactLevels, EveryLevelOfEveryFileRoundTrips) {
    TEK_SKIP_WITHOUT_SHARED_LEVELS();
    int files = 0;
    int levels = 0;
    for (const char* folder : {"", "/perf"}) {
        for (const fs::directory_entry& entry :
             fs::directory_iterator(std::string(TEKAMORA_LEVELS_DIR) + folder)) {
            const std::string extension = entry.path().extension().string();
            // Only regular files are read as level lists; .md notes are passed over.
            if (!entry.is_regular_file() || extension == ".md")
                continue;
            SCOPED_TRACE(entry.path().filename().string());
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string text(std::istreambuf_iterator<char>(in), {});
            MemoryStream stream(text);
            const LevelList list = readLevelList(stream, false);
            int levelsOfFile = 0;
            for (const std::unique_ptr<Level>& level : list.levels) {
                // Empty slots and levels without cells are skipped and not counted.
                if (!level || level->cells().empty())
                    continue;
                const Result<CompactBoard> board =
                    level->compactBoard(level->cells(), level->width(), level->height());
                ASSERT_TRUE(board.isOk()) << level->title();
                const Result<ExpandedBoard> expanded = level->expandBoard(board->bytes);
                ASSERT_TRUE(expanded.isOk()) << level->title();
                ASSERT_EQ(expanded->width, level->width());
                ASSERT_EQ(expanded->height, level->height());
                ASSERT_EQ(expanded->length, board->bytes.size());
                ASSERT_EQ(expanded->cells.size(), level->cells().size());
                // Counted from the original cells: walls by the wall bit, boxes only for the exact
                // values kBoxBit and kBoxOnTarget, to match the counts the board reports.
                int walls = 0;
                int boxes = 0;
                for (std::size_t i = 0; i < expanded->cells.size(); ++i) {
                    const Cell original = level->cells()[i];
                    ASSERT_EQ(expanded->cells[i], storedAs(original))
                        << level->title() << " cell " << i;
                    walls += (original & kWallBit) != 0 ? 1 : 0;
                    boxes += original == kBoxBit || original == kBoxOnTarget ? 1 : 0;
                }
                EXPECT_EQ(board->wallCount, walls);
                EXPECT_EQ(board->boxCount, boxes);
                ++levelsOfFile;
            }
            // Each file must give at least one level, so a file the reader cannot parse fails
            // here.
            EXPECT_GT(levelsOfFile, 0);
            levels += levelsOfFile;
            ++files;
        }
    }
    // Five collections and seven large ones, 1386 + 11958 levels.
    EXPECT_EQ(files, 12);
    EXPECT_EQ(levels, 1386 + 11958);
}

} // namespace
} // namespace tek
