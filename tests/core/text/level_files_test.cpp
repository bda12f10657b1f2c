// Reads every shared level file: level counts against SOURCES.md, write and read back.
#include "core/streams/string_stream.h"
#include "core/text/level_list_reader.h"
#include "tests/shared_levels.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tek {
namespace {

namespace fs = std::filesystem;

std::string fileText(const fs::path& path) {
    // Reads the whole file as bytes, keeping CR LF as they are; a file that cannot be opened gives
    // an empty text.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string trimmed(const std::string& text) {
    // Only spaces are trimmed; a cell of spaces alone becomes empty.
    const std::size_t first = text.find_first_not_of(' ');
    const std::size_t last = text.find_last_not_of(' ');
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

struct ListedFile {
    fs::path path;
    int levels = 0;
};

// The files and level counts of the table in a SOURCES.md: the rows whose first cell names a
// file in backticks, with the number of the column headed "Levels".
std::vector<ListedFile> listedFiles(const fs::path& dir) {
    std::istringstream lines(fileText(dir / "SOURCES.md"));
    std::vector<ListedFile> files;
    // The column comes from the first row that has a Levels cell and is kept for every later row.
    int levelsColumn = -1;
    for (std::string line; std::getline(lines, line);) {
        // Only table rows, which start with '|', are read.
        if (line.empty() || line[0] != '|') {
            continue;
        }
        std::vector<std::string> cells;
        // The leading '|' is dropped so the first cell is the file name; a trailing '|' adds no
        // empty cell, since getline stops at the end.
        std::istringstream row(line.substr(1));
        for (std::string cell; std::getline(row, cell, '|');) {
            cells.push_back(trimmed(cell));
        }
        for (std::size_t i = 0; i < cells.size() && levelsColumn < 0; ++i) {
            if (cells[i] == "Levels") {
                levelsColumn = static_cast<int>(i);
            }
        }
        // Header and separator rows fail the backtick test and are skipped, as are rows too short
        // to reach the Levels column.
        if (levelsColumn < 0 || cells.size() <= static_cast<std::size_t>(levelsColumn) ||
            cells[0].size() < 3 || cells[0][0] != '`') {
            continue;
        }
        ListedFile file;
        // The name is the text between the first backtick and the next one.
        file.path = dir / cells[0].substr(1, cells[0].find('`', 1) - 1);
        // stoi reads the number at the start of the Levels cell.
        file.levels = std::stoi(cells[static_cast<std::size_t>(levelsColumn)]);
        files.push_back(file);
    }
    return files;
}

std::vector<ListedFile> allListedFiles() {
    const fs::path root = TEKAMORA_LEVELS_DIR;
    std::vector<ListedFile> files = listedFiles(root);
    // Files from the perf subdirectory's own SOURCES.md come after the root ones.
    const std::vector<ListedFile> perf = listedFiles(root / "perf");
    files.insert(files.end(), perf.begin(), perf.end());
    return files;
}

TEST(LevelFiles, SourcesListEveryLevelFile) {
    TEK_SKIP_WITHOUT_SHARED_LEVELS();
    const std::vector<ListedFile> files = allListedFiles();
    const fs::path root = TEKAMORA_LEVELS_DIR;
    std::size_t onDisk = 0;
    for (const fs::path& dir : {root, root / "perf"}) {
        for (const auto& entry : fs::directory_iterator(dir)) {
            // Counts every regular file in both directories except the two SOURCES.md files; only
            // the number is compared, not the names.
            onDisk += entry.is_regular_file() && entry.path().filename() != "SOURCES.md";
        }
    }
    EXPECT_EQ(files.size(), onDisk);
    // At least 12 files must be listed.
    EXPECT_GE(files.size(), 12u);
}

TEST(LevelFiles, CountsMatchAndEveryLevelPassesTheChecks) {
    TEK_SKIP_WITHOUT_SHARED_LEVELS();
    for (const ListedFile& file : allListedFiles()) {
        const std::string text = fileText(file.path);
        ASSERT_FALSE(text.empty()) << file.path;
        StringStream stream(text);
        // false: solutions are not read, only boards and keys.
        LevelList list = readLevelList(stream, false);
        EXPECT_EQ(list.levels.size(), static_cast<std::size_t>(file.levels)) << file.path;
        // true asks for the boxes-equal-targets check, so every shared level must also have as
        // many boxes as targets.
        const LevelCheckReport report = checkLevelList(list, true);
        EXPECT_EQ(report.refused, 0) << file.path;
        EXPECT_TRUE(report.firstRefused.empty()) << file.path;
    }
}

// Writes every level in the export layout (board, level number, details) into one text and
// reads that text back: the same levels with the same cells and text data.
TEST(LevelFiles, WriteAndReadBackGivesIdenticalLevels) {
    TEK_SKIP_WITHOUT_SHARED_LEVELS();
    for (const ListedFile& file : allListedFiles()) {
        const std::string text = fileText(file.path);
        StringStream in(text);
        const LevelList original = readLevelList(in, false);

        StringStream out;
        for (std::size_t i = 0; i < original.levels.size(); ++i) {
            // Each level is written with its number i + 1 after the board and its detail lines,
            // all into one text.
            original.levels[i]->writeLiveBoard(out, kWriteDetails, static_cast<int>(i + 1));
        }
        // The whole written text is read back as one list.
        StringStream again(out.takeText());
        const LevelList back = readLevelList(again, false);
        ASSERT_EQ(back.levels.size(), original.levels.size()) << file.path;
        int different = 0;
        for (std::size_t i = 0; i < back.levels.size(); ++i) {
            const Level& a = *original.levels[i];
            const Level& b = *back.levels[i];
            const bool same = a.width() == b.width() && a.height() == b.height() &&
                              a.cells() == b.cells() && a.manCell() == b.manCell() &&
                              a.title() == b.title() && a.author() == b.author() &&
                              a.mouseMode() == b.mouseMode();
            // Only the first 3 differing levels of a file are reported one by one; the count
            // checked below covers them all.
            if (!same && different++ < 3) {
                ADD_FAILURE() << file.path << " level " << i + 1 << " differs after writing";
            }
        }
        EXPECT_EQ(different, 0) << file.path;
    }
}

} // namespace
} // namespace tek
