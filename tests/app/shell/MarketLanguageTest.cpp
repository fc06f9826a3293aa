#include <gtest/gtest.h>

#include <string>

#include "support/GameProcess.h"

using corvel::testing::GameProcess;
using corvel::testing::TempDir;
using nlohmann::json;

namespace {

struct Market {
    const char* country;
    const char* language;
    const char* area;
    const char* statementStart;
    const char* bestPrefix;
    const char* tutorialTip;
    const char* moneyIcon;
};

void PrintTo(const Market& m, std::ostream* os) {
    *os << m.country << " " << m.area;
}

class MarketLanguage : public ::testing::TestWithParam<Market> {};

bool HasTip(GameProcess& game, const std::string& text) {
    const json reply = game.send({{"op", "tips"}});
    for (auto& t : reply["tips"])
        if (t == text) return true;
    return false;
}

}  // namespace

// The device country picks the market; the loading statement, the best-score line and a tip
// all come out in the market's language.
TEST_P(MarketLanguage, TextsFollowTheDeviceCountry) {
    const Market m = GetParam();
    TempDir data;
    GameProcess game({"--data-dir", data.str(), "--seed", "3", "--country", m.country});
    auto lang = game.send({{"op", "language"}});
    EXPECT_EQ(lang["language"], m.language);
    EXPECT_EQ(lang["area"], m.area);

    game.send({{"op", "step"}, {"frames", 2}});
    const std::string statement = game.send({{"op", "find"}, {"name", "statement"}})["text"];
    EXPECT_EQ(statement.rfind(m.statementStart, 0), 0u) << statement;
    EXPECT_NE(statement.find("Corvel Puzzle"), std::string::npos);  // [ProductName] filled in
    EXPECT_NE(statement.find("Google"), std::string::npos);         // [Platform] filled in
    const std::string best = game.send({{"op", "find"}, {"name", "txtBestScore"}})["text"];
    EXPECT_EQ(best.rfind(m.bestPrefix, 0), 0u) << best;
    // The header's money icon is the market's own note (either name the header binds).
    json icon = game.send({{"op", "find"}, {"name", "transMoneyIcon"}});
    if (!icon.value("ok", false)) icon = game.send({{"op", "find"}, {"name", "MoneyIcon"}});
    EXPECT_EQ(icon.value("sprite", json()), m.moneyIcon) << icon.dump();

    // A first start is the tutorial: a tap on a shut tray slot asks to follow it.
    bool dealt = false;
    for (int i = 0; i < 60 && !dealt; ++i) {
        game.send({{"op", "advance"}, {"seconds", 0.25}});
        dealt = !game.send({{"op", "state"}})["tray"][0].is_null();
    }
    ASSERT_TRUE(dealt);
    game.send({{"op", "advance"}, {"seconds", 1.5}});
    game.send({{"op", "tap"}, {"name", "objcontainer_0"}});
    EXPECT_TRUE(HasTip(game, m.tutorialTip)) << game.send({{"op", "tips"}}).dump();
}

INSTANTIATE_TEST_SUITE_P(Markets, MarketLanguage,
                         ::testing::Values(Market{"US", "English", "USD", "All rewards",
                                                  "Best : ", "Please follow the tutorial.", "cash_usd"},
                                           Market{"PH", "Tagalog", "PHP", "Ang lahat ng reward",
                                                  "Pinakamataas : ", "Pakisundan ang tutorial.", "cash_php"},
                                           Market{"ID", "Indonesian", "ID", "Semua hadiah",
                                                  "Terbaik : ", "Silakan ikuti tutorialnya.", "cash_id"}),
                         [](const auto& info) { return std::string(info.param.area); });
