// Tests of importSolutions: counting, the saving options, failing solutions with OK and Cancel,
// progress and cancellation, the dump read back, several processes importing at once, and a
// database that stays locked.
#include "persist/exchange/solution_import.h"

#include "core/streams/string_stream.h"
#include "persist/database/solution_database.h"
#include "persist/database/solution_record.h"
#include "persist/store/block_store.h"
#include "persist/store/btree_node.h"
#include "tests/persist/block_test_helpers.h"
#include "tests/persist/solution_database_helpers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace tek {
namespace {

// A prompter that answers the n-th question (0-based) with Cancel, every other one with Yes.
class CancellingPrompter : public Prompter {
public:
    // The default of -1 never matches a question index, because the first question gets index 0,
    // so this prompter then answers Yes to every question.
    explicit CancellingPrompter(int cancelAt = -1) : m_cancelAt(cancelAt) {}
    void message(std::string_view text) override { messages.emplace_back(text); }
    Answer ask(std::string_view text, Buttons buttons) override {
        // Every question the import asks must offer OK and Cancel; a question with other buttons
        // fails the running test.
        EXPECT_EQ(buttons, Buttons::OkCancel);
        questions.emplace_back(text);
        // The index is the question count after recording minus one, so with m_cancelAt 0 the
        // first question gets Cancel and every later one gets Yes.
        return static_cast<int>(questions.size()) - 1 == m_cancelAt ? Answer::Cancel : Answer::Yes;
    }
    // Every question of the import is about a failing solution: a warning.
    Answer askWarning(std::string_view text, Buttons buttons) override {
        // Only askWarning raises this count, so a test can compare warnings with questions.size()
        // to show that every question came as a warning.
        ++warnings;
        return ask(text, buttons);
    }
    int warnings = 0;
    std::vector<std::string> messages;
    std::vector<std::string> questions;

private:
    int m_cancelAt;
};

// Records the line, position and size of each update call in parallel vectors; isCancelled reads
// how many updates have arrived so far.
class RecordingProgress : public ImportProgress {
public:
    explicit RecordingProgress(int cancelAfter = -1) : m_cancelAfter(cancelAfter) {}
    void update(int line, std::int64_t position, std::int64_t size) override {
        lines.push_back(line);
        positions.push_back(position);
        sizes.push_back(size);
    }
    bool isCancelled() override {
        // The default of -1 never cancels; with m_cancelAfter 3 the answer is false after zero to
        // three updates and true from the fourth update on.
        return m_cancelAfter >= 0 && static_cast<int>(lines.size()) > m_cancelAfter;
    }
    std::vector<int> lines;
    std::vector<std::int64_t> positions;
    std::vector<std::int64_t> sizes;

private:
    int m_cancelAfter;
};

// Three small levels: two boxes with a good and a bad solution (lines 8 and 9), one box with a
// good solution, two boxes on three targets with a good solution.
const std::string kMixed = "Mixed levels\r\n"      // 1
                           "\r\n"                  // 2
                           "#######\r\n"           // 3
                           "#@$ . #\r\n"           // 4
                           "# $ . #\r\n"           // 5
                           "#######\r\n"           // 6
                           "Title: two boxes\r\n"  // 7
                           "Solution: RRlldRR\r\n" // 8
                           "Solution: RRRR\r\n"    // 9
                           "\r\n"                  // 10
                           "######\r\n"            // 11
                           "#@$ .#\r\n"            // 12
                           "#    #\r\n"            // 13
                           "######\r\n"            // 14
                           "Solution: RR\r\n"      // 15
                           "\r\n"                  // 16
                           "#######\r\n"           // 17
                           "#@$ . #\r\n"           // 18
                           "# $ . #\r\n"           // 19
                           "#   . #\r\n"           // 20
                           "#######\r\n"           // 21
                           "Solution: RRlldRR\r\n" // 22
                           "\r\n";

// Each test gets an empty database at m_path inside its own temporary folder; the tests that need
// more databases open them in the same folder.
class SolutionImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_path = m_dir.path("player.SokoInfo");
        // An ASSERT that fails in SetUp ends the test before its body runs, so no test body works
        // on a database that did not open.
        ASSERT_EQ(testing::openDatabase(m_db, m_path), SolutionDatabase::kOpened);
    }
    // Feeds the text through a StringStream into m_db; the default ImportOptions and a null
    // progress match a plain import without progress reports.
    ImportResult import(const std::string& text, Prompter& prompter,
                        ImportProgress* progress = nullptr, ImportOptions options = {}) {
        StringStream input(text);
        return importSolutions(input, m_db, options, prompter, progress);
    }
    std::string dump(SolutionDatabase& db) {
        StringStream out;
        // EXPECT rather than ASSERT: a failed dump is recorded but the text written so far is
        // still returned, so the caller's comparison also reports.
        EXPECT_TRUE(db.dumpAll(out, true).isOk());
        return out.text();
    }
    // Each search starts one character after the last match, so overlapping matches are counted:
    // count("aaa", "aa") is 2, and empty text gives 0.
    static int count(const std::string& text, const std::string& what) {
        int n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos;
             at = text.find(what, at + 1))
            ++n;
        return n;
    }

    // Members are destroyed in reverse order of declaration, so m_db goes before m_dir, whose
    // folder holds m_db's file.
    testing::TempDir m_dir;
    std::string m_path;
    SolutionDatabase m_db;
};

