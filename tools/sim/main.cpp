// corvel-sim: plays whole rounds and prints their figures.
//   corvel-sim --games N --seed S [--strategy random|greedy] [--revive] [--json] [--jobs N]
//              [--rules-only] [--area USD|PHP|ID|OTHER[,…]] [--rewards-closed] [--totals-only]
//              [--max-placements N] [--config FILE.json] [--shard I/N] [--out FILE] [--report DIR]
//   corvel-sim merge PART.json… [--out FILE] [--report DIR]
//   corvel-sim compare A.json B.json [--report DIR]
//   corvel-sim report RUN.json… --report DIR
// Full rounds run the real play screen on the virtual clock through the input layer; with
// --rules-only the same rules core plays without any screen sequence.
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "economy/core/RewardLedger.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "puzzle/RulesRound.h"
#include "sim/Report.h"
#include "sim/SimConfig.h"
#include "sim/SimReport.h"
#include "sim/SimRunner.h"

using namespace corvel;
using namespace corvel::sim;

namespace {

// Filled by Parse, except config and assetDir, which main adds after loading the config file. The
// list areas holds every market asked for, and main copies one at a time into area, the field the
// runners get. An empty string or path means that the option was not given.
struct Options {
    int games = 100;
    std::uint64_t seed = 1;
    BotStrategy strategy = BotStrategy::Random;
    bool revive = false;
    bool json = false;
    int jobs = 1;
    bool rulesOnly = false;
    bool perRound = true;
    std::string area = "USD";
    std::vector<std::string> areas{"USD"};
    int maxPlacements = 1000000;
    bool rewardsOn = true;
    int shardIndex = 0, shardCount = 0;  // --shard I/N
    std::string configFile, outFile, reportDir;
    std::optional<SimConfig> config;
    std::filesystem::path assetDir;  // the config's overlay, when it replaces tables
};

const char* kUsage =
    "usage: corvel-sim --games N --seed S [--strategy random|greedy] [--revive] [--json] [--jobs N]\n"
    "                  [--rules-only] [--area USD|PHP|ID|OTHER[,...]] [--rewards-closed] [--totals-only]\n"
    "                  [--max-placements N] [--config FILE.json] [--shard I/N] [--out FILE] [--report DIR]\n"
    "       corvel-sim merge PART.json... [--out FILE] [--report DIR]\n"
    "       corvel-sim compare A.json B.json [--report DIR]\n"
    "       corvel-sim report RUN.json... --report DIR\n";

// Accepts a text only if all of it is a number within lo and hi: "12x" and an empty text fail, and
// out then keeps its value. errno is cleared first because strtoll sets it on overflow but never
// resets it.
bool ParseNumber(const char* text, long long lo, long long hi, long long& out) {
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || v < lo || v > hi) return false;
    out = v;
    return true;
}

