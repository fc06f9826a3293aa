// The player record: defaults, seeded keys, crediting and its side effects, day bookkeeping.
#include <limits>

#include "engine/Log.h"
#include "player/DateTools.h"
#include "player/record/RecordFixture.h"
#include "services/ObscuredStore.h"

namespace corvel::test {
namespace {

using UserDataTest = RecordTest;
using V = RecordValue;

// The enum positions are pinned as well as the names: 22, 23, 29 and 125 move if a key is inserted
// or removed ahead of them, and the count of 127 catches an addition at the end.
TEST(UserDataKeyTest, HoldsTheNamesInOrder) {
    ASSERT_EQ(kUserDataKeyCount, 127u);
    EXPECT_EQ(KeyName(UserDataKey::BestScore), "BestScore");
    EXPECT_EQ(static_cast<int>(UserDataKey::Money), 22);
    EXPECT_EQ(static_cast<int>(UserDataKey::Coin), 23);
    EXPECT_EQ(static_cast<int>(UserDataKey::UserType), 29);
    EXPECT_EQ(static_cast<int>(UserDataKey::first_login_date), 125);
    EXPECT_EQ(KeyName(UserDataKey::OfferwallAddCoin), "OfferwallAddCoin");
    EXPECT_EQ(ParseUserDataKey("Task_GetMoney"), UserDataKey::Task_GetMoney);
    // Parsing is exact about case. The key is "Coin", so "coin" finds nothing instead of a near
    // match.
    EXPECT_FALSE(ParseUserDataKey("coin"));
}

// Nothing has been written here, so each value comes from a getter's fallback. PushAllow and
// HasPushAllow both read false: the first is the default answer, the second says that no answer is
// stored yet. The two dates follow the fixture's clock, one as a bare day and one down to
// milliseconds.
TEST_F(UserDataTest, FreshInstallReadsTheDefaults) {
    EXPECT_EQ(UserData::Coin(), 0);
    EXPECT_EQ(UserData::Money(), 0);
    EXPECT_EQ(UserData::RotateTimes(), 3);
    EXPECT_EQ(UserData::RefreshTimes(), 3);
    EXPECT_EQ(UserData::UndoTimes(), 3);
    EXPECT_EQ(UserData::RemainingScrapingCardTimes(), 1);
    EXPECT_EQ(UserData::TodayRemainingScrapingCardTimes(), 5);
    EXPECT_EQ(UserData::SoundValue(), 1.0f);
    EXPECT_EQ(UserData::MusicValue(), 1.0f);
    EXPECT_EQ(UserData::BannerDays(), 2);
    EXPECT_TRUE(UserData::MoneyFirst150());
    EXPECT_TRUE(UserData::FirstOpenMoneyTiXian());
    EXPECT_TRUE(UserData::FirstOpenedAppraise());
    EXPECT_TRUE(UserData::IsFirstPlayGame());
    EXPECT_TRUE(UserData::first_eliminate_3());
    EXPECT_TRUE(UserData::debug_useLocalTime());
    EXPECT_FALSE(UserData::PushAllow());
    EXPECT_FALSE(UserData::HasPushAllow());
    EXPECT_EQ(UserData::GameData(), "");
    EXPECT_EQ(UserData::GetBestScoreByGameMode("classic"), 0);
    EXPECT_EQ(UserData::LastLoginTime(), "2026-03-01");
    EXPECT_EQ(UserData::first_login_date(), "2026-03-01T10:00:00.000");
    // Reading a default does not write it.
    EXPECT_FALSE(ObscuredStore::shared().hasKey("RotateTimes"));
    EXPECT_FALSE(ObscuredStore::shared().hasKey("LastLoginTime"));
}

// The record's file format: every live key's stored text and fresh-install value.
TEST_F(UserDataTest, EveryLiveKeyHasItsDefaultAndItsOwnSlot) {
    using V = RecordValue;
    // The empty text is held as a std::string so that V(none) carries the string alternative. Two
    // variants are equal only when both the alternative and the value agree, so V(0) would not
    // match a stored false or an empty text.
    const std::string none;
    // Each row pairs a stored key with the value a fresh install reads. The 78 rows and the two
    // seeded keys make up the 80 live keys, so a key added to the record without a row here fails
    // the size check below.
    const std::vector<std::pair<std::string_view, V>> table = {
        {"BestScore_classic", V(0)},
        {"LastScore_classic", V(0)},
        {"GameData", V(none)},
        {"NextBlocks", V(none)},
        {"GameState", V(0)},
        {"HelpStep", V(0)},
        {"ButterflyScore", V(0)},
        {"RotateTimes", V(3)},
        {"RefreshTimes", V(3)},
        {"UndoTimes", V(3)},
        {"UseRotateTimes", V(0)},
        {"UseRefreshTimes", V(0)},
        {"Coin", V(0)},
        {"Money", V(0)},
        {"Gold", V(0)},
        {"Amazon", V(0)},
        {"Sephora", V(0)},
        {"Task_GetMoney", V(0)},
        {"MoneyFirst150", V(true)},
        {"MultipleColumnIndex", V(0)},
        {"OfferwallAddCoin", V(0)},
        {"RemainingScrapingCardTimes", V(1)},
        {"TodayRemainingScrapingCardTimes", V(5)},
        {"TodayUsedScrapingCardTimes", V(0)},
        {"UsedScrapingCardTimes", V(0)},
        {"GetFragmentTimes", V(0)},
        {"FirstOpenFragmentGuide", V(true)},
        {"FreeTurnplateTimes", V(0)},
        {"TodayUsedTurnplateCount", V(0)},
        {"TiXianProgress", V(none)},
        {"tixianCoinOpened", V(false)},
        {"tixianMoneyOpened", V(false)},
        {"FirstOpenMoneyTiXian", V(true)},
        {"piggyReceiveCoin", V(0)},
        {"piggyReceiveMoney", V(0)},
        {"piggyCollectCoin", V(0)},
        {"piggyCollectMoney", V(0)},
        {"piggyReceiveTime", V(none)},
        {"piggyClearTime", V(none)},
        {"piggyCanReceive", V(false)},
        {"piggySpeCoinCount", V(0)},
        {"pushAllow", V(false)},
        {"dailyGiftIndex", V(0)},
        {"dailyGiftNextReceiveTime", V(none)},
        {"AppraiseFinished", V(false)},
        {"TodayAppraiseOpened", V(false)},
        {"FirstOpenedAppraise", V(true)},
        {"SoundMute", V(false)},
        {"MusicMute", V(false)},
        {"SoundValue", V(1.0f)},
        {"MusicValue", V(1.0f)},
        {"FirstOpenedDate", V(none)},
        {"LastOpenedDate", V(none)},
        {"ServerTimeDay", V(none)},
        {"LastLoginTime", V(std::string("2026-03-01"))},
        {"Continuous_login_days", V(0)},
        {"vexoLoginDays", V(0)},
        {"vexoBannerDays", V(2)},
        {"LaunchCount", V(0)},
        {"play_game_times", V(0)},
        {"Task_RoundTimes", V(0)},
        {"Task_MinutesOnline", V(0)},
        {"first_login_date", V(std::string("2026-03-01T10:00:00.000"))},
        {"ads_amout", V(0)},
        {"rewardvideo_amout", V(0)},
        {"interstitial_amout", V(0)},
        {"IsFirstPlayGame", V(true)},
        {"first_play_game", V(true)},
        {"first_dragblock", V(true)},
        {"first_eliminate_1", V(true)},
        {"first_eliminate_2", V(true)},
        {"first_eliminate_3", V(true)},
        {"first_creat_blockgiftbox", V(true)},
        {"first_creat_flygiftbox", V(true)},
        {"first_click_openTiXian_btn", V(true)},
        {"first_show_daTiXian_tip", V(true)},
        {"debug_useLocalTime", V(true)},
        {"UserType", V(static_cast<int>(UserType::Active))}};
    // Plus the two seeded keys, checked on their own.
    EXPECT_EQ(table.size() + 2, UserData::LiveKeys().size());
    for (const auto& [key, value] : table) {
        ASSERT_TRUE(UserData::FindLiveKey(key)) << key;
        EXPECT_EQ(UserData::GetValue(key), value) << key;
    }
    // A write through each property lands under its own key text.
    for (const LiveKeyInfo& k : UserData::LiveKeys()) {
        // The default just read is written back for most kinds. It still has to create a slot,
        // because reading a default stores nothing. The two date kinds get real dates instead,
        // since a default may be empty text and by-name writes refuse text that is not a date.
        RecordValue v = *UserData::GetValue(k.key);
        if (k.type == RecordType::DayString) v = std::string("2026-01-02");
        if (k.type == RecordType::DateTimeText) v = std::string("2026-01-02T01:02:03.000");
        ASSERT_TRUE(UserData::SetValue(k.property, v)) << k.property;
        EXPECT_TRUE(ObscuredStore::shared().hasKey(k.key)) << k.key;
    }
}

// A seeded key has no fixed default: the first read draws a value and stores it, which is why the
// same id and limit come back after the restart. DeleteAll removes the slots too, so the next read
// has to draw again, and getting the old id back would mean its slot had survived.
TEST_F(UserDataTest, SeededKeysAreDrawnOnceAndRedrawnAfterAWipe) {
    const std::string id = UserData::WidthdrawUserId();
    ASSERT_EQ(id.size(), 9u);
    // Nine digits with no leading zero put the id between 100000000 and 999999999, so it keeps its
    // length even if it is handled as a number.
    EXPECT_NE(id[0], '0');
    EXPECT_EQ(id.find_first_not_of("0123456789"), std::string::npos);
    const int limit = UserData::MoneyLimit();
    EXPECT_GE(limit, 19955);
    EXPECT_LT(limit, 19976);
    Restart();
    EXPECT_EQ(UserData::WidthdrawUserId(), id);
    EXPECT_EQ(UserData::MoneyLimit(), limit);
    UserData::Coin(40);
    UserData::DeleteAll();
    EXPECT_EQ(UserData::Coin(), 0);
    EXPECT_NE(UserData::WidthdrawUserId(), id);
}

// The stored key is the score's name, an underscore and the mode, so "classic" lands in
// BestScore_classic. The obscured store is read directly to pin that text. A mode that was never
// written, such as "timer", reads 0 and does not borrow another mode's score.
TEST_F(UserDataTest, PerModeScoresUseSuffixedKeys) {
    UserData::SetBestScoreByGameMode("classic", 120);
    UserData::SetLastScoreByGameMode("classic", 44);
    EXPECT_EQ(ObscuredStore::shared().getInt("BestScore_classic"), 120);
    EXPECT_EQ(ObscuredStore::shared().getInt("LastScore_classic"), 44);
    EXPECT_EQ(std::get<int>(*UserData::GetValue("BestScore_classic")), 120);
    EXPECT_EQ(UserData::GetBestScoreByGameMode("timer"), 0);
}

TEST_F(UserDataTest, ChargesHaveNoFloorAndNeverWrap) {
    UserData::Money(42);
    EXPECT_TRUE(UserData::SubMoney(50));
    EXPECT_EQ(UserData::Money(), -8) << "no floor at zero";
    // Wrapping the 32-bit balance would turn debt into cash.
    UserData::Money(std::numeric_limits<int>::min() + 1);
    // The lowest int plus 1, less 5, would wrap round to 2147483644. The charge is refused with
    // false instead, and the balance stays exactly as it was.
    EXPECT_FALSE(UserData::SubMoney(5));
    EXPECT_EQ(UserData::Money(), std::numeric_limits<int>::min() + 1);
}

// The stored cash limit is drawn once from 19955 to 19975, both ends included.
TEST_F(UserDataTest, MoneyLimitIsDrawnFrom19955To19975) {
    // Both bounds start outside the drawn range, so the first draw replaces each of them. With 21
    // possible values, 400 draws make it very unlikely that either end is missed, and the fixed
    // seeds give the same draws on each run.
    int lo = 1 << 30, hi = 0;
    for (std::uint64_t seed = 1; seed <= 400; ++seed) {
        // The stored limit has to go before each round. Otherwise the getter would return the
        // value kept from the first seed, and the new seed would have no effect.
        ObscuredStore::shared().deleteKey(KeyName(UserDataKey::MoneyLimit));
        Platform::instance().rng().seed(seed);
        const int drawn = UserData::MoneyLimit();
        EXPECT_EQ(UserData::MoneyLimit(), drawn) << "kept once drawn";
        lo = std::min(lo, drawn);
        hi = std::max(hi, drawn);
    }
    EXPECT_EQ(lo, 19955);
    EXPECT_EQ(hi, 19975);
}

// A plain record: writing a balance or a counter calls no feature (the credit path announces).
TEST_F(UserDataTest, WritesCallNoFeature) {
    // One counter serves all the hooks, since the test only asks whether any of them ran. They are
    // installed before the first write so that none can slip by uncounted.
    int calls = 0;
    services_.InstallRatingPrompt([&](const std::string&) { ++calls; });
    services_.trackEvent = [&](const std::string&, const nlohmann::json&) { ++calls; };
    services_.refreshCounters = [&](float) { ++calls; };
    services_.refreshScratchCardHint = [&](int) { ++calls; };
    UserData::Money(300);
    UserData::Gold(9);
    UserData::Coin(50);
    UserData::TodayUsedScrapingCardTimes(2);
    EXPECT_EQ(calls, 0);
    // A balance of 300 is written, yet the first-150 flag keeps its default: a plain write does
    // not consume it.
    EXPECT_TRUE(UserData::MoneyFirst150());
    EXPECT_EQ(UserData::Gold(), 9);
}

// Every row with a safe side is a live key of that kind, and reads it while untrusted.
TEST_F(UserDataTest, ClaimRowsReadTheirSafeSideWhileUntrusted) {
    struct Case {
        const char* key;
        RecordValue written, safe;
    };
    // Each written value differs from its safe side, so a row that was still believed would show
    // up. Safe means that nothing can be claimed, which is not always zero: the used-cards count
    // goes up to 1000000 and the next gift date moves out to 9999-12-31, because a low count or an
    // early date would hand out something.
    const Case cases[] = {
        {"Money", V(137), V(0)},
        {"RotateTimes", V(2), V(0)},
        {"RemainingScrapingCardTimes", V(1), V(0)},
        {"TodayRemainingScrapingCardTimes", V(5), V(0)},
        {"TodayUsedScrapingCardTimes", V(1), V(1000000)},
        {"piggyCanReceive", V(true), V(false)},
        {"piggyReceiveCoin", V(500), V(0)},
        {"dailyGiftNextReceiveTime", V(std::string("2026-03-01")), V(std::string("9999-12-31"))},
        {"GameData", V(std::string("0#")), V(std::string())},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(UserData::FindLiveKey(c.key)) << c.key;
        EXPECT_EQ(UserData::SafeSideOf(c.key), c.safe) << c.key;
        ASSERT_TRUE(UserData::SetValue(c.key, c.written)) << c.key;
    }
    // One missing row is noticed through the manifest, so only GameData falls back and Money still
    // reads 137. The manifest is deleted after that, which leaves no row vouched for, and the loop
    // then expects every case to read its safe side.
    DeleteRawValue(ObscuredStore::shared().storageKeyOf("GameData"));
    Restart();
    EXPECT_EQ(UserData::GetValue("GameData"), V(std::string()));
    EXPECT_EQ(UserData::GetValue("Money"), V(137)) << "only the deleted row";
    DeleteRawValue(ObscuredStore::kManifestKey);
    Restart();
    for (const Case& c : cases) {
        EXPECT_FALSE(UserData::Vouched(c.key)) << c.key;
        EXPECT_EQ(UserData::GetValue(c.key), c.safe) << c.key;
    }
    // This prize is not among the live keys, so it is checked apart from the table. Its stored
    // name, TurnplatePendingPrize, also differs from the accessor's.
    UserData::PendingTurnplatePrize("1|40|0");
    DeleteRawValue(ObscuredStore::shared().storageKeyOf("TurnplatePendingPrize"));
    Restart();
    EXPECT_EQ(UserData::PendingTurnplatePrize(), "") << "a held prize deleted is none";
    // The kinds match: reading a safe side never meets another type.
    for (const LiveKeyInfo& k : UserData::LiveKeys()) {
        if (const auto safe = UserData::SafeSideOf(k.key)) {
            // index() tells which alternative the variant holds, so this compares the types and
            // not the values.
            EXPECT_EQ(UserData::GetValue(k.key)->index(), safe->index()) << k.key;
        }
    }
    EXPECT_FALSE(UserData::SafeSideOf("HelpStep")) << "the tutorial step plays on";
}

TEST_F(UserDataTest, SpecialAccessors) {
    UserData::UserType(3);
    EXPECT_EQ(UserData::UserType(), UserType::Active);
    EXPECT_EQ(ObscuredStore::shared().getInt("UserType"), 3);

    // HasPushAllow asks whether an answer is stored, not what it is. Saying no therefore turns it
    // true, which separates a refusal from a player who was never asked.
    UserData::PushAllow(false);
    EXPECT_TRUE(UserData::HasPushAllow());

    // The accessor and the stored key have different names here. The stored text is what existing
    // records contain, so changing it would make their values read as the default.
    UserData::UseTurnplateTimes(6);
    EXPECT_EQ(ObscuredStore::shared().getInt("FreeTurnplateTimes"), 6);
    UserData::LoginDays(4);
    EXPECT_EQ(ObscuredStore::shared().getInt("vexoLoginDays"), 4);

    // Both checks add the count to the balance and turn true at 976: 940 + 36 and 951 + 25 pass,
    // while 940 + 35 and 951 + 24 stop at 975.
    UserData::Amazon(940);
    EXPECT_FALSE(UserData::CheckAmazonCount(35));
    EXPECT_TRUE(UserData::CheckAmazonCount(36));
    UserData::Sephora(951);
    EXPECT_TRUE(UserData::CheckSephoraCount(25));
    EXPECT_FALSE(UserData::CheckSephoraCount(24));
}

// A date that was never stored also reads as the clock's time, so the first expectation alone
// cannot prove a stamp. The second one does: the clock has moved to May and the April date still
// stands. It also shows that clearing the flag again does not stamp anew.
TEST_F(UserDataTest, FirstGameStampsTheFirstLoginDate) {
    SetNow("2026-04-02T08:30:15");
    UserData::first_play_game(false);
    EXPECT_EQ(UserData::first_login_date(), "2026-04-02T08:30:15.000");
    SetNow("2026-05-01T00:00:00");
    UserData::first_play_game(false);
    EXPECT_EQ(UserData::first_login_date(), "2026-04-02T08:30:15.000");
}

TEST(DateToolsTest, DateTimeTextRoundTripsAndReadsDays) {
    // The 7 milliseconds check that the fraction is padded and read back as thousandths; a date at
    // the very end of the year exercises the two-digit fields.
    const LocalDateTime t{2025, 12, 31, 23, 59, 58, 7};
    EXPECT_EQ(DateTools::ParseDateTimeText(DateTools::ToDateTimeText(t)), t);
    EXPECT_EQ(DateTools::ParseDateTimeText("2026-03-01"), (LocalDateTime{2026, 3, 1}));
    EXPECT_TRUE(DateTools::ParseDateTimeText(DateTools::MinDateTimeText()));
    EXPECT_FALSE(DateTools::ParseDateTimeText("01/03/2026"));

    // The parse result is dereferenced without a check, so this helper is only for literals known
    // to parse.
    const auto d = [](const char* s) { return *LocalDateTime::parse(s); };
    // Running days are neighbours on the calendar in either order, across month ends too: 28
    // February 2023 and 1 March 2023 qualify because 2023 is no leap year.
    EXPECT_TRUE(DateTools::IsRunningDays(d("2026-01-31"), d("2026-02-01")));
    EXPECT_TRUE(DateTools::IsRunningDays(d("2023-02-28"), d("2023-03-01")));
    EXPECT_FALSE(DateTools::IsRunningDays(d("2026-01-30"), d("2026-02-01")));
    EXPECT_TRUE(DateTools::IsRunningDays(d("2026-03-15"), d("2026-03-14")));
    // Calendar days count here, not elapsed hours. Two minutes across midnight give 1, while 21
    // hours inside one day give 0, and the sign shows which date comes later.
    EXPECT_EQ(DateTools::IsEveryOtherDay(d("2026-05-10T23:59:00"), d("2026-05-11T00:01:00")), 1);
    EXPECT_EQ(DateTools::IsEveryOtherDay(d("2026-05-11"), d("2026-05-10")), -1);
    EXPECT_EQ(DateTools::IsEveryOtherDay(d("2026-05-11T01:00:00"), d("2026-05-11T22:00:00")), 0);
}

// Adjacent and reset are separate expectations because they do not go together: a two-day gap
// resets without being adjacent, and a clock set back one day is adjacent without a reset.
struct DayCase {
    const char* last;  // stored LastLoginTime, or null for a fresh install
    const char* now;
    bool developmentLog;
    bool adjacent;
    bool reset;
};

// GoogleTest finds this by argument lookup and uses it to describe a failing case. A null last has
// to be replaced before streaming, since sending a null char pointer to a stream is undefined.
void PrintTo(const DayCase& c, std::ostream* os) {
    *os << (c.last ? c.last : "fresh install") << " -> " << c.now
        << (c.developmentLog ? ", development log" : "");
}

class DayBookkeepingTest : public RecordTest, public ::testing::WithParamInterface<DayCase> {};

// Every counter starts at a value that a reset would change, so both outcomes are visible: cards
// used today go from 4 to 0 or stay at 4. A null last leaves the slot unwritten, which sends that
// case through the default.
TEST_P(DayBookkeepingTest, CountsDaysAndResetsAllowances) {
    const DayCase& c = GetParam();
    if (c.last) UserData::LastLoginTime(c.last);
    UserData::Continuous_login_days(10);
    UserData::LoginDays(7);
    UserData::RemainingScrapingCardTimes(3);
    UserData::UsedScrapingCardTimes(1);
    UserData::TodayRemainingScrapingCardTimes(1);
    UserData::TodayUsedScrapingCardTimes(4);
    UserData::GetFragmentTimes(2);
    UserData::TodayAppraiseOpened(true);
    UserData::TodayUsedTurnplateCount(3);
    int reports = 0;
    services_.reportLoginProperties = [&] { ++reports; };
    // The clock moves only after the record is filled in and just before the call, so the
    // bookkeeping sees the gap between the stored login and this moment.
    SetNow(c.now);

    UserData::RunLoginDayBookkeeping(c.developmentLog);

    EXPECT_EQ(UserData::Continuous_login_days(), c.adjacent ? 11 : 10);
    EXPECT_EQ(UserData::LoginDays(), c.reset ? 8 : 7);
    // A reset grants 5 cards plus the 3 held ones, which count because one card has already been
    // used. Without a reset the 1 written above stays.
    EXPECT_EQ(UserData::TodayRemainingScrapingCardTimes(), c.reset ? 5 + 3 : 1);
    EXPECT_EQ(UserData::TodayUsedScrapingCardTimes(), c.reset ? 0 : 4);
    EXPECT_EQ(UserData::GetFragmentTimes(), c.reset ? 0 : 2);
    EXPECT_EQ(UserData::TodayAppraiseOpened(), !c.reset);
    EXPECT_EQ(UserData::TodayUsedTurnplateCount(), c.reset ? 0 : 3);
    // The login time is stamped whether or not a new day began. Both sides are compared as parsed
    // times because the stored text may carry a fraction that the case's text lacks.
    EXPECT_EQ(DateTools::ParseDateTimeText(UserData::LastLoginTime()), LocalDateTime::parse(c.now));
    EXPECT_EQ(reports, 1);
}

// The cases get index names, so a row inserted in the middle renumbers those after it. In the
// development rows the minutes field decides, not the total: 10:00 to 10:07 resets, while 10:00 to
// 11:02 is 62 minutes but has a minutes part of only 2 and does not.
INSTANTIATE_TEST_SUITE_P(
    Starts, DayBookkeepingTest,
    ::testing::Values(DayCase{"2025-12-31T23:10:00.000", "2026-01-01T08:00:00", false, true, true},
                      DayCase{"2026-03-01T09:00:00.000", "2026-03-03T09:00:00", false, false, true},
                      DayCase{"2026-01-31T12:00:00.000", "2026-02-01T00:00:01", false, true, true},
                      DayCase{"2024-02-28T12:00:00.000", "2024-02-29T12:00:00", false, true, true},
                      DayCase{"2024-02-29T12:00:00.000", "2024-03-01T12:00:00", false, true, true},
                      DayCase{"2026-03-01T08:00:00.000", "2026-03-01T22:00:00", false, false, false},
                      // Clock set back a day: adjacent in either order, but no new day.
                      DayCase{"2026-03-02T08:00:00.000", "2026-03-01T08:00:00", false, true, false},
                      // Fresh install: the default is today.
                      DayCase{nullptr, "2026-03-01T10:00:00", false, false, false},
                      // A bare day string from an older writer.
                      DayCase{"2026-02-28", "2026-03-01T10:00:00", false, true, true},
                      // Development switch: the minutes part of the gap counts.
                      DayCase{"2026-03-01T10:00:00.000", "2026-03-01T10:07:00", true, false, true},
                      DayCase{"2026-03-01T10:00:00.000", "2026-03-01T11:02:00", true, false, false},
                      DayCase{"2026-03-01T10:00:00.000", "2026-03-01T10:07:00", false, false, false}));

// Four cards are held but none was ever used, so the day's allowance is the bare 5 and not 9.
TEST_F(UserDataTest, DailyResetCountsHeldCardsOnlyAfterOneWasUsed) {
    UserData::RemainingScrapingCardTimes(4);
    UserData::UsedScrapingCardTimes(0);
    UserData::DailyReset();
    EXPECT_EQ(UserData::TodayRemainingScrapingCardTimes(), 5);
}

// The typed setter takes the text as it is, so a bad value can get into the record. Bookkeeping
// then logs an error, counts no day and leaves a readable time behind, so the next start works
// from a sound value.
TEST_F(UserDataTest, UnreadableLastLoginTimeCountsAsToday) {
    UserData::LastLoginTime("yesterday-ish");
    // The log position is taken before the call so that errors logged earlier cannot satisfy the
    // check.
    const std::size_t from = Logger::instance().nextIndex();
    UserData::RunLoginDayBookkeeping(false);
    EXPECT_EQ(UserData::LoginDays(), 0);
    EXPECT_EQ(UserData::Continuous_login_days(), 0);
    bool logged = false;
    for (const auto& e : Logger::instance().since(from)) logged |= e.level == LogLevel::Error;
    EXPECT_TRUE(logged);
    EXPECT_TRUE(DateTools::ParseDateTimeText(UserData::LastLoginTime()));
}

// The first mark fills both dates. A later one moves only the last date, so the first opened day
// survives.
TEST_F(UserDataTest, OpenedDaysFromTheTimeService) {
    UserData::MarkOpenedDay("2026-03-01");
    UserData::MarkOpenedDay("2026-03-04");
    EXPECT_EQ(UserData::firstOpenedDate(), "2026-03-01");
    EXPECT_EQ(UserData::LastOpenedDate(), "2026-03-04");
}

TEST_F(UserDataTest, LiveKeysByNameAreTyped) {
    std::set<std::string_view> seen;
    for (const LiveKeyInfo& k : UserData::LiveKeys()) {
        EXPECT_TRUE(seen.insert(k.key).second) << "twice: " << k.key;
        const auto v = UserData::GetValue(k.key);
        ASSERT_TRUE(v) << k.key;
        switch (k.type) {
            case RecordType::Int:
                EXPECT_TRUE(std::holds_alternative<int>(*v)) << k.key;
                break;
            case RecordType::Bool:
                EXPECT_TRUE(std::holds_alternative<bool>(*v)) << k.key;
                break;
            case RecordType::Float:
                EXPECT_TRUE(std::holds_alternative<float>(*v)) << k.key;
                break;
            // The remaining kinds, dates included, are all held as text.
            default:
                EXPECT_TRUE(std::holds_alternative<std::string>(*v)) << k.key;
        }
    }
    EXPECT_EQ(seen.size(), 80u);
    // A value can be written under its property name and read under its stored key; both reach the
    // same slot.
    EXPECT_TRUE(UserData::SetValue("UseTurnplateTimes", RecordValue(5)));
    EXPECT_EQ(std::get<int>(*UserData::GetValue("FreeTurnplateTimes")), 5);
    // By-name writes check the kind and do not convert, so a bool is refused for an int key. Date
    // keys also check the text: "March" is turned down and "2026-03-02" is accepted.
    EXPECT_FALSE(UserData::SetValue("Coin", RecordValue(true)));
    EXPECT_FALSE(UserData::SetValue("piggyClearTime", RecordValue(std::string("March"))));
    EXPECT_TRUE(UserData::SetValue("piggyClearTime", RecordValue(std::string("2026-03-02"))));
    EXPECT_FALSE(UserData::SetValue("LastLoginTime", RecordValue(std::string("soon"))));
    EXPECT_FALSE(UserData::GetValue("IsDarkTheme")) << "no feature behind it";
}

}  // namespace
}  // namespace corvel::test