TEST_F(SolutionImportTest, CountsLevelsAndSolutionsUnderTheSavingOptions) {
    struct Case {
        const char* name;
        bool noSingleBox;
        bool noIncorrect;
        int stored; // new records: the two-box level always; the others when allowed
    };
    // Only level 1 of kMixed is neither single-box nor incorrect, so it is stored in every case;
    // "both off" adds level 2 and level 3: 1 + 1 + 1 = 3.
    const Case cases[] = {
        {"both options on", true, true, 1},
        {"single-box levels allowed", false, true, 2},
        {"incorrect levels allowed", true, false, 2},
        {"both off", false, false, 3},
    };
    // Each case opens its own database file, named after the case, so the stored counts of one
    // case cannot leak into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SolutionDatabase db;
        ASSERT_EQ(testing::openDatabase(db, m_dir.path(std::string(c.name) + ".SokoInfo")),
                  SolutionDatabase::kOpened);
        CancellingPrompter prompter;
        StringStream input(kMixed);
        ImportOptions options;
        options.noSingleBox = c.noSingleBox;
        options.noIncorrect = c.noIncorrect;
        const ImportResult result = importSolutions(input, db, options, prompter);
        // All three levels are read whatever the options, because the options decide only what is
        // saved.
        EXPECT_EQ(result.levels, 3);
        // Refused by the options still counts as imported, as the saving rules say.
        EXPECT_EQ(result.solutions, 3);
        // Each level has at least one good solution, so all three count as solved even when
        // nothing of them is saved.
        EXPECT_EQ(result.solvedLevels, 3);
        EXPECT_EQ(result.stored, c.stored);
        // A refusal by the options is not a failed save, so notStored stays 0 in every case.
        EXPECT_EQ(result.notStored, 0);
        EXPECT_EQ(result.badSolutions, 1);
        EXPECT_FALSE(result.cancelled);
        EXPECT_TRUE(result.isComplete());
        // The dump holds exactly the records the result reports as stored, one "Solution: " line
        // each.
        EXPECT_EQ(count(dump(db), "Solution: "), c.stored);
        // The prompter answers Yes, so the bad solution costs one question and the import goes on
        // to the end.
        ASSERT_EQ(prompter.questions.size(), 1u);
        EXPECT_EQ(prompter.warnings, 1);
        EXPECT_EQ(prompter.questions[0], "Error in solution (line 9) for level starting at line 3");
        // The text gives the imported counts, not the stored ones, so it is the same for all four
        // cases.
        EXPECT_EQ(importResultText(result),
                  "Total 3 levels in a file. Imported 3 solutions for 3 levels!");
        // The structure check runs after every case, so each combination of options leaves a
        // consistent file.
        const CheckReport report = testing::checkDatabase(db);
        EXPECT_TRUE(report.ok()) << testing::describeReport(report);
    }
}