// Returns false in two cases that the caller tells apart by error: a text means a bad option, an
// empty one means that help was asked for. When an option is repeated the last one wins.
bool Parse(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        // Moves i past the argument it returns, so the loop does not read a value as an option. At
        // the end of the line it returns null, which each user has to check.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        long long n = 0;
        if (a == "--games") {
            const char* v = value();
            // The comma expression stores the message first and then returns false; the same form
            // is used for the errors below.
            if (!v || !ParseNumber(v, 1, 100000000, n)) return error = "--games needs a count", false;
            o.games = static_cast<int>(n);
        } else if (a == "--seed") {
            const char* v = value();
            char* end = nullptr;
            if (!v) return error = "--seed needs a number", false;
            // Read as unsigned instead of through ParseNumber, because a seed may use all 64 bits
            // and the upper half does not fit a long long.
            o.seed = std::strtoull(v, &end, 10);
            if (end == v || *end != '\0') return error = "--seed needs a number", false;
        } else if (a == "--strategy") {
            const char* v = value();
            const auto s = v ? ParseBotStrategy(v) : std::nullopt;
            if (!s) return error = "--strategy is random or greedy", false;
            o.strategy = *s;
        } else if (a == "--jobs") {
            const char* v = value();
            if (!v || !ParseNumber(v, 1, 256, n)) return error = "--jobs needs 1..256", false;
            o.jobs = static_cast<int>(n);
        } else if (a == "--max-placements") {
            const char* v = value();
            if (!v || !ParseNumber(v, 1, 100000000, n))
                return error = "--max-placements needs a count", false;
            o.maxPlacements = static_cast<int>(n);
        } else if (a == "--area") {
            const char* v = value();
            // A missing value becomes an empty list and is refused after the loop. The default
            // market is cleared first, so "PHP,ID" plays exactly those two, in that order.
            std::stringstream list(v ? v : "");
            o.areas.clear();
            for (std::string s; std::getline(list, s, ',');) {
                if (s != "USD" && s != "PHP" && s != "ID" && s != "OTHER")
                    return error = "--area is USD, PHP, ID or OTHER, or a list of them (USD,PHP,ID)", false;
                o.areas.push_back(s);
            }
            if (o.areas.empty()) return error = "--area is USD, PHP, ID or OTHER", false;
            o.area = o.areas.front();
        } else if (a == "--shard") {
            const char* v = value();
            const std::string s = v ? v : "";
            const auto slash = s.find('/');
            long long i = 0;
            // The slash is checked first, since both substr calls depend on it. "2/4" gives i = 2
            // and n = 4, while "5/4" fails on i > n.
            if (slash == std::string::npos || !ParseNumber(s.substr(0, slash).c_str(), 1, 100000, i) ||
                !ParseNumber(s.substr(slash + 1).c_str(), 1, 100000, n) || i > n)
                return error = "--shard is I/N, 1 <= I <= N", false;
            o.shardIndex = static_cast<int>(i);
            o.shardCount = static_cast<int>(n);
        } else if (a == "--config" || a == "--out" || a == "--report") {
            const char* v = value();
            // An empty name is refused because an empty string in Options stands for an option not
            // given; an empty --out would otherwise print to the terminal.
            if (!v || !*v) return error = std::string(a) + " needs a file or folder", false;
            (a == "--config" ? o.configFile : a == "--out" ? o.outFile : o.reportDir) = v;
        } else if (a == "--revive") {
            o.revive = true;
        } else if (a == "--json") {
            o.json = true;
        } else if (a == "--rules-only") {
            o.rulesOnly = true;
        } else if (a == "--rewards-closed") {
            o.rewardsOn = false;
        } else if (a == "--totals-only") {
            o.perRound = false;
        } else if (a == "--help" || a == "-h") {
            return error.clear(), false;
        } else {
            return error = "unknown option " + std::string(a), false;
        }
    }
    return true;
}

// Rules alone: the catalogue, dealing, fit, turns, clearing, scoring and revive of the core.
class RulesOnlyRunner final : public RoundRunner {
  public:
    // Must succeed before PlayRound, which uses the catalogue and the pool without checking them.
    // The pool is filled from the run's seed and not a round's, so every job starts its pool from
    // the same seed.
    bool Start(const RunnerOptions& o, std::string* error) override {
        options_ = o;
        auto catalogue = QuadrelCatalogue::LoadFromFile(QuadrelCatalogue::DefaultPath(), error);
        if (!catalogue) return false;
        catalogue_ = std::make_unique<QuadrelCatalogue>(std::move(*catalogue));
        Rng startRng(o.seed);
        pool_.Fill(*catalogue_, startRng);
        return true;
    }
    // Plays one round from its index and carries only the best score over to the next call. Rounds
    // of a job therefore have to be played in ascending order for a run with revives to repeat.
    RoundRecord PlayRound(int index) override {
        const auto started = std::chrono::steady_clock::now();
        Rng rng(RoundSeed(options_.seed, index));
        RulesRoundOptions ro;
        ro.strategy = options_.strategy;
        // This is the only place where the area matters to a rules-only round; PHP, ID and OTHER
        // all take the second mode.
        ro.refreshMode =
            options_.area == "USD" ? QuadrelRefreshMode::AnyEmpty : QuadrelRefreshMode::WaitAllEmpty;
        ro.takeRevive = options_.revive;
        ro.bestScore = best_;
        ro.maxPlacements = options_.maxPlacements;
        const RulesRoundFigures f = RulesRound::Play(*catalogue_, pool_, rng, ro);
        best_ = std::max(best_, f.score);
        RoundRecord r;
        // Copies just the RoundCounts part. The fields outside it, such as the index and the
        // times, keep their defaults until they are set below.
        static_cast<RoundCounts&>(r) = f;
        r.index = index;
        // Checks the score against the counts, at 2 points a cell and 50 a line: 40 cells and 3
        // lines must score 230. A mismatch adds one violation however large the difference is.
        r.violations = f.overlaps + f.unfitHands + (f.score != 2 * f.cellsPlaced + 50 * f.lines ? 1 : 0);
        if (f.overlaps)
            r.violation = "placed on an occupied cell";
        else if (f.unfitHands)
            r.violation = "a fresh hand without a fitting piece";
        r.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        return r;
    }

