#include "player/UserData.h"

#include <cstdint>
#include <limits>

#include "config/GameConfig.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "ports/Feedback.h"
#include "ports/Rewards.h"
#include "services/KeyValueStore.h"
#include "services/ObscuredStore.h"
#include "time/DateTools.h"

namespace corvel {
namespace {

ObscuredStore& Store() {
    return ObscuredStore::shared();
}

constexpr std::string_view kLoginDaysKey = "vexoLoginDays";
constexpr std::string_view kBannerDaysKey = "vexoBannerDays";

std::string ModeKey(UserDataKey base, std::string_view mode) {
    std::string key(KeyName(base));
    key += '_';
    key += mode;
    return key;
}

bool FitsInt(std::int64_t v) {
    return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

void RefreshCounters(float delay) {
    ports::Header().UpdateCoinAndMoney(delay);
}

}  // namespace

#define CORVEL_INT_PROPERTY(Prop, KeyText, Default) \
    int UserData::Prop() {                          \
        return Store().getInt(KeyText, Default);    \
    }                                               \
    void UserData::Prop(int v) {                    \
        Store().setInt(KeyText, v);                 \
    }
#define CORVEL_BOOL_PROPERTY(Prop, KeyText, Default) \
    bool UserData::Prop() {                          \
        return Store().getBool(KeyText, Default);    \
    }                                                \
    void UserData::Prop(bool v) {                    \
        Store().setBool(KeyText, v);                 \
    }
#define CORVEL_FLOAT_PROPERTY(Prop, KeyText, Default) \
    float UserData::Prop() {                          \
        return Store().getFloat(KeyText, Default);    \
    }                                                 \
    void UserData::Prop(float v) {                    \
        Store().setFloat(KeyText, v);                 \
    }
#define CORVEL_TEXT_PROPERTY(Prop, KeyText)     \
    std::string UserData::Prop() {              \
        return Store().getString(KeyText, "");  \
    }                                           \
    void UserData::Prop(const std::string& v) { \
        Store().setString(KeyText, v);          \
    }
#define K(name) KeyName(UserDataKey::name)

// ---- scores and the saved game
int UserData::GetBestScoreByGameMode(std::string_view mode) {
    return Store().getInt(ModeKey(UserDataKey::BestScore, mode), 0);
}
void UserData::SetBestScoreByGameMode(std::string_view mode, int score) {
    Store().setInt(ModeKey(UserDataKey::BestScore, mode), score);
}
int UserData::GetLastScoreByGameMode(std::string_view mode) {
    return Store().getInt(ModeKey(UserDataKey::LastScore, mode), 0);
}
void UserData::SetLastScoreByGameMode(std::string_view mode, int score) {
    Store().setInt(ModeKey(UserDataKey::LastScore, mode), score);
}
CORVEL_TEXT_PROPERTY(GameData, K(GameData))
CORVEL_TEXT_PROPERTY(NextBlocks, K(NextBlocks))
CORVEL_INT_PROPERTY(GameState, K(GameState), 0)
CORVEL_INT_PROPERTY(HelpStep, K(HelpStep), 0)
int UserData::GetButterflyScore() {
    return Store().getInt(K(ButterflyScore), 0);
}
void UserData::SetButterflyScore(int v) {
    Store().setInt(K(ButterflyScore), v);
}

// ---- tools
CORVEL_INT_PROPERTY(RotateTimes, K(RotateTimes), 3)
CORVEL_INT_PROPERTY(RefreshTimes, K(RefreshTimes), 3)
CORVEL_INT_PROPERTY(UndoTimes, K(UndoTimes), 3)
CORVEL_INT_PROPERTY(UseRotateTimes, K(UseRotateTimes), 0)
CORVEL_INT_PROPERTY(UseRefreshTimes, K(UseRefreshTimes), 0)

// ---- balances
CORVEL_INT_PROPERTY(Coin, K(Coin), 0)
int UserData::Money() {
    return Store().getInt(K(Money), 0);
}
void UserData::Money(int v) {
    if (!Store().setInt(K(Money), v)) return;
    if (v >= 150 && !AppraiseFinished() && !TodayAppraiseOpened() && MoneyFirst150() &&
        RatingPort::Installed()) {
        // Cleared first so a prompt that touches the balance cannot fire it twice.
        MoneyFirst150(false);
        ports::Rating().Open("money");
    }
}
int UserData::Gold() {
    return Store().getInt(K(Gold), 0);
}
void UserData::Gold(int v) {
    ports::Analytics().TrackEvent("Gold", {{"goldCount", v}});
    Store().setInt(K(Gold), v);
}
CORVEL_INT_PROPERTY(Amazon, K(Amazon), 0)
CORVEL_INT_PROPERTY(Sephora, K(Sephora), 0)
CORVEL_INT_PROPERTY(Task_GetMoney, K(Task_GetMoney), 0)
CORVEL_BOOL_PROPERTY(MoneyFirst150, K(MoneyFirst150), true)
int UserData::MoneyLimit() {
    if (auto v = Store().tryGetInt(K(MoneyLimit))) return *v;
    const int drawn = Platform::instance().rng().rangeInt(19955, 19975);
    Store().setInt(K(MoneyLimit), drawn);
    return drawn;
}
void UserData::MoneyLimit(int v) {
    Store().setInt(K(MoneyLimit), v);
}
CORVEL_INT_PROPERTY(MultipleColumnIndex, K(MultipleColumnIndex), 0)
CORVEL_INT_PROPERTY(OfferwallAddCoin, K(OfferwallAddCoin), 0)

bool UserData::CheckCoinCount(int c) {
    return static_cast<std::int64_t>(c) + Coin() > kCoinCap;
}
bool UserData::CheckAmazonCount(int c) {
    return static_cast<std::int64_t>(c) + Amazon() >= kCardCap;
}
bool UserData::CheckSephoraCount(int c) {
    return static_cast<std::int64_t>(c) + Sephora() >= kCardCap;
}

bool UserData::AddCoin(int value, bool fromAd, float updateUIDelay) {
    bool credited = false;
    if (!CheckCoinCount(value)) {
        const std::int64_t next = static_cast<std::int64_t>(Coin()) + value;
        if (FitsInt(next)) {
            Coin(static_cast<int>(next));
            credited = Coin() == next;
        } else {
            Debug::LogError("AddCoin " + std::to_string(value) + " would overflow the coin balance; refused");
        }
    }
    // The piggy bank counts ad coins even when the cap dropped them.
    if (fromAd) ports::PiggyBank().CollectCoinFromGameAd(value);
    RefreshCounters(updateUIDelay);
    return credited;
}

bool UserData::AddMoney(int value, float updateUIDelay, bool /*piggyBank*/, bool updateUi) {
    const std::int64_t next = static_cast<std::int64_t>(Money()) + value;
    const std::int64_t total = static_cast<std::int64_t>(Task_GetMoney()) + value;
    if (!FitsInt(next)) {
        Debug::LogError("AddMoney " + std::to_string(value) + " would overflow the cash balance; refused");
        return false;
    }
    Money(static_cast<int>(next));
    const bool credited = Money() == next;
    if (credited) Task_GetMoney(FitsInt(total) ? static_cast<int>(total) : std::numeric_limits<int>::max());
    if (updateUi) RefreshCounters(updateUIDelay);
    return credited;
}

bool UserData::SubMoney(int value, float updateUIDelay) {
    const std::int64_t next = static_cast<std::int64_t>(Money()) - value;
    if (!FitsInt(next)) {
        Debug::LogError("SubMoney " + std::to_string(value) + " would overflow the cash balance; refused");
        return false;
    }
    Money(static_cast<int>(next));
    RefreshCounters(updateUIDelay);
    return Money() == next;
}

// ---- scratch cards, fragments, wheel
CORVEL_INT_PROPERTY(RemainingScrapingCardTimes, K(RemainingScrapingCardTimes), 1)
CORVEL_INT_PROPERTY(TodayRemainingScrapingCardTimes, K(TodayRemainingScrapingCardTimes), 5)
int UserData::TodayUsedScrapingCardTimes() {
    return Store().getInt(K(TodayUsedScrapingCardTimes), 0);
}
void UserData::TodayUsedScrapingCardTimes(int v) {
    Store().setInt(K(TodayUsedScrapingCardTimes), v);
    ports::Header().ScratchCardBadge(v);
}
CORVEL_INT_PROPERTY(UsedScrapingCardTimes, K(UsedScrapingCardTimes), 0)
CORVEL_INT_PROPERTY(GetFragmentTimes, K(GetFragmentTimes), 0)
CORVEL_INT_PROPERTY(UseTurnplateTimes, K(FreeTurnplateTimes), 0)
CORVEL_INT_PROPERTY(TodayUsedTurnplateCount, K(TodayUsedTurnplateCount), 0)

// ---- cash-out
CORVEL_TEXT_PROPERTY(TiXianProgress, K(TiXianProgress))
std::string UserData::WidthdrawUserId() {
    if (auto v = Store().tryGetString(K(WidthdrawUserId))) return *v;
    const std::string drawn = std::to_string(Platform::instance().rng().rangeInt(100000000, 999999999));
    Store().setString(K(WidthdrawUserId), drawn);
    return drawn;
}
void UserData::WidthdrawUserId(const std::string& v) {
    Store().setString(K(WidthdrawUserId), v);
}
CORVEL_BOOL_PROPERTY(TixianCoinOpened, K(tixianCoinOpened), false)
CORVEL_BOOL_PROPERTY(TixianMoneyOpened, K(tixianMoneyOpened), false)
CORVEL_BOOL_PROPERTY(FirstOpenMoneyTiXian, K(FirstOpenMoneyTiXian), true)

// ---- piggy bank, daily gift, push
CORVEL_INT_PROPERTY(PiggyReceiveCoin, K(piggyReceiveCoin), 0)
CORVEL_INT_PROPERTY(PiggyReceiveMoney, K(piggyReceiveMoney), 0)
CORVEL_INT_PROPERTY(PiggyCollectCoin, K(piggyCollectCoin), 0)
CORVEL_INT_PROPERTY(PiggyCollectMoney, K(piggyCollectMoney), 0)
CORVEL_TEXT_PROPERTY(PiggyReceiveTime, K(piggyReceiveTime))
CORVEL_TEXT_PROPERTY(PiggyClearTime, K(piggyClearTime))
CORVEL_BOOL_PROPERTY(PiggyCanReceive, K(piggyCanReceive), false)
CORVEL_INT_PROPERTY(PiggySpeCoinCount, K(piggySpeCoinCount), 0)
CORVEL_INT_PROPERTY(DailyGiftIndex, K(dailyGiftIndex), 0)
CORVEL_TEXT_PROPERTY(DailyGiftNextReceiveTime, K(dailyGiftNextReceiveTime))
CORVEL_BOOL_PROPERTY(PushAllow, K(pushAllow), false)
bool UserData::HasPushAllow() {
    return Store().hasKey(K(pushAllow));
}

// ---- rating prompt, settings
CORVEL_BOOL_PROPERTY(AppraiseFinished, K(AppraiseFinished), false)
CORVEL_BOOL_PROPERTY(TodayAppraiseOpened, K(TodayAppraiseOpened), false)
CORVEL_BOOL_PROPERTY(FirstOpenedAppraise, K(FirstOpenedAppraise), true)
CORVEL_BOOL_PROPERTY(SoundMute, K(SoundMute), false)
CORVEL_BOOL_PROPERTY(MusicMute, K(MusicMute), false)
CORVEL_FLOAT_PROPERTY(SoundValue, K(SoundValue), 1.0f)
CORVEL_FLOAT_PROPERTY(MusicValue, K(MusicValue), 1.0f)

// ---- days and starts
CORVEL_TEXT_PROPERTY(firstOpenedDate, K(FirstOpenedDate))
CORVEL_TEXT_PROPERTY(LastOpenedDate, K(LastOpenedDate))
CORVEL_TEXT_PROPERTY(ServerTimeDay, K(ServerTimeDay))
std::string UserData::LastLoginTime() {
    return Store().getString(K(LastLoginTime), Platform::instance().clock().now().dayText());
}
void UserData::LastLoginTime(const std::string& v) {
    Store().setString(K(LastLoginTime), v);
}
CORVEL_INT_PROPERTY(Continuous_login_days, K(Continuous_login_days), 0)
CORVEL_INT_PROPERTY(LoginDays, kLoginDaysKey, 0)
CORVEL_INT_PROPERTY(BannerDays, kBannerDaysKey, 2)
CORVEL_INT_PROPERTY(LaunchCount, K(LaunchCount), 0)
CORVEL_INT_PROPERTY(play_game_times, K(play_game_times), 0)
CORVEL_INT_PROPERTY(Task_RoundTimes, K(Task_RoundTimes), 0)
CORVEL_INT_PROPERTY(Task_MinutesOnline, K(Task_MinutesOnline), 0)
std::string UserData::first_login_date() {
    return Store().getString(K(first_login_date),
                             DateTools::ToDateTimeText(Platform::instance().clock().now()));
}
void UserData::first_login_date(const std::string& v) {
    Store().setString(K(first_login_date), v);
}
CORVEL_INT_PROPERTY(ads_amout, K(ads_amout), 0)
CORVEL_INT_PROPERTY(rewardvideo_amout, K(rewardvideo_amout), 0)
CORVEL_INT_PROPERTY(interstitial_amout, K(interstitial_amout), 0)

// ---- one-shot flags
CORVEL_BOOL_PROPERTY(IsFirstPlayGame, K(IsFirstPlayGame), true)
bool UserData::first_play_game() {
    return Store().getBool(K(first_play_game), true);
}
void UserData::first_play_game(bool v) {
    const bool wasFirst = first_play_game();
    if (!Store().setBool(K(first_play_game), v)) return;
    if (wasFirst && !v) first_login_date(DateTools::ToDateTimeText(Platform::instance().clock().now()));
}
CORVEL_BOOL_PROPERTY(first_dragblock, K(first_dragblock), true)
CORVEL_BOOL_PROPERTY(first_eliminate_1, K(first_eliminate_1), true)
CORVEL_BOOL_PROPERTY(first_eliminate_2, K(first_eliminate_2), true)
CORVEL_BOOL_PROPERTY(first_eliminate_3, K(first_eliminate_3), true)
CORVEL_BOOL_PROPERTY(first_creat_blockgiftbox, K(first_creat_blockgiftbox), true)
CORVEL_BOOL_PROPERTY(first_creat_flygiftbox, K(first_creat_flygiftbox), true)
CORVEL_BOOL_PROPERTY(first_click_openTiXian_btn, K(first_click_openTiXian_btn), true)
CORVEL_BOOL_PROPERTY(first_show_daTiXian_tip, K(first_show_daTiXian_tip), true)
CORVEL_BOOL_PROPERTY(debug_useLocalTime, K(debug_useLocalTime), true)

corvel::UserType UserData::UserType() {
    return corvel::UserType::Active;
}
void UserData::UserType(int v) {
    Store().setInt(K(UserType), v);
}

// ---- day bookkeeping
void UserData::DailyReset() {
    const int held = UsedScrapingCardTimes() > 0 ? RemainingScrapingCardTimes() : 0;
    TodayRemainingScrapingCardTimes(GameConfig::EverydayScrapingCardTimes + held);
    TodayUsedScrapingCardTimes(0);
    GetFragmentTimes(0);
    TodayAppraiseOpened(false);
    TodayUsedTurnplateCount(0);
    LoginDays(LoginDays() + 1);
}

void UserData::RunLoginDayBookkeeping(bool developmentLog) {
    const LocalDateTime now = Platform::instance().clock().now();
    const std::string lastText = LastLoginTime();
    std::optional<LocalDateTime> last = DateTools::ParseDateTimeText(lastText);
    if (!last) {
        // Unreadable start time: count this as a start on the same day (no extra allowances).
        Debug::LogError("LastLoginTime is not a date-time (" + lastText + "); today is used instead");
        last = now.date();
    }
    if (DateTools::IsRunningDays(*last, now)) Continuous_login_days(Continuous_login_days() + 1);
    bool reset = DateTools::IsEveryOtherDay(*last, now) == 1;
    if (!reset && developmentLog) {
        // Development shortcut: the minutes part of the time since the last start.
        const std::int64_t minutes = (now.toMs() - last->toMs()) / 60000 % 60;
        reset = minutes >= 5;
    }
    if (reset) DailyReset();
    LastLoginTime(DateTools::ToDateTimeText(now));
    ports::Analytics().ReportLoginProperties();
}

void UserData::MarkOpenedDay(const std::string& serverDay) {
    if (firstOpenedDate().empty()) firstOpenedDate(serverDay);
    LastOpenedDate(serverDay);
}

void UserData::DeleteAll() {
    if (!KeyValueStore::shared().deleteAll()) Debug::LogError("the player record could not be wiped");
}

// ---- live key table
namespace {

struct Field {
    LiveKeyInfo info;
    RecordValue (*get)();
    void (*set)(const RecordValue&);
};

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
#define F_TEXT(KeyText, Prop, Type)                                                \
    Field {                                                                        \
        {KeyText, #Prop, Type}, [] { return RecordValue(UserData::Prop()); },      \
            [](const RecordValue& v) { UserData::Prop(std::get<std::string>(v)); } \
    }

const std::vector<Field>& Fields() {
    static const std::vector<Field> fields = {
        Field{{"BestScore_classic", "GetBestScoreByGameMode", RecordType::Int},
              [] { return RecordValue(UserData::GetBestScoreByGameMode(UserData::kDefaultGameMode)); },
              [](const RecordValue& v) {
                  UserData::SetBestScoreByGameMode(UserData::kDefaultGameMode, std::get<int>(v));
              }},
        Field{{"LastScore_classic", "GetLastScoreByGameMode", RecordType::Int},
              [] { return RecordValue(UserData::GetLastScoreByGameMode(UserData::kDefaultGameMode)); },
              [](const RecordValue& v) {
                  UserData::SetLastScoreByGameMode(UserData::kDefaultGameMode, std::get<int>(v));
              }},
        F_TEXT(K(GameData), GameData, RecordType::Text),
        F_TEXT(K(NextBlocks), NextBlocks, RecordType::Text),
        F_INT(K(GameState), GameState),
        F_INT(K(HelpStep), HelpStep),
        Field{{K(ButterflyScore), "GetButterflyScore", RecordType::Int},
              [] { return RecordValue(UserData::GetButterflyScore()); },
              [](const RecordValue& v) { UserData::SetButterflyScore(std::get<int>(v)); }},
        F_INT(K(RotateTimes), RotateTimes),
        F_INT(K(RefreshTimes), RefreshTimes),
        F_INT(K(UndoTimes), UndoTimes),
        F_INT(K(UseRotateTimes), UseRotateTimes),
        F_INT(K(UseRefreshTimes), UseRefreshTimes),
        F_INT(K(Coin), Coin),
        F_INT(K(Money), Money),
        F_INT(K(Gold), Gold),
        F_INT(K(Amazon), Amazon),
        F_INT(K(Sephora), Sephora),
        F_INT(K(Task_GetMoney), Task_GetMoney),
        F_BOOL(K(MoneyFirst150), MoneyFirst150),
        F_INT(K(MoneyLimit), MoneyLimit),
        F_INT(K(MultipleColumnIndex), MultipleColumnIndex),
        F_INT(K(OfferwallAddCoin), OfferwallAddCoin),
        F_INT(K(RemainingScrapingCardTimes), RemainingScrapingCardTimes),
        F_INT(K(TodayRemainingScrapingCardTimes), TodayRemainingScrapingCardTimes),
        F_INT(K(TodayUsedScrapingCardTimes), TodayUsedScrapingCardTimes),
        F_INT(K(UsedScrapingCardTimes), UsedScrapingCardTimes),
        F_INT(K(GetFragmentTimes), GetFragmentTimes),
        F_INT(K(FreeTurnplateTimes), UseTurnplateTimes),
        F_INT(K(TodayUsedTurnplateCount), TodayUsedTurnplateCount),
        F_TEXT(K(TiXianProgress), TiXianProgress, RecordType::Text),
        F_TEXT(K(WidthdrawUserId), WidthdrawUserId, RecordType::Text),
        F_BOOL(K(tixianCoinOpened), TixianCoinOpened),
        F_BOOL(K(tixianMoneyOpened), TixianMoneyOpened),
        F_BOOL(K(FirstOpenMoneyTiXian), FirstOpenMoneyTiXian),
        F_INT(K(piggyReceiveCoin), PiggyReceiveCoin),
        F_INT(K(piggyReceiveMoney), PiggyReceiveMoney),
        F_INT(K(piggyCollectCoin), PiggyCollectCoin),
        F_INT(K(piggyCollectMoney), PiggyCollectMoney),
        F_TEXT(K(piggyReceiveTime), PiggyReceiveTime, RecordType::DayString),
        F_TEXT(K(piggyClearTime), PiggyClearTime, RecordType::DayString),
        F_BOOL(K(piggyCanReceive), PiggyCanReceive),
        F_INT(K(piggySpeCoinCount), PiggySpeCoinCount),
        F_BOOL(K(pushAllow), PushAllow),
        F_INT(K(dailyGiftIndex), DailyGiftIndex),
        F_TEXT(K(dailyGiftNextReceiveTime), DailyGiftNextReceiveTime, RecordType::DayString),
        F_BOOL(K(AppraiseFinished), AppraiseFinished),
        F_BOOL(K(TodayAppraiseOpened), TodayAppraiseOpened),
        F_BOOL(K(FirstOpenedAppraise), FirstOpenedAppraise),
        F_BOOL(K(SoundMute), SoundMute),
        F_BOOL(K(MusicMute), MusicMute),
        F_FLOAT(K(SoundValue), SoundValue),
        F_FLOAT(K(MusicValue), MusicValue),
        F_TEXT(K(FirstOpenedDate), firstOpenedDate, RecordType::DayString),
        F_TEXT(K(LastOpenedDate), LastOpenedDate, RecordType::DayString),
        F_TEXT(K(ServerTimeDay), ServerTimeDay, RecordType::DayString),
        F_TEXT(K(LastLoginTime), LastLoginTime, RecordType::DateTimeText),
        F_INT(K(Continuous_login_days), Continuous_login_days),
        F_INT(kLoginDaysKey, LoginDays),
        F_INT(kBannerDaysKey, BannerDays),
        F_INT(K(LaunchCount), LaunchCount),
        F_INT(K(play_game_times), play_game_times),
        F_INT(K(Task_RoundTimes), Task_RoundTimes),
        F_INT(K(Task_MinutesOnline), Task_MinutesOnline),
        F_TEXT(K(first_login_date), first_login_date, RecordType::DateTimeText),
        F_INT(K(ads_amout), ads_amout),
        F_INT(K(rewardvideo_amout), rewardvideo_amout),
        F_INT(K(interstitial_amout), interstitial_amout),
        F_BOOL(K(IsFirstPlayGame), IsFirstPlayGame),
        F_BOOL(K(first_play_game), first_play_game),
        F_BOOL(K(first_dragblock), first_dragblock),
        F_BOOL(K(first_eliminate_1), first_eliminate_1),
        F_BOOL(K(first_eliminate_2), first_eliminate_2),
        F_BOOL(K(first_eliminate_3), first_eliminate_3),
        F_BOOL(K(first_creat_blockgiftbox), first_creat_blockgiftbox),
        F_BOOL(K(first_creat_flygiftbox), first_creat_flygiftbox),
        F_BOOL(K(first_click_openTiXian_btn), first_click_openTiXian_btn),
        F_BOOL(K(first_show_daTiXian_tip), first_show_daTiXian_tip),
        F_BOOL(K(debug_useLocalTime), debug_useLocalTime),
        Field{{K(UserType), "UserType", RecordType::Int},
              [] { return RecordValue(static_cast<int>(UserData::UserType())); },
              [](const RecordValue& v) { UserData::UserType(std::get<int>(v)); }},
    };
    return fields;
}

const Field* FindField(std::string_view name) {
    for (const Field& f : Fields())
        if (f.info.key == name) return &f;
    for (const Field& f : Fields())
        if (f.info.property == name) return &f;
    return nullptr;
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
    return false;
}

}  // namespace

const std::vector<LiveKeyInfo>& UserData::LiveKeys() {
    static const std::vector<LiveKeyInfo> keys = [] {
        std::vector<LiveKeyInfo> out;
        for (const Field& f : Fields()) out.push_back(f.info);
        return out;
    }();
    return keys;
}

std::optional<LiveKeyInfo> UserData::FindLiveKey(std::string_view keyOrProperty) {
    const Field* f = FindField(keyOrProperty);
    return f ? std::optional<LiveKeyInfo>(f->info) : std::nullopt;
}

std::optional<RecordValue> UserData::GetValue(std::string_view keyOrProperty) {
    const Field* f = FindField(keyOrProperty);
    if (!f) return std::nullopt;
    return f->get();
}

bool UserData::SetValue(std::string_view keyOrProperty, const RecordValue& value) {
    const Field* f = FindField(keyOrProperty);
    if (!f || !Matches(f->info.type, value)) return false;
    if (f->info.type == RecordType::DayString) {
        const auto& s = std::get<std::string>(value);
        if (!s.empty() && !(s.size() == 10 && LocalDateTime::parse(s))) return false;
    } else if (f->info.type == RecordType::DateTimeText) {
        if (!DateTools::ParseDateTimeText(std::get<std::string>(value))) return false;
    }
    f->set(value);
    return true;
}

}  // namespace corvel
