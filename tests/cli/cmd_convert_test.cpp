// Tests of "tekamora-cli convert OLD.plr NEW.SokoInfo": counts, the new database's solutions,
// damaged and foreign old files, exit codes.
#include "cli/cli.h"

#include "core/streams/string_stream.h"
#include "core/text/level_list_reader.h"
#include "persist/database/solution_database.h"
#include "persist/files/file_stream.h"
#include "persist/players/old_player_file.h"
#include "tests/shared_levels.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace tek;

// The fixture takes exactly this many solved levels, and every expected report below is built from
// it.
constexpr int kLevelCount = 3;

// The first levels of Original_and_Extra.sok as records of an old player file, each with its
// first solution, in a fresh temporary directory.
class CmdConvertTest : public ::testing::Test {
protected:
    void SetUp() override {
        TEK_SKIP_WITHOUT_SHARED_LEVELS();
        m_dir = fs::temp_directory_path() /
                ("tekamora_cmd_convert_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears anything left by an earlier run with the same process id and test name before the
        // directory is made.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        FileStream stream;
        ASSERT_TRUE(stream.open(std::string(TEKAMORA_LEVELS_DIR) + "/Original_and_Extra.sok",
                                FileStream::kRead));
        LevelList list = readLevelList(stream, true);
        // Only levels that exist and have at least one solution are taken, stopping at
        // kLevelCount, so every old record has moves to carry over.
        for (auto& level : list.levels) {
            if (static_cast<int>(m_levels.size()) == kLevelCount)
                break;
            if (level && !level->readSolutions().empty())
                m_levels.push_back(std::move(level));
        }
        // Fails here if the collection has too few solved levels, rather than letting the tests
        // report wrong counts.
        ASSERT_EQ(m_levels.size(), static_cast<std::size_t>(kLevelCount));
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Old player file bytes of the levels; `moves` replaces the solutions when not empty.
    std::string oldFile(const char* gameType = "Sokoban", const std::string& moves = "") const {
        std::vector<OldLevelSource> sources;
        for (const auto& level : m_levels) {
            OldLevelSource s;
            // The old record holds only the inner board: the loops below skip the outer row and
            // column on each side, so a 7x5 level becomes 5x3.
            s.width = level->width() - 2;
            s.height = level->height() - 2;
            for (int row = 1; row < level->height() - 1; ++row)
                for (int col = 1; col < level->width() - 1; ++col) {
                    const Cell c =
                        level->cells()[static_cast<std::size_t>(row * level->width() + col)];
                    // Any cell with the wall bit becomes kWall; every other cell keeps only its
                    // bits under the kBoxOnTarget mask.
                    s.cells.push_back((c & kWallBit) != 0 ? kWall
                                                          : static_cast<Cell>(c & kBoxOnTarget));
                }
            // Turns the man's index on the full board into one on the inner board: with width 7
            // and man cell 15 (row 2, column 1), it gives (2 - 1) * 5 + 1 - 1 = 5.
            s.manCell = (level->manCell() / level->width() - 1) * s.width +
                        level->manCell() % level->width() - 1;
            // Without replacement moves, each record gets the first solution its level has.
            s.moves = moves.empty() ? level->readSolutions().front() : moves;
            sources.push_back(std::move(s));
        }
        StringStream stream;
        // EXPECT rather than ASSERT, since gtest's ASSERT macros cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(writeOldPlayerFile(stream, sources, gameType));
        return stream.takeText();
    }
    std::string path(const std::string& name) const { return (m_dir / name).string(); }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    int run(const std::vector<std::string>& args) {
        m_out.str("");
        m_err.str("");
        return tek::cli::run(args, m_out, m_err);
    }
    // The exact text the command prints; the "not saved" count is 0 in every test of this file.
    static std::string report(int levels, int solutions, int hexoban, int unreadable) {
        return "levels carried over: " + std::to_string(levels) +
               "\nsolutions carried over: " + std::to_string(solutions) +
               "\nskipped Hexoban: " + std::to_string(hexoban) +
               "\nskipped unreadable: " + std::to_string(unreadable) + "\nnot saved: 0\n";
    }

    fs::path m_dir;
    std::vector<std::unique_ptr<Level>> m_levels;
    std::ostringstream m_out;
    std::ostringstream m_err;
};

TEST_F(CmdConvertTest, ConvertsEveryLevelIntoANewDatabase) {
    write("old.plr", oldFile());
    const std::string oldBytes = read("old.plr");
    EXPECT_EQ(run({"convert", path("old.plr"), path("new.SokoInfo")}), 0);
    EXPECT_EQ(m_out.str(), report(kLevelCount, kLevelCount, 0, 0));
    EXPECT_EQ(m_err.str(), "");
    // The conversion only reads the old file, so its bytes must be unchanged.
    EXPECT_EQ(read("old.plr"), oldBytes);

    SolutionDatabase db;
    auto stream = std::make_unique<FileStream>();
    ASSERT_TRUE(stream->open(path("new.SokoInfo"), FileStream::kReadWrite));
    ASSERT_EQ(db.open(std::move(stream), 0), SolutionDatabase::kOpened);
    for (auto& level : m_levels) {
        // Every level must be found in the new database with exactly one kept solution, the one
        // from its record.
        ASSERT_TRUE(db.loadSolutions(*level, false, KeepLimits{}));
        EXPECT_EQ(level->keptSolutions().all.size(), 1u);
    }
}

// A second run into the same database finds the levels and adds no duplicate.
TEST_F(CmdConvertTest, ConvertingAgainAddsNothing) {
    write("old.plr", oldFile());
    ASSERT_EQ(run({"convert", path("old.plr"), path("new.SokoInfo")}), 0);
    EXPECT_EQ(run({"convert", path("old.plr"), path("new.SokoInfo")}), 0);
    // The second run still finds all levels but carries over no solution, because each one is
    // already stored.
    EXPECT_EQ(m_out.str(), report(kLevelCount, 0, 0, 0));
}

TEST_F(CmdConvertTest, CountsSkippedRecords) {
    write("hex.plr", oldFile("Hexoban"));
    // Records of a Hexoban file are counted as skipped and never converted.
    EXPECT_EQ(run({"convert", path("hex.plr"), path("hex.SokoInfo")}), 0);
    EXPECT_EQ(m_out.str(), report(0, 0, kLevelCount, 0));

    // The last record cut short, and moves that solve nothing.
    const std::string bytes = oldFile();
    // Cutting 40 bytes from the end damages only the last record: the records before it still
    // convert, and the cut one counts as unreadable.
    write("cut.plr", bytes.substr(0, bytes.size() - 40));
    EXPECT_EQ(run({"convert", path("cut.plr"), path("cut.SokoInfo")}), 0);
    EXPECT_EQ(m_out.str(), report(kLevelCount - 1, kLevelCount - 1, 0, 1));
    // "lrlr" only walks back and forth, so no record's moves solve its level and all of them count
    // as unreadable.
    write("walks.plr", oldFile("Sokoban", "lrlr"));
    EXPECT_EQ(run({"convert", path("walks.plr"), path("walks.SokoInfo")}), 0);
    EXPECT_EQ(m_out.str(), report(0, 0, 0, kLevelCount));
}

TEST_F(CmdConvertTest, ErrorsAndExitCodes) {
    write("old.plr", oldFile());
    std::string version0 = oldFile();
    // The command must still convert a file with byte 4 zeroed, with exit 0 and no message, as the
    // case below expects.
    version0[4] = 0;
    write("v0.plr", version0);
    write("text.plr", "no old player file");
    std::string wrongType = oldFile();
    // Overwrites the 8 bytes at offset 16 with another zero-padded name, which the command rejects
    // as an unknown game type.
    wrongType.replace(16, 8, std::string("Tetris\0\0", 8));
    write("tetris.plr", wrongType);
    // A target of 300 'x' bytes is not a database, so the command must refuse it and, as checked
    // at the end, leave it unchanged.
    write("garbage.SokoInfo", std::string(300, 'x'));
    // Each case gives arguments, exit code and exact message: 64 for a missing argument, 1 for an
    // old file that cannot be read, 2 for a file that cannot be opened or a target that is not a
    // database, including the old file itself given as the target.
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string error;
    } cases[] = {
        {{"convert", path("old.plr")}, 64, "usage: tekamora-cli convert OLD.plr NEW.SokoInfo\n"},
        {{"convert", path("missing.plr"), path("a.SokoInfo")},
         2,
         "Can not open file <" + path("missing.plr") + ">\n"},
        {{"convert", path("text.plr"), path("a.SokoInfo")},
         1,
         "Not an old player file <" + path("text.plr") + ">: the header cannot be read\n"},
        {{"convert", path("v0.plr"), path("a.SokoInfo")},
         0,
         ""}, // version 0 is readable as an old file for the command
        {{"convert", path("tetris.plr"), path("b.SokoInfo")},
         1,
         "Not an old player file <" + path("tetris.plr") + ">: unknown game type\n"},
        {{"convert", path("old.plr"), path("garbage.SokoInfo")},
         2,
         "Not a version 3 solution database <" + path("garbage.SokoInfo") + "> (status -2)\n"},
        {{"convert", path("old.plr"), path("old.plr")},
         2,
         "Not a version 3 solution database <" + path("old.plr") + "> (status 1)\n"},
        {{"convert", path("old.plr"), path("no/dir/c.SokoInfo")},
         2,
         "Can not open file <" + path("no/dir/c.SokoInfo") + ">\n"},
    };
    for (const Case& c : cases) {
        // The last argument is streamed with each failure so the failing case can be identified.
        EXPECT_EQ(run(c.args), c.code) << c.args.back();
        EXPECT_EQ(m_err.str(), c.error) << c.args.back();
    }
    // Old files that could not be read leave no new file behind.
    EXPECT_FALSE(fs::exists(path("b.SokoInfo")));
    // The refused target is still its 300 original bytes.
    EXPECT_EQ(read("garbage.SokoInfo"), std::string(300, 'x'));
}

} // namespace