  private:
    RunnerOptions options_;
    std::unique_ptr<QuadrelCatalogue> catalogue_;
    DealingPool pool_;
    int best_ = 0;
};

// The runner comes back unstarted, and the caller must call Start on it before the first round.
std::unique_ptr<RoundRunner> MakeRunner(bool rulesOnly) {
    if (rulesOnly) return std::make_unique<RulesOnlyRunner>();
    return MakeFullRoundRunner();
}

// Rounds played so far by every job of the run, for the progress bar.
std::atomic<int> gRoundsDone{0};

// Runs on the job's own thread and appends rounds first to first + count - 1 to out. If Start
// fails, it returns false with out unchanged.
bool RunBlock(const Options& o, int first, int count, std::vector<RoundRecord>& out, std::string& error) {
    // The games of this thread read the run's tables and constants.
    if (!o.assetDir.empty()) Platform::instance().setAssetDir(o.assetDir);
    // Constants are set per thread, so this has to happen here and not once in main. It also has
    // to precede Start, where the rules-only runner loads its catalogue.
    if (o.config) ApplyConstants(*o.config);
    auto runner = MakeRunner(o.rulesOnly);
    // Filled by position, so the order must follow the fields of RunnerOptions. The compiler would
    // not notice two swapped flags.
    RunnerOptions ro{o.seed, o.strategy, o.revive, o.area, o.maxPlacements, o.rewardsOn};
    if (!runner->Start(ro, &error)) return false;
    for (int i = first; i < first + count; ++i) {
        out.push_back(runner->PlayRound(i));
        // Relaxed order is enough because the number only feeds the bar; the records themselves
        // are handed over when the threads are joined.
        gRoundsDone.fetch_add(1, std::memory_order_relaxed);
    }
    return true;
}

// A bar on the terminal once a run has taken a few seconds; nothing when output is not a terminal.
class Progress {
  public:
    explicit Progress(int total) : total_(total), start_(std::chrono::steady_clock::now()) {}
    // Wipes the bar's line so that the results start on a clean one, and writes nothing if no bar
    // was ever drawn.
    ~Progress() {
        if (drawn_) std::fputs("\r\033[K", stderr);
    }
    void Show(int done) {
        static const bool tty = isatty(STDERR_FILENO) != 0;
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        if (!tty || elapsed < 3.0 || total_ <= 0) return;
        const int width = 30, filled = width * done / total_;
        // Assumes the remaining rounds take as long as those done: 50 of 200 after 10 s gives 10 *
        // 150 / 50 = 30 s. With none done there is no pace yet and it shows 0.
        const double eta = done > 0 ? elapsed * (total_ - done) / done : 0;
        // The precision cuts the row of hashes to the filled part, and the padded empty string
        // fills the rest. The row must be at least width characters long, or a full bar would come
        // out short.
        std::fprintf(stderr, "\r[%.*s%*s] %d/%d rounds, %.0f s left ", filled,
                     "##############################", width - filled, "", done, total_, eta);
        std::fflush(stderr);
        drawn_ = true;
    }

  private:
    int total_;
    std::chrono::steady_clock::time_point start_;
    bool drawn_ = false;
};