TEST_F(SolutionImportTest, CancelOnAFailingSolutionStopsTheImport) {
    CancellingPrompter prompter(0);
    const ImportResult result = import(kMixed, prompter);
    EXPECT_TRUE(result.cancelled);
    // The import stops inside the first level, so only that level counts.
    EXPECT_EQ(result.levels, 1);
    // The last solution is taken first: the bad one is met before the good one is saved.
    EXPECT_EQ(result.badSolutions, 1);
    // No solution counts as imported, and the dump shows nothing was saved.
    EXPECT_EQ(result.solutions, 0);
    EXPECT_EQ(count(dump(m_db), "Solution: "), 0);
}

TEST_F(SolutionImportTest, ProgressFollowsTheFileAndCanStopIt) {
    // Six generated levels, each stored by the plain run below.
    const std::string text = testdata::generatedCollection(0, 6);
    {
        CancellingPrompter prompter;
        RecordingProgress progress;
        const ImportResult result = import(text, prompter, &progress);
        EXPECT_EQ(result.levels, 6);
        EXPECT_EQ(result.stored, 6);
        ASSERT_GE(progress.lines.size(), 7u);
        EXPECT_EQ(progress.lines.front(), 0);
        EXPECT_EQ(progress.positions.front(), 0);
        // The last update reports the whole input as read.
        EXPECT_EQ(progress.positions.back(), static_cast<std::int64_t>(text.size()));
        // The loop starts at 1 because each update is compared with the one before it: lines and
        // positions never go back, and each size is the full length.
        for (std::size_t i = 1; i < progress.lines.size(); ++i) {
            EXPECT_GE(progress.lines[i], progress.lines[i - 1]);
            EXPECT_GE(progress.positions[i], progress.positions[i - 1]);
            EXPECT_EQ(progress.sizes[i], static_cast<std::int64_t>(text.size()));
        }
    }
    // The cancelled run uses a fresh database, so its stored count is not mixed with the six
    // records of the first run.
    SolutionDatabase fresh;
    ASSERT_EQ(testing::openDatabase(fresh, m_dir.path("fresh.SokoInfo")),
              SolutionDatabase::kOpened);
    CancellingPrompter prompter;
    // isCancelled turns true once four updates have been recorded, which stops the import before
    // the last level.
    RecordingProgress stopping(3);
    StringStream input(text);
    const ImportResult result = importSolutions(input, fresh, {}, prompter, &stopping);
    EXPECT_TRUE(result.cancelled);
    EXPECT_LT(result.levels, 6);
    // What was stored before the stop is exactly what the dump holds, so a cancel leaves no partly
    // written record.
    EXPECT_EQ(count(dump(fresh), "Solution: "), result.stored);

    // The progress text puts the line number between two newlines.
    EXPECT_EQ(importProgressText(12), "\nImporting level at line: 12\n");
}

TEST_F(SolutionImportTest, AFileWithoutLevelsSaysSo) {
    // Both an empty input and lines that hold no board must give zero levels.
    for (const std::string& text : {std::string(), std::string("just a note\r\nand another\r\n")}) {
        CancellingPrompter prompter;
        const ImportResult result = import(text, prompter);
        EXPECT_EQ(result.levels, 0);
        // rfind with start 0 only matches at position 0, so this checks that the text begins with
        // "No levels!!!".
        EXPECT_EQ(importResultText(result).rfind("No levels!!!", 0), 0u);
    }
}

