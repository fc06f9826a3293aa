#pragma once
// The player's persistent record: a stateless facade over the obscured store. Every property
// reads or writes its one key at the moment it is used; there is no load or save step.
//
//   int coins = UserData::Coin();        // read (absent -> default)
//   UserData::Coin(coins + 5);           // write, committed at once
//   UserData::AddMoney(3);               // crediting operations with their side effects
//
// Key texts are the UserDataKey enumerator names; the per-mode scores add "_" + mode.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "player/Area.h"
#include "player/UserDataKey.h"

namespace corvel {

enum class UserType { New = 0, Active = 1, Passive = 2, Normal = 3, Count = 4 };

// A record value as the automation and the debug console see it.
using RecordValue = std::variant<int, bool, float, std::string>;
// Day strings and date-time texts are text slots with a known form.
enum class RecordType { Int, Bool, Float, Text, DayString, DateTimeText };

struct LiveKeyInfo {
    std::string_view key;       // stored key text
    std::string_view property;  // accessor name
    RecordType type;
};

class UserData {
  public:
    static constexpr const char* kDefaultGameMode = "classic";
    static constexpr int kCoinCap = 990000;
    static constexpr int kCardCap = 976;

    // In-memory statics (not persisted).
    static inline const std::map<Area, float> EXCHANGE_RATE_DIC = {
        {Area::OTHER, 1.0f}, {Area::USD, 1.0f}, {Area::PHP, 48.72f}, {Area::ID, 14528.15f}};
    static inline const std::map<Area, std::string> CURRENCY_SYMBOL = {
        {Area::OTHER, "$"}, {Area::USD, "$"}, {Area::PHP, "Php"}, {Area::ID, "Rp"}};
    static inline thread_local bool DailyGiftCanReceive = false;

    // ---- scores and the saved game
    static int GetBestScoreByGameMode(std::string_view mode);
    static void SetBestScoreByGameMode(std::string_view mode, int score);
    static int GetLastScoreByGameMode(std::string_view mode);
    static void SetLastScoreByGameMode(std::string_view mode, int score);
    static std::string GameData();
    static void GameData(const std::string& v);
    static std::string NextBlocks();
    static void NextBlocks(const std::string& v);
    static int GameState();
    static void GameState(int v);
    static int HelpStep();
    static void HelpStep(int v);
    static int GetButterflyScore();
    static void SetButterflyScore(int v);

    // ---- tools
    static int RotateTimes();
    static void RotateTimes(int v);
    static int RefreshTimes();
    static void RefreshTimes(int v);
    static int UndoTimes();
    static void UndoTimes(int v);
    static int UseRotateTimes();
    static void UseRotateTimes(int v);
    static int UseRefreshTimes();
    static void UseRefreshTimes(int v);

    // ---- balances
    static int Coin();
    static void Coin(int v);
    static int Money();
    // Writes, then may open the cash-150 rating prompt (once per install).
    static void Money(int v);
    static int Gold();
    // Sends the "Gold" event with the new value, then writes.
    static void Gold(int v);
    static int Amazon();
    static void Amazon(int v);
    static int Sephora();
    static void Sephora(int v);
    static int Task_GetMoney();
    static void Task_GetMoney(int v);
    static bool MoneyFirst150();
    static void MoneyFirst150(bool v);
    // Seeded on first read: uniform in [19955, 19976).
    static int MoneyLimit();
    static void MoneyLimit(int v);
    static int MultipleColumnIndex();
    static void MultipleColumnIndex(int v);
    static int OfferwallAddCoin();
    static void OfferwallAddCoin(int v);

    // Crediting. AddCoin drops a credit that would pass 990000; AddMoney/SubMoney refuse a change
    // that would overflow the 32-bit balance (logged). They return whether the balance changed.
    static bool AddCoin(int value, bool fromAd = false, float updateUIDelay = 0.0f);
    static bool AddMoney(int value, float updateUIDelay = 0.0f, bool piggyBank = false, bool updateUi = true);
    static bool SubMoney(int value, float updateUIDelay = 0.0f);
    static bool CheckCoinCount(int c);     // c + Coin > 990000
    static bool CheckAmazonCount(int c);   // c + Amazon >= 976
    static bool CheckSephoraCount(int c);  // c + Sephora >= 976

    // ---- scratch cards, fragments, wheel
    static int RemainingScrapingCardTimes();
    static void RemainingScrapingCardTimes(int v);
    static int TodayRemainingScrapingCardTimes();
    static void TodayRemainingScrapingCardTimes(int v);
    static int TodayUsedScrapingCardTimes();
    // Writes, then asks the board to refresh its scratch-card hint.
    static void TodayUsedScrapingCardTimes(int v);
    static int UsedScrapingCardTimes();
    static void UsedScrapingCardTimes(int v);
    static int GetFragmentTimes();
    static void GetFragmentTimes(int v);
    static int UseTurnplateTimes();  // key "FreeTurnplateTimes"
    static void UseTurnplateTimes(int v);
    static int TodayUsedTurnplateCount();
    static void TodayUsedTurnplateCount(int v);

