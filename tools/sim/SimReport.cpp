/*
 * Turns the records of played rounds into totals, printed text and JSON, and reads that JSON back
 * so that runs can be merged, compared or reported later. Summarise and SumTallies fold over the
 * rounds through ForEach, and the printers take totals worked out beforehand. RunFromJson restores
 * the settings, the wall time and the rounds but no other total, so its caller has to summarise
 * again. MergeShards joins runs read that way into one. No state is kept between calls; a reader
 * that fails returns an empty optional and fills the error string if it was given one.
 */
#include "sim/SimReport.h"

#include <algorithm>
#include <cstdio>

namespace corvel::sim {

namespace {

// The field money goes out under the key "cash". RoundRecord::FromJson reads these same five keys
// back, so a key renamed here has to be renamed there too, or it silently reads as its default.
nlohmann::json TallyJson(const CarrierTally& t) {
    return {{"shown", t.shown},
            {"payouts", t.payouts},
            {"coins", t.coins},
            {"cash", t.money},
            {"tools", t.tools}};
}

nlohmann::json DrawJson(const DrawTally& t) {
    return {{"draws", t.draws}, {"drawn", t.drawn}, {"expected", t.expected}};
}

// Reads a member of the expected type, or says which one is wrong.
template <typename T>
bool Member(const nlohmann::json& j, const char* name, T& out, std::string* error, const std::string& at) {
    // find also returns end for a value that is not an object, so such a value reads as if every
    // member were absent.
    const auto it = j.find(name);
    if (it == j.end()) return true;  // absent members keep their defaults (older files)
    // get throws before the assignment happens, so a member of the wrong type leaves out as it
    // was. Numbers convert between kinds instead of throwing: 2.7 read into an int becomes 2.
    try {
        out = it->get<T>();
        return true;
    } catch (const nlohmann::json::exception&) {
        if (error) *error = at + "." + name + " has the wrong type";
        return false;
    }
}

void Add(CarrierTally& into, const CarrierTally& t) {
    into.shown += t.shown;
    into.payouts += t.payouts;
    into.coins += t.coins;
    into.money += t.money;
    into.tools += t.tools;
}

// Adds key by key, and a key not yet in the sum starts from zero. A sum of {a: 1} with a tally of
// {a: 2, b: 1} becomes {a: 3, b: 1}, so rounds need not have drawn the same things.
void Add(DrawTally& into, const DrawTally& t) {
    into.draws += t.draws;
    for (const auto& [k, n] : t.drawn) into.drawn[k] += n;
    for (const auto& [k, x] : t.expected) into.expected[k] += x;
}

// Both sides are cast before dividing to keep the fraction: 7 over 2 rounds is 3.5, not 3. A run
// without rounds gives 0 instead of a division by zero.
double PerRound(std::int64_t v, std::size_t rounds) {
    return rounds == 0 ? 0.0 : static_cast<double>(v) / static_cast<double>(rounds);
}

}  // namespace

// The index is written as it is, counting from 0, while PrintText shows it plus one. Groups with
// nothing in them are left out to keep files small, which works because FromJson leaves absent
// members at their defaults.
nlohmann::json RoundRecord::ToJson() const {
    nlohmann::json j = {{"round", index},
                        {"score", score},
                        {"placements", placements},
                        {"cellsPlaced", cellsPlaced},
                        {"lines", lines},
                        {"turns", turns},
                        {"revived", revived},
                        {"cash", cash},
                        {"coins", coins},
                        {"coinsDropped", coinsDropped},
                        {"board", {{"cash", boardCash}, {"coins", boardCoins}}},
                        {"frames", frames},
                        {"wallSeconds", wallSeconds},
                        {"violations", violations}};
    if (!violation.empty()) j["violation"] = violation;
    if (!carriers.empty()) {
        auto& c = j["carriers"] = nlohmann::json::object();
        for (const auto& [name, t] : carriers) c[name] = TallyJson(t);
    }
    if (!draws.empty()) {
        auto& d = j["draws"] = nlohmann::json::object();
        for (const auto& [name, t] : draws) d[name] = DrawJson(t);
    }
    // One non-zero count writes both, so 2 rewarded and 0 interstitial gives both keys. With
    // neither shown the group is absent and reads back as two zeros.
    if (rewardedVideos || interstitials)
        j["ads"] = {{"rewarded", rewardedVideos}, {"interstitial", interstitials}};
    j["moneyAfter"] = moneyAfter;
    j["coinsAfter"] = coinsAfter;
    return j;
}

// Mirrors ToJson and ignores keys it does not know. A failure anywhere drops the whole record, so
// a caller never gets a half-read round.
std::optional<RoundRecord> RoundRecord::FromJson(const nlohmann::json& j, std::string* error) {
    RoundRecord r;
    if (!j.is_object()) {
        if (error) *error = "a round is not an object";
        return std::nullopt;
    }
    const std::string at = "round";
    // The chain stops at the first member that fails, so the error names that one, for example
    // "round.score has the wrong type", and later members cannot overwrite it.
    bool ok =
        Member(j, "round", r.index, error, at) && Member(j, "score", r.score, error, at) &&
        Member(j, "placements", r.placements, error, at) &&
        Member(j, "cellsPlaced", r.cellsPlaced, error, at) && Member(j, "lines", r.lines, error, at) &&
        Member(j, "turns", r.turns, error, at) && Member(j, "revived", r.revived, error, at) &&
        Member(j, "cash", r.cash, error, at) && Member(j, "coins", r.coins, error, at) &&
        Member(j, "coinsDropped", r.coinsDropped, error, at) &&
        Member(j, "frames", r.frames, error, at) && Member(j, "wallSeconds", r.wallSeconds, error, at) &&
        Member(j, "violations", r.violations, error, at) && Member(j, "violation", r.violation, error, at) &&
        Member(j, "moneyAfter", r.moneyAfter, error, at) && Member(j, "coinsAfter", r.coinsAfter, error, at);
    if (!ok) return std::nullopt;
    // The board's figures share the names "cash" and "coins" with the round's own, and only the
    // nesting keeps them apart. A "board" that is not an object is passed over like an absent one.
    if (const auto b = j.find("board"); b != j.end() && b->is_object())
        if (!Member(*b, "cash", r.boardCash, error, at + ".board") ||
            !Member(*b, "coins", r.boardCoins, error, at + ".board"))
            return std::nullopt;
    if (const auto c = j.find("carriers"); c != j.end() && c->is_object())
        for (const auto& [name, t] : c->items()) {
            // The entry is made before its members are read, so a carrier listed without any
            // figures is still kept, with a tally of zeros.
            CarrierTally& tally = r.carriers[name];
            const std::string cat = at + ".carriers." + name;
            if (!Member(t, "shown", tally.shown, error, cat) ||
                !Member(t, "payouts", tally.payouts, error, cat) ||
                !Member(t, "coins", tally.coins, error, cat) || !Member(t, "cash", tally.money, error, cat) ||
                !Member(t, "tools", tally.tools, error, cat))
                return std::nullopt;
        }
    if (const auto d = j.find("draws"); d != j.end() && d->is_object())
        for (const auto& [name, t] : d->items()) {
            // The two tables "drawn" and "expected" are each converted in one go, so a single bad
            // value inside fails the whole table and the error names the table, not the key.
            DrawTally& tally = r.draws[name];
            const std::string dat = at + ".draws." + name;
            if (!Member(t, "draws", tally.draws, error, dat) ||
                !Member(t, "drawn", tally.drawn, error, dat) ||
                !Member(t, "expected", tally.expected, error, dat))
                return std::nullopt;
        }
    if (const auto a = j.find("ads"); a != j.end() && a->is_object())
        if (!Member(*a, "rewarded", r.rewardedVideos, error, at + ".ads") ||
            !Member(*a, "interstitial", r.interstitials, error, at + ".ads"))
            return std::nullopt;
    return r;
}

// A carrier or draw that occurs in only some rounds still gets one entry, created at zero by the
// map when it is first met. The ad counts need no name and are added directly.
RunTallies SumTallies(const RoundBlocks& rounds) {
    RunTallies t;
    rounds.ForEach([&t](const RoundRecord& r) {
        for (const auto& [name, c] : r.carriers) Add(t.carriers[name], c);
        for (const auto& [name, d] : r.draws) Add(t.draws[name], d);
        t.rewardedVideos += r.rewardedVideos;
        t.interstitials += r.interstitials;
    });
    return t;
}

std::size_t RoundBlocks::size() const {
    // Counts by block, so the cost grows with the number of jobs and not with the number of
    // rounds.
    std::size_t n = 0;
    for (const auto& block : blocks) n += block.size();
    return n;
}

// info.wallSeconds must be set before the call, since the speed figures are divided by it; nothing
// else in info is used. A run without rounds returns all zeros, which also keeps the mean and
// median below from dividing by zero or indexing an empty list.
Totals Summarise(const RoundBlocks& rounds, const RunInfo& info) {
    Totals t;
    if (rounds.size() == 0) return t;
    std::vector<int> scores;
    scores.reserve(rounds.size());
    double sum = 0;
    rounds.ForEach([&](const RoundRecord& r) {
        scores.push_back(r.score);
        sum += r.score;
        t.maxScore = std::max(t.maxScore, r.score);
        t.placements += r.placements;
        t.lines += r.lines;
        t.cash += r.cash;
        t.coins += r.coins;
        t.coinsDropped += r.coinsDropped;
        t.boardCash += r.boardCash;
        t.boardCoins += r.boardCoins;
        t.frames += r.frames;
        t.revives += r.revived ? 1 : 0;
        t.violations += r.violations;
        t.roundWallSeconds += r.wallSeconds;
    });
    std::sort(scores.begin(), scores.end());
    const std::size_t n = scores.size();
    t.meanScore = sum / static_cast<double>(n);
    // Needs the sorted list. With 5 scores it takes scores[2]; with 10, 20, 30, 40 it averages
    // scores[1] and scores[2] to 25. Dividing by 2.0 keeps a half.
    t.medianScore = n % 2 ? scores[n / 2] : (scores[n / 2 - 1] + scores[n / 2]) / 2.0;
    // A run file without a wall time reads as 0 seconds, and its rates then stay 0.
    if (info.wallSeconds > 0) {
        t.roundsPerSecond = static_cast<double>(n) / info.wallSeconds;
        t.placementsPerSecond = static_cast<double>(t.placements) / info.wallSeconds;
    }
    // Divides by the time spent inside rounds, added over all jobs. If 100 rounds of 0.1 s run on
    // 4 jobs in 2.5 s, the run makes 40 rounds per second but 10 per core second.
    if (t.roundWallSeconds > 0) t.roundsPerCoreSecond = static_cast<double>(n) / t.roundWallSeconds;
    return t;
}

void PrintText(const RoundBlocks& rounds, const RunInfo& info, const Totals& t, bool perRound) {
    const bool full = info.mode == "full";
    if (perRound) {
        rounds.ForEach([full](const RoundRecord& r) {
            std::printf("round %d: score %d, placements %d, lines %d, turns %d%s", r.index + 1, r.score,
                        r.placements, r.lines, r.turns, r.revived ? ", revived" : "");
            // The casts are needed because int64_t is long on some platforms and long long on
            // others, while %lld accepts only long long.
            if (full)
                std::printf(", cash %lld, coins %lld, coins dropped %lld, frames %lld", static_cast<long long>(r.cash),
                            static_cast<long long>(r.coins), static_cast<long long>(r.coinsDropped),
                            static_cast<long long>(r.frames));
            std::printf(", %.4f s%s%s\n", r.wallSeconds, r.violations ? ", BROKEN: " : "",
                        r.violation.c_str());
        });
    }
    std::printf("%s: %zu rounds, seed %llu, strategy %s, area %s%s, %d job%s\n", info.mode.c_str(),
                rounds.size(), static_cast<unsigned long long>(info.seed), info.strategy.c_str(),
                info.area.c_str(), info.revive ? ", revive" : "", info.jobs, info.jobs == 1 ? "" : "s");
    std::printf("score: mean %.1f, median %.1f, max %d\n", t.meanScore, t.medianScore, t.maxScore);
    std::printf("placements %lld, lines %lld, revives %d", static_cast<long long>(t.placements),
                static_cast<long long>(t.lines), t.revives);
    if (full)
        std::printf(", cash credited %lld, coins credited %lld, coins dropped at the cap %lld, frames %lld",
                    static_cast<long long>(t.cash), static_cast<long long>(t.coins),
                    static_cast<long long>(t.coinsDropped), static_cast<long long>(t.frames));
    std::printf("\n");
    if (full && rounds.size() != 0) {
        std::printf("per round: cash %.2f, coins credited %.1f, coins dropped at the cap %.1f\n",
                    PerRound(t.cash, rounds.size()), PerRound(t.coins, rounds.size()),
                    PerRound(t.coinsDropped, rounds.size()));
        // The board's own line cash and coins; each carrier's follow the totals.
        std::printf("board: cash %lld, coins %lld\n", static_cast<long long>(t.boardCash),
                    static_cast<long long>(t.boardCoins));
    }
    std::printf("wall %.3f s, %.1f rounds/s (%.1f per core), %.0f placements/s\n", info.wallSeconds,
                t.roundsPerSecond, t.roundsPerCoreSecond, t.placementsPerSecond);
    if (t.violations) std::printf("BROKEN INVARIANTS: %d\n", t.violations);
}

nlohmann::json ToJson(const RoundBlocks& rounds, const RunInfo& info, const Totals& t, bool perRound) {
    nlohmann::json j;
    j["mode"] = info.mode;
    // A shard writes the game count of the whole sweep, not its own: 1000 games in 4 shards give
    // "games": 1000 beside 250 rounds. MergeShards needs that number to tell whether the parts are
    // complete.
    j["games"] = info.shardCount > 0 ? static_cast<std::size_t>(info.games) : rounds.size();
    j["seed"] = info.seed;
    j["strategy"] = info.strategy;
    j["area"] = info.area;
    j["revive"] = info.revive;
    j["jobs"] = info.jobs;
    if (info.shardCount > 0) j["shard"] = {{"index", info.shardIndex}, {"count", info.shardCount}};
    if (!info.configName.empty()) {
        j["configName"] = info.configName;
        j["config"] = info.config;
    }
    j["totals"] = {
        {"score", {{"mean", t.meanScore}, {"median", t.medianScore}, {"max", t.maxScore}}},
        {"placements", t.placements},
        {"lines", t.lines},
        {"revives", t.revives},
        {"cash", t.cash},
        {"coins", t.coins},
        {"coinsDropped", t.coinsDropped},
        {"cashPerRound", PerRound(t.cash, rounds.size())},
        {"coinsPerRound", PerRound(t.coins, rounds.size())},
        {"coinsDroppedPerRound", PerRound(t.coinsDropped, rounds.size())},
        {"board", {{"cash", t.boardCash}, {"coins", t.boardCoins}}},
        {"frames", t.frames},
        {"violations", t.violations},
        {"wallSeconds", info.wallSeconds},
        {"roundsPerSecond", t.roundsPerSecond},
        {"roundsPerCoreSecond", t.roundsPerCoreSecond},
        {"placementsPerSecond", t.placementsPerSecond}};
    if (info.mode == "full") {
        const RunTallies tallies = SumTallies(rounds);
        // These groups are added after the assignment to "totals" above, which would otherwise
        // replace the object and lose them. In the two loops t is a tally and hides the Totals
        // parameter.
        auto& c = j["totals"]["carriers"] = nlohmann::json::object();
        for (const auto& [name, t] : tallies.carriers) c[name] = TallyJson(t);
        auto& d = j["totals"]["draws"] = nlohmann::json::object();
        for (const auto& [name, t] : tallies.draws) d[name] = DrawJson(t);
        j["totals"]["ads"] = {{"rewarded", tallies.rewardedVideos}, {"interstitial", tallies.interstitials}};
    }
    // RunFromJson refuses a run written without this list, so leaving the rounds out makes the
    // output final.
    if (perRound) {
        j["rounds"] = nlohmann::json::array();
        rounds.ForEach([&j](const RoundRecord& r) { j["rounds"].push_back(r.ToJson()); });
    }
    return j;
}

std::optional<RunData> RunFromJson(const nlohmann::json& j, std::string* error) {
    auto fail = [error](std::string why) -> std::optional<RunData> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (!j.is_object()) return fail("not a simulator run (no JSON object)");
    RunData run;
    RunInfo& i = run.info;
    const std::string at = "run";
    if (!Member(j, "mode", i.mode, error, at) || !Member(j, "seed", i.seed, error, at) ||
        !Member(j, "strategy", i.strategy, error, at) || !Member(j, "area", i.area, error, at) ||
        !Member(j, "revive", i.revive, error, at) || !Member(j, "jobs", i.jobs, error, at) ||
        !Member(j, "configName", i.configName, error, at))
        return std::nullopt;
    // An absent "mode" stays empty and ends here too, which turns away JSON that is an object but
    // not a run.
    if (i.mode != "full" && i.mode != "rules-only") return fail("not a simulator run (no \"mode\")");
    if (const auto c = j.find("config"); c != j.end()) i.config = *c;
    // Without "shard" both numbers stay 0, and a shardCount of 0 marks a whole run everywhere
    // else.
    if (const auto s = j.find("shard"); s != j.end())
        if (!Member(*s, "index", i.shardIndex, error, "run.shard") ||
            !Member(*s, "count", i.shardCount, error, "run.shard"))
            return std::nullopt;
    if (const auto t = j.find("totals"); t != j.end() && t->is_object())
        if (!Member(*t, "wallSeconds", i.wallSeconds, error, "run.totals")) return std::nullopt;
    const auto rounds = j.find("rounds");
    if (rounds == j.end() || !rounds->is_array())
        return fail("the run has no rounds (it was written with --totals-only)");
    // All rounds go into one block however many jobs played them. Order is what ForEach and the
    // totals depend on, not where the blocks are divided.
    auto& block = run.rounds.blocks.emplace_back();
    for (const auto& r : *rounds) {
        auto record = RoundRecord::FromJson(r, error);
        if (!record) return std::nullopt;
        block.push_back(std::move(*record));
    }
    // For a whole run the rounds present decide the count, whatever "games" says. Only a shard
    // takes the file's number, because its own rounds are just a share of it.
    i.games = static_cast<int>(block.size());
    if (const auto g = j.find("games"); g != j.end() && g->is_number_integer() && i.shardCount > 0)
        i.games = g->get<int>();
    return run;
}

std::optional<RunData> MergeShards(std::vector<RunData> parts, std::string* error) {
    auto fail = [error](std::string why) -> std::optional<RunData> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (parts.empty()) return fail("nothing to merge");
    const int count = parts.front().info.shardCount;
    if (count <= 0) return fail("part 1 is not a shard (it was not run with --shard)");
    // Holds pointers into parts, which is not resized from here on, so they stay valid until the
    // blocks are moved out.
    std::vector<RunData*> byIndex(static_cast<std::size_t>(count), nullptr);
    const RunInfo& first = parts.front().info;
    for (std::size_t p = 0; p < parts.size(); ++p) {
        const RunInfo& i = parts[p].info;
        const std::string which = "part " + std::to_string(p + 1);
        if (i.shardCount != count) return fail(which + " is not one of " + std::to_string(count) + " shards");
        // These settings must agree, or the rounds would not belong to one run. Jobs and wall time
        // may differ between machines and are left out.
        if (i.mode != first.mode || i.seed != first.seed || i.strategy != first.strategy ||
            i.area != first.area || i.revive != first.revive || i.games != first.games ||
            i.configName != first.configName || i.config != first.config)
            return fail(which + " was run with other settings than part 1");
        // Has to come before the slot lookup, which would otherwise index outside byIndex.
        if (i.shardIndex < 1 || i.shardIndex > count) return fail(which + " has no valid shard index");
        RunData*& slot = byIndex[static_cast<std::size_t>(i.shardIndex - 1)];
        if (slot) return fail("shard " + std::to_string(i.shardIndex) + " is given twice");
        slot = &parts[p];
    }
    // Duplicates are already refused, so an empty slot can only mean a part that was not given:
    // shards 1 and 3 of 3 report that shard 2 of 3 is missing.
    for (int s = 0; s < count; ++s)
        if (!byIndex[static_cast<std::size_t>(s)])
            return fail("shard " + std::to_string(s + 1) + " of " + std::to_string(count) + " is missing");
    RunData merged;
    merged.info = first;
    // With both at 0 ToJson writes the result as a whole run, without a "shard" group.
    merged.info.shardIndex = merged.info.shardCount = 0;
    merged.info.jobs = count;
    merged.info.wallSeconds = 0;
    for (RunData* part : byIndex) {
        // The slowest part counts as the run's time, as if all had run side by side: parts of 10 s
        // and 12 s give 12 s.
        merged.info.wallSeconds = std::max(merged.info.wallSeconds, part->info.wallSeconds);
        for (auto& block : part->rounds.blocks) merged.rounds.blocks.push_back(std::move(block));
    }
    // The indices must run 0, 1, 2 and so on without a gap across all blocks. Two shards of 10
    // games hold 0 to 4 and 5 to 9; a part with a round missing breaks the sequence or the count.
    int expect = 0;
    bool inOrder = true;
    merged.rounds.ForEach([&](const RoundRecord& r) { inOrder = inOrder && r.index == expect++; });
    if (!inOrder || static_cast<int>(merged.rounds.size()) != merged.info.games)
        return fail("the parts hold " + std::to_string(merged.rounds.size()) + " rounds of " +
                    std::to_string(merged.info.games));
    return merged;
}

}  // namespace corvel::sim
