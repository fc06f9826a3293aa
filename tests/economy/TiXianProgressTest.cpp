// Cash-out tiers, progress records and the texts a tier row shows.
#include <gtest/gtest.h>

#include <limits>

#include "EconomyFixture.h"
#include "util/CurrencyDisplay.h"
#include "services/ObscuredStore.h"
#include "util/Decimal.h"

namespace corvel::test {
namespace {

using Mgr = TiXianConfigMgr;

TEST(DecimalTest, AmountsKeepEveryCent) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> want;
    };
    // Amounts are whole hundredths, so 500.5 is 50050. Refused are a third decimal, an exponent,
    // an empty text, a point without digits on both sides and trailing letters; an empty result is
    // not the same as zero.
    const Case cases[] = {{"500.5", 50050},  {"100", 10000}, {"0.01", 1}, {"-3.25", -325},
                          {"102.63", 10263}, {"1.234", {}},  {"1e2", {}}, {"", {}},
                          {"5.", {}},        {".5", {}},     {"12a", {}}};
    for (const Case& c : cases) EXPECT_EQ(Decimal::ParseHundredths(c.text), c.want) << c.text;
    // Zeros at the end of the fraction are dropped, and the point with them when nothing remains:
    // 50050 gives 500.5, 10000 gives 100.
    EXPECT_EQ(Decimal::HundredthsText(50050), "500.5");
    EXPECT_EQ(Decimal::HundredthsText(10000), "100");
    EXPECT_EQ(Decimal::HundredthsText(-1), "-0.01");
    // Multiplying hundredths by hundredths gives four decimals: 102.63 times 48.72 is exactly
    // 5000.1336, with no floating point involved.
    EXPECT_EQ(Decimal::ScaledText(10263LL * 4872, 4), "5000.1336");
}

TEST(TierTableTest, ReadsTheJsonFormWithExactAmounts) {
    std::string error;
    auto t =
        Mgr::ParseTable(R"([{"tixianMoney": 500.5, "turnplateCount": 20, "GoldCount": 10, "condition": ["a"]},
                                 {"tixianMoney": 0.1, "turnplateCount": 0, "GoldCount": 0}])",
                        &error);
    ASSERT_TRUE(t) << error;
    ASSERT_EQ(t->size(), 2u);
    // The parsed amount is in hundredths, like all tier amounts in these tests.
    EXPECT_EQ((*t)[0].tixianMoney, 50050);
    EXPECT_EQ((*t)[0].turnplateCount, 20);
    EXPECT_EQ((*t)[0].GoldCount, 10);
    EXPECT_EQ((*t)[0].condition, std::vector<std::string>{"a"});
    EXPECT_EQ((*t)[1].tixianMoney, 10);  // 0.1 is not 0.1000000000000000055...
}

