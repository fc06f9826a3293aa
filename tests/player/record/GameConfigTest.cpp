// Economy tables, draws and the cash display forms.
#include "player/GameConfig.h"
#include "player/ResConfig.h"
#include "engine/ArtTable.h"
#include "player/record/RecordFixture.h"
#include "util/MoneyFormat.h"

namespace corvel::test {
namespace {

using GameConfigTest = RecordTest;

// Each pair of balances holds the two ends of one band, so a limit moved by a single coin fails:
// 399999 still draws from 7500 to 11000, while 400000 already draws from 6000 to 9500.
TEST_F(GameConfigTest, CoinDrawShrinksWithTheBalance) {
    struct Case {
        int coins, lo, hi;
    };
    for (const Case c : {Case{0, 7500, 11000}, Case{399999, 7500, 11000}, Case{400000, 6000, 9500},
                         Case{699999, 6000, 9500}, Case{700000, 4000, 7500}, Case{889999, 4000, 7500}}) {
        UserData::Coin(c.coins);
        // The call without an argument takes the balance just stored. Its result seeds both
        // extremes, so it is held to the same band as the draws that are given the balance.
        int lo = GameConfig::GetCoinRandom(), hi = lo;
        // A band spans 3501 whole numbers, so with even draws the chance of missing one given end
        // in 50000 tries is about e to the power -14. Both ends must turn up exactly, which shows
        // that they are inclusive.
        for (int i = 0; i < 50000; ++i) {
            const int v = GameConfig::GetCoinRandom(c.coins);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        EXPECT_EQ(lo, c.lo) << c.coins;
        EXPECT_EQ(hi, c.hi) << c.coins;
    }
    // From 890000 upwards there is no band left, and -1 stands for no draw. It is not an amount to
    // add to the balance.
    for (int coins : {890000, 990000}) {
        UserData::Coin(coins);
        EXPECT_EQ(GameConfig::GetCoinRandom(), -1) << coins;
    }
}

// A tier's money is the highest balance it serves, inclusive: 2000 is still tier 0 and 2001 is
// tier 1. Negative balances fall into the first tier, and anything above the last limit stays in
// the last, as 19501 does.
TEST_F(GameConfigTest, LightSpotTierFollowsTheCashBalance) {
    const auto& tiers = GameConfig::LightSpot();
    ASSERT_EQ(tiers.size(), 8u);
    struct Case {
        int money;
        std::size_t tier;
    };
    for (const Case c : {Case{-5, 0}, Case{0, 0}, Case{2000, 0}, Case{2001, 1}, Case{10000, 2},
                         Case{19500, 7}, Case{19501, 7}, Case{1000000, 7}}) {
        UserData::Money(c.money);
        // Compares addresses, so the tier must be the table's own entry and not an equal copy.
        EXPECT_EQ(&GameConfig::GetLightSpotTier(), &tiers[c.tier]) << c.money;
    }
    EXPECT_EQ(tiers[3].money, 12000);
    EXPECT_EQ(tiers[3].create_count, std::make_pair(1, 3));
    EXPECT_EQ(tiers[3].coin_count, std::make_pair(1, 3));
}

TEST_F(GameConfigTest, LightSpotPickupsTurnToCoinsWhenCashIsOff) {
    const LightPort& tier = GameConfig::LightSpot()[1];  // money 3-5, coins 0-2
    for (int i = 0; i < 200; ++i) {
        const auto on = GameConfig::DrawLightSpotPickups(tier, false);
        EXPECT_GE(on.money, 3);
        EXPECT_LE(on.money, 5);
        EXPECT_LE(on.coin, 2);
        // With cash off the money draw is added to the coins instead of being dropped, so the
        // range is the sum of both: 3 + 0 = 3 up to 5 + 2 = 7.
        const auto off = GameConfig::DrawLightSpotPickups(tier, true);
        EXPECT_EQ(off.money, 0);
        EXPECT_GE(off.coin, 3);
        EXPECT_LE(off.coin, 7);
    }
    const int n = GameConfig::DrawLightSpotCreateCount(GameConfig::LightSpot()[2]);
    EXPECT_TRUE(n == 2 || n == 3);
}

// The target is two more than the boxes already opened, held at 7: none opened gives 2, five give
// 7, and so do six or 500.
TEST_F(GameConfigTest, CollectBoxTargets) {
    const int expected[] = {2, 3, 4, 5, 6, 7, 7, 7};
    for (int opened = 0; opened < 8; ++opened)
        EXPECT_EQ(GameConfig::GetCollectboxTarget(opened), expected[opened]);
    EXPECT_EQ(GameConfig::GetCollectboxTarget(500), 7);
}

TEST_F(GameConfigTest, TablesAndConstants) {
    EXPECT_EQ(GameConfig::WithdrawalMoney, 1000000);
    EXPECT_EQ(GameConfig::MultipleColumn()[4], 1.82f);
    EXPECT_EQ(GameConfig::CoinMinMaxes().front().first, 400000);
    EXPECT_EQ(GameConfig::RandomConfigs()[3].maxMillisecond, 40000);
    EXPECT_EQ(GameConfig::COIN_MAX_CHECK_V6, 890000);
    EXPECT_EQ(GameConfig::PIGGY_MONEY_RATE, 0.3f);
}

// One amount in an area, with its text without and with the currency sign.
struct Display {
    Area area;
    int money;
    const char* v2;
    const char* withLogo;
};

// The dollar forms keep two decimals without conversion, while the peso and rupiah forms multiply
// by the rate and show whole units: 150 x 48.72 = 7308. The two billion row gives a product far
// beyond 32 bits, and -3 x 48.72 = -146.16 loses its fraction.
TEST(CashDisplayTest, WithdrawalForms) {
    for (const Display d :
         {Display{Area::USD, 150, "150.00", "$150.00"}, Display{Area::OTHER, 150, "150.00", "$150.00"},
          Display{Area::PHP, 150, "7308", "Php7308"}, Display{Area::PHP, 1000, "48720", "Php48720"},
          Display{Area::ID, 1000, "14528150", "Rp14528150"}, Display{Area::USD, -5, "-5.00", "$-5.00"},
          Display{Area::ID, 2000000000, "29056300000000", "Rp29056300000000"},
          Display{Area::PHP, 125, "6090", "Php6090"}, Display{Area::PHP, -3, "-146", "Php-146"}}) {
        EXPECT_EQ(GameConfig::WithdrawalMoneyFormaV2(d.money, d.area), d.v2);
        EXPECT_EQ(GameConfig::WithdrawalMoneyFormatWithLogo(d.money, d.area), d.withLogo);
    }
    // Without an area argument the formatter uses this global. It is set back to USD at the end
    // because these tests have no fixture to restore it for the next one.
    I18NManager::area = Area::PHP;
    EXPECT_EQ(GameConfig::WithdrawalMoneyFormatWithLogo(1000), "Php48720");
    // This form ignores the area: 150 stays 150.00 although the peso market is set.
    EXPECT_EQ(GameConfig::WithdrawalMoneyFormat_Str(150), "150.00");
    I18NManager::area = Area::USD;
}

TEST(CashDisplayTest, BalanceTextTruncatesTheRate) {
    // symbol + grouped whole units of rate x money
    const auto balance = [](Area a, int money) {
        return UserData::CURRENCY_SYMBOL.at(a) +
               MoneyFormat::GetNumTxt(static_cast<double>(UserData::EXCHANGE_RATE_DIC.at(a)) * money, true);
    };
    // 48.72 x 12345 = 601448.4, shown without the fraction.
    EXPECT_EQ(balance(Area::PHP, 12345), "Php601,448");
    EXPECT_EQ(balance(Area::USD, 12345), "$12,345");
    EXPECT_EQ(balance(Area::ID, 1), "Rp14,528");
    // Hundredths keep what the balance text drops: 601448.40 becomes 60144840. The result needs 64
    // bits, as the two billion rupiah case shows.
    EXPECT_EQ(GameConfig::DisplayHundredths(12345, Area::PHP), 60144840);
    EXPECT_EQ(GameConfig::DisplayHundredths(2000000000, Area::ID), 2905630000000000);
    EXPECT_EQ(GameConfig::DisplayHundredths(7, Area::OTHER), 700);
}

// The smallest 64-bit number has no positive counterpart in its own type, so its digits cannot
// come from simply negating it. The int case below checks the same edge for the narrower type.
TEST(MoneyFormatTest, GroupsThousands) {
    struct Case {
        std::int64_t n;
        const char* text;
    };
    for (const Case c : {Case{0, "0"}, Case{999, "999"}, Case{1000, "1,000"}, Case{1500, "1,500"},
                         Case{-5, "-5"}, Case{100000, "100,000"}, Case{-1234567, "-1,234,567"},
                         Case{std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"}})
        EXPECT_EQ(MoneyFormat::GetNumTxt(c.n), c.text);
    EXPECT_EQ(MoneyFormat::GetNumTxt(std::numeric_limits<int>::min()), "-2,147,483,648");
}

// With isInteger set the fraction is cut towards zero, so -7.9 gives -7, and a value too large for
// 64 bits is held at the largest one. Otherwise the tail is rounded: 0.125 is exact in binary, a
// true tie, and goes up to 0.13.
TEST(MoneyFormatTest, TwoDecimalTail) {
    struct Case {
        double n;
        bool isInteger;
        const char* text;
    };
    for (const Case c : {Case{1234.5, false, "1,234.50"}, Case{0.25, false, "0.25"}, Case{7.5, false, "7.50"},
                         Case{-0.5, false, "0.50"}, Case{-1234.5, false, "-1,234.50"},
                         Case{1234.99, true, "1,234"}, Case{-7.9, true, "-7"}, Case{0.125, false, "0.13"},
                         // The tail carries into the whole part instead of showing 0.00 for 0.999.
                         Case{0.999, false, "1.00"}, Case{1999.999, false, "2,000.00"},
                         Case{-0.996, false, "-1.00"}, Case{1e20, true, "9,223,372,036,854,775,807"}})
        EXPECT_EQ(MoneyFormat::GetNumTxt(c.n, c.isInteger), c.text) << c.n;
    // As a float 12.345 is stored slightly above that value, so it rounds up.
    EXPECT_EQ(MoneyFormat::GetNumTxt(12.345f, false), "12.35");
    EXPECT_EQ(MoneyFormat::GetNumTxt(std::numeric_limits<float>::quiet_NaN(), false), "0");
}

TEST(ResConfigTest, FirstInstanceIsSharedAndIconsFollowTheArea) {
    EXPECT_EQ(ResConfig::Ins(), nullptr);
    {
        // The first object built becomes the shared one and the second does not displace it. They
        // are destroyed in reverse order, and the shared pointer must be null again once both are
        // gone.
        ResConfig first;
        ResConfig second;
        EXPECT_EQ(ResConfig::Ins(), &first);
        EXPECT_EQ(first.GetMeiyuanIcon(Area::PHP), first.spIconMoney_PH);
        EXPECT_EQ(first.GetMeiyuanIcon(Area::ID), first.spIconMoney_ID);
        EXPECT_EQ(first.GetMeiyuanIcon(Area::OTHER), first.spIconMoney_EN);
        EXPECT_EQ(first.GetMeiyuanIcon(Area::USD), first.spIconMoney_EN);
    }
    EXPECT_EQ(ResConfig::Ins(), nullptr);
}

// The market's money pictures are drawn, not stand-ins.
TEST(ResConfigTest, EveryPictureItNamesIsInTheArtTable) {
    auto& art = ArtTable::instance();
    // Every lookup below needs the table, so a failed load ends the test here.
    ASSERT_TRUE(art.load(std::filesystem::path(CORVEL_SOURCE_DIR) / "assets" / "art" / "sprites.json"));
    const ResConfig res;
    for (Area a : {Area::USD, Area::PHP, Area::ID}) {
        const ArtEntry* e = art.find(res.GetMeiyuanIcon(a));
        // Must stop the test on a missing picture: the next line and the comparisons after the
        // loop dereference the entry without asking again.
        ASSERT_NE(e, nullptr) << res.GetMeiyuanIcon(a);
        EXPECT_FALSE(e->guessed) << res.GetMeiyuanIcon(a);
    }
    // Each market its own banknote.
    EXPECT_NE(art.find(res.GetMeiyuanIcon(Area::PHP))->params,
              art.find(res.GetMeiyuanIcon(Area::USD))->params);
    EXPECT_NE(art.find(res.GetMeiyuanIcon(Area::ID))->params,
              art.find(res.GetMeiyuanIcon(Area::USD))->params);
}

}  // namespace
}  // namespace corvel::test