// The rounds of job j of `jobs`: a contiguous block, the same split whatever runs the jobs.
std::pair<int, int> JobBlock(const Options& o, int jobs, int j) {
    // Each block ends where the next begins, so no round is lost or played twice: 10 games over 3
    // jobs give 0-2, 3-5 and 6-9. The product is taken as long long because 100000000 games times
    // the job number can exceed an int. With more shards than games some blocks are empty.
    const int first = static_cast<int>(static_cast<long long>(o.games) * j / jobs);
    const int last = static_cast<int>(static_cast<long long>(o.games) * (j + 1) / jobs);
    return {first, last - first};
}

// Each job plays its block on a thread of its own into its own record list, which stays the
// run's block for that job, so nothing is shared or copied while the rounds run. Each job's slot
// has cache lines of its own: the threads write their slots' ends and flags as they go. The
// engine, the managers and the services are per thread, so a job's game is its own.
bool RunJobThreads(const Options& o, RoundBlocks& rounds, std::string& error) {
    struct alignas(64) Job {
        std::vector<RoundRecord> rounds;
        std::string error;
        bool ok = false;
    };
    // There are never more threads than games, so each one has at least one round to play.
    const int jobs = std::min(o.jobs, o.games);
    // Sized once before any thread starts, because the threads keep references to their slots and
    // a growing vector would move them.
    std::vector<Job> results(static_cast<std::size_t>(jobs));
    {
        // Starts at the full number instead of being counted up by the threads, so the wait below
        // cannot see 0 before all of them have begun. Declared before the threads, it outlives
        // them: leaving the scope joins them first.
        std::atomic<int> running{jobs};
        std::vector<std::jthread> threads;
        threads.reserve(static_cast<std::size_t>(jobs));
        for (int j = 0; j < jobs; ++j)
            threads.emplace_back([&o, &results, &running, jobs, j] {
                Job& job = results[static_cast<std::size_t>(j)];
                const auto [first, count] = JobBlock(o, jobs, j);
                job.rounds.reserve(static_cast<std::size_t>(count));
                job.ok = RunBlock(o, first, count, job.rounds, job.error);
                // Comes last and runs whether or not the block succeeded; without it a failed job
                // would keep the loop below waiting forever.
                running.fetch_sub(1);
            });
        Progress progress(o.games);
        // This thread only draws, four times a second, so the jobs never write to the terminal
        // themselves.
        while (running.load() > 0) {
            progress.Show(gRoundsDone.load(std::memory_order_relaxed));
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
    }
    // Going through the slots in job order puts the blocks in round order, whichever thread
    // finished first. If several jobs failed, the error of the lowest one is reported.
    for (auto& job : results) {
        if (!job.ok) return error = job.error, false;
        rounds.blocks.push_back(std::move(job.rounds));
    }
    return true;
}

std::optional<nlohmann::json> ReadJsonFile(const std::string& file, std::string& error) {
    std::ifstream in(file);
    if (!in) return error = "cannot read " + file, std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    // The last argument turns exceptions off, so text that does not parse comes back as a
    // discarded value.
    auto j = nlohmann::json::parse(text.str(), nullptr, false);
    if (j.is_discarded()) return error = file + " is not JSON", std::nullopt;
    return j;
}

// A run file holds one run (what --json prints) or several ({"runs": [...]}, one per market).
std::optional<std::vector<RunData>> ReadRuns(const std::string& file, std::string& error) {
    auto j = ReadJsonFile(file, error);
    if (!j) return std::nullopt;
    std::vector<RunData> runs;
    // A single run is wrapped in a list of one so that the loop below handles both forms.
    const nlohmann::json list =
        j->is_object() && j->contains("runs") ? (*j)["runs"] : nlohmann::json::array({*j});
    if (!list.is_array()) return error = file + ": \"runs\" is not a list", std::nullopt;
    for (const auto& r : list) {
        std::string why;
        auto run = RunFromJson(r, &why);
        if (!run) return error = file + ": " + why, std::nullopt;
        runs.push_back(std::move(*run));
    }
    if (runs.empty()) return error = file + " holds no run", std::nullopt;
    return runs;
}

// Totals are worked out again from the rounds and never taken from a file, so a merged run gets
// figures of its own. One run is written bare and several under "runs", the two forms that
// ReadRuns accepts.
nlohmann::json RunsToJson(const std::vector<RunData>& runs, bool perRound) {
    if (runs.size() == 1) {
        const RunData& r = runs.front();
        return ToJson(r.rounds, r.info, Summarise(r.rounds, r.info), perRound);
    }
    nlohmann::json all = {{"runs", nlohmann::json::array()}};
    for (const auto& r : runs)
        all["runs"].push_back(ToJson(r.rounds, r.info, Summarise(r.rounds, r.info), perRound));
    return all;
}

// Prints the text if no file is named. Only the file branch can report failure, and the caller
// words the message.
bool Emit(const std::string& outFile, const std::string& text) {
    if (outFile.empty()) {
        std::printf("%s\n", text.c_str());
        return true;
    }
    std::ofstream out(outFile, std::ios::binary);
    out << text << "\n";
    return static_cast<bool>(out);
}

// Options after a subcommand's file names: --out FILE, --report DIR, --json.
bool ParseToolOptions(int argc, char** argv, int from, std::vector<std::string>& files, std::string& outFile,
                      std::string& reportDir, bool& json, std::string& error) {
    // Names are kept in the order given, which matters to the caller: compare takes the first as
    // its left side, and the errors of merge count parts in this order.
    for (int i = from; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--out" || a == "--report") {
            if (i + 1 >= argc) return error = std::string(a) + " needs a file or folder", false;
            (a == "--out" ? outFile : reportDir) = argv[++i];
        } else if (a == "--json") {
            json = true;
        } else if (a.rfind("--", 0) == 0) {
            return error = "unknown option " + std::string(a), false;
        } else {
            files.emplace_back(a);
        }
    }
    return true;
}

