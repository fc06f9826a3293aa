// The daily gift: its schedule, when it can be taken, what taking it pays.
#include "economy/CarrierFixture.h"
#include "economy/dailygift/DailyGiftMgr.h"

namespace corvel::test {
namespace {

class DailyGiftTest : public CarrierTest {
  protected:
    // The flag is a static that outlives a test, so it is cleared here. No frame runs, so the
    // manager has not started and the tests call Evaluate themselves.
    void SetUp() override {
        CarrierTest::SetUp();
        UserData::DailyGiftCanReceive = false;
        mgr_ = Make("Carriers")->addComponent<DailyGiftMgr>();
        // Marks today as already opened, so a test that moves the clock to another day sets this
        // again before it evaluates.
        UserData::LastOpenedDate(Now().dayText());
    }
    DailyGiftMgr* mgr_ = nullptr;
};

TEST_F(DailyGiftTest, TheFirstLaunchOffersFiveThousandCoinsAndTenRotateUses) {
    // The starting number of uses is not assumed; the gift is measured against it.
    const int rotate = UserData::RotateTimes();
    mgr_->Evaluate(Now());
    ASSERT_TRUE(DailyGiftMgr::CanReceive());
    EXPECT_EQ(UserData::DailyGiftIndex(), 0);
    // While the gift waits, the date is today's. Taking it moves the date to tomorrow and the
    // index on by one.
    EXPECT_EQ(UserData::DailyGiftNextReceiveTime(), "2026-03-02");
    ASSERT_TRUE(mgr_->ReceiveGift());
    EXPECT_EQ(UserData::Coin(), 5000);
    EXPECT_EQ(UserData::RotateTimes(), rotate + 10);
    EXPECT_EQ(UserData::DailyGiftIndex(), 1);
    EXPECT_EQ(UserData::DailyGiftNextReceiveTime(), "2026-03-03");
    EXPECT_FALSE(DailyGiftMgr::CanReceive());
    EXPECT_FALSE(mgr_->ReceiveGift()) << "once a day";
    EXPECT_EQ(UserData::Coin(), 5000);
    EXPECT_GE(host_.toolRefreshes, 1);
}

TEST_F(DailyGiftTest, PaysTheScheduleDayByDay) {
    // The rows sit at the edges of the schedule: coins drop from 10,000 to 5,000 between index 6
    // and 7 and stop after 13, while rotate uses stay at 20. Index 40 shows that the last stage
    // goes on without an end.
    struct Case {
        int index, coins, rotate;
    } cases[] = {{1, 10000, 15}, {6, 10000, 20}, {7, 5000, 20}, {13, 5000, 20},
                 {14, 0, 20},    {15, 0, 20},    {40, 0, 20}};
    for (const auto& c : cases) {
        UserData::Coin(0);
        UserData::RotateTimes(0);
        UserData::DailyGiftIndex(c.index);
        // Set by hand in place of Evaluate, because taking a gift uses the flag up.
        UserData::DailyGiftCanReceive = true;
        ASSERT_TRUE(mgr_->ReceiveGift()) << c.index;
        EXPECT_EQ(UserData::Coin(), c.coins) << "day index " << c.index;
        EXPECT_EQ(UserData::RotateTimes(), c.rotate) << "day index " << c.index;
        EXPECT_EQ(UserData::DailyGiftIndex(), c.index + 1);
    }
}

TEST_F(DailyGiftTest, TomorrowItComesBackAndAMissedDaySkipsOneGift) {
    mgr_->Evaluate(Now());
    ASSERT_TRUE(mgr_->ReceiveGift());
    // Later the same day: not yet.
    SetNow("2026-03-02T23:59:00");
    // The next date is 2026-03-03, so even a minute before midnight nothing is offered.
    mgr_->Evaluate(Now());
    EXPECT_FALSE(DailyGiftMgr::CanReceive());
    // The next day, just after midnight.
    SetNow("2026-03-03T00:01:00");
    UserData::LastOpenedDate(Now().dayText());
    // Two minutes after the last check the gift is back: the calendar day counts, not 24 hours.
    mgr_->Evaluate(Now());
    EXPECT_TRUE(DailyGiftMgr::CanReceive());
    EXPECT_EQ(UserData::DailyGiftIndex(), 1);
    ASSERT_TRUE(mgr_->ReceiveGift());
    // Back two days later: one gift of the schedule is skipped, today's is offered.
    SetNow("2026-03-06T09:00:00");
    UserData::LastOpenedDate(Now().dayText());
    mgr_->Evaluate(Now());
    EXPECT_TRUE(DailyGiftMgr::CanReceive());
    // The index was 2 and the gift was due on 03-04. On 03-06 it moves to 3, one step although two
    // days had passed.
    EXPECT_EQ(UserData::DailyGiftIndex(), 3);
    EXPECT_EQ(UserData::DailyGiftNextReceiveTime(), "2026-03-06");
    // The due date is now today, so evaluating again finds nothing missed.
    mgr_->Evaluate(Now());
    EXPECT_EQ(UserData::DailyGiftIndex(), 3) << "skipped once only";
}

// A day missed skips one gift when the last opening's day of the month is not smaller than the
// next day's: the same day of the month a month later skips too, a later month's smaller day not.
TEST_F(DailyGiftTest, AMissedDaySkipsAGiftWhenTheLastOpeningsDayOfMonthIsNotSmaller) {
    struct Case {
        const char* next;
        const char* now;  // also the last opening
        bool skips;
    } cases[] = {
        {"2026-03-05", "2026-03-07T10:00:00", true},
        {"2026-03-05", "2026-03-06T00:30:00", true},   // a whole day after the next day's midnight
        {"2026-03-05", "2026-04-05T10:00:00", true},   // the same day of the month
        {"2026-03-28", "2026-04-02T10:00:00", false},  // 2 < 28
        {"2026-03-05", "2026-04-04T10:00:00", false},
        {"2026-03-05", "2026-03-05T20:00:00", false},  // the next day itself, in the evening
    };
    for (const auto& c : cases) {
        SetNow(c.now);
        UserData::LastOpenedDate(Now().dayText());
        UserData::DailyGiftNextReceiveTime(c.next);
        UserData::DailyGiftIndex(4);
        mgr_->Evaluate(Now());
        EXPECT_TRUE(DailyGiftMgr::CanReceive()) << c.next << " / " << c.now;
        EXPECT_EQ(UserData::DailyGiftIndex(), c.skips ? 5 : 4) << c.next << " / " << c.now;
        EXPECT_EQ(UserData::DailyGiftNextReceiveTime(), c.skips ? Now().dayText() : c.next)
            << c.next << " / " << c.now;
    }
}

TEST_F(DailyGiftTest, AnUnreadableNextDayStartsTheScheduleOver) {
    // This text does not parse as a date. The index of 9 is there to show that it goes back to 0.
    UserData::DailyGiftNextReceiveTime("tomorrow");
    UserData::DailyGiftIndex(9);
    mgr_->Evaluate(Now());
    EXPECT_TRUE(DailyGiftMgr::CanReceive());
    EXPECT_EQ(UserData::DailyGiftIndex(), 0);
    EXPECT_EQ(UserData::DailyGiftNextReceiveTime(), "2026-03-02");
}

TEST_F(DailyGiftTest, ItWaitsForTheFirstTimeAnswer) {
    // Set before any frame runs, so both managers find the time unknown when they start.
    clock_.known = false;
    DailyGiftMgr* second = Make("Second")->addComponent<DailyGiftMgr>();
    (void)second;
    Run(0.1);  // started: waiting
    EXPECT_FALSE(DailyGiftMgr::CanReceive());
    // Still empty: nothing may be written to the record from a time that is not confirmed.
    EXPECT_TRUE(UserData::DailyGiftNextReceiveTime().empty());
    // Runs the waiting callbacks inside this call, so the gift can be checked without another
    // frame.
    clock_.Answer();
    EXPECT_TRUE(DailyGiftMgr::CanReceive());
}

}  // namespace
}  // namespace corvel::test
