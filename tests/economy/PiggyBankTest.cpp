// The piggy bank: one day collecting, the next day to take it out, then it is gone.
#include "economy/CarrierFixture.h"
#include "economy/piggybank/PiggyBankMgr.h"

namespace corvel::test {
namespace {

// Follows the piggy bank through its calendar by moving the fixture's date and calling Evaluate,
// which does the work that depends on the day. Coins collected on one day are made ready by
// Evaluate on the next, and TakeOut then pays them into the player's balance. If the receive day
// passes without a visit, they are dropped. The dates and amounts live in UserData, so the tests
// check them there.
class PiggyBankTest : public CarrierTest {
  protected:
    void SetUp() override {
        CarrierTest::SetUp();
        mgr_ = Make("Carriers")->addComponent<PiggyBankMgr>();
    }
    PiggyBankMgr* mgr_ = nullptr;
};

TEST_F(PiggyBankTest, MondaysCoinsComeOutOnTuesday) {
    mgr_->Evaluate(Now());  // Monday, the first look
    EXPECT_TRUE(mgr_->firstEnter);
    EXPECT_TRUE(mgr_->NeedShowTipAnim());
    // Both dates count from the first look on 2 March: receiving opens one day later, and clearing
    // comes two days later.
    EXPECT_EQ(UserData::PiggyReceiveTime(), "2026-03-03");
    EXPECT_EQ(UserData::PiggyClearTime(), "2026-03-04");
    PiggyBankMgr::CollectCoin(300);
    PiggyBankMgr::CollectCoinFromGameAd(200);
    EXPECT_EQ(PiggyBankMgr::ShownCoins(), 500);
    EXPECT_FALSE(mgr_->TakeOut()) << "not before Tuesday";

    SetNow("2026-03-03T08:00:00");
    mgr_->Evaluate(Now());
    ASSERT_TRUE(PiggyBankMgr::CanReceive());
    EXPECT_EQ(PiggyBankMgr::ShownCoins(), 500);
    // These 100 coins belong to the next round. The second Evaluate must neither add them to the
    // 500 that are ready nor replace that amount.
    PiggyBankMgr::CollectCoin(100);  // Tuesday's collecting starts
    mgr_->Evaluate(Now());
    EXPECT_EQ(UserData::PiggyReceiveCoin(), 500) << "made ready once";
    ASSERT_TRUE(mgr_->TakeOut());
    EXPECT_EQ(UserData::Coin(), 500);
    EXPECT_FALSE(PiggyBankMgr::CanReceive());
    EXPECT_EQ(UserData::PiggyReceiveCoin(), 0);
    EXPECT_EQ(UserData::PiggyReceiveTime(), "2026-03-04");
    ASSERT_NE(LastEvent("PiggyBank"), nullptr);
    EXPECT_EQ((*LastEvent("PiggyBank"))["Step"], "GiveReward");
    EXPECT_EQ((*LastEvent("PiggyBank"))["From"], "receive");
    // A second take-out on the same day must fail and leave the balance at 500, or the reward
    // would be paid twice.
    EXPECT_FALSE(mgr_->TakeOut());
    EXPECT_EQ(UserData::Coin(), 500);
}

TEST_F(PiggyBankTest, OpenedOnlyOnWednesdayMondaysCoinsAreGone) {
    mgr_->Evaluate(Now());
    PiggyBankMgr::CollectCoin(500);
    // Wednesday is the clear date set on Monday, so Evaluate drops the 500 coins instead of making
    // them ready.
    SetNow("2026-03-04T12:00:00");
    mgr_->Evaluate(Now());
    EXPECT_FALSE(PiggyBankMgr::CanReceive());
    EXPECT_EQ(PiggyBankMgr::ShownCoins(), 0);
    EXPECT_FALSE(mgr_->TakeOut());
    SetNow("2026-03-05T12:00:00");  // the next receive day: only what Wednesday collected
    mgr_->Evaluate(Now());
    EXPECT_FALSE(PiggyBankMgr::CanReceive());
    EXPECT_FALSE(mgr_->TakeOut());
    EXPECT_EQ(UserData::Coin(), 0);
}

// A receive day with nothing ready still collects, and that day's coins come out the next day.
TEST_F(PiggyBankTest, CoinsCollectedOnAnEmptyReceiveDayComeOutTheNextDay) {
    mgr_->Evaluate(Now());  // Monday, the first look, nothing collected
    SetNow("2026-03-03T08:00:00");
    mgr_->Evaluate(Now());
    EXPECT_FALSE(PiggyBankMgr::CanReceive());
    PiggyBankMgr::CollectCoin(400);
    SetNow("2026-03-03T21:00:00");  // Tuesday evening: still collecting
    mgr_->Evaluate(Now());
    EXPECT_FALSE(PiggyBankMgr::CanReceive());
    EXPECT_EQ(PiggyBankMgr::ShownCoins(), 400);
    SetNow("2026-03-04T09:00:00");
    mgr_->Evaluate(Now());
    ASSERT_TRUE(PiggyBankMgr::CanReceive());
    EXPECT_EQ(PiggyBankMgr::ShownCoins(), 400);
    ASSERT_TRUE(mgr_->TakeOut());
    EXPECT_EQ(UserData::Coin(), 400);
    // Taking out is no ad payout: nothing of it goes back into the collection.
    EXPECT_EQ(UserData::PiggyCollectCoin(), 0);
    EXPECT_EQ(UserData::PiggyReceiveTime(), "2026-03-05");
}

// Left ready on its day, the ready coins are gone the day after; what that day collected is not.
TEST_F(PiggyBankTest, CoinsCollectedWhileTheBankWasReadyComeOutTheNextDay) {
    mgr_->Evaluate(Now());
    PiggyBankMgr::CollectCoin(300);
    SetNow("2026-03-03T08:00:00");
    mgr_->Evaluate(Now());
    ASSERT_TRUE(PiggyBankMgr::CanReceive());
    PiggyBankMgr::CollectCoin(500);  // Tuesday's, while Monday's wait to be taken out
    SetNow("2026-03-04T08:00:00");
    mgr_->Evaluate(Now());
    ASSERT_TRUE(PiggyBankMgr::CanReceive());
    EXPECT_EQ(PiggyBankMgr::ShownCoins(), 500);
    EXPECT_EQ(UserData::PiggyClearTime(), "2026-03-05");
    PiggyBankMgr::CollectCoin(200);  // Wednesday's
    mgr_->Evaluate(Now());
    EXPECT_EQ(PiggyBankMgr::ShownCoins(), 500) << "made ready once";
    ASSERT_TRUE(mgr_->TakeOut());
    EXPECT_EQ(UserData::Coin(), 500);
    SetNow("2026-03-05T08:00:00");
    mgr_->Evaluate(Now());
    ASSERT_TRUE(PiggyBankMgr::CanReceive());
    EXPECT_EQ(PiggyBankMgr::ShownCoins(), 200);
    // Not opened on Friday: on Saturday Thursday's ready coins are gone, and so is what was
    // collected on Thursday, whose day was Friday.
    PiggyBankMgr::CollectCoin(600);
    SetNow("2026-03-07T08:00:00");
    mgr_->Evaluate(Now());
    EXPECT_FALSE(PiggyBankMgr::CanReceive());
    SetNow("2026-03-08T08:00:00");
    mgr_->Evaluate(Now());
    EXPECT_FALSE(mgr_->TakeOut());
    EXPECT_EQ(UserData::Coin(), 500);
}

// A record whose clear day is not after its receive day keeps the collection for the receive day.
TEST_F(PiggyBankTest, AClearDayBeforeTheReceiveDayKeepsTheCollection) {
    UserData::PiggyReceiveTime("2026-03-02");
    UserData::PiggyClearTime("2026-03-01");
    PiggyBankMgr::CollectCoin(250);
    mgr_->Evaluate(Now());
    ASSERT_TRUE(PiggyBankMgr::CanReceive());
    EXPECT_EQ(PiggyBankMgr::ShownCoins(), 250);
    EXPECT_EQ(UserData::PiggyClearTime(), "2026-03-03");
    ASSERT_TRUE(mgr_->TakeOut());
    EXPECT_EQ(UserData::Coin(), 250);
}

TEST_F(PiggyBankTest, SpecialCoinsStopAtTheCapOrARichPlayer) {
    struct Case {
        int coins;
        bool granted;
    } cases[] = {{0, true}, {889999, true}, {890000, false}, {990000, false}};
    for (const auto& c : cases) {
        UserData::Coin(c.coins);
        // Clearing the count keeps the cap of 100 out of this loop, so the balance alone decides:
        // 889999 still gets a coin, 890000 does not.
        UserData::PiggySpeCoinCount(0);
        EXPECT_EQ(PiggyBankMgr::GenSpeCoin(), c.granted) << c.coins;
        EXPECT_EQ(UserData::PiggySpeCoinCount(), c.granted ? 1 : 0);
    }
    UserData::Coin(0);
    UserData::PiggySpeCoinCount(0);
    // The hundredth coin is still granted and the next one refused.
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(PiggyBankMgr::GenSpeCoin()) << i;
    EXPECT_FALSE(PiggyBankMgr::GenSpeCoin());
    // Becoming ready starts the count again.
    mgr_->Evaluate(Now());
    // Something has to be in the bank, because an empty one does not become ready and the count
    // would not start again.
    PiggyBankMgr::CollectCoin(100);
    SetNow("2026-03-03T08:00:00");
    mgr_->Evaluate(Now());
    EXPECT_EQ(UserData::PiggySpeCoinCount(), 0);
    EXPECT_TRUE(PiggyBankMgr::GenSpeCoin());
}

TEST_F(PiggyBankTest, NothingCollectedMakesNothingReady) {
    mgr_->Evaluate(Now());
    PiggyBankMgr::CollectCoin(0);
    PiggyBankMgr::CollectCoin(-50);
    PiggyBankMgr::CollectMoney(-3);
    SetNow("2026-03-03T08:00:00");
    mgr_->Evaluate(Now());
    EXPECT_FALSE(PiggyBankMgr::CanReceive());
    // The first visit asks for the tip animation too, so this flag must be down before the check
    // can show that an empty bank asks for none.
    mgr_->firstEnter = false;  // its window has been seen
    EXPECT_FALSE(mgr_->NeedShowTipAnim());
}

}  // namespace
}  // namespace corvel::test