// The dump read back into a fresh player with the same keep limits gives the same dump: every
// board whole (a cropped board loses its man, boxes or targets and its solutions no longer
// replay), every solution, in the same order.
TEST_F(SolutionImportTest, ADumpImportedIntoAFreshPlayerGivesTheSameDump) {
    struct Source {
        std::string name;
        std::string text; // empty: read the shared file `name`
    };
    // The generated source is always there; the two shared files join only when they exist in the
    // shared folder, so the test also runs without them.
    std::vector<Source> sources = {{"generated", testdata::generatedCollection(0, 8, 1)}};
    const std::string shared = TEKAMORA_LEVELS_DIR;
    for (const char* name : {"MicroCosmos.sol", "Original_and_Extra.sok"}) {
        if (std::filesystem::exists(shared + "/" + name))
            sources.push_back({name, {}});
    }
    const KeepLimits keep[] = {testing::limits(1), testing::limits(3, 3, 2, 2, 2)};
    // The round number gives each pair of databases its own file names ("1a", "1b", "2a", ...).
    int round = 0;
    for (const Source& source : sources) {
        for (const KeepLimits& limits : keep) {
            SCOPED_TRACE(source.name + " with push limit " + std::to_string(limits.best[0]));
            ++round;
            SolutionDatabase first;
            SolutionDatabase second;
            ASSERT_EQ(testing::openDatabase(first, m_dir.path(std::to_string(round) + "a")),
                      SolutionDatabase::kOpened);
            ASSERT_EQ(testing::openDatabase(second, m_dir.path(std::to_string(round) + "b")),
                      SolutionDatabase::kOpened);
            ImportOptions options;
            options.limits = limits;
            CancellingPrompter prompter;
            ImportResult imported;
            // An empty text selects the shared file named by the source.
            if (source.text.empty()) {
                FileStream file;
                ASSERT_TRUE(file.open(shared + "/" + source.name,
                                      FileStream::kOpenExisting | FileStream::kRead));
                imported = importSolutions(file, first, options, prompter);
            } else {
                StringStream text(source.text);
                imported = importSolutions(text, first, options, prompter);
            }
            // With nothing stored, the dump would be empty and the comparison would prove nothing.
            ASSERT_GT(imported.stored, 0);
            const std::string dumped = dump(first);
            StringStream back(dumped);
            const ImportResult again = importSolutions(back, second, options, prompter);
            // The dump holds only levels with a stored solution, so reading it back gives the
            // solved level count of the first import.
            EXPECT_EQ(again.levels, imported.solvedLevels);
            // Every dumped solution must replay on its dumped board.
            EXPECT_EQ(again.badSolutions, 0);
            EXPECT_EQ(again.stored, count(dumped, "Solution: "));
            // Importing the dump under the same limits reproduces the dump byte for byte: the same
            // boards, solutions and order.
            EXPECT_EQ(dump(second), dumped);
        }
    }
}

TEST_F(SolutionImportTest, TheDumpWritesTheWholeBoardInsideAWallFrame) {
    // The man's area reaches every side of a canonical board, and the man stands in its outer
    // ring: a board without it would have no man.
    CancellingPrompter prompter;
    ASSERT_EQ(import(testdata::generatedCollection(0, 1), prompter).stored, 1);
    const std::string text = dump(m_db);
    // The board is everything before the first "HashCode: " line of the dump.
    const std::string board = text.substr(0, text.find("HashCode: "));
    // Exactly one man, counted as '@' or as '+' (man on a target).
    EXPECT_EQ(count(board, "@") + count(board, "+"), 1) << text;
    // Two boxes, counted as '$' or as '*' (box on a target).
    EXPECT_EQ(count(board, "$") + count(board, "*"), 2) << text;
    // Two targets, counted as '.', '*' and '+', since each of those marks a target.
    EXPECT_EQ(count(board, ".") + count(board, "*") + count(board, "+"), 2) << text;
    // The first row is everything up to the first CRLF; it must be at least four wide and all
    // wall.
    const std::string firstRow = board.substr(0, board.find("\r\n"));
    EXPECT_GE(firstRow.size(), 4u);
    EXPECT_EQ(firstRow.find_first_not_of('#'), std::string::npos) << text;
    // Searching back from size - 3 skips the CRLF that ends the board, so the match ends the
    // next-to-last row and +2 starts the last one; that row keeps its own CRLF, hence firstRow +
    // "\r\n".
    const std::string lastRow = board.substr(board.rfind("\r\n", board.size() - 3) + 2);
    EXPECT_EQ(lastRow, firstRow + "\r\n") << text;
}

