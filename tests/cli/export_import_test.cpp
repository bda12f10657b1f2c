// Round trip of the text export: a collection exported with the solutions of one player and
// imported into a fresh player gives that player the same database dump.
//
// The solutions of a level are compared as a set: a level's index lists solutions of equal rank
// in the order they were saved, and the export writes them in the order of the solution list,
// not in the order the first player happened to save them.
#include "cli_fixture.h"

#include "core/prompter.h"
#include "persist/exchange/text_export.h"
#include "persist/players/collection.h"
#include "persist/players/player.h"
#include "persist/players/settings.h"
#include "tests/shared_levels.h"

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

class ExportImportTest : public CliFixture {};

// The dump with each run of "Solution: " lines sorted.
std::vector<std::string> normalizedDump(const std::string& dump) {
    std::vector<std::string> lines;
    std::vector<std::string> solutions;
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("Solution: ", 0) == 0) {
            solutions.push_back(line);
            continue;
        }
        std::sort(solutions.begin(), solutions.end());
        lines.insert(lines.end(), solutions.begin(), solutions.end());
        solutions.clear();
        lines.push_back(line);
    }
    std::sort(solutions.begin(), solutions.end());
    lines.insert(lines.end(), solutions.begin(), solutions.end());
    return lines;
}

TEST_F(ExportImportTest, ExportedSolutionsImportIntoTheSameDump) {
    TEK_SKIP_WITHOUT_SHARED_LEVELS();
    const std::string levels = std::string(TEKAMORA_LEVELS_DIR) + "/Original_and_Extra.sok";
    if (!std::filesystem::exists(levels))
        GTEST_SKIP() << "shared levels not found: " << levels;
    const std::string source = (m_dir / "source.SokoInfo").string();
    ASSERT_EQ(run({"db", "import", source, levels}), 0) << m_err.str();
    ASSERT_EQ(run({"db", "dump", source}), 0) << m_err.str();
    const std::vector<std::string> expected = normalizedDump(m_out.str());
    ASSERT_NE(m_out.str().find("Solution: "), std::string::npos);

    tek::RecordingPrompter prompter;
    tek::MemorySettingsStore store;
    std::shared_ptr<tek::Collection> collection =
        tek::loadCollection(levels, tek::CollectionLoadOptions{}, prompter, store);
    ASSERT_NE(collection, nullptr);
    tek::Settings settings;
    tek::Player player(settings);
    ASSERT_EQ(player.openFile(source, 0), 0);

    struct Case {
        const char* name;
        tek::ExportOptions options;
    };
    // Every header and number form; the orientation stays 0 because the canonical moves of a
    // symmetric level depend on the orientation its board was read in.
    tek::ExportOptions shaped;
    shaped.exportLevelNo = 1;
    shaped.use4Export = true;
    shaped.showHashCodes = true;
    shaped.solutionAlone = false;
    const Case cases[] = {{"plain", tek::ExportOptions{}}, {"shaped", shaped}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string exported = (m_dir / (std::string(c.name) + ".txt")).string();
        const tek::ExportOutcome outcome =
            tek::exportLevels(exported, tek::ExportKind::CollectionWithSolutions, *collection,
                              player, c.options, prompter);
        ASSERT_TRUE(outcome.completed);
        const std::string fresh = (m_dir / (std::string(c.name) + ".SokoInfo")).string();
        ASSERT_EQ(run({"db", "import", fresh, exported}), 0) << m_err.str();
        ASSERT_EQ(run({"db", "dump", fresh}), 0) << m_err.str();
        EXPECT_EQ(normalizedDump(m_out.str()), expected);
    }
    EXPECT_TRUE(prompter.questions().empty());
}

} // namespace