// Handles the three verbs that work on saved runs, without playing anything. All files are read
// before the verb starts, so an unreadable one stops the command before any output is made. Every
// failure returns 2.
int Tool(const std::string& verb, int argc, char** argv) {
    std::vector<std::string> files;
    std::string outFile, reportDir, error;
    bool json = false;
    // Holds error by reference, so a line can set the message and call this in one return
    // expression.
    auto fail = [&error] {
        std::fprintf(stderr, "corvel-sim: %s\n", error.c_str());
        return 2;
    };
    if (!ParseToolOptions(argc, argv, 2, files, outFile, reportDir, json, error)) return fail();
    std::vector<std::vector<RunData>> inputs;
    for (const auto& f : files) {
        auto runs = ReadRuns(f, error);
        if (!runs) return fail();
        inputs.push_back(std::move(*runs));
    }
    if (verb == "merge") {
        if (inputs.empty()) return error = "merge needs the parts' files", fail();
        // Each part may hold several markets; merge market by market, in the parts' order.
        std::vector<RunData> merged;
        // inputs is indexed by part and then by market, and this loop turns that round: two parts
        // with USD and PHP give first the USD pair, then the PHP pair.
        for (std::size_t m = 0; m < inputs.front().size(); ++m) {
            std::vector<RunData> parts;
            for (std::size_t p = 0; p < inputs.size(); ++p) {
                if (inputs[p].size() != inputs.front().size())
                    return error = files[p] + " holds another number of markets than " + files[0], fail();
                // Moves the run out but leaves its place in the list, so the size check above
                // still holds for the next market.
                parts.push_back(std::move(inputs[p][m]));
            }
            // Markets are paired by position alone. Parts that list them in a different order are
            // caught here, since MergeShards refuses parts whose area differs.
            auto run = MergeShards(std::move(parts), &error);
            if (!run) return fail();
            merged.push_back(std::move(*run));
        }
        if (!reportDir.empty() && !WriteReport(merged, reportDir, &error)) return fail();
        // The rounds are always kept, so that the merged file can itself be read by compare and
        // report.
        if (!Emit(outFile, RunsToJson(merged, true).dump(2)))
            return error = "cannot write " + outFile, fail();
        return 0;
    }
    if (verb == "compare") {
        if (inputs.size() != 2) return error = "compare needs two run files", fail();
        // The reports label each side with its file name without folder and extension:
        // "out/base.json" shows as "base".
        auto name = [](const std::string& f) { return std::filesystem::path(f).stem().string(); };
        PrintComparison(CompareRuns(inputs[0], inputs[1]), name(files[0]), name(files[1]));
        if (!reportDir.empty() &&
            !WriteComparisonReport(inputs[0], inputs[1], name(files[0]), name(files[1]), reportDir, &error))
            return fail();
        return 0;
    }
    // report
    if (inputs.empty() || reportDir.empty()) return error = "report needs run files and --report DIR", fail();
    std::vector<RunData> all;
    for (auto& runs : inputs)
        for (auto& r : runs) all.push_back(std::move(r));
    if (!WriteReport(all, reportDir, &error)) return fail();
    std::printf("report: %s\n", (std::filesystem::path(reportDir) / "index.html").c_str());
    return 0;
}

}  // namespace