TEST_F(SolutionImportTest, SeveralProcessesImportingAtOnceKeepEverySolution) {
    constexpr int kProcesses = 3;
    constexpr int kLevelsEach = 30;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        // Each child opens the same file at m_path and imports its own generated collection,
        // chosen by p + 1.
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            SolutionDatabase db;
            // _exit leaves the child without running the atexit handlers or flushing the stdio
            // buffers it copied from the parent; exit code 2 marks a failed open.
            if (testing::openDatabase(db, m_path) != SolutionDatabase::kOpened)
                ::_exit(2);
            CancellingPrompter prompter;
            StringStream input(testdata::generatedCollection(0, kLevelsEach, p + 1));
            const ImportResult result = importSolutions(input, db, {}, prompter);
            ::_exit(result.stored == kLevelsEach && result.isComplete() ? 0 : 1);
        }
        children.push_back(pid);
    }
    // Each child is waited for; status 0 means it stored all 30 of its levels and finished
    // complete.
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    // After all children are gone the file is reopened: 3 × 30 = 90 solutions must be there, so no
    // save was lost to another process.
    SolutionDatabase db;
    ASSERT_EQ(testing::openDatabase(db, m_path), SolutionDatabase::kOpened);
    EXPECT_EQ(count(dump(db), "Solution: "), kProcesses * kLevelsEach);
    const CheckReport report = testing::checkDatabase(db);
    EXPECT_TRUE(report.ok()) << testing::describeReport(report);
}

TEST_F(SolutionImportTest, ADatabaseThatStaysLockedIsReportedAndKeepsNothingHalfWay) {
    const std::string text = testdata::generatedCollection(0, 5);
    // The file before the import, to show below that a failed import leaves every byte as it was.
    const std::vector<std::uint8_t> before = testing::readFileBytes(m_path);
    // Each save waits at most 100 ms for the lock, which keeps the run below the two-second bound
    // checked later.
    m_db.setLockWait(std::chrono::milliseconds(100));
    {
        testing::LockHolder holder(m_path, 32); // the level tree
        ASSERT_TRUE(holder.locked());
        CancellingPrompter prompter;
        // Time is measured around the import to show that it gives up after the first wait instead
        // of waiting once per level.
        const auto start = std::chrono::steady_clock::now();
        const ImportResult result = import(text, prompter);
        // After one wait the import tries no more saves.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        // All five levels are read, but none is saved or counted as solved; all five land in
        // notStored.
        EXPECT_EQ(result.levels, 5);
        EXPECT_EQ(result.solutions, 0);
        EXPECT_EQ(result.solvedLevels, 0);
        EXPECT_EQ(result.notStored, 5);
        EXPECT_FALSE(result.isComplete());
        EXPECT_EQ(importResultText(result),
                  "Total 5 levels in a file. Imported 0 solutions for 0 levels!\n5 solutions "
                  "could not be stored (the player file stayed locked or could not be written)!");
        // The failed saves left the file byte for byte as before.
        EXPECT_EQ(testing::readFileBytes(m_path), before);
    }
    // With the holder gone at the end of the block, the same import stores all five, so the
    // earlier failure left nothing behind that blocks later saves.
    CancellingPrompter prompter;
    const ImportResult result = import(text, prompter);
    EXPECT_EQ(result.stored, 5);
    EXPECT_TRUE(result.isComplete());
}