    // ---- cash-out
    static std::string TiXianProgress();
    static void TiXianProgress(const std::string& v);
    // Seeded on first read: nine random digits.
    static std::string WidthdrawUserId();
    static void WidthdrawUserId(const std::string& v);
    static bool TixianCoinOpened();
    static void TixianCoinOpened(bool v);
    static bool TixianMoneyOpened();
    static void TixianMoneyOpened(bool v);
    static bool FirstOpenMoneyTiXian();
    static void FirstOpenMoneyTiXian(bool v);

    // ---- piggy bank, daily gift, push
    static int PiggyReceiveCoin();
    static void PiggyReceiveCoin(int v);
    static int PiggyReceiveMoney();
    static void PiggyReceiveMoney(int v);
    static int PiggyCollectCoin();
    static void PiggyCollectCoin(int v);
    static int PiggyCollectMoney();
    static void PiggyCollectMoney(int v);
    static std::string PiggyReceiveTime();
    static void PiggyReceiveTime(const std::string& day);
    static std::string PiggyClearTime();
    static void PiggyClearTime(const std::string& day);
    static bool PiggyCanReceive();
    static void PiggyCanReceive(bool v);
    static int PiggySpeCoinCount();
    static void PiggySpeCoinCount(int v);
    static int DailyGiftIndex();
    static void DailyGiftIndex(int v);
    static std::string DailyGiftNextReceiveTime();
    static void DailyGiftNextReceiveTime(const std::string& day);
    static bool PushAllow();
    static void PushAllow(bool v);
    static bool HasPushAllow();

    // ---- rating prompt, settings
    static bool AppraiseFinished();
    static void AppraiseFinished(bool v);
    static bool TodayAppraiseOpened();
    static void TodayAppraiseOpened(bool v);
    static bool FirstOpenedAppraise();
    static void FirstOpenedAppraise(bool v);
    static bool SoundMute();
    static void SoundMute(bool v);
    static bool MusicMute();
    static void MusicMute(bool v);
    static float SoundValue();
    static void SoundValue(float v);
    static float MusicValue();
    static void MusicValue(float v);

    // ---- days and starts
    static std::string firstOpenedDate();  // key "FirstOpenedDate"
    static void firstOpenedDate(const std::string& day);
    static std::string LastOpenedDate();
    static void LastOpenedDate(const std::string& day);
    static std::string ServerTimeDay();
    static void ServerTimeDay(const std::string& day);
    // Date-time text; absent reads as today's day string.
    static std::string LastLoginTime();
    static void LastLoginTime(const std::string& dateTime);
    static int Continuous_login_days();
    static void Continuous_login_days(int v);
    static int LoginDays();  // key "vexoLoginDays"
    static void LoginDays(int v);
    static int BannerDays();  // key "vexoBannerDays"
    static void BannerDays(int v);
    static int LaunchCount();
    static void LaunchCount(int v);
    static int play_game_times();
    static void play_game_times(int v);
    static int Task_RoundTimes();
    static void Task_RoundTimes(int v);
    static int Task_MinutesOnline();
    static void Task_MinutesOnline(int v);
    // Date-time text; absent reads as the current local time.
    static std::string first_login_date();
    static void first_login_date(const std::string& dateTime);
    static int ads_amout();
    static void ads_amout(int v);
    static int rewardvideo_amout();
    static void rewardvideo_amout(int v);
    static int interstitial_amout();
    static void interstitial_amout(int v);

    // ---- one-shot flags (start true)
    static bool IsFirstPlayGame();
    static void IsFirstPlayGame(bool v);
    static bool first_play_game();
    // Clearing it the first time also stores first_login_date = now.
    static void first_play_game(bool v);
    static bool first_dragblock();
    static void first_dragblock(bool v);
    static bool first_eliminate_1();
    static void first_eliminate_1(bool v);
    static bool first_eliminate_2();
    static void first_eliminate_2(bool v);
    static bool first_eliminate_3();
    static void first_eliminate_3(bool v);
    static bool first_creat_blockgiftbox();
    static void first_creat_blockgiftbox(bool v);
    static bool first_creat_flygiftbox();
    static void first_creat_flygiftbox(bool v);
    static bool first_click_openTiXian_btn();
    static void first_click_openTiXian_btn(bool v);
    static bool first_show_daTiXian_tip();
    static void first_show_daTiXian_tip(bool v);
    static bool debug_useLocalTime();
    static void debug_useLocalTime(bool v);

    // Always reads Active; the debug console's writes are kept but never read back.
    static corvel::UserType UserType();
    static void UserType(int v);

    // ---- start-of-app day bookkeeping (once per launch, from the SDK start-up).
    // developmentLog: the SDK manager's log switch, which also resets after 5 minutes.
    static void RunLoginDayBookkeeping(bool developmentLog);
    static void DailyReset();
    // The time service's first server answer of the run.
    static void MarkOpenedDay(const std::string& serverDay);

    // Wipes the whole store (debug console): every property returns to its default.
    static void DeleteAll();

    // Every live key, typed, in table order (per-mode keys for the "classic" mode).
    static const std::vector<LiveKeyInfo>& LiveKeys();
    static std::optional<LiveKeyInfo> FindLiveKey(std::string_view keyOrProperty);
    static std::optional<RecordValue> GetValue(std::string_view keyOrProperty);
    // False when the key is unknown or the value has the wrong type.
    static bool SetValue(std::string_view keyOrProperty, const RecordValue& value);
};

}  // namespace corvel
