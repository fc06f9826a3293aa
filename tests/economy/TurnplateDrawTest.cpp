// The wheel's prize tables and the prize draw: filters, the steering of early spins and the
// weights.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "economy/EconomyFixture.h"
#include "economy/wheel/RewardConfig.h"

namespace corvel {
namespace {

using test::EconomyTest;

// Gives each test freshly loaded prize tables and a shortcut to a set of drawn slots. The tests
// then build a TurnplateDrawContext by hand, or from the player's record, and pass both to
// Candidates or GetReward.
class TurnplateDrawTest : public EconomyTest {
  protected:
    // DrawSlots turns the table's entries, which have a count range, into slots with one count
    // each. The counts come from the platform's generator, so tests must not expect particular
    // ones.
    static std::vector<CurrentRewardConfig> Slots(TurnplateType type, Area area) {
        return TurnplateDraw::DrawSlots(RewardConfigMgr::Instance().Table(type, area),
                                        Platform::instance().rng());
    }
    void SetUp() override {
        EconomyTest::SetUp();
        RewardConfigMgr::Instance().Reload();
    }
};

TEST_F(TurnplateDrawTest, EveryShippedTableLoadsWithEightSlotsAndTheSteeredIDs) {
    for (TurnplateType type : {TurnplateType::Ordinary, TurnplateType::Advanced})
        for (Area area : {Area::USD, Area::PHP, Area::ID, Area::OTHER}) {
            const auto& table = RewardConfigMgr::Instance().Table(type, area);
            ASSERT_EQ(table.size(), 8u) << RewardConfigMgr::ConfigPath(type, area);
            // IDs 1, 2 and 6 are the prizes the early spins are steered to. A table without one of
            // them would leave a steered spin with no slot to land on.
            for (int id : {1, 2, 6})
                EXPECT_TRUE(std::any_of(table.begin(), table.end(),
                                        [&](const RewardConfig& e) { return e.ID == id; }))
                    << RewardConfigMgr::ConfigPath(type, area) << " lacks ID " << id;
        }
    // Only PHP has the plain file name here; the ID and OTHER markets share the "_usd" tables, and
    // the free wheel uses the ordinary table.
    EXPECT_EQ(RewardConfigMgr::ConfigPath(TurnplateType::Ordinary, Area::PHP), "turnplate/ordinary.json");
    EXPECT_EQ(RewardConfigMgr::ConfigPath(TurnplateType::Advanced, Area::ID), "turnplate/advanced_usd.json");
    EXPECT_EQ(RewardConfigMgr::ConfigPath(TurnplateType::Free, Area::OTHER), "turnplate/ordinary_usd.json");
}

TEST_F(TurnplateDrawTest, ABrokenTableNamesTheBadEntry) {
    struct Case {
        const char* text;
        const char* says;
    };
    // Apart from the first two, each text is a complete entry with a single thing wrong, so the
    // message has to name that field and cannot pass by complaining about another.
    const Case cases[] = {
        {"{}", "not a JSON array"},
        {"[1]", "prize 0 is not an object"},
        {R"([{"ID":1,"Type":9,"Range":0,"Probability":1,"MinCount":1,"MaxCount":2,"IconPath":"a"}])",
         "prize 0: \"Type\""},
        {R"([{"ID":1,"Type":1,"Range":3,"Probability":1,"MinCount":1,"MaxCount":2,"IconPath":"a"}])",
         "\"Range\""},
        {R"([{"ID":1,"Type":1,"Range":0,"Probability":-1,"MinCount":1,"MaxCount":2,"IconPath":"a"}])",
         "\"Probability\""},
        {R"([{"ID":1,"Type":1,"Range":0,"Probability":1,"MinCount":3,"MaxCount":2,"IconPath":"a"}])",
         "MinCount <= MaxCount"},
        {R"([{"ID":1,"Type":1,"Range":0,"Probability":1,"MinCount":1,"MaxCount":2}])", "\"IconPath\""},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(RewardConfigMgr::ParseTable(c.text, &error)) << c.text;
        // Only a part of the message is compared, so its wording may change as long as it still
        // names the entry or the field.
        EXPECT_NE(error.find(c.says), std::string::npos) << c.text << " -> " << error;
    }
}

TEST_F(TurnplateDrawTest, EarlySpinsAreSteeredWhateverTheWeights) {
    struct Case {
        Area area;
        int spins;
        int id;  // 0: not steered
    };
    // USD steers spins 1 and 2 to ID 1 and leaves the third to chance. The rows for the other
    // markets follow the order 1, 6, 2, 1, with ID free again at spin 5.
    const Case cases[] = {{Area::USD, 1, 1}, {Area::USD, 2, 1},   {Area::USD, 3, 0},  {Area::ID, 1, 1},
                          {Area::ID, 2, 6},  {Area::ID, 3, 2},    {Area::ID, 4, 1},   {Area::ID, 5, 0},
                          {Area::PHP, 2, 6}, {Area::OTHER, 3, 2}, {Area::OTHER, 4, 1}};
    for (const Case& c : cases) {
        auto slots = Slots(TurnplateType::Ordinary, c.area);
        // Weights that would never pick the steered slot.
        for (auto& s : slots) s.Probability = s.ID == c.id ? 0.f : 100.f;
        TurnplateDrawContext ctx;
        ctx.area = c.area;
        ctx.spins = c.spins;
        // A single draw could hit the right slot by luck; fifty in a row cannot pass unless the
        // spin is steered.
        for (int i = 0; i < 50; ++i) {
            const auto prize = TurnplateDraw::GetReward(slots, ctx, Platform::instance().rng());
            if (c.id) {
                ASSERT_EQ(prize.ID, c.id) << AreaName(c.area) << " spin " << c.spins;
            } else {
                // ID 0 marks the prize returned when no slot is left, so an unsteered spin must
                // give something else.
                ASSERT_NE(prize.ID, 0);
            }
        }
    }
}

TEST_F(TurnplateDrawTest, FullBalancesRemoveTheirSlotsFromTheRecord) {
    struct Case {
        int gold, coins, amazon, sephora;
        RewardType gone;
    };
    // Each row fills one balance and leaves the other three at 0, so the missing slots can be
    // traced to that balance alone.
    const Case cases[] = {{29, 0, 0, 0, RewardType::Gold},
                          {0, 981000, 0, 0, RewardType::DiamondOrCoin},
                          {0, 0, 941, 0, RewardType::AmazonCard},
                          {0, 0, 0, 951, RewardType::SephoraCard}};
    for (const Case& c : cases) {
        UserData::Gold(c.gold);
        UserData::Coin(c.coins);
        UserData::Amazon(c.amazon);
        UserData::Sephora(c.sephora);
        // Ten spins are past the steering, which would otherwise choose the prize before the
        // weights do.
        UserData::UseTurnplateTimes(10);
        // The SephoraCard row draws from the advanced table, the others from the ordinary one.
        const auto slots = Slots(
            c.gone == RewardType::SephoraCard ? TurnplateType::Advanced : TurnplateType::Ordinary, Area::USD);
        // FromRecord reads the balances, so it has to come after they are set. The interactive
        // prize is allowed so that only a full balance can remove a slot.
        const auto ctx = TurnplateDrawContext::FromRecord(Area::USD, /*interactiveReady=*/true);
        for (int i = 0; i < 300; ++i)
            ASSERT_NE(TurnplateDraw::GetReward(slots, ctx, Platform::instance().rng()).Type, c.gone)
                << RewardTypeName(c.gone);
    }
    // One below each limit keeps the slots.
    UserData::Gold(28);
    UserData::Coin(980000);
    UserData::Amazon(940);
    const auto ctx = TurnplateDrawContext::FromRecord(Area::USD, true);
    EXPECT_FALSE(ctx.coinsFull);
    EXPECT_FALSE(ctx.amazonFull);
    EXPECT_EQ(TurnplateDraw::Candidates(Slots(TurnplateType::Ordinary, Area::USD), ctx).size(), 8u);
}

TEST_F(TurnplateDrawTest, OutOfRangeAndUnpreparedInteractiveSlotsAreNeverDrawnAndNoneLeftIsEmpty) {
    const auto slots = Slots(TurnplateType::Advanced, Area::USD);
    TurnplateDrawContext ctx;
    ctx.spins = 10;
    for (const auto& c : TurnplateDraw::Candidates(slots, ctx)) {
        EXPECT_NE(c.Range, RewardRange::OutRange);
        EXPECT_NE(c.Type, RewardType::InteractiveAd);
    }
    ctx.interactiveReady = true;
    // With the interactive prize ready, only one of the eight slots stays out: the one marked
    // OutRange.
    EXPECT_EQ(TurnplateDraw::Candidates(slots, ctx).size(), 7u);

    const std::vector<CurrentRewardConfig> onlyGold = {{5, RewardType::Gold, RewardRange::Small, 10.f, 2}};
    ctx.gold = 29;
    // When the filters leave nothing, GetReward still returns a value: ID 0 with a count of 0.
    // Callers have to recognise it as nothing to pay.
    EXPECT_EQ(TurnplateDraw::GetReward(onlyGold, ctx, Platform::instance().rng()),
              (CurrentRewardConfig{0, RewardType::DiamondOrCoin, RewardRange::Small, 0.f, 0}));
}

// Prizes follow the weights of the slots still in the draw: a full balance takes its slots out
// and the others share the whole draw by their own weights (none is favoured for being first).
TEST_F(TurnplateDrawTest, PrizeFrequenciesFollowTheWeightsOfTheRemainingSlots) {
    struct Case {
        Area area;
        TurnplateType type;
        bool coinsFull;
        int gold;
    } cases[] = {
        {Area::USD, TurnplateType::Ordinary, false, 0}, {Area::USD, TurnplateType::Ordinary, true, 0},
        {Area::PHP, TurnplateType::Ordinary, true, 0},  {Area::PHP, TurnplateType::Ordinary, true, 29},
        {Area::ID, TurnplateType::Advanced, true, 29},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(AreaName(c.area)) + (c.coinsFull ? ", coins full" : "") +
                     (c.gold > 28 ? ", gold full" : ""));
        const auto slots = Slots(c.type, c.area);
        TurnplateDrawContext ctx;
        ctx.area = c.area;
        ctx.spins = 10;
        ctx.coinsFull = c.coinsFull;
        ctx.gold = c.gold;
        const auto candidates = TurnplateDraw::Candidates(slots, ctx);
        ASSERT_GE(candidates.size(), 2u);
        // Makes sure the full balance really removed a slot; otherwise the row would only repeat
        // the unfiltered case.
        if (c.coinsFull) {
            ASSERT_LT(candidates.size(), slots.size());
        }
        constexpr int kDraws = 20000;
        std::map<std::size_t, int> seen;  // by slot position: IDs may repeat
        for (int i = 0; i < kDraws; ++i) {
            const CurrentRewardConfig got = TurnplateDraw::GetReward(slots, ctx, Platform::instance().rng());
            // Slots are compared as whole values, so two with the same ID stay apart as long as
            // another field differs.
            const auto at = std::find(candidates.begin(), candidates.end(), got);
            ASSERT_NE(at, candidates.end()) << "drawn from the remaining slots";
            ++seen[static_cast<std::size_t>(at - candidates.begin())];
        }
        double total = 0;
        for (const auto& s : candidates) total += s.Probability;
        double chi2 = 0;
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            // Each slot's share of the draws by weight: weights of 10 and 30 would expect 5,000
            // and 15,000 of the 20,000.
            const double expected = kDraws * candidates[i].Probability / total;
            // A slot of weight 0 expects no draws and would divide by zero in the next line.
            if (expected <= 0) continue;
            // A slot that was never drawn reads as 0 from the map and adds its whole expected
            // count to the sum, so a neglected slot is not overlooked.
            chi2 += (seen[i] - expected) * (seen[i] - expected) / expected;
        }
        // At most 7 degrees of freedom: 24.3 is the 0.1 % bound.
        EXPECT_LT(chi2, 24.3);
    }
}

