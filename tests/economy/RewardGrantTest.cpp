// The one credit path: the gate and the caps, the payout written with the claim's marks in one
// store transaction, and only what was written ledgered and announced.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <string>
#include <vector>

#include "economy/EconomyFixture.h"
#include "economy/core/RewardGrant.h"
#include "economy/core/RewardLedger.h"
#include "player/RecordTransaction.h"
#include "player/UserData.h"
#include "support/TestServices.h"

namespace corvel::test {
namespace {

// Runs grants through RewardGrants against a real store and checks the balances, the ledger, the
// tracked events and the counter refreshes that follow. A grant is limited by the gate and the
// caps, written together with its marks, and announced after the write has landed; the tests break
// that path at different points. SetUp installs the usual services and then replaces three of them
// with hooks that read gateShut or record calls in this fixture. The ledger is shared static
// state, so it is reset both before and after a test.
class RewardGrantTest : public EconomyTest {
  protected:
    void SetUp() override {
        EconomyTest::SetUp();
        services_.InstallAll();
        // The hook reads the field when it is called, so a test can shut the gate after SetUp has
        // run.
        services_.rewardClosed = [this] { return gateShut; };
        services_.refreshCounters = [this](float d) { refreshes.push_back(d); };
        services_.trackEvent = [this](const std::string& name, const nlohmann::json& p) {
            // An event is kept as its name followed directly by its JSON, for example
            // gift{"day":3}, so one string compare covers both.
            events.push_back(name + p.dump());
        };
        RewardLedger::Reset();
    }
    void TearDown() override {
        RewardLedger::Reset();
        EconomyTest::TearDown();
    }
    testing::TestServices services_;
    bool gateShut = false;
    std::vector<float> refreshes;
    std::vector<std::string> events;
};

Payout Coins(int n) {
    Payout p;
    p.coins = n;
    return p;
}

// Capped is a pure calculation on balances passed in, so this test needs neither the fixture nor a
// store.
TEST(RewardGrantCapsTest, CoinsPastTheCapAreDroppedAndEveryOtherBalanceSaturates) {
    struct Case {
        const char* what;
        RewardGrants::Balances now;
        Payout asked;
        bool cashOpen;
        Payout paid;
    };
    RewardGrants::Balances nearCap;
    // The coin cap is 990000. From 989999 a payout of 2 would pass it and is dropped whole, not
    // cut down to 1, while a payout of 1 lands exactly on the cap and is paid.
    nearCap.coins = 989999;
    RewardGrants::Balances at980k;
    at980k.coins = 980000;
    RewardGrants::Balances full;
    full.money = INT_MAX - 1;
    full.rotate = INT_MAX;
    full.gold = INT_MAX - 3;
    full.amazon = INT_MAX;
    // The piggy bank stops at 2,000,000,000, below the int limit, so only 10 of the 100 asked for
    // still fit. Money and gold are cut to the 1 and 3 left below INT_MAX.
    full.piggyCoins = 1999999990;
    RewardGrants::Balances debt;
    // With a balance of -40 the room up to INT_MAX is itself larger than an int can hold, so
    // working it out in int would overflow. The 30 must come through in full.
    debt.money = -40;
    Payout two = Coins(2), one = Coins(1), twentyK = Coins(20000), tenK = Coins(10000), huge = Coins(INT_MAX);
    Payout toFull;
    toFull.money = 5;
    toFull.rotate = 1;
    toFull.gold = 10;
    toFull.amazon = 1;
    toFull.piggyCoins = 100;
    Payout toFullPaid;
    toFullPaid.money = 1;
    toFullPaid.gold = 3;
    toFullPaid.piggyCoins = 10;
    Payout everything;
    everything.coins = 10;
    everything.money = 5;
    everything.amazon = 2;
    everything.sephora = 3;
    everything.gold = 4;
    everything.refresh = 1;
    everything.undo = 2;
    Payout noCash = everything;
    // A shut gate removes cash and both kinds of card, while coins, gold and the tools are still
    // paid.
    noCash.money = noCash.amazon = noCash.sephora = 0;
    Payout negative;
    negative.coins = -5;
    negative.money = -7;
    negative.rotate = -1;
    Payout cash;
    cash.money = 30;
    for (const Case& c : {
             Case{"one coin too many", nearCap, two, true, {}},
             Case{"up to the cap", nearCap, one, true, one},
             Case{"past the cap from 980000", at980k, twentyK, true, {}},
             Case{"to the cap from 980000", at980k, tenK, true, tenK},
             Case{"the int limit", {}, huge, true, {}},
             Case{"balances near the int limit", full, toFull, true, toFullPaid},
             Case{"the gate shut pays no cash or cards", {}, everything, false, noCash},
             Case{"the gate open pays all", {}, everything, true, everything},
             Case{"negative amounts are no payout", {}, negative, true, {}},
             Case{"cash onto debt", debt, cash, true, cash},
         }) {
        EXPECT_EQ(RewardGrants::Capped(c.asked, c.now, c.cashOpen), c.paid) << c.what;
    }
}

TEST_F(RewardGrantTest, PaysWithItsMarksThenLedgersAndAnnounces) {
    UserData::Coin(100);
    RewardGrant g{"DailyGift"};
    g.payout.coins = 300;
    g.payout.rotate = 2;
    g.event = "gift";
    g.eventProperties = {{"day", 3}};
    g.marks = [] {
        // The mark is written inside the grant's transaction, so the claim and its payout are
        // stored together or not at all.
        UserData::DailyGiftIndex(4);
        return true;
    };
    const GrantResult r = RewardGrants::Apply(g);
    ASSERT_TRUE(r);
    EXPECT_EQ(UserData::Coin(), 400);
    // The 2 paid come on top of 3 already there. The ledger counts them as tools, apart from the
    // coins.
    EXPECT_EQ(UserData::RotateTimes(), 5);
    EXPECT_EQ(UserData::DailyGiftIndex(), 4);
    const CarrierTally& t = RewardLedger::Tallies().at("DailyGift");
    EXPECT_EQ(t.payouts, 1);
    EXPECT_EQ(t.coins, 300);
    EXPECT_EQ(t.tools, 2);
    EXPECT_EQ(events, std::vector<std::string>{"gift{\"day\":3}"});
    EXPECT_EQ(refreshes, std::vector<float>{0.8f});
}

TEST_F(RewardGrantTest, AClaimThatCannotBeWrittenPaysNothing) {
    struct Case {
        const char* what;
        bool marksRefuse;
        bool storeLocked;
    };
    for (const Case c : {Case{"its marks refuse", true, false}, Case{"the store refuses", false, true}}) {
        SCOPED_TRACE(c.what);
        // The starting values are written before the lock is taken, because the store would refuse
        // them afterwards.
        UserData::Coin(10);
        UserData::DailyGiftIndex(1);
        refreshes.clear();
        events.clear();
        RewardLedger::Reset();
        sqlite3* other = nullptr;
        if (c.storeLocked) {
            ASSERT_EQ(sqlite3_open(dbPath().c_str(), &other), SQLITE_OK);
            // An exclusive transaction on a second connection keeps the store locked, so the
            // grant's own write fails.
            ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        }
        RewardGrant g{"DailyGift"};
        g.payout.coins = 300;
        g.event = "gift";
        g.marks = [&c] {
            // The mark is changed before the refusal, so the test also proves that a write already
            // made is undone: the index must read 1 again, not 2.
            UserData::DailyGiftIndex(2);
            return !c.marksRefuse;
        };
        EXPECT_FALSE(RewardGrants::Apply(g));
        // The lock is released before the checks and the restart, which need the store again.
        if (other) {
            sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(other);
        }
        EXPECT_EQ(UserData::Coin(), 10);
        EXPECT_EQ(UserData::DailyGiftIndex(), 1);
        EXPECT_TRUE(RewardLedger::Tallies().empty());
        EXPECT_TRUE(events.empty());
        EXPECT_TRUE(refreshes.empty());
        // The first checks could be met by values held in memory; repeating them after a restart
        // shows that nothing of the claim was stored either.
        Restart();
        EXPECT_EQ(UserData::Coin(), 10);
        EXPECT_EQ(UserData::DailyGiftIndex(), 1);
    }
}

// Inside a move's transaction the payout is held with the move and announced when it lands.
TEST_F(RewardGrantTest, InsideAnOuterTransactionItIsAnnouncedOnlyWhenThatLands) {
    for (const bool kept : {true, false}) {
        SCOPED_TRACE(kept ? "the move kept" : "the move dropped");
        UserData::Money(0);
        RewardLedger::Reset();
        refreshes.clear();
        {
            // The transaction lands when this scope ends, unless it was abandoned.
            RecordTransaction move;
            RewardGrant g{"LineCash"};
            g.payout.money = 3;
            // Success here means that the payout was accepted into the outer transaction. It can
            // still be lost with it, which is why the ledger and the counters wait.
            EXPECT_TRUE(RewardGrants::Apply(g));
            EXPECT_EQ(UserData::Money(), 3) << "reads see the held payout";
            EXPECT_TRUE(RewardLedger::Tallies().empty());
            EXPECT_TRUE(refreshes.empty());
            if (!kept) move.Abandon();
        }
        EXPECT_EQ(UserData::Money(), kept ? 3 : 0);
        EXPECT_EQ(RewardLedger::TotalMoney(), kept ? 3 : 0);
        EXPECT_EQ(refreshes.size(), kept ? 1u : 0u);
    }
}

TEST_F(RewardGrantTest, TheGateShutPaysNoCashButStillTheRest) {
    gateShut = true;
    RewardGrant g{"Wheel"};
    g.payout.money = 30;
    g.payout.coins = 50;
    const GrantResult r = RewardGrants::Apply(g);
    ASSERT_TRUE(r);
    // The grant succeeds although its cash is withheld, so a caller must read the paid amounts to
    // learn what was credited.
    EXPECT_EQ(r.paid.money, 0);
    EXPECT_EQ(UserData::Money(), 0);
    EXPECT_EQ(UserData::Task_GetMoney(), 0);
    EXPECT_EQ(UserData::Coin(), 50);
}

TEST_F(RewardGrantTest, CashCountsTowardTheTaskTotalButDebitsDoNot) {
    RewardGrant g{"LineCash"};
    g.payout.money = 30;
    RewardGrants::Apply(g);
    g.payout.money = 12;
    RewardGrants::Apply(g);
    EXPECT_EQ(UserData::Money(), 42);
    EXPECT_EQ(UserData::Task_GetMoney(), 42);
    // The debit is larger than the balance of 42, yet the task total keeps what was earned, since
    // it counts credits alone.
    UserData::SubMoney(50);
    EXPECT_EQ(UserData::Task_GetMoney(), 42);
}

TEST_F(RewardGrantTest, AdCoinsReachThePiggyBankEvenWhenDropped) {
    UserData::Coin(989999);
    RewardGrant ad{"Video"};
    ad.payout.coins = 500;
    ad.fromAd = true;
    const GrantResult r = RewardGrants::Apply(ad);
    // 989999 + 500 passes the cap, so the balance gets nothing, but the piggy bank collects the
    // full amount asked for. The later coin is paid and still not collected, because it does not
    // come from an ad.
    EXPECT_EQ(r.paid.coins, 0);
    EXPECT_EQ(UserData::Coin(), 989999);
    EXPECT_EQ(UserData::PiggyCollectCoin(), 500);
    ad.fromAd = false;
    ad.payout.coins = 1;
    EXPECT_EQ(RewardGrants::Apply(ad).paid.coins, 1);
    EXPECT_EQ(UserData::PiggyCollectCoin(), 500);
}

// A credit past the cap is dropped whole, and the drop is tallied apart from what was credited.
TEST_F(RewardGrantTest, CoinsDroppedAtTheCapAreTallied) {
    struct Case {
        int balance, add, expected, dropped;
    };
    for (const Case c :
         {Case{989999, 2, 989999, 2}, Case{989999, 1, 990000, 0}, Case{980000, 20000, 980000, 20000},
          Case{980000, 10000, 990000, 0}, Case{0, INT_MAX, 0, INT_MAX}}) {
        UserData::Coin(c.balance);
        // The counter keeps running across grants, so a case measures the difference. It is 64
        // bits wide because the drops add up past the int range: 2 + 20000 + INT_MAX.
        const std::int64_t before = RewardGrants::CoinsDroppedAtCap();
        RewardGrant g{"Wheel"};
        g.payout.coins = c.add;
        ASSERT_TRUE(RewardGrants::Apply(g));
        EXPECT_EQ(UserData::Coin(), c.expected) << c.balance << " + " << c.add;
        EXPECT_EQ(RewardGrants::CoinsDroppedAtCap() - before, c.dropped) << c.balance << " + " << c.add;
    }
}

TEST_F(RewardGrantTest, CashReaching150OpensTheRatingPromptOnce) {
    std::vector<std::string> prompts;
    services_.InstallRatingPrompt([&](const std::string& from) { prompts.push_back(from); });
    // The payout that reaches 150 is the one that asks.
    struct Case {
        int money;
        std::size_t prompts;
    } cases[] = {{149, 0}, {150, 1}, {151, 1}};
    for (const auto& c : cases) {
        // The flag is switched back on for each case, because the prompt at 150 turns it off.
        UserData::MoneyFirst150(true);
        UserData::Money(0);
        prompts.clear();
        RewardGrant once{"LineCash"};
        once.payout.money = c.money;
        RewardGrants::Apply(once);
        EXPECT_EQ(prompts.size(), c.prompts) << c.money;
    }
    UserData::MoneyFirst150(true);
    UserData::Money(0);
    prompts.clear();
    RewardGrant g{"LineCash"};
    // 149 stays one short and asks nothing, the next 1 makes 150 and asks, and the 50 after that
    // finds the flag already off.
    g.payout.money = 149;
    RewardGrants::Apply(g);
    EXPECT_TRUE(prompts.empty());
    g.payout.money = 1;
    RewardGrants::Apply(g);
    g.payout.money = 50;
    RewardGrants::Apply(g);
    EXPECT_EQ(prompts, std::vector<std::string>{"money"});
    EXPECT_FALSE(UserData::MoneyFirst150());
}

TEST_F(RewardGrantTest, RatingPromptWaitsWhileShownTodayOrDone) {
    std::vector<std::string> prompts;
    services_.InstallRatingPrompt([&](const std::string& from) { prompts.push_back(from); });
    RewardGrant g{"LineCash"};
    g.payout.money = 300;
    UserData::TodayAppraiseOpened(true);
    RewardGrants::Apply(g);
    EXPECT_TRUE(prompts.empty());
    EXPECT_TRUE(UserData::MoneyFirst150()) << "still owed for another day";
    // Clearing today's mark first leaves the finished rating as the one thing holding the prompt
    // back.
    UserData::TodayAppraiseOpened(false);
    UserData::AppraiseFinished(true);
    RewardGrants::Apply(g);
    EXPECT_TRUE(prompts.empty());
}

TEST_F(RewardGrantTest, GoldEventCarriesTheNewBalance) {
    RewardGrant g{"Wheel"};
    g.payout.gold = 4;
    RewardGrants::Apply(g);
    // No event is named in the grant, so the Gold event comes from the gold payout itself. It
    // reports the balance after the credit: 4, then 4 + 5 = 9, not the 5 just paid.
    g.payout.gold = 5;
    RewardGrants::Apply(g);
    EXPECT_EQ(events, (std::vector<std::string>{"Gold{\"goldCount\":4}", "Gold{\"goldCount\":9}"}));
    EXPECT_EQ(UserData::Gold(), 9);
}

}  // namespace
}  // namespace corvel::test