TEST(TierTableTest, ABadEntryIsNamed) {
    struct Case {
        const char* text;
        const char* says;
    };
    // Tiers are numbered from zero in the messages, so the second entry is tier 1. A single bad
    // entry makes the whole table fail, even when the others are good.
    const Case cases[] = {
        {"{}", "not a JSON array"},
        {"[1", "not JSON"},
        {R"([{"tixianMoney": 1, "turnplateCount": 2, "GoldCount": 3}, {"turnplateCount": 2, "GoldCount": 3}])",
         "tier 1: no \"tixianMoney\""},
        {R"([{"tixianMoney": 1.125, "turnplateCount": 2, "GoldCount": 3}])", "tier 0: \"tixianMoney\""},
        {R"([{"tixianMoney": 1, "turnplateCount": 2.5, "GoldCount": 3}])", "tier 0: \"turnplateCount\""},
        {R"([{"tixianMoney": 1, "turnplateCount": 2, "GoldCount": -1}])", "tier 0: \"GoldCount\""},
        {R"([{"tixianMoney": 1, "turnplateCount": 2, "GoldCount": 1, "condition": [3]}])", "\"condition\""},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Mgr::ParseTable(c.text, &error)) << c.text;
        // Only a part of the message is compared, so the rest of its wording may change without
        // breaking the test.
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST(TierTableTest, EveryMarketHasItsTable) {
    auto& mgr = Mgr::Instance();
    for (Area a : {Area::USD, Area::PHP, Area::ID, Area::OTHER}) {
        const auto& t = mgr.TixianConfigs(a);
        ASSERT_EQ(t.size(), 5u) << AreaName(a);
        // Amounts must rise strictly from tier to tier; two equal tiers would fail as well.
        for (std::size_t i = 1; i < t.size(); ++i) EXPECT_GT(t[i].tixianMoney, t[i - 1].tixianMoney);
    }
    // The peso tiers read as round peso amounts.
    EXPECT_EQ(CurrencyDisplay::TierAmountText(102.63, Area::PHP), "5,000");
    // Peso tiers are stored in dollar hundredths too: 102.63 at 48.72 is 5000.13 pesos, which the
    // row shows as 5,000.
    EXPECT_EQ(mgr.TixianConfigs(Area::PHP)[0].tixianMoney, 10263);
    EXPECT_EQ(mgr.TixianConfigs(Area::USD)[0].tixianMoney, 10000);
}

TEST(TiXianTargetTest, SpinTargetRoundsUpToTens) {
    struct Case {
        int spins, required, want;
    };
    // The sum of spins made and spins required goes up to the next ten: 37 + 20 = 57 gives 60,
    // while 40 + 20 is already 60 and stays, and 41 + 20 gives 70.
    for (const Case& c :
         {Case{37, 20, 60}, Case{40, 20, 60}, Case{41, 20, 70}, Case{0, 0, 0}, Case{0, 1, 10}})
        EXPECT_EQ(Mgr::SpinTarget(c.spins, c.required), c.want) << c.spins << " + " << c.required;
    // With short timers the same 37 spins give 40, the next ten above them, and not 60.
    EXPECT_EQ(Mgr::SpinTarget(37, 20, /*shortTimers=*/true), 40);
}

TEST_F(EconomyTest, CountdownAndConditionsOfARecordAlmostAWeekOld) {
    const TixianConfig tier{10000, 20, 10, {}};
    // The fields are the tier's ID, the spins made at the time of the request, the local time of
    // the request and the zone offset in minutes.
    const TiXianProgress record{0, 37, At("2026-03-01T10:00:00"), 0};
    const LocalDateTime now = At("2026-03-08T09:00:00");  // 6 days 23 hours later

    // The wait is seven days, from 1 March 10:00 to 8 March 10:00, so one hour is left at 09:00.
    const TiXianCountdown usd = Mgr::Countdown(record, now, Area::USD);
    EXPECT_TRUE(usd.running);
    // In the dollar market the text is coloured and the milliseconds come as a separate piece; in
    // the peso market below they are part of one plain text and the second piece is empty.
    EXPECT_EQ(usd.text, "In process <color=yellow>01:00:00</color>");
    EXPECT_EQ(usd.milliseconds, "<color=yellow>:000</color>");
    const TiXianCountdown php = Mgr::Countdown(record, At("2026-03-08T08:58:58.250"), Area::PHP);
    EXPECT_EQ(php.text, "In process 01:01:01:750");
    EXPECT_EQ(php.milliseconds, "");
    // Hours are counted whole past a day.
    EXPECT_EQ(Mgr::Countdown(record, At("2026-03-01T10:00:00"), Area::PHP).text, "In process 168:00:00:000");

    // The wait is shown only by the countdown: the condition is already the spin stage.
    const TiXianCondition c = Mgr::Condition(tier, &record, 0, 45, 0, Area::USD);
    // The target comes from the 37 spins stored in the record and the tier's 20, rounded up to 60.
    // The current 45 spins then fill 45 / 60 = 0.75 of the bar.
    EXPECT_EQ(c.text, "Reach 60 lucky wheel spins (45/60)");
    EXPECT_EQ(c.progress, "45 / 60");
    EXPECT_FLOAT_EQ(c.fill, 0.75f);

    // At the deadline the countdown stops.
    EXPECT_FALSE(Mgr::Countdown(record, At("2026-03-08T10:00:00"), Area::USD).running);
    // The deadline itself already counts as over: the text is empty instead of showing zeros.
    EXPECT_EQ(Mgr::Countdown(record, At("2026-03-08T10:00:00"), Area::USD).text, "");
    // Short timers of the debug console: one minute.
    EXPECT_EQ(Mgr::Countdown(record, At("2026-03-01T10:00:30"), Area::PHP, true).text, "In process 00:00:30:000");
}

TEST_F(EconomyTest, ConditionTextThroughItsStages) {
    const TixianConfig tier{50050, 20, 10, {}};
    struct Case {
        const char* what;
        Area area;
        bool requested;
        int money, spins, gold;
        const char* text;
        const char* progress;
    };
    // The text and the progress treat a passed goal differently. With 501 dollars the text stops
    // at the goal, 500.5, while the progress shows 501; 12 gold likewise reads 10 / 10 in one and
    // 12 / 10 in the other. Peso amounts are converted at 48.72, so 3 dollars are 146.16 in the
    // text and 146 in the progress.
    const Case cases[] = {
        {"short of money", Area::USD, false, 120, 0, 0, "Cash balance reaches 500.5\t(120 / 500)",
         "120 / 500"},
        {"enough money", Area::USD, false, 501, 0, 0,
         "Cash balance reaches 500.5\t<color=#00DA06>(500.5 / 500)</color>", "501 / 500"},
        {"pesos, exact", Area::PHP, false, 3, 0, 0, "Cash balance reaches 500.5\t(146.16 / 24,384)",
         "146 / 24,384"},
        {"pesos, enough", Area::PHP, false, 600, 0, 0,
         "Cash balance reaches 500.5\t<color=#00DA06>(24384.36 / 24,384)</color>", "29,232 / 24,384"},
        {"spin stage", Area::USD, true, 0, 59, 0, "Reach 60 lucky wheel spins (59/60)", "59 / 60"},
        {"gold stage", Area::USD, true, 0, 60, 4, "Collect 10 gold\t(4 / 10)", "4 / 10"},
        {"gold reached", Area::USD, true, 0, 61, 12, "Collect 10 gold\t<color=#00DA06>(10 / 10)</color>",
         "12 / 10"},
    };
    // Its 37 spins put the target at 60, so 59 spins are still in the spin stage and 60 move on to
    // gold.
    const TiXianProgress record{0, 37, At("2026-03-01T10:00:00"), 0};
    for (const Case& c : cases) {
        // A null record means that the tier has not been requested yet, which selects the money
        // stage.
        const TiXianCondition got =
            Mgr::Condition(tier, c.requested ? &record : nullptr, c.money, c.spins, c.gold, c.area);
        EXPECT_EQ(got.text, c.text) << c.what;
        EXPECT_EQ(got.progress, c.progress) << c.what;
    }
}

TEST_F(EconomyTest, NextThresholdSkipsRequestedTiers) {
    auto& mgr = Mgr::Instance();
    mgr.SetTable(Area::USD, Tiers({10000, 20000, 30000}));
    mgr.Init();
    // With no request made, the threshold is the first tier, in hundredths.
    EXPECT_EQ(mgr.GetCashOutMoney(), 10000);
    UserData::Money(1000);
    ASSERT_TRUE(mgr.SubmitRequest(0, 100, At("2026-03-01T10:00:00")));
    EXPECT_EQ(mgr.GetCashOutMoney(), 20000);
    // Requests may come out of order: with tiers 0 and 2 taken, the threshold stays at tier 1.
    ASSERT_TRUE(mgr.SubmitRequest(2, 300, At("2026-03-01T10:00:00")));
    EXPECT_EQ(mgr.GetCashOutMoney(), 20000);
    ASSERT_TRUE(mgr.SubmitRequest(1, 200, At("2026-03-01T10:00:00")));
    EXPECT_EQ(mgr.GetCashOutMoney(), 30000) << "every tier requested: the last tier's amount";
    // Requests deduct whole dollars: 1000 - 100 - 300 - 200 = 400.
    EXPECT_EQ(UserData::Money(), 400);
    // A second request for a tier is refused and deducts nothing.
    EXPECT_FALSE(mgr.SubmitRequest(1, 200, At("2026-03-01T10:00:00")));
    EXPECT_EQ(UserData::Money(), 400);

    mgr.SetTable(Area::USD, Tiers({-5, 20000, 70000}));
    // Drops the records from the requests above, so the negative amount alone decides the result
    // and not a tier already taken.
    mgr.TiXianProgresses.reset();
    EXPECT_EQ(mgr.GetCashOutMoney(), 70000) << "a negative first tier falls back to the last";
}

TEST_F(EconomyTest, ARefusedDeductionStoresNoRecord) {
    auto& mgr = Mgr::Instance();
    mgr.SetTable(Area::USD, Tiers({10000, 20000, 30000}));
    mgr.Init();
    // The list is written first; the deduction that follows is refused (it would overflow).
    const int low = std::numeric_limits<int>::min() + 50;
    UserData::Money(low);
    EXPECT_FALSE(mgr.SubmitRequest(0, 100, At("2026-03-01T10:00:00")));
    EXPECT_EQ(UserData::Money(), low);
    // The list and the balance must change together or not at all: after the refused deduction the
    // stored list is empty again, and so is the one in memory.
    EXPECT_EQ(UserData::TiXianProgress(), "") << "the record went in without its deduction";
    EXPECT_FALSE(mgr.FindProgress(0));
    // Loads everything from storage again, to show that the record did not survive there either.
    Restart();
    EXPECT_EQ(UserData::TiXianProgress(), "");
    EXPECT_EQ(UserData::Money(), low);
}

// A request is stored with the device's zone; an older record that says "+00:00" in any zone is
// read by its local time, kept as it was written, and counts down as before.
TEST_F(EconomyTest, RecordsSurviveARestartInTheirJsonFormWithTheDevicesZone) {
    // Offsets are in minutes east of UTC. The negative one and those with a part of an hour check
    // both the sign and the minutes: -330 is -05:30 and 345 is +05:45.
    struct Case {
        int offset;
        const char* text;
    } cases[] = {{0, "+00:00"}, {480, "+08:00"}, {-330, "-05:30"}, {345, "+05:45"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Platform::instance().clock().setUtcOffsetMinutes(c.offset);
        // Puts an older record in storage before Init, so that it is read by the normal loading
        // path.
        UserData::TiXianProgress(R"([{"CashOutTime":"2026-03-01T10:00:00.000+00:00","ID":0,"UseTurnplateTimes":2}])");
        auto& mgr = Mgr::Instance();
        mgr.Init();
        UserData::Money(900);
        UserData::UseTurnplateTimes(37);
        ASSERT_TRUE(mgr.SubmitRequest(3, 500, At("2026-03-01T10:00:00.125")));
        // Compares the stored text as a whole: the older entry must come back exactly as it was,
        // with its +00:00, and only the new one carries the zone of the case.
        EXPECT_EQ(UserData::TiXianProgress(),
                  std::string(R"([{"CashOutTime":"2026-03-01T10:00:00.000+00:00","ID":0,"UseTurnplateTimes":2},)") +
                      R"({"CashOutTime":"2026-03-01T10:00:00.125)" + c.text + R"(","ID":3,"UseTurnplateTimes":37}])");
        Restart();
        Platform::instance().clock().setUtcOffsetMinutes(c.offset);
        ASSERT_TRUE(mgr.TiXianProgresses);
        ASSERT_EQ(mgr.TiXianProgresses->size(), 2u);
        const TiXianProgress& old = mgr.TiXianProgresses->front();
        const TiXianProgress& p = mgr.TiXianProgresses->back();
        EXPECT_EQ(p.ID, 3);
        EXPECT_EQ(p.UseTurnplateTimes, 37);
        EXPECT_EQ(p.CashOutTime, At("2026-03-01T10:00:00.125"));
        // The zone is kept with the record, while CashOutTime above is the plain local time and is
        // not shifted by it.
        EXPECT_EQ(p.offsetMinutes, c.offset);
        EXPECT_EQ(old.CashOutTime, At("2026-03-01T10:00:00"));
        // Both a day before their week ends, by the device's local time.
        for (const TiXianProgress* r : {&old, &p})
            EXPECT_NE(Mgr::Countdown(*r, At("2026-03-07T10:00:00"), Area::PHP).text.find(" 24:00:00:"),
                      std::string::npos);
        EXPECT_EQ(UserData::Money(), 400);
        // Empties the list, so the next zone starts without tier 3 already requested.
        UserData::TiXianProgress("");
    }
    // Removes the fixed offset, which would otherwise stay on the shared platform clock after this
    // test.
    Platform::instance().clock().setUtcOffsetMinutes(std::nullopt);
}

TEST_F(EconomyTest, DateTimesWithOffsetsAndLongFractionsRead) {
    int offset = 0;
    // Digits past the millisecond are cut off, so .1234567 reads as .123. The zone goes only to
    // the offset, 8 * 60 = 480 minutes, and the time itself remains as written.
    EXPECT_EQ(Mgr::ParseDateTime("2026-03-01T10:00:00.1234567+08:00", &offset),
              At("2026-03-01T10:00:00.123"));
    EXPECT_EQ(offset, 480);
    EXPECT_EQ(Mgr::ParseDateTime("2026-03-01T10:00:00-05:30", &offset), At("2026-03-01T10:00:00"));
    EXPECT_EQ(offset, -330);
    EXPECT_EQ(Mgr::ParseDateTime("2026-03-01T10:00:00Z", &offset), At("2026-03-01T10:00:00"));
    // A zone must have hours and minutes in full; a bare +8 makes the whole text unreadable.
    EXPECT_FALSE(Mgr::ParseDateTime("2026-03-01T10:00:00+8", &offset));
    // Writing pads the milliseconds to three digits and turns -330 into a sign with hours and
    // minutes, -05:30.
    EXPECT_EQ(Mgr::DateTimeText(At("2026-03-01T10:00:00.005"), -330), "2026-03-01T10:00:00.005-05:30");
}

TEST_F(EconomyTest, UnreadableRecordsAreKeptAsideNotOverwritten) {
    // Valid JSON with an unreadable date: one bad record is enough to put the whole text aside.
    const std::string broken = R"([{"ID":0,"UseTurnplateTimes":3,"CashOutTime":"yesterday"}])";
    UserData::TiXianProgress(broken);
    auto& mgr = Mgr::Instance();
    mgr.Init();
    ASSERT_TRUE(mgr.TiXianProgresses);
    EXPECT_TRUE(mgr.TiXianProgresses->empty()) << "the game goes on with an empty list";
    // The copy holds the text exactly as it was stored, so nothing of it is lost when the list is
    // written again.
    EXPECT_EQ(ObscuredStore::shared().getString(Mgr::kUnreadableKey), broken);
    EXPECT_EQ(UserData::TiXianProgress(), broken) << "not overwritten until a new request";

    // A new request writes the list; the unreadable text stays where it was put.
    UserData::Money(500);
    ASSERT_TRUE(mgr.SubmitRequest(0, 100, At("2026-03-02T10:00:00")));
    EXPECT_EQ(ObscuredStore::shared().getString(Mgr::kUnreadableKey), broken);
    Restart();
    // Only the new request is in the list; the record put aside is not mixed back in.
    EXPECT_EQ(mgr.TiXianProgresses->size(), 1u);
    EXPECT_EQ(ObscuredStore::shared().getString(Mgr::kUnreadableKey), broken);

    // A second, different unreadable text goes next to the first.
    UserData::TiXianProgress("{not json");
    // Loading meets an unreadable text again while the first is still kept, so the new one needs a
    // key of its own, with _2 at the end.
    Restart();
    EXPECT_EQ(ObscuredStore::shared().getString(Mgr::kUnreadableKey), broken);
    EXPECT_EQ(ObscuredStore::shared().getString(std::string(Mgr::kUnreadableKey) + "_2"), "{not json");
}

}  // namespace
}  // namespace corvel::test
