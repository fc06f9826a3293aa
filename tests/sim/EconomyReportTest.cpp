// The simulator's sweeps, settings files, comparisons and report.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "sim/Report.h"
#include "sim/SimConfig.h"
#include "sim/SimReport.h"
#include "support/TestFolders.h"

namespace corvel::sim {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// The tests start the built command as a process of its own, so its option parsing and exit codes
// are covered as well.
const std::string kSim = std::string(CORVEL_BINARY_DIR) + "/tools/sim/corvel-sim";

// Returns the exit code, or -1 when the command could not be started or did not exit normally. The
// shell splits args at spaces, so a path in it must contain none.
int Sim(const std::string& args, std::string* out = nullptr) {
    // Error output joins standard output, so a refusal's message reaches the caller's string.
    const std::string command = kSim + " " + args + " 2>&1";
    FILE* p = popen(command.c_str(), "r");
    if (!p) return -1;
    std::string text;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) text.append(buf, n);
    // pclose waits for the process and returns a wait status, from which the exit code still has
    // to be extracted. The output has been read to its end by now, so the child cannot be stuck on
    // a full pipe.
    const int status = pclose(p);
    if (out) *out = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A missing or malformed file makes the parser throw, which fails the test that asked for it.
json ReadJson(const fs::path& file) {
    std::ifstream in(file);
    return json::parse(in);
}

// Timings differ between any two runs; every other figure must not.
json WithoutTimings(json j) {
    // Works down through objects and arrays, so a timing is dropped at any depth. "PerCoreSecond"
    // needs its own test because it does not contain "PerSecond".
    if (j.is_object()) {
        json out = json::object();
        for (auto& [k, v] : j.items())
            if (k != "wallSeconds" && k.find("PerSecond") == std::string::npos &&
                k.find("PerCoreSecond") == std::string::npos)
                out[k] = WithoutTimings(v);
        return out;
    }
    if (j.is_array()) {
        json out = json::array();
        for (auto& v : j) out.push_back(WithoutTimings(v));
        return out;
    }
    return j;
}

// The parameter is a piece of command line added to the common options; each value becomes a
// separate test.
class ShardsMerge : public ::testing::TestWithParam<const char*> {};

// N shards merged are the run of N jobs: the same rounds, the same carriers' figures, the same
// totals, whichever market and mode.
TEST_P(ShardsMerge, IntoTheFiguresOfOneRunOfAsManyJobs) {
    testing::TempDir dir;
    const std::string common = std::string("--games 5 --seed 13 ") + GetParam();
    std::string log;
    // Two jobs to match the two shards: a merged run reports as many jobs as it had parts, and
    // that figure is compared too.
    ASSERT_EQ(Sim(common + " --jobs 2 --out " + dir.str() + "/whole.json", &log), 0) << log;
    ASSERT_EQ(Sim(common + " --shard 2/2 --out " + dir.str() + "/b.json", &log), 0) << log;
    ASSERT_EQ(Sim(common + " --shard 1/2 --out " + dir.str() + "/a.json", &log), 0) << log;
    // The parts in any order.
    ASSERT_EQ(
        Sim("merge " + dir.str() + "/b.json " + dir.str() + "/a.json --out " + dir.str() + "/merged.json",
            &log),
        0)
        << log;
    const json whole = ReadJson(dir.path() / "whole.json"), merged = ReadJson(dir.path() / "merged.json");
    EXPECT_EQ(WithoutTimings(merged), WithoutTimings(whole));
    // The JSON library writes object keys in alphabetical order and without spaces, hence "count"
    // ahead of "index".
    EXPECT_NE(ReadJson(dir.path() / "a.json").dump().find("\"shard\":{\"count\":2,\"index\":1}"),
              std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Modes, ShardsMerge,
                         ::testing::Values("--area USD,ID", "--area PHP --revive",
                                           "--rules-only --revive --games 40"));

// One shard's share of a four-round run. Rounds are numbered across the whole run: shard 1 holds 0
// and 1, shard 2 holds 2 and 3.
RunData Part(int index, int count, std::uint64_t seed = 1) {
    RunData r;
    r.info.mode = "full";
    r.info.seed = seed;
    r.info.area = "USD";
    r.info.strategy = "random";
    r.info.games = 4;
    r.info.shardIndex = index;
    r.info.shardCount = count;
    auto& block = r.rounds.blocks.emplace_back();
    for (int i = (index - 1) * 2; i < index * 2; ++i) {
        RoundRecord rec;
        rec.index = i;
        block.push_back(rec);
    }
    return r;
}

// A plain test may use the same suite name, since gtest registers the parameterised one as
// "Modes/ShardsMerge".
TEST(ShardsMerge, RefusesPartsThatDoNotMakeOneRun) {
    struct Case {
        std::vector<RunData> parts;
        const char* says;
    };
    // Each case breaks one rule: a gap, a duplicate, another seed, another shard count, and a run
    // that was never split.
    const Case cases[] = {
        {{Part(1, 2)}, "shard 2 of 2 is missing"},
        {{Part(1, 2), Part(1, 2)}, "shard 1 is given twice"},
        {{Part(1, 2), Part(2, 2, 7)}, "part 2 was run with other settings"},
        {{Part(1, 2), Part(2, 3)}, "part 2 is not one of 2 shards"},
        {{Part(0, 0)}, "part 1 is not a shard"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(MergeShards(c.parts, &error).has_value());
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    std::string error;
    // Given in reverse, because the order of the parts must not matter.
    auto merged = MergeShards({Part(2, 2), Part(1, 2)}, &error);
    ASSERT_TRUE(merged) << error;
    EXPECT_EQ(merged->rounds.size(), 4u);
    EXPECT_EQ(merged->info.jobs, 2);
}

TEST(SimSettings, ABadEntryIsNamed) {
    // Every text is valid JSON, so the refusal comes from the settings check and not from the
    // parser. Where a fragment ends in a colon, only the table's name is fixed and the reason
    // after it is left open.
    const std::pair<const char*, const char*> cases[] = {
        {R"([1])", "not a JSON object"},
        {R"({"tabels": {}})", "unknown entry \"tabels\""},
        {R"({"tables": {"../secret.json": []}})", "tables.../secret.json is not a tunable table"},
        {R"({"tables": {"turnplate/ordinary.json": [{"ID": 1}]}})", "tables.turnplate/ordinary.json: "},
        {R"({"tables": {"cashout/tiers_USD.json": [{"turnplateCount": 3}]}})",
         "tables.cashout/tiers_USD.json: "},
        {R"({"constants": {"WithdrawalMony": 5}})", "constants.WithdrawalMony is not a tunable constant"},
        {R"({"constants": {"WithdrawalMoney": -5}})",
         "constants.WithdrawalMoney must be a whole number from 1"},
        {R"({"constants": {"WithdrawalMoney": 2.5}})", "constants.WithdrawalMoney must be a whole number"},
    };
    for (const auto& [text, says] : cases) {
        std::string error;
        EXPECT_FALSE(ParseSimConfig(json::parse(text), &error).has_value()) << text;
        EXPECT_NE(error.find(says), std::string::npos) << text << " -> " << error;
    }
}

// A run with a replaced wheel table draws from that table, and says so in its figures; the
// command refuses a bad file before playing anything.
TEST(SimSettings, AReplacedWheelTableIsTheOneDrawn) {
    testing::TempDir dir;
    std::ifstream in(std::string(CORVEL_SOURCE_DIR) + "/assets/turnplate/ordinary_usd.json");
    json table = json::parse(in);
    ASSERT_TRUE(table.is_array() && table.size() > 2);
    // The second row's ID is the only one left with a chance of being drawn. The size check above
    // makes sure there are other rows to rule out.
    const int kept = table[1]["ID"].get<int>();
    for (auto& e : table) e["Probability"] = e["ID"].get<int>() == kept ? 1.0 : 0.0;
    // The same rows replace both wheel files, so the run draws from them whichever of the two it
    // reads.
    const json config = {
        {"name", "one prize"},
        {"tables", {{"turnplate/ordinary_usd.json", table}, {"turnplate/ordinary.json", table}}}};
    std::ofstream(dir.path() / "one.json") << config.dump();
    std::string log;
    ASSERT_EQ(
        Sim("--games 4 --seed 5 --config " + dir.str() + "/one.json --out " + dir.str() + "/run.json", &log),
        0)
        << log;
    const json run = ReadJson(dir.path() / "run.json");
    EXPECT_EQ(run["configName"], "one prize");
    const json& draws = run["totals"]["draws"];
    ASSERT_TRUE(draws.contains("Wheel Ordinary")) << draws.dump();
    for (const auto& [prize, n] : draws["Wheel Ordinary"]["drawn"].items())
        EXPECT_EQ(prize.substr(0, prize.find(' ')), std::to_string(kept)) << prize;

    std::ofstream(dir.path() / "bad.json") << R"({"constants": {"Nope": 1}})";
    // Exit code 2 stands for refused settings here, and the message has to name the entry.
    EXPECT_EQ(Sim("--games 1 --config " + dir.str() + "/bad.json", &log), 2);
    EXPECT_NE(log.find("constants.Nope is not a tunable constant"), std::string::npos) << log;
}

// A run with one round for each figure, numbered from 0 and held in a single block.
RunData Cash(const std::vector<int>& cash, const std::string& area = "USD") {
    RunData r;
    r.info.mode = "full";
    r.info.area = area;
    auto& block = r.rounds.blocks.emplace_back();
    for (std::size_t i = 0; i < cash.size(); ++i) {
        RoundRecord rec;
        rec.index = static_cast<int>(i);
        rec.cash = cash[i];
        block.push_back(rec);
    }
    return r;
}

TEST(SimCompare, TheDifferenceAndItsInterval) {
    // Means 2.5 and 4.5, each sample's variance 5/3: B - A = 2 ± 1.96 · sqrt(2 · 5/3 / 4).
    const auto rows = CompareRuns({Cash({1, 2, 3, 4})}, {Cash({3, 4, 5, 6})});
    // The row is found by its name, so the order of the metrics is free; it stays null if the
    // metric is absent.
    const MetricComparison* cash = nullptr;
    for (const auto& r : rows)
        if (r.metric == "cash per round") cash = &r;
    ASSERT_TRUE(cash);
    EXPECT_DOUBLE_EQ(cash->meanA, 2.5);
    EXPECT_DOUBLE_EQ(cash->meanB, 4.5);
    EXPECT_DOUBLE_EQ(cash->diff, 2.0);
    // The root of 5/6 is about 0.9129, and times 1.96 that is about 1.7892, so the interval runs
    // from about 0.21 to 3.79. The tolerance covers the rounding of the constant.
    EXPECT_NEAR(cash->low, 2.0 - 1.7893, 1e-4);
    EXPECT_NEAR(cash->high, 2.0 + 1.7893, 1e-4);
    // Markets are set side by side only with themselves.
    EXPECT_TRUE(CompareRuns({Cash({1}, "USD")}, {Cash({1}, "PHP")}).empty());
}

TEST(EconomyReport, EveryChartHasItsTableAndNothingComesFromOutside) {
    RunData run = Cash({3, 5, 8});
    run.info.seed = 9;
    run.info.strategy = "random";
    run.rounds.ForEach([](const RoundRecord&) {});
    // A reference, so the edits below land in the run that is reported.
    auto& rounds = run.rounds.blocks.front();
    // Books 1 of the 16 cash to the Wheel. That leaves 15 for LineClear, and 15/16 is 93.75 %,
    // shown as 93.8 %.
    rounds[0].carriers["Wheel"] = {2, 1, 40, 1, 0};
    rounds[0].draws["Wheel Ordinary"].draws = 2;
    rounds[0].draws["Wheel Ordinary"].drawn = {{"1 Money", 2}};
    // The expected counts add up to the two draws: 0.5 of 2 is the 25 % in the table, while both
    // actual draws gave the first prize, hence 100 %.
    rounds[0].draws["Wheel Ordinary"].expected = {{"1 Money", 0.5}, {"2 DiamondOrCoin", 1.5}};
    rounds[1].rewardedVideos = 4;
    // Balances of 100, 200 and 300 after the three rounds, so each threshold checked below is
    // first met in a known round.
    for (std::size_t i = 0; i < rounds.size(); ++i) rounds[i].moneyAfter = 100 * static_cast<int>(i + 1);
    testing::TempDir dir;
    std::string error;
    ASSERT_TRUE(WriteReport({run}, dir.path() / "report", &error)) << error;
    std::ifstream in(dir.path() / "report" / "index.html");
    std::stringstream s;
    s << in.rdbuf();
    const std::string page = s.str();
    // An id is made from the chart's subject in lower case with hyphens: "Wheel Ordinary" becomes
    // "draws-wheel-ordinary".
    for (const char* id : {"cash", "coins", "cumulative", "tiers", "carriers-cash", "carriers-coins",
                           "draws-wheel-ordinary", "ads", "score"})
        EXPECT_NE(page.find(std::string("id=\"") + id + "\""), std::string::npos) << id;
    // The board's own pay is what the carriers' ledger does not hold: 16 - 1 of the cash.
    EXPECT_NE(page.find("<td>LineClear</td><td>0</td><td>3</td><td>15</td><td>93.8 %</td>"),
              std::string::npos);
    // Drawn twice where the weights promised 0.5: 100 % against 25 %.
    EXPECT_NE(page.find("<td>1 Money</td><td>2</td><td>0.5</td><td>100.0</td><td>25.0</td>"),
              std::string::npos);
    // $100 is reached after the first round, $200 after the second.
    EXPECT_NE(page.find("USD 100: 1"), std::string::npos);
    EXPECT_NE(page.find("USD 200: 2"), std::string::npos);
    EXPECT_EQ(page.find("src=\"http"), std::string::npos);
    EXPECT_EQ(page.find("sourceMappingURL"), std::string::npos);

    // Points the report at a folder without the chart script, so writing must fail and name the
    // file it wanted.
    setenv("CORVEL_VEGA_DIR", dir.str().c_str(), 1);
    // Not an assertion, so that the variable is cleared again even when this check fails.
    EXPECT_FALSE(WriteReport({run}, dir.path() / "again", &error));
    unsetenv("CORVEL_VEGA_DIR");
    EXPECT_NE(error.find(dir.str() + "/vega.min.js"), std::string::npos) << error;
}

}  // namespace
}  // namespace corvel::sim
