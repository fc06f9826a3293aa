/*
 * Reads and writes the player record through the shared ObscuredStore. The plain accessors are
 * generated from the list in RecordFields.h; those that seed a value, build a key or have side
 * effects are written by hand. A row listed in SafeRows answers its safe value while the store
 * does not trust it, and most numbers are also held to a range when read. The live-key table at
 * the end wraps the same accessors for use by key or property name, with Accepts as the check on
 * values to be set. No record value is cached here.
 */
#include "player/UserData.h"

#include <cstdint>
#include <limits>

#include "engine/Log.h"
#include "engine/Platform.h"
#include "player/DateTools.h"
#include "player/GameConfig.h"
#include "player/PropertyTable.h"
#include "player/StoredRanges.h"
#include "ports/Feedback.h"
#include "services/KeyValueStore.h"
#include "services/ObscuredStore.h"

namespace corvel {
namespace {

ObscuredStore& Store() {
    return ObscuredStore::shared();
}

// These two keys are not UserDataKey enumerators. The LoginDays and BannerDays rows name the
// constants directly, so they must be declared before the list is expanded below.
constexpr std::string_view kLoginDaysKey = "vexoLoginDays";
constexpr std::string_view kBannerDaysKey = "vexoBannerDays";
// The wheel's prize from the spin's start until its payout (economy/wheel/TurnplatePrize).
constexpr std::string_view kPendingPrizeKey = "TurnplatePendingPrize";

// BestScore with mode "classic" gives "BestScore_classic". Fields() repeats that text as a
// literal, so a change to the separator must be made there as well or the two would name different
// rows.
std::string ModeKey(UserDataKey base, std::string_view mode) {
    std::string key(KeyName(base));
    key += '_';
    key += mode;
    return key;
}

bool FitsInt(std::int64_t v) {
    return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

// A stored int held within its key's range.
int Checked(std::string_view key, int defaultValue) {
    // The default passes through the range check too, so a default outside its key's range would
    // not be read back as written.
    return StoredRanges::Checked(key, Store().getInt(key, defaultValue));
}

// More than any day's allowance: nothing left.
constexpr int kNoneLeft = 1000000;

// The value must hold the same type as the accessor reads, because std::get throws on any other
// alternative. The key is only a view, so it must point at text that outlives the table, as a
// literal does.
struct SafeRow {
    std::string_view key;
    RecordValue value;
};

// The rows that pay or say a claim was taken, and what each reads while the store cannot vouch
// for it (edited, replayed, deleted, or its manifest lost): the side that grants nothing. Other
// rows read what authenticates, else their default.
const std::vector<SafeRow>& SafeRows() {
    // Built on the first call and kept for the whole run, so pointers into it stay valid. Texts
    // are spelled as std::string because a bare literal may turn into the variant's bool under
    // older library rules.
    static const std::vector<SafeRow> rows = {
        // balances and what pays into them
        {"Money", 0},
        {"Coin", 0},
        {"Gold", 0},
        {"Amazon", 0},
        {"Sephora", 0},
        {"Task_GetMoney", 0},
        {"RotateTimes", 0},
        {"RefreshTimes", 0},
        {"UndoTimes", 0},
        // scratch cards and fragments: none left
        {"RemainingScrapingCardTimes", 0},
        {"TodayRemainingScrapingCardTimes", 0},
        {"TodayUsedScrapingCardTimes", kNoneLeft},
        {"GetFragmentTimes", kNoneLeft},
        // the piggy bank: empty, taken
        {"piggyCanReceive", false},
        {"piggyReceiveCoin", 0},
        {"piggyReceiveMoney", 0},
        {"piggyCollectCoin", 0},
        {"piggyCollectMoney", 0},
        {"piggySpeCoinCount", kNoneLeft},
        // the daily gift: a tools-only day, taken until a day that never comes (the gift puts
        // it back to tomorrow)
        {"dailyGiftIndex", 14},
        {"dailyGiftNextReceiveTime", std::string(UserData::kNeverDay)},
        // a wheel prize held, cash-out requests, the saved round and the meter
        {"TurnplatePendingPrize", std::string()},
        {"TiXianProgress", std::string()},
        {"GameData", std::string()},
        {"NextBlocks", std::string()},
        {"ButterflyScore", 0},
    };
    return rows;
}

const RecordValue* SafeRowOf(std::string_view key) {
    for (const SafeRow& r : SafeRows())
        if (r.key == key) return &r.value;
    return nullptr;
}

// The safe side of a claim row the store cannot vouch for now; null while it can.
const RecordValue* Unvouched(std::string_view key) {
    // Keys are compared by exact text, case included: "piggyCanReceive" is found,
    // "PiggyCanReceive" is not. A key without a row gives null without the store being asked about
    // trust.
    const RecordValue* safe = SafeRowOf(key);
    return safe && !Store().trusted(key) ? safe : nullptr;
}

// The caller's store read is an argument and so runs before trust is asked. T is deduced from that
// argument and must be the type the safe row holds.
template <class T>
T SafeOr(std::string_view key, T value) {
    if (const RecordValue* s = Unvouched(key)) return std::get<T>(*s);
    return value;
}

}  // namespace

// Trust is asked first, and the stored number is read only when it passes, so a row that cannot be
// vouched for never reaches the range check or its log. RotateTimes shows the two fallbacks: a
// trusted but absent row reads the default 3, an untrusted one reads 0.
#define CORVEL_INT_PROPERTY(Prop, KeyText, Default)                              \
    int UserData::Prop() {                                                       \
        if (const RecordValue* s = Unvouched(KeyText)) return std::get<int>(*s); \
        return Checked(KeyText, Default);                                        \
    }                                                                            \
    void UserData::Prop(int v) {                                                 \
        Store().setInt(KeyText, v);                                              \
    }
#define CORVEL_BOOL_PROPERTY(Prop, KeyText, Default)               \
    bool UserData::Prop() {                                        \
        return SafeOr(KeyText, Store().getBool(KeyText, Default)); \
    }                                                              \
    void UserData::Prop(bool v) {                                  \
        Store().setBool(KeyText, v);                               \
    }
// There is no safe side here, as SafeRows holds no float. A float row added there would have no
// effect until this reader asks Unvouched.
#define CORVEL_FLOAT_PROPERTY(Prop, KeyText, Default)                                            \
    float UserData::Prop() {                                                                     \
        return StoredRanges::CheckedFloat(KeyText, Store().getFloat(KeyText, Default), Default); \
    }                                                                                            \
    void UserData::Prop(float v) {                                                               \
        Store().setFloat(KeyText, v);                                                            \
    }
// Absent text reads empty, which callers such as MarkOpenedDay take as not set yet.
#define CORVEL_TEXT_PROPERTY(Prop, KeyText)                     \
    std::string UserData::Prop() {                              \
        return SafeOr(KeyText, Store().getString(KeyText, "")); \
    }                                                           \
    void UserData::Prop(const std::string& v) {                 \
        Store().setString(KeyText, v);                          \
    }
// Turns an enumerator into its stored key text. The property name and the key may differ:
// UseTurnplateTimes is stored under FreeTurnplateTimes, so look up the key in the list, not the
// accessor's name.
#define K(name) KeyName(UserDataKey::name)

// The plain properties of RecordFields.h, read and written through the macros above.
#define CORVEL_RECORD_DEFINE_INT(Prop, Key, Default) CORVEL_INT_PROPERTY(Prop, Key, Default)
#define CORVEL_RECORD_DEFINE_BOOL(Prop, Key, Default) CORVEL_BOOL_PROPERTY(Prop, Key, Default)
#define CORVEL_RECORD_DEFINE_FLOAT(Prop, Key, Default) CORVEL_FLOAT_PROPERTY(Prop, Key, Default)
// The default is dropped here and in the day and date-time forms below, so a text row given
// anything but "" in the list would still read empty.
#define CORVEL_RECORD_DEFINE_TEXT(Prop, Key, Default) CORVEL_TEXT_PROPERTY(Prop, Key)
#define CORVEL_RECORD_DEFINE_DAY(Prop, Key, Default) CORVEL_TEXT_PROPERTY(Prop, Key)
#define CORVEL_RECORD_DEFINE_DATETIME(Prop, Key, Default) CORVEL_TEXT_PROPERTY(Prop, Key)
// Pastes the kind onto the prefix: the DAY row PiggyClearTime goes to CORVEL_RECORD_DEFINE_DAY and
// from there to CORVEL_TEXT_PROPERTY.
#define CORVEL_RECORD_DEFINE(Kind, Prop, Key, Default) CORVEL_RECORD_DEFINE_##Kind(Prop, Key, Default)
// Writes out both bodies for each row. A property defined by hand below must stay out of the list,
// or it would be defined twice.
CORVEL_RECORD_PROPERTIES(CORVEL_RECORD_DEFINE)

// ---- scores and the saved game
int UserData::GetBestScoreByGameMode(std::string_view mode) {
    // Each mode has a row of its own, and a mode without a stored score starts from 0.
    return Checked(ModeKey(UserDataKey::BestScore, mode), 0);
}
void UserData::SetBestScoreByGameMode(std::string_view mode, int score) {
    Store().setInt(ModeKey(UserDataKey::BestScore, mode), score);
}
int UserData::GetLastScoreByGameMode(std::string_view mode) {
    return Checked(ModeKey(UserDataKey::LastScore, mode), 0);
}
void UserData::SetLastScoreByGameMode(std::string_view mode, int score) {
    Store().setInt(ModeKey(UserDataKey::LastScore, mode), score);
}
int UserData::GetButterflyScore() {
    return SafeOr(K(ButterflyScore), Checked(K(ButterflyScore), 0));
}
void UserData::SetButterflyScore(int v) {
    Store().setInt(K(ButterflyScore), v);
}

// ---- tools

// ---- balances
int UserData::Money() {
    // Read without the range check, because the balance may be negative: SubMoney(5) on a balance
    // of 3 stores -2, and -2 must come back.
    return SafeOr(K(Money), Store().getInt(K(Money), 0));
}
void UserData::Money(int v) {
    Store().setInt(K(Money), v);
}
int UserData::Gold() {
    return SafeOr(K(Gold), Checked(K(Gold), 0));
}
void UserData::Gold(int v) {
    Store().setInt(K(Gold), v);
}
int UserData::MoneyLimit() {
    // Asking with tryGetInt tells an absent row from a stored 0. The first read therefore writes,
    // and later ones repeat the number drawn then; a lookup through the live-key table seeds it
    // too.
    if (auto v = Store().tryGetInt(K(MoneyLimit))) return *v;
    const int drawn = Platform::instance().rng().rangeInt(19955, 19975);
    Store().setInt(K(MoneyLimit), drawn);
    return drawn;
}
void UserData::MoneyLimit(int v) {
    Store().setInt(K(MoneyLimit), v);
}

bool UserData::CheckCoinCount(int c) {
    // Widened before the addition, so a large c cannot wrap. Landing exactly on the cap is still
    // allowed: with 989990 coins, 10 more gives false and 11 more gives true.
    return static_cast<std::int64_t>(c) + Coin() > kCoinCap;
}
bool UserData::CheckAmazonCount(int c) {
    // Unlike the coins, reaching the cap already counts: with Amazon at 970, 5 gives 975 and
    // false, 6 gives 976 and true.
    return static_cast<std::int64_t>(c) + Amazon() >= kCardCap;
}
bool UserData::CheckSephoraCount(int c) {
    return static_cast<std::int64_t>(c) + Sephora() >= kCardCap;
}

bool UserData::SubMoney(int value) {
    // The difference of two ints always fits 64 bits, so the check below sees the true result. A
    // negative value raises the balance and is held to the same limits.
    const std::int64_t next = static_cast<std::int64_t>(Money()) - value;
    if (!FitsInt(next)) {
        Debug::LogError("SubMoney " + std::to_string(value) + " would overflow the cash balance; refused");
        return false;
    }
    Money(static_cast<int>(next));
    // Money(int) returns nothing, so the balance is read back to learn whether the write took
    // effect.
    return Money() == next;
}

std::string UserData::PendingTurnplatePrize() {
    // SafeRows spells this key again as a literal. The two must match, or an untrusted prize would
    // be read as stored.
    return SafeOr(kPendingPrizeKey, Store().getString(kPendingPrizeKey, ""));
}
void UserData::PendingTurnplatePrize(const std::string& v) {
    Store().setString(kPendingPrizeKey, v);
}

// ---- cash-out
std::string UserData::WidthdrawUserId() {
    if (auto v = Store().tryGetString(K(WidthdrawUserId))) return *v;
    // Starting at 100000000 keeps the text at nine digits with no leading zero.
    const std::string drawn = std::to_string(Platform::instance().rng().rangeInt(100000000, 999999999));
    Store().setString(K(WidthdrawUserId), drawn);
    return drawn;
}
void UserData::WidthdrawUserId(const std::string& v) {
    Store().setString(K(WidthdrawUserId), v);
}

// ---- piggy bank, daily gift, push
bool UserData::HasPushAllow() {
    // Tells a stored false from no answer at all; PushAllow() reads false for both.
    return Store().hasKey(K(pushAllow));
}

// ---- rating prompt, settings

// ---- days and starts
std::string UserData::LastLoginTime() {
    // The fallback is not stored. On a first run it makes the last start fall on today, so the
    // bookkeeping sees no change of day.
    return Store().getString(K(LastLoginTime), Platform::instance().clock().now().dayText());
}
void UserData::LastLoginTime(const std::string& v) {
    Store().setString(K(LastLoginTime), v);
}
std::string UserData::first_login_date() {
    // Until a date is stored, this fallback moves with the clock, and two reads can differ.
    return Store().getString(K(first_login_date),
                             DateTools::ToDateTimeText(Platform::instance().clock().now()));
}
void UserData::first_login_date(const std::string& v) {
    Store().setString(K(first_login_date), v);
}

// ---- one-shot flags
bool UserData::first_play_game() {
    return Store().getBool(K(first_play_game), true);
}
void UserData::first_play_game(bool v) {
    // Taken before the write, which replaces the only record of the old value.
    const bool wasFirst = first_play_game();
    // When the store refuses the flag, no date is stamped either, so a later call can still do
    // both.
    if (!Store().setBool(K(first_play_game), v)) return;
    // Only the step from true to false stamps the date. A second false finds wasFirst false and
    // leaves the first date alone.
    if (wasFirst && !v) first_login_date(DateTools::ToDateTimeText(Platform::instance().clock().now()));
}

corvel::UserType UserData::UserType() {
    // The namespace is needed because inside UserData the plain name UserType means the accessor
    // functions.
    return corvel::UserType::Active;
}
void UserData::UserType(int v) {
    Store().setInt(K(UserType), v);
}

// ---- day bookkeeping
void UserData::DailyReset() {
    // Unused cards carry over only once a card has been used. With 2 used and 4 remaining, 4 are
    // added to the daily allowance; with none used, nothing is added, so the one card a new record
    // starts with does not count. This must be read before the day's counters are rewritten.
    const int held = UsedScrapingCardTimes() > 0 ? RemainingScrapingCardTimes() : 0;
    TodayRemainingScrapingCardTimes(GameConfig::EverydayScrapingCardTimes + held);
    TodayUsedScrapingCardTimes(0);
    GetFragmentTimes(0);
    TodayAppraiseOpened(false);
    TodayUsedTurnplateCount(0);
    // Counts resets, not launches: a second start on the same day normally adds nothing. The sum
    // stops at INT_MAX.
    LoginDays(SaturatingAdd(LoginDays(), 1));
}

// The last start is read first and replaced near the end, since both day comparisons need the old
// time.
void UserData::RunLoginDayBookkeeping(bool developmentLog) {
    const LocalDateTime now = Platform::instance().clock().now();
    const std::string lastText = LastLoginTime();
    std::optional<LocalDateTime> last = DateTools::ParseDateTimeText(lastText);
    if (!last) {
        // Unreadable start time: count this as a start on the same day (no extra allowances).
        Debug::LogError("LastLoginTime is not a date-time (" + lastText + "); today is used instead");
        last = now.date();
    }
    if (DateTools::IsRunningDays(*last, now))
        Continuous_login_days(SaturatingAdd(Continuous_login_days(), 1));
    bool reset = DateTools::IsEveryOtherDay(*last, now) == 1;
    if (!reset && developmentLog) {
        // Development shortcut: the minutes part of the time since the last start.
        const std::int64_t minutes = (now.toMs() - last->toMs()) / 60000 % 60;
        // Whole hours are dropped: a start at 12:07 after one at 10:00 is 127 minutes, gives 7 and
        // resets, while one at 11:03 gives 3 and does not.
        reset = minutes >= 5;
    }
    if (reset) DailyReset();
    // Stored even when nothing was reset, which also replaces an unreadable text. The report
    // follows, so it goes out after the counters and the time have been updated.
    LastLoginTime(DateTools::ToDateTimeText(now));
    ports::Analytics().ReportLoginProperties();
}

void UserData::MarkOpenedDay(const std::string& serverDay) {
    // The first day is written only while it is empty; the last day is overwritten on each call.
    if (firstOpenedDate().empty()) firstOpenedDate(serverDay);
    LastOpenedDate(serverDay);
}

void UserData::DeleteAll() {
    // Goes to the underlying store, so seeded values are wiped too, and the next read of
    // MoneyLimit or WidthdrawUserId draws a new one.
    if (!KeyValueStore::shared().deleteAll()) Debug::LogError("the player record could not be wiped");
}

// ---- live key table
namespace {

using Table = PropertyTable<LiveKeyInfo, RecordValue>;
using Field = Table::Row;

// Builds one table row: the key, the accessor's name made from Prop, a getter and a setter. Both
// go through the accessors, so safe values, seeding and side effects apply here as well. The
// setter's std::get throws on a wrong type, so the value must have been checked before.
#define F_INT(KeyText, Prop)                                                             \
    Field {                                                                              \
        {KeyText, #Prop, RecordType::Int}, [] { return RecordValue(UserData::Prop()); }, \
            [](const RecordValue& v) { UserData::Prop(std::get<int>(v)); }               \
    }
#define F_BOOL(KeyText, Prop)                                                             \
    Field {                                                                               \
        {KeyText, #Prop, RecordType::Bool}, [] { return RecordValue(UserData::Prop()); }, \
            [](const RecordValue& v) { UserData::Prop(std::get<bool>(v)); }               \
    }
#define F_FLOAT(KeyText, Prop)                                                             \
    Field {                                                                                \
        {KeyText, #Prop, RecordType::Float}, [] { return RecordValue(UserData::Prop()); }, \
            [](const RecordValue& v) { UserData::Prop(std::get<float>(v)); }               \
    }
// Takes the record type as an argument because plain texts, days and date-times share std::string
// and differ only in the form Accepts demands.
#define F_TEXT(KeyText, Prop, Type)                                                \
    Field {                                                                        \
        {KeyText, #Prop, Type}, [] { return RecordValue(UserData::Prop()); },      \
            [](const RecordValue& v) { UserData::Prop(std::get<std::string>(v)); } \
    }

// The trailing comma belongs to the macro, so the expanded list fits inside the braces of Fields()
// with another row right after it.
#define CORVEL_RECORD_FIELD_INT(Key, Prop) F_INT(Key, Prop),
#define CORVEL_RECORD_FIELD_BOOL(Key, Prop) F_BOOL(Key, Prop),
#define CORVEL_RECORD_FIELD_FLOAT(Key, Prop) F_FLOAT(Key, Prop),
#define CORVEL_RECORD_FIELD_TEXT(Key, Prop) F_TEXT(Key, Prop, RecordType::Text),
#define CORVEL_RECORD_FIELD_DAY(Key, Prop) F_TEXT(Key, Prop, RecordType::DayString),
#define CORVEL_RECORD_FIELD_DATETIME(Key, Prop) F_TEXT(Key, Prop, RecordType::DateTimeText),
#define CORVEL_RECORD_FIELD(Kind, Prop, Key, Default) CORVEL_RECORD_FIELD_##Kind(Key, Prop)

// Declared ahead because Fields() passes its address to the table before the body appears.
bool Accepts(const LiveKeyInfo& info, const RecordValue& value);

const Table& Fields() {
    // Built on first use. The order of the rows is the order LiveKeys() reports.
    static const Table table(
        std::vector<Field>{
            Field{{"BestScore_classic", "GetBestScoreByGameMode", RecordType::Int},
                  [] { return RecordValue(UserData::GetBestScoreByGameMode(UserData::kDefaultGameMode)); },
                  [](const RecordValue& v) {
                      // Only the default mode has rows here; scores of other modes are reached
                      // through the per-mode functions.
                      UserData::SetBestScoreByGameMode(UserData::kDefaultGameMode, std::get<int>(v));
                  }},
            Field{{"LastScore_classic", "GetLastScoreByGameMode", RecordType::Int},
                  [] { return RecordValue(UserData::GetLastScoreByGameMode(UserData::kDefaultGameMode)); },
                  [](const RecordValue& v) {
                      UserData::SetLastScoreByGameMode(UserData::kDefaultGameMode, std::get<int>(v));
                  }},
            Field{{K(ButterflyScore), "GetButterflyScore", RecordType::Int},
                  [] { return RecordValue(UserData::GetButterflyScore()); },
                  [](const RecordValue& v) { UserData::SetButterflyScore(std::get<int>(v)); }},
            F_INT(K(Money), Money),
            F_INT(K(Gold), Gold),
            F_INT(K(MoneyLimit), MoneyLimit),
            F_TEXT(K(WidthdrawUserId), WidthdrawUserId, RecordType::Text),
            F_TEXT(K(LastLoginTime), LastLoginTime, RecordType::DateTimeText),
            F_TEXT(K(first_login_date), first_login_date, RecordType::DateTimeText),
            F_BOOL(K(first_play_game), first_play_game),
            // The plain properties, in their list's order.
            CORVEL_RECORD_PROPERTIES(CORVEL_RECORD_FIELD)
                Field{{K(UserType), "UserType", RecordType::Int},
                      [] { return RecordValue(static_cast<int>(UserData::UserType())); },
                      [](const RecordValue& v) { UserData::UserType(std::get<int>(v)); }},
        },
        &Accepts, /*byKey=*/true);
    return table;
}

bool Matches(RecordType type, const RecordValue& v) {
    switch (type) {
        case RecordType::Int:
            return std::holds_alternative<int>(v);
        case RecordType::Bool:
            return std::holds_alternative<bool>(v);
        case RecordType::Float:
            return std::holds_alternative<float>(v);
        case RecordType::Text:
        case RecordType::DayString:
        case RecordType::DateTimeText:
            return std::holds_alternative<std::string>(v);
    }
    // Reached only by a value outside the enumerators, which is refused.
    return false;
}

// The kind must match, and day and date-time texts must have their form (empty clears a day).
bool Accepts(const LiveKeyInfo& info, const RecordValue& value) {
    // Must stay first: the std::get calls below throw when the variant holds another type.
    if (!Matches(info.type, value)) return false;
    if (info.type == RecordType::DayString) {
        const auto& s = std::get<std::string>(value);
        // The length test holds the text to ten characters, as in "2024-05-01", so a day followed
        // by a time is refused.
        return s.empty() || (s.size() == 10 && LocalDateTime::parse(s));
    }
    if (info.type == RecordType::DateTimeText)
        return DateTools::ParseDateTimeText(std::get<std::string>(value)).has_value();
    // What a read would refuse is not written either.
    if (info.type == RecordType::Int) return StoredRanges::Of(info.key).Holds(std::get<int>(value));
    if (info.type == RecordType::Float) {
        const float v = std::get<float>(value);
        return StoredRanges::CheckedFloat(info.key, v, -1.f) == v;
    }
    return true;
}

}  // namespace

// Answers the same whether or not the row is trusted at the moment; Vouched tells which reading
// applies now. The value is a copy.
std::optional<RecordValue> UserData::SafeSideOf(std::string_view key) {
    const RecordValue* safe = SafeRowOf(key);
    return safe ? std::optional<RecordValue>(*safe) : std::nullopt;
}

bool UserData::Vouched(std::string_view key) {
    return Store().trusted(key);
}

// The reference points into the static table and stays valid for the rest of the run.
const std::vector<LiveKeyInfo>& UserData::LiveKeys() {
    return Fields().Infos();
}

std::optional<LiveKeyInfo> UserData::FindLiveKey(std::string_view keyOrProperty) {
    return Fields().FindInfo(keyOrProperty);
}

std::optional<RecordValue> UserData::GetValue(std::string_view keyOrProperty) {
    return Fields().Get(keyOrProperty);
}

// Setting first_play_game to false this way also stamps first_login_date, as the row calls the
// ordinary writer.
bool UserData::SetValue(std::string_view keyOrProperty, const RecordValue& value) {
    return Fields().Set(keyOrProperty, value);
}

}  // namespace corvel
