// tekamora-cli db: imports solutions into a player database, dumps it, checks it, sets keep limits.
#include "cli/commands.h"

#include "core/prompter.h"
#include "persist/database/solution_database.h"
#include "persist/exchange/solution_import.h"
#include "persist/files/file_failure.h"
#include "persist/files/file_stream.h"
#include "persist/language/text_registry.h"
#include "persist/salvage/salvage_file.h"
#include "persist/store/block_check.h"

#include <array>
#include <charconv>
#include <memory>
#include <ostream>
#include <random>
#include <string>

namespace tek::cli {

namespace {

// Exit codes (listed in tekamora-cli --help).
constexpr int kProblem = 1;    // a file without levels, a damaged database
// Returned when DB cannot be opened or is not a usable database, when import cannot open FILE, and
// when salvage reports NotFound or Invalid.
constexpr int kCannotOpen = 2; // DB or FILE cannot be opened
constexpr int kNotStored = 3;  // import: solutions that could not be stored
constexpr int kUsage = 64;
constexpr int kBestPushSetting = 40; // BestPushN .. BestStepN are 40 .. 44
constexpr int kPushAddsMoveSetting = 7;
// Upper bound that parseLimit accepts for each keep limit; 0 is the lower bound.
constexpr int kMaxLimit = 10000;

// The errno of the last failed open of a database file (for the message).
int g_openError = 0;

// Opens DB read-write; `create` makes it when missing. The status is that of open(), or -1
// when the file cannot be opened (g_openError tells why).
int openDatabase(const std::string& path, bool create, SolutionDatabase& db) {
    // The stream is held in a unique_ptr because db.open takes it over; on the early returns below
    // it is released with the unique_ptr.
    auto stream = std::make_unique<FileStream>();
    // kOpenAlways creates a missing file and kOpenExisting fails on one, so dump and check never
    // make a new file.
    const std::uint32_t creation = create ? FileStream::kOpenAlways : FileStream::kOpenExisting;
    if (!stream->open(path, FileStream::kReadWrite | creation)) {
        g_openError = stream->lastError();
        return -1;
    }
    // An empty existing file is refused as kNotDatabase before db.open. reportOpen then prints the
    // 'not a database' message with that status instead of treating the file as a fresh database.
    if (!create && stream->size() == 0)
        return SolutionDatabase::kNotDatabase;
    // A new or empty file gets a fresh file identifier built from a random seed before open; a
    // file with content keeps the identifier stored in it.
    if (create && stream->size() == 0)
        db.setFileIdentifier(SolutionDatabase::makeFileIdentifier(std::random_device{}()));
    // The status from open is passed back unchanged so that reportOpen can judge it.
    return db.open(std::move(stream), SolutionDatabase::kNoUpgrade);
}

// Returns true only for kOpened. -1 is the file-open failure from openDatabase, whose errno was
// left in g_openError; any other status means the file is not a usable version 3 database.
bool reportOpen(int status, const std::string& path, std::ostream& err) {
    if (status == SolutionDatabase::kOpened)
        return true;
    if (status == -1)
        err << "Can not open file <" << path
            << ">: " << describeFileFailure(fileFailureOf(g_openError), g_openError) << "\n";
    else
        err << "Not a version 3 solution database <" << path << "> (status " << status << ")\n";
    return false;
}

// Reads one keep limit per metric from setting kBestPushSetting + m, with 1 as the fallback passed
// to getNumber; e.g. metric 2 (inlines) is setting 42.
KeepLimits storedLimits(SolutionDatabase& db) {
    KeepLimits limits;
    for (int m = 0; m < kMetricCount; ++m)
        limits.best[static_cast<std::size_t>(m)] = db.getNumber(kBestPushSetting + m, 1);
    return limits;
}

// Prints each failing solution on `out` and goes on with the import (OK).
class ImportPrompter : public Prompter {
public:
    explicit ImportPrompter(std::ostream& out) : m_out(out) {}
    void message(std::string_view text) override { m_out << text << "\n"; }
    // Every question is printed and answered Yes, so the import never waits for a user and goes on
    // past each failing solution.
    Answer ask(std::string_view text, Buttons) override {
        m_out << text << "\n";
        return Answer::Yes;
    }

private:
    std::ostream& m_out;
};

// args[0] is DB and args[1] is FILE. FILE is opened first, so a missing FILE exits 2 before DB is
// created or touched.
int runImport(const Args& args, std::ostream& out, std::ostream& err) {
    FileStream input;
    if (!input.open(args[1], FileStream::kOpenExisting | FileStream::kRead)) {
        err << "Can not open file <" << args[1] << ">\n";
        return kCannotOpen;
    }
    SolutionDatabase db;
    if (!reportOpen(openDatabase(args[0], true, db), args[0], err))
        return kCannotOpen;
    // Writing into a damaged file could bury what is left of it: nothing is imported.
    if (Status integrity = db.quickCheck(); !integrity) {
        err << "The database <" << args[0] << "> is damaged (" << integrity.message()
            << "): no solution was stored. Salvage it first: tekamora-cli db salvage " << args[0]
            << " NEW\n";
        return kNotStored;
    }
    // Setting 7 (default 1) decides whether a push also counts as a move. It is applied before
    // importing, so imported solutions are counted under DB's own setting.
    db.setPushAddsMove(db.getNumber(kPushAddsMoveSetting, 1) != 0);
    ImportOptions options;
    // The import keeps solutions under DB's stored keep limits, not under default ones.
    options.limits = storedLimits(db);
    ImportPrompter prompter(out);
    const ImportResult result = importSolutions(input, db, options, prompter);
    // A FILE without levels is its own problem (exit 1), and it is checked before completeness.
    if (result.levels == 0) {
        err << importResultText(result) << "\n";
        return kProblem;
    }
    (result.isComplete() ? out : err) << importResultText(result) << "\n";
    // For a partial import, a nonzero lastIoError names the write failure; without one, only the
    // result text explains what was not stored.
    if (!result.isComplete()) {
        if (const int error = db.lastIoError(); error != 0)
            err << "The database <" << args[0]
                << "> could not be written: " << describeFileFailure(fileFailureOf(error), error)
                << "\n";
    }
    // Exit 3 for any incomplete result, including one whose cause was not a write error.
    return result.isComplete() ? 0 : kNotStored;
}

// Collects the dump in memory and writes it to `out`.
class OstreamWriter : public ByteStream {
public:
    explicit OstreamWriter(std::ostream& out) : m_out(out) {}
    // Reading is not supported: it always returns 0 bytes.
    std::size_t read(void*, std::size_t) override { return 0; }
    std::size_t write(const void* buffer, std::size_t count) override {
        m_out.write(static_cast<const char*>(buffer), static_cast<std::streamsize>(count));
        m_written += static_cast<std::int64_t>(count);
        // Reports 0 bytes written once the stream has failed, so the caller can see the failure;
        // m_written still counts every byte handed over.
        return m_out ? count : 0;
    }
    std::int64_t size() override { return m_written; }
    // Seeking does not move the position: it returns the count written so far, the same as tell
    // and size, so this writer only appends.
    std::int64_t seek(std::int64_t, SeekOrigin) override { return m_written; }
    std::int64_t tell() override { return m_written; }
    bool isOpen() const override { return true; }

private:
    std::ostream& m_out;
    std::int64_t m_written = 0;
};

// Opens DB without creating it and streams the dump straight to out. Bytes already written stay on
// out when dumpAll fails midway, and the exit is then 1.
int runDump(const Args& args, std::ostream& out, std::ostream& err) {
    SolutionDatabase db;
    if (!reportOpen(openDatabase(args[0], false, db), args[0], err))
        return kCannotOpen;
    OstreamWriter writer(out);
    if (Status st = db.dumpAll(writer, true); !st) {
        err << "dump incomplete: " << st.message() << "\n";
        return kProblem;
    }
    return 0;
}

// Opens DB without creating it and prints all errors, then all warnings, then a summary. Warnings
// alone still give exit 0, because only report.ok() decides.
int runCheck(const Args& args, std::ostream& out, std::ostream& err) {
    SolutionDatabase db;
    if (!reportOpen(openDatabase(args[0], false, db), args[0], err))
        return kCannotOpen;
    CheckReport report;
    db.check(report);
    for (const std::string& e : report.errors())
        out << "error: " << e << "\n";
    for (const std::string& w : report.warnings())
        out << "warning: " << w << "\n";
    out << (report.ok() ? "ok" : "damaged") << ": " << report.errors().size() << " errors, "
        << report.warnings().size() << " warnings\n";
    return report.ok() ? 0 : kProblem;
}

// Salvages DAMAGED into NEW (which may be DAMAGED itself); the damaged file is kept beside NEW.
int runSalvage(const Args& args, std::ostream& out, std::ostream& err) {
    const SalvageOutcome outcome = salvageFile(args[0], args[1]);
    if (!outcome.status) {
        err << "salvage failed: " << outcome.status.message() << "\n";
        const Status::Code code = outcome.status.code();
        // A NotFound or Invalid status maps to exit 2; any other failure status maps to exit 1.
        return code == Status::Code::NotFound || code == Status::Code::Invalid ? kCannotOpen
                                                                               : kProblem;
    }
    out << describeSalvage(outcome.counts);
    // Reaching this point means salvage succeeded, so the check is printed as ok with only its
    // warning count.
    out << "check: ok, " << outcome.check.warnings().size() << " warnings\n";
    out << "salvaged into <" << outcome.newPath << ">\n";
    out << "damaged file kept as <" << outcome.keptAs << ">\n";
    return 0;
}

// Accepts only a whole decimal number from 0 to kMaxLimit. '12a' stops at 'a' so ptr != end, '-1'
// parses but is below 0, '' fails with an error code, and '10001' is above the bound.
bool parseLimit(const std::string& text, int& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && value >= 0 && value <= kMaxLimit;
}

int runLimits(const Args& args, std::ostream& out, std::ostream& err) {
    // All limits are parsed before DB is opened, so a bad argument exits 64 without creating or
    // changing DB.
    std::array<int, kMetricCount> values{};
    for (int m = 0; m < kMetricCount; ++m) {
        // args[0] is DB, so limit m is args[m + 1]: P M I C S in that order.
        if (!parseLimit(args[static_cast<std::size_t>(m) + 1],
                        values[static_cast<std::size_t>(m)])) {
            err << "keep limits are numbers from 0 to " << kMaxLimit << "\n";
            return kUsage;
        }
    }
    SolutionDatabase db;
    if (!reportOpen(openDatabase(args[0], true, db), args[0], err))
        return kCannotOpen;
    // Each limit is written to setting 40 + m, the same settings that storedLimits reads.
    for (int m = 0; m < kMetricCount; ++m)
        db.setNumber(kBestPushSetting + m, values[static_cast<std::size_t>(m)]);
    // Reading the settings back is the only check that the writes took effect; any mismatch gives
    // exit 1.
    const KeepLimits stored = storedLimits(db);
    for (int m = 0; m < kMetricCount; ++m) {
        if (stored.best[static_cast<std::size_t>(m)] != values[static_cast<std::size_t>(m)]) {
            err << "the keep limits could not be written\n";
            return kProblem;
        }
    }
    out << "BestPushN " << values[0] << ", BestMoveN " << values[1] << ", BestInlnN " << values[2]
        << ", BestChngN " << values[3] << ", BestStepN " << values[4] << "\n";
    return 0;
}

int runDb(const Args& args, std::ostream& out, std::ostream& err) {
    // With no arguments, both sub and rest are empty, which falls through to the usage message.
    const std::string sub = args.empty() ? std::string() : args[0];
    const Args rest(args.begin() + (args.empty() ? 0 : 1), args.end());
    // Each subcommand needs an exact argument count; a known name with the wrong count also gets
    // the usage text and exit 64.
    if (sub == "import" && rest.size() == 2)
        return runImport(rest, out, err);
    if (sub == "dump" && rest.size() == 1)
        return runDump(rest, out, err);
    if (sub == "check" && rest.size() == 1)
        return runCheck(rest, out, err);
    if (sub == "salvage" && rest.size() == 2)
        return runSalvage(rest, out, err);
    if (sub == "limits" && rest.size() == 6)
        return runLimits(rest, out, err);
    err << "usage: tekamora-cli db import DB FILE | db dump DB | db check DB | "
           "db salvage DAMAGED NEW | db limits DB P M I C S\n";
    return kUsage;
}

} // namespace

// Registers the db command with its name, synopsis, help text and runDb as the handler.
Command dbCommand() {
    return {"db",
            "db import DB FILE | db dump DB | db check DB | db salvage DAMAGED NEW | "
            "db limits DB P M I C S",
            "Player database. import: saves every solution of FILE that solves its level into "
            "DB (created when missing) under DB's keep limits, with the default saving rules "
            "(no single-box levels, boxes must equal targets), waiting for other processes "
            "saving into DB; prints each solution that does not solve its level and the "
            "import result; dump: every stored level with hash code, positions and solutions; "
            "check: walks every tree, record and block, prints errors and warnings, exit 0 "
            "only when there is no error; salvage: reads every whole level and solution record "
            "of the damaged database DAMAGED, replays each solution and stores those that solve "
            "into a fresh database NEW (may be DAMAGED itself) under DAMAGED's keep limits and "
            "settings, checks it, prints the counts and keeps DAMAGED unchanged beside NEW as "
            "\"<name>.damaged-<time>\"; limits: sets the keep limits for pushes, moves, "
            "inlines, changes and steps (0 to 10000). Exit 1 for a FILE without levels or a "
            "damaged DB, 2 when DB or FILE cannot be opened, 3 when solutions could not be "
            "stored (DB stayed locked by another process, could not be written: the cause is "
            "named, or is damaged: import stores nothing then), 64 for bad arguments.",
            runDb};
}

} // namespace tek::cli