TEST_F(TurnplateDrawTest, RegionIconsReplaceTheMarkerForMoneyAndGoldOnly) {
    const RewardConfig money{1, RewardType::Money, RewardRange::Big, 1, 1, 1, "wheel_tubiao_money"};
    const RewardConfig gold{5, RewardType::Gold, RewardRange::Small, 1, 1, 1, "wheel_tubiao_gold"};
    const RewardConfig coin{2, RewardType::DiamondOrCoin, RewardRange::Small, 1, 1, 1, "wheel_tubiao_coin"};
    // Money has an icon of its own in ID and in PHP, while gold shares one between the two.
    // Elsewhere, and for coins, the configured path comes back unchanged.
    EXPECT_EQ(TurnplateDraw::RegionIconPath(money, Area::ID), "wheel_yinni_money");
    EXPECT_EQ(TurnplateDraw::RegionIconPath(money, Area::PHP), "wheel_feilvbin_money");
    EXPECT_EQ(TurnplateDraw::RegionIconPath(money, Area::USD), "wheel_tubiao_money");
    EXPECT_EQ(TurnplateDraw::RegionIconPath(gold, Area::ID), "wheel_dny_gold");
    EXPECT_EQ(TurnplateDraw::RegionIconPath(gold, Area::PHP), "wheel_dny_gold");
    EXPECT_EQ(TurnplateDraw::RegionIconPath(gold, Area::OTHER), "wheel_tubiao_gold");
    EXPECT_EQ(TurnplateDraw::RegionIconPath(coin, Area::ID), "wheel_tubiao_coin");
}

}  // namespace
}  // namespace corvel
