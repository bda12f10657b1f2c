// tekamora-cli db: imports solutions into a player database, dumps it, checks it, sets keep limits.
#include "cli/commands.h"

#include "core/level_list_reader.h"
#include "core/prompter.h"
#include "persist/block_check.h"
#include "persist/file_stream.h"
#include "persist/solution_database.h"
#include "persist/text_registry.h"

#include <array>
#include <charconv>
#include <memory>
#include <ostream>
#include <random>
#include <string>

namespace tek::cli {

namespace {

constexpr int kUsage = 64;
constexpr int kBestPushSetting = 40; // BestPushN .. BestStepN are 40 .. 44
constexpr int kPushAddsMoveSetting = 7;
constexpr int kMaxLimit = 10000;

// Opens DB read-write; `create` makes it when missing. The status is that of open().
int openDatabase(const std::string& path, bool create, SolutionDatabase& db) {
    auto stream = std::make_unique<FileStream>();
    const std::uint32_t creation = create ? FileStream::kOpenAlways : FileStream::kOpenExisting;
    if (!stream->open(path, FileStream::kReadWrite | creation))
        return -1;
    if (!create && stream->size() == 0)
        return SolutionDatabase::kNotDatabase;
    if (create && stream->size() == 0)
        db.setFileIdentifier(SolutionDatabase::makeFileIdentifier(std::random_device{}()));
    return db.open(std::move(stream), SolutionDatabase::kNoUpgrade);
}

bool reportOpen(int status, const std::string& path, std::ostream& err) {
    if (status == SolutionDatabase::kOpened)
        return true;
    if (status == -1)
        err << "Can not open file <" << path << ">\n";
    else
        err << "Not a version 3 solution database <" << path << "> (status " << status << ")\n";
    return false;
}

KeepLimits storedLimits(SolutionDatabase& db) {
    KeepLimits limits;
    for (int m = 0; m < kMetricCount; ++m)
        limits.best[static_cast<std::size_t>(m)] = db.getNumber(kBestPushSetting + m, 1);
    return limits;
}

// Saving with the default saving rules: no single-box levels, boxes must equal targets.
SaveResult saveWithRules(SolutionDatabase& db, Level& level, const std::string& moves,
                         const KeepLimits& limits) {
    Level& origin = *level.origin();
    if (origin.boxCount() <= 1)
        return SaveResult::Ignored;
    if (level.boxCount() != level.targetCount())
        return SaveResult::Ignored;
    RecordingPrompter silent;
    Solution solution;
    if (!origin.storeSolution(solution, moves, 0, true, silent))
        return SaveResult::Failed;
    return db.saveSolution(origin, limits, std::move(solution));
}

int runImport(const Args& args, std::ostream& out, std::ostream& err) {
    FileStream input;
    if (!input.open(args[1], FileStream::kOpenExisting | FileStream::kRead)) {
        err << "Can not open file <" << args[1] << ">\n";
        return 2;
    }
    SolutionDatabase db;
    if (!reportOpen(openDatabase(args[0], true, db), args[0], err))
        return 2;
    db.setPushAddsMove(db.getNumber(kPushAddsMoveSetting, 1) != 0);
    const KeepLimits limits = storedLimits(db);
    const LevelList list = readLevelList(input, true);
    int levels = 0;
    int solutions = 0;
    int solvedLevels = 0;
    for (const std::unique_ptr<Level>& slot : list.levels) {
        if (!slot || slot->width() == 0 || slot->height() == 0)
            continue;
        Level& level = *slot;
        ++levels;
        level.normalize();
        bool counted = false;
        const std::vector<std::string>& texts = level.readSolutions();
        const std::vector<int>& lines = level.readSolutionLines();
        for (std::size_t i = texts.size(); i-- > 0;) {
            std::string moves = texts[i];
            if (!level.replay(moves, nullptr, 0)) {
                const int line = i < lines.size() ? lines[i] : 0;
                out << formatText(TextKey::ErrorInSolution,
                                  "Error in solution (line %1%) for level starting at line %2%",
                                  {std::to_string(line), std::to_string(level.firstLine())})
                    << "\n";
                continue;
            }
            ++solutions;
            if (!counted) {
                counted = true;
                ++solvedLevels;
            }
            saveWithRules(db, level, texts[i], limits);
        }
    }
    if (levels == 0) {
        err << formatText(TextKey::NoLevels,
                          "No levels!!!\nPlease use only a file created by Tekamora export!\nTo "
                          "import a 'solution to a single level' please use copy/paste.",
                          {})
            << "\n";
        return 1;
    }
    out << formatText(
               TextKey::ImportedResult,
               "Total %1% levels in a file. Imported %2% solutions for %3% levels!",
               {std::to_string(levels), std::to_string(solutions), std::to_string(solvedLevels)})
        << "\n";
    return 0;
}

// Collects the dump in memory and writes it to `out`.
class OstreamWriter : public ByteStream {
public:
    explicit OstreamWriter(std::ostream& out) : m_out(out) {}
    std::size_t read(void*, std::size_t) override { return 0; }
    std::size_t write(const void* buffer, std::size_t count) override {
        m_out.write(static_cast<const char*>(buffer), static_cast<std::streamsize>(count));
        m_written += static_cast<std::int64_t>(count);
        return m_out ? count : 0;
    }
    std::int64_t size() override { return m_written; }
    std::int64_t seek(std::int64_t, SeekOrigin) override { return m_written; }
    std::int64_t tell() override { return m_written; }
    bool isOpen() const override { return true; }

private:
    std::ostream& m_out;
    std::int64_t m_written = 0;
};

int runDump(const Args& args, std::ostream& out, std::ostream& err) {
    SolutionDatabase db;
    if (!reportOpen(openDatabase(args[0], false, db), args[0], err))
        return 2;
    OstreamWriter writer(out);
    if (Status st = db.dumpAll(writer, true); !st) {
        err << "dump incomplete: " << st.message() << "\n";
        return 1;
    }
    return 0;
}

int runCheck(const Args& args, std::ostream& out, std::ostream& err) {
    SolutionDatabase db;
    if (!reportOpen(openDatabase(args[0], false, db), args[0], err))
        return 2;
    CheckReport report;
    db.check(report);
    for (const std::string& e : report.errors())
        out << "error: " << e << "\n";
    for (const std::string& w : report.warnings())
        out << "warning: " << w << "\n";
    out << (report.ok() ? "ok" : "damaged") << ": " << report.errors().size() << " errors, "
        << report.warnings().size() << " warnings\n";
    return report.ok() ? 0 : 1;
}

bool parseLimit(const std::string& text, int& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && value >= 0 && value <= kMaxLimit;
}

int runLimits(const Args& args, std::ostream& out, std::ostream& err) {
    std::array<int, kMetricCount> values{};
    for (int m = 0; m < kMetricCount; ++m) {
        if (!parseLimit(args[static_cast<std::size_t>(m) + 1],
                        values[static_cast<std::size_t>(m)])) {
            err << "keep limits are numbers from 0 to " << kMaxLimit << "\n";
            return kUsage;
        }
    }
    SolutionDatabase db;
    if (!reportOpen(openDatabase(args[0], true, db), args[0], err))
        return 2;
    for (int m = 0; m < kMetricCount; ++m)
        db.setNumber(kBestPushSetting + m, values[static_cast<std::size_t>(m)]);
    const KeepLimits stored = storedLimits(db);
    for (int m = 0; m < kMetricCount; ++m) {
        if (stored.best[static_cast<std::size_t>(m)] != values[static_cast<std::size_t>(m)]) {
            err << "the keep limits could not be written\n";
            return 1;
        }
    }
    out << "BestPushN " << values[0] << ", BestMoveN " << values[1] << ", BestInlnN " << values[2]
        << ", BestChngN " << values[3] << ", BestStepN " << values[4] << "\n";
    return 0;
}

int runDb(const Args& args, std::ostream& out, std::ostream& err) {
    const std::string sub = args.empty() ? std::string() : args[0];
    const Args rest(args.begin() + (args.empty() ? 0 : 1), args.end());
    if (sub == "import" && rest.size() == 2)
        return runImport(rest, out, err);
    if (sub == "dump" && rest.size() == 1)
        return runDump(rest, out, err);
    if (sub == "check" && rest.size() == 1)
        return runCheck(rest, out, err);
    if (sub == "limits" && rest.size() == 6)
        return runLimits(rest, out, err);
    err << "usage: tekamora-cli db import DB FILE | db dump DB | db check DB | "
           "db limits DB P M I C S\n";
    return kUsage;
}

} // namespace

Command dbCommand() {
    return {"db", "db import DB FILE | db dump DB | db check DB | db limits DB P M I C S",
            "Player database. import: saves every solution of FILE that replays into DB "
            "(created when missing) under DB's keep limits and prints the import result; "
            "dump: every stored level with hash code, positions and solutions; check: walks "
            "every tree, record and block, prints errors and warnings, exit 0 only when there "
            "is no error; limits: sets the keep limits for pushes, moves, inlines, changes and "
            "steps (0 to 10000). Exit 2 when DB or FILE cannot be opened, 64 for bad arguments.",
            runDb};
}

} // namespace tek::cli
