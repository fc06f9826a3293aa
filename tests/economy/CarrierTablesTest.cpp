// The carriers' tables in assets/carriers: the shipped values, the error that names a bad entry,
// and a carrier that stays off when its table cannot be read.
#include "economy/CarrierFixture.h"
#include "economy/butterfly/ButterflyGift.h"
#include "economy/butterfly/ButterflyTable.h"
#include "economy/dailygift/DailyGiftMgr.h"
#include "economy/dailygift/DailyGiftSchedule.h"
#include "economy/flybox/FlyBoxTable.h"
#include "economy/flybox/FlyGiftBox.h"
#include "economy/piggybank/PiggyBankMgr.h"
#include "economy/piggybank/PiggyBankTable.h"
#include "economy/stagegift/StageGiftMgr.h"
#include "economy/stagegift/StageGiftTable.h"

namespace corvel::test {
namespace {

// Reloads a table's slot before reading it, so a value put there by another test in the same
// process cannot stand in for the shipped one. The null checks are ASSERTs because the lines after
// them dereference the table.
TEST(CarrierTables, TheShippedTablesHoldTheGameValues) {
    DailyGiftTableSlot().Reload();
    const DailyGiftSchedule* daily = DailyGiftTable();
    ASSERT_NE(daily, nullptr);
    // Both arrays are indexed by day from 0. The last day, index 14, pays no coins but still 20
    // rotate.
    const int coins[] = {5000, 10000, 10000, 10000, 10000, 10000, 10000, 5000,
                         5000, 5000,  5000,  5000,  5000,  5000,  0};
    const int rotate[] = {10, 15, 15, 15, 15, 15, 20, 20, 20, 20, 20, 20, 20, 20, 20};
    ASSERT_EQ(daily->days.size(), 15u);
    for (std::size_t i = 0; i < 15; ++i) {
        EXPECT_EQ(daily->days[i].coins, coins[i]) << "day " << i;
        EXPECT_EQ(daily->days[i].rotate, rotate[i]) << "day " << i;
    }
    // Index 14 counts as paid although its coins are 0, so the last paid index is the end of the
    // 15-day schedule and not the last day with coins.
    EXPECT_EQ(DailyGiftMgr::LastPaidIndex(), 14);

    StageGiftTableSlot().Reload();
    const StageGiftTable* stage = StageGiftTableGet();
    ASSERT_NE(stage, nullptr);
    // Six entries, while the table text in the next test lists five scores and gives 999999
    // separately as scoreAfterLast.
    EXPECT_EQ(stage->scores, (std::array<int, 6>{100, 300, 500, 1500, 2000, 999999}));
    EXPECT_EQ(stage->coinBands, (std::array<int, 3>{400000, 700000, 890000}));
    // Indexed by coin band, then by gift, then 0 for min and 1 for max: ranges[2][4] says the
    // third band's fifth gift pays 4000 to 7500.
    const int ranges[3][5][2] = {
        {{500, 1500}, {2500, 3500}, {4500, 6500}, {6000, 9000}, {7500, 11000}},
        {{500, 1500}, {2000, 3000}, {3500, 5500}, {5000, 8000}, {6000, 9500}},
        {{500, 1500}, {1500, 2500}, {2500, 3500}, {4000, 5000}, {4000, 7500}},
    };
    for (int b = 0; b < 3; ++b)
        for (int m = 0; m < 5; ++m) {
            EXPECT_EQ(stage->coins[b][m].min, ranges[b][m][0]) << b << "," << m;
            EXPECT_EQ(stage->coins[b][m].max, ranges[b][m][1]) << b << "," << m;
        }

    PiggyBankTableSlot().Reload();
    ASSERT_NE(PiggyBankTableGet(), nullptr);
    EXPECT_EQ(PiggyBankTableGet()->specialCoinsPerDay, 100);
    EXPECT_EQ(PiggyBankTableGet()->specialCoinMaxBalance, 889999);

    ButterflyTableSlot().Reload();
    ASSERT_NE(ButterflyTableGet(), nullptr);
    EXPECT_EQ(ButterflyTableGet()->targetScore, 500);

    FlyBoxTableSlot().Reload();
    const FlyBoxTable* box = FlyBoxTableGet();
    ASSERT_NE(box, nullptr);
    EXPECT_FLOAT_EQ(box->riseSeconds, 30.f);
    EXPECT_FLOAT_EQ(box->swingSeconds, 10.f);
    EXPECT_FLOAT_EQ(box->nextFlightSeconds, 10.f);
    EXPECT_EQ(box->panelRotateMin, 3);
    EXPECT_EQ(box->panelRotateMax, 6);
}

// A template because the parsers return different types; all that is used of the result is whether
// it holds a table. A successful parse gives "(read)", so a case that should pass can be listed
// beside the failing ones.
template <class Parse>
std::string ErrorOf(Parse parse, const std::string& text) {
    std::string error;
    return parse(text, &error) ? "(read)" : error;
}

TEST(CarrierTables, ABrokenTableIsRefusedNamingTheEntry) {
    // A valid entry placed ahead of a bad one, so the expected message has to name days[1] and a
    // parser that reported index 0 throughout would fail.
    const std::string day = R"({"coins": 5000, "rotate": 10})";
    const std::string ranges =
        R"([{"min": 1, "max": 2}, {"min": 1, "max": 2}, {"min": 1, "max": 2}, {"min": 1, "max": 2}, {"min": 1, "max": 2}])";
    // Puts row1 between two good rows, which is why the range errors below are expected at
    // coins[1]. The other two arguments replace the scores and the bands, so a case can break one
    // part and keep the rest valid.
    auto stage = [&](const std::string& scores, const std::string& bands, const std::string& row1) {
        return R"({"scores": )" + scores + R"(, "scoreAfterLast": 999999, "coinBands": )" + bands +
               R"(, "coins": [)" + ranges + "," + row1 + "," + ranges + "]}";
    };
    const std::string goodScores = "[100, 300, 500, 1500, 2000]", goodBands = "[400000, 700000, 890000]";
    const std::string box = R"("riseSeconds": 30, "swingSeconds": 10, "nextFlightSeconds": 10)";
    // `name` holds the message the parser really gave and `error` the fragment expected in it. The
    // cases cover text that is not JSON, JSON of the wrong shape, missing fields, values out of
    // range and values out of order.
    struct Case {
        std::string name, error;
    } cases[] = {
        {ErrorOf(ParseDailyGiftSchedule, "[1, 2]"), "not a JSON object"},
        {ErrorOf(ParseDailyGiftSchedule, "{"), "not JSON"},
        {ErrorOf(ParseDailyGiftSchedule, R"({"days": []})"), "days: 0 entries"},
        {ErrorOf(ParseDailyGiftSchedule, R"({"days": [)" + day + R"(, {"coins": -1, "rotate": 10}]})"),
         "days[1].coins: -1 is outside 0..990000"},
        {ErrorOf(ParseDailyGiftSchedule, R"({"days": [)" + day + R"(, {"coins": 10}]})"),
         "days[1].rotate: missing"},
        {ErrorOf(ParseDailyGiftSchedule, R"({"days": [{"coins": 1.5, "rotate": 10}]})"),
         "days[0].coins: not a whole number"},
        {ErrorOf(ParseStageGiftTable, stage("[100, 300, 300, 1500, 2000]", goodBands, ranges)),
         "scores[2]: 300 does not follow 300 upwards"},
        {ErrorOf(ParseStageGiftTable, stage("[100, 300, 500, 1500]", goodBands, ranges)),
         "scores: 4 entries, not 5"},
        {ErrorOf(ParseStageGiftTable, stage(goodScores, "[400000, 300000, 890000]", ranges)),
         "coinBands[1]: 300000 does not follow 400000 upwards"},
        {ErrorOf(
             ParseStageGiftTable,
             stage(
                 goodScores, goodBands,
                 R"([{"min": 1, "max": 2}, {"min": 1, "max": 2}, {"min": 1, "max": 2}, {"min": 9, "max": 2}, {"min": 1, "max": 2}])")),
         "coins[1][3]: max is below min"},
        {ErrorOf(ParseStageGiftTable, stage(goodScores, goodBands, "[]")), "coins[1]: not 5 ranges"},
        {ErrorOf(ParseStageGiftTable, stage(goodScores, goodBands, ranges)), "(read)"},
        {ErrorOf(ParsePiggyBankTable, R"({"specialCoinsPerDay": 100})"), "specialCoinMaxBalance: missing"},
        {ErrorOf(ParseButterflyTable, R"({"targetScore": 0})"), "targetScore: 0 is outside 1..1000000"},
        {ErrorOf(ParseFlyBoxTable, "{" + box + R"(, "panelRotateMin": 6, "panelRotateMax": 3})"),
         "panelRotateMax: below panelRotateMin"},
        {ErrorOf(
             ParseFlyBoxTable,
             R"({"riseSeconds": 0, "swingSeconds": 10, "nextFlightSeconds": 10, "panelRotateMin": 3, "panelRotateMax": 6})"),
         "riseSeconds: not a number of seconds"},
    };
    // A substring match, so the parser may put more text around the fragment. On failure both
    // strings are printed, which identifies the case.
    for (const Case& c : cases)
        EXPECT_NE(c.name.find(c.error), std::string::npos) << c.name << " / " << c.error;
}

// Without its table a carrier shows and pays nothing, and the record keeps its state.
class CarrierWithoutTable : public CarrierTest {
  protected:
    // The slots are reached through free functions and do not belong to the fixture, so a table
    // emptied here would stay empty for later tests in the process. They are reloaded before the
    // base class tears down the game.
    void TearDown() override {
        DailyGiftTableSlot().Reload();
        StageGiftTableSlot().Reload();
        PiggyBankTableSlot().Reload();
        ButterflyTableSlot().Reload();
        FlyBoxTableSlot().Reload();
        CarrierTest::TearDown();
    }
};

// Empties one slot at a time, then drives its carrier hard enough that inaction cannot be
// explained by a lack of input.
TEST_F(CarrierWithoutTable, StaysOff) {
    DailyGiftTableSlot().Set(std::nullopt);
    auto* daily = Make("Carriers")->addComponent<DailyGiftMgr>();
    // Set by hand so that the refusal below comes from the missing table and not from a gift that
    // is not due.
    UserData::DailyGiftCanReceive = true;
    EXPECT_FALSE(daily->ReceiveGift());
    EXPECT_EQ(UserData::Coin(), 0);
    EXPECT_EQ(UserData::DailyGiftIndex(), 0);
    // The lookup by index must also cope without a table and answer 0.
    EXPECT_EQ(DailyGiftMgr::GetItemNumBy(0), 0);

    PiggyBankTableSlot().Set(std::nullopt);
    EXPECT_FALSE(PiggyBankMgr::GenSpeCoin());
    EXPECT_EQ(UserData::PiggySpeCoinCount(), 0);

    ButterflyTableSlot().Set(std::nullopt);
    auto* gauge = Make("ButterflyGift")->addComponent<ButterflyGift>();
    // Twice the shipped target of 500, so a score still at 0 shows the points were ignored and not
    // merely too few.
    gauge->AddScore(1000);
    EXPECT_EQ(UserData::GetButterflyScore(), 0);

    StageGiftTableSlot().Set(std::nullopt);
    auto* stage = Make("StageGifts")->addComponent<StageGiftMgr>();
    stage->StartGame();
    // Far above the shipped thresholds up to 2000, so with a table this score would have passed
    // several gifts.
    stage->AddScore(100000);
    EXPECT_EQ(stage->giftIndex, 0);
    EXPECT_TRUE(wheel_.openings.empty());

    FlyBoxTableSlot().Set(std::nullopt);
    auto* box = Make("FlyGiftBox")->addComponent<FlyGiftBox>();
    box->Fly(0.f);
    // With no table there are no flight times to work from, so the request must not leave a flight
    // waiting.
    EXPECT_FALSE(box->flightPending());
}

}  // namespace
}  // namespace corvel::test