// A level tree whose root word points at one of its own children passes every node check, but
// the levels below the other children are gone from it: the check calls that an error, while a
// level record with an empty index (a new level's save cut short) stays a warning.
TEST_F(SolutionImportTest, LevelRecordsNoTreeReachesAreErrorsWhenTheyHoldSolutions) {
    CancellingPrompter prompter;
    // Seventy levels give the level tree a root with children, which the damage below needs.
    ASSERT_EQ(import(testdata::generatedCollection(0, 70), prompter).stored, 70);
    ASSERT_TRUE(testing::checkDatabase(m_db).ok());

    FileStream stream;
    ASSERT_TRUE(stream.open(m_path, FileStream::kReadWrite | FileStream::kOpenExisting));
    BlockStore store(stream, SolutionDatabase::kHeaderSize, BlockStore::kNoLock);
    constexpr std::uint32_t kLevelTreeState = 80;
    Result<TreeState> state = store.readState(kLevelTreeState);
    ASSERT_TRUE(state.isOk());
    Result<Block> root = store.readBlock(state->root);
    ASSERT_TRUE(root.isOk());
    BTreeNode node(true, 1);
    ASSERT_EQ(BTreeNode::decode(root->payload, node), BTreeNode::Decode::Ok);
    // A root that is a leaf has no child to point the root word at.
    ASSERT_FALSE(node.isLeaf()) << "70 levels need a tree of two layers";
    // The state keeps its counter but now names the root's first child as the root, so the levels
    // under the other children can no longer be reached.
    ASSERT_TRUE(store.writeState(kLevelTreeState, {node.child(0), state->counter}).isOk());

    // The damaged file still opens; only the structure check finds the loss.
    SolutionDatabase damaged;
    ASSERT_EQ(testing::openDatabase(damaged, m_path), SolutionDatabase::kOpened);
    const CheckReport report = testing::checkDatabase(damaged);
    EXPECT_FALSE(report.ok());
    // Each lost level is reported as its own error, matched by this phrase.
    int lost = 0;
    for (const std::string& error : report.errors())
        lost += error.find("gone missing from the tree") != std::string::npos ? 1 : 0;
    // Every level but those of the first leaf, and the root's own separators.
    EXPECT_EQ(lost, 70 - count(dump(damaged), "Solution: ")) << testing::describeReport(report);
    // A nonzero count shows the damage really cut levels off and the equality above is not 0 = 0.
    EXPECT_GT(lost, 0);

    // A level record and its empty index appended but never linked.
    const std::vector<std::uint8_t> record = encodeLevelRecord(LevelRecord{1, {0x12, 0x34}});
    // Twenty-four zero bytes serve as the empty index that goes with the record.
    const std::vector<std::uint8_t> index(24, 0);
    const PendingBlock blocks[] = {{record, 1}, {index, 1}};
    SolutionDatabase fresh;
    const std::string freshPath = m_dir.path("fresh.SokoInfo");
    ASSERT_EQ(testing::openDatabase(fresh, freshPath), SolutionDatabase::kOpened);
    FileStream other;
    ASSERT_TRUE(other.open(freshPath, FileStream::kReadWrite | FileStream::kOpenExisting));
    BlockStore freshStore(other, SolutionDatabase::kHeaderSize, BlockStore::kNoLock);
    // Both blocks are appended at the end of the file without being linked into any tree.
    ASSERT_TRUE(freshStore.append(blocks, nullptr).isOk());
    const CheckReport leaked = testing::checkDatabase(fresh);
    // The unlinked record and index leave the report ok, with exactly two warnings and no error.
    EXPECT_TRUE(leaked.ok()) << testing::describeReport(leaked);
    EXPECT_EQ(leaked.warnings().size(), 2u) << testing::describeReport(leaked);
}

} // namespace
} // namespace tek
