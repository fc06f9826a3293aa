// corvel-sim --json: the figures the text prints, per round and in total, for any job count.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace corvel {
namespace {

nlohmann::json RunSim(const std::string& args) {
    const std::string cmd =
        std::string(CORVEL_BINARY_DIR) + "/tools/sim/corvel-sim " + args + " --json 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
    std::string out;
    char buf[4096];
    while (pipe && std::fgets(buf, sizeof buf, pipe.get())) out += buf;
    return nlohmann::json::parse(out, nullptr, false);
}

// Cash is the board's plus every carrier's; coins likewise; all of it per round and in total.
// A round in which no carrier did anything may leave its carriers out.
void ExpectSums(const nlohmann::json& f, const std::string& where) {
    ASSERT_TRUE(f.contains("board") && f.contains("coinsDropped")) << where;
    const nlohmann::json carriers = f.value("carriers", nlohmann::json::object());
    ASSERT_TRUE(carriers.is_object()) << where;
    std::int64_t cash = f["board"]["cash"], coins = f["board"]["coins"];
    for (const auto& [name, c] : carriers.items()) {
        for (const char* k : {"shown", "payouts", "coins", "cash", "tools"})
            ASSERT_TRUE(c.contains(k) && c[k].is_number_integer()) << where << " " << name << " " << k;
        cash += c["cash"].get<std::int64_t>();
        coins += c["coins"].get<std::int64_t>();
    }
    EXPECT_EQ(cash, f["cash"].get<std::int64_t>()) << where;
    EXPECT_EQ(coins, f["coins"].get<std::int64_t>()) << where;
    EXPECT_GE(f["coinsDropped"].get<std::int64_t>(), 0) << where;
}

TEST(SimulatorJson, CarriesThePerCarrierFiguresPerRoundAndInTotalForAnyJobCount) {
    for (const char* jobs : {"1", "2"}) {
        SCOPED_TRACE(std::string("jobs ") + jobs);
        const nlohmann::json j =
            RunSim(std::string("--games 4 --seed 5 --area PHP --max-placements 40 --jobs ") + jobs);
        ASSERT_TRUE(j.is_object());
        ASSERT_TRUE(j["totals"].contains("carriers"));
        ExpectSums(j["totals"], "totals");
        ASSERT_EQ(j["rounds"].size(), 4u);
        for (const auto& r : j["rounds"]) ExpectSums(r, "round " + std::to_string(r["round"].get<int>()));
        // The totals are the rounds' sums, carriers and coins dropped included.
        std::int64_t shown = 0, dropped = 0;
        for (const auto& r : j["rounds"]) {
            dropped += r["coinsDropped"].get<std::int64_t>();
            const nlohmann::json carriers = r.value("carriers", nlohmann::json::object());
            for (const auto& [name, c] : carriers.items()) shown += c["shown"].get<std::int64_t>();
        }
        std::int64_t totalShown = 0;
        for (const auto& [name, c] : j["totals"]["carriers"].items()) totalShown += c["shown"].get<std::int64_t>();
        EXPECT_EQ(totalShown, shown);
        EXPECT_GT(totalShown, 0) << "the market's carriers show up";
        EXPECT_EQ(j["totals"]["coinsDropped"].get<std::int64_t>(), dropped);
        EXPECT_EQ(j["totals"]["violations"], 0);
    }
}

}  // namespace
}  // namespace corvel