// Plays the run that the options describe, or hands over to Tool when the first argument is a
// verb. The exit code tells scripts what happened: 0 for success or help, 1 when the assets, a
// round's start or an output failed, 2 for bad options or a bad config, and 3 when the rounds
// played but broke an invariant.
int main(int argc, char** argv) {
    if (argc > 1 && (std::string_view(argv[1]) == "merge" || std::string_view(argv[1]) == "compare" ||
                     std::string_view(argv[1]) == "report"))
        return Tool(argv[1], argc, argv);
    Options o;
    std::string error;
    if (!Parse(argc, argv, o, error)) {
        if (!error.empty()) std::fprintf(stderr, "corvel-sim: %s\n", error.c_str());
        std::fputs(kUsage, error.empty() ? stdout : stderr);
        return error.empty() ? 0 : 2;
    }
    // Must come before the config is handled, because the overlay is built from the asset folder
    // found here.
    if (!Platform::instance().locateAssets(Platform::executablePath(argv[0]), error)) {
        std::fprintf(stderr, "corvel-sim: %s\n", error.c_str());
        return 1;
    }
    Logger::instance().setShowLog(false);
    // SQLite counts every allocation under one process-wide lock unless told not to before its
    // first use; each job's store is its own, so the count only made the jobs wait for each other.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    std::optional<std::filesystem::path> overlayParent;
    if (!o.configFile.empty()) {
        o.config = LoadSimConfig(o.configFile, &error);
        if (!o.config) {
            std::fprintf(stderr, "corvel-sim: %s\n", error.c_str());
            return 2;
        }
        // A config with constants alone needs no overlay; assetDir then stays empty and the jobs
        // keep the folder found above.
        if (!o.config->tables.empty()) {
            std::error_code ec;
            // The process number in the name gives simulators running at the same time a folder
            // each, so one cannot delete another's when it ends.
            overlayParent = std::filesystem::temp_directory_path(ec) /
                            ("corvel-sim-config-" + std::to_string(static_cast<long long>(getpid())));
            auto dir = MakeAssetOverlay(*o.config, Platform::instance().assetDir(), *overlayParent, &error);
            if (!dir) {
                std::fprintf(stderr, "corvel-sim: %s\n", error.c_str());
                return 2;
            }
            o.assetDir = *dir;
        }
    }
    // Removes the overlay on every return from here on, including failed runs. The error_code form
    // is used so that the destructor does not throw. It refers to overlayParent, which is declared
    // earlier and therefore outlives it. Links in the folder are deleted themselves, not what they
    // point to.
    struct Cleanup {
        std::optional<std::filesystem::path>& dir;
        ~Cleanup() {
            std::error_code ec;
            if (dir) std::filesystem::remove_all(*dir, ec);
        }
    } cleanup{overlayParent};
    // A shard is the block of rounds that job I of N plays, so N shards merge into an N-job run.
    Options played = o;
    int first = 0, count = o.games;
    if (o.shardCount > 0) {
        // Shards count from 1 and JobBlock from 0. Shard 3 of 4 over 100 games asks for block 2
        // and gets rounds 50 to 74. Using the same function as the threads is what makes shards
        // and jobs split alike.
        std::tie(first, count) = JobBlock(o, o.shardCount, o.shardIndex - 1);
        played.jobs = 1;
    }
    std::vector<RunData> runs;
    int violations = 0;
    for (const std::string& area : o.areas) {
        played.area = area;
        // The count goes on across threads and markets unless it is reset, and the second market's
        // bar would start out full.
        gRoundsDone = 0;
        const auto started = std::chrono::steady_clock::now();
        RunData run;
        bool ok = false;
        // Only a whole run comes here with several jobs, since a shard is set to one above.
        // RunJobThreads splits all the games itself and does not need first and count.
        if (played.jobs > 1) {
            ok = RunJobThreads(played, run.rounds, error);
        } else {
            auto& block = run.rounds.blocks.emplace_back();
            block.reserve(static_cast<std::size_t>(count));
            // One job plays on this thread; the bar is drawn between its rounds.
            Progress progress(count);
            Options one = played;
            one.games = count;
            // A new runner for each market makes the rules-only best score start from 0 again, so
            // one market's rounds do not influence the next.
            auto runner = MakeRunner(o.rulesOnly);
            if (!one.assetDir.empty()) Platform::instance().setAssetDir(one.assetDir);
            if (one.config) ApplyConstants(*one.config);
            RunnerOptions ro{one.seed, one.strategy, one.revive, one.area, one.maxPlacements, one.rewardsOn};
            ok = runner->Start(ro, &error);
            // Counts with run-wide indices, not from 0, so that a shard's rounds get the seeds and
            // numbers they would have in the whole run; MergeShards checks them. A failed Start
            // plays nothing.
            for (int i = first; ok && i < first + count; ++i) {
                block.push_back(runner->PlayRound(i));
                progress.Show(i - first + 1);
            }
        }
        if (!ok) {
            std::fprintf(stderr, "corvel-sim: %s\n", error.c_str());
            return 1;
        }
        RunInfo& info = run.info;
        info.mode = o.rulesOnly ? "rules-only" : "full";
        info.games = o.games;
        info.seed = o.seed;
        info.strategy = BotStrategyName(o.strategy);
        info.area = area;
        info.revive = o.revive;
        // Records the jobs really used: 8 jobs asked for 3 games are written as 3.
        info.jobs = o.shardCount > 0 ? 1 : std::min(o.jobs, o.games);
        info.shardIndex = o.shardIndex;
        info.shardCount = o.shardCount;
        if (o.config) {
            info.configName = o.config->name;
            info.config = o.config->json;
        }
        // Taken before the totals are worked out, so that folding the records is not timed, though
        // starting the runners is. Summarise needs the value for its rates.
        info.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        const Totals totals = Summarise(run.rounds, info);
        violations += totals.violations;
        // Text is left out whenever JSON or a file was asked for, so that standard output holds
        // nothing but the JSON and can be piped on.
        if (!o.json && o.outFile.empty()) {
            PrintText(run.rounds, info, totals, o.perRound);
            // What each reward carrier showed and paid.
            if (!o.rulesOnly)
                for (const auto& [name, t] : SumTallies(run.rounds).carriers)
                    std::printf("carrier %s: shown %d, paid %d times, coins %lld, cash %lld, tools %lld\n",
                                name.c_str(), t.shown, t.payouts, static_cast<long long>(t.coins),
                                static_cast<long long>(t.money), static_cast<long long>(t.tools));
        }
        runs.push_back(std::move(run));
    }
    // A shard always keeps its rounds: merging needs them.
    const bool perRound = o.perRound || o.shardCount > 0 || !o.outFile.empty();
    // A file gets compact JSON on one line, the terminal an indented form. With both --json and
    // --out the output goes to the file only.
    if (o.json || !o.outFile.empty())
        if (!Emit(o.outFile, RunsToJson(runs, perRound).dump(o.outFile.empty() ? 2 : -1))) {
            std::fprintf(stderr, "corvel-sim: cannot write %s\n", o.outFile.c_str());
            return 1;
        }
    if (!o.reportDir.empty()) {
        // The runs in memory still hold all their rounds, so the report is complete even with
        // --totals-only.
        if (!WriteReport(runs, o.reportDir, &error)) {
            std::fprintf(stderr, "corvel-sim: %s\n", error.c_str());
            return 1;
        }
        // Goes to the error stream to keep it out of any JSON on standard output.
        std::fprintf(stderr, "report: %s\n", (std::filesystem::path(o.reportDir) / "index.html").c_str());
    }
    // Decided last, so a run with broken invariants still writes all its output before it signals
    // the failure. The count covers all markets.
    return violations == 0 ? 0 : 3;
}
