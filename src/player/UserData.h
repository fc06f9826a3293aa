#pragma once
// The player's persistent record: a stateless facade over the obscured store. Every property
// reads or writes its one key at the moment it is used; there is no load or save step.
//
//   int coins = UserData::Coin();        // read (absent -> default)
//   UserData::Coin(coins + 5);           // write, committed at once
//   UserData::AddMoney(3);               // crediting operations with their side effects
//
// Key texts are the UserDataKey enumerator names; the per-mode scores add "_" + mode.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "player/Area.h"
#include "player/RecordFields.h"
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
    // The plain properties (RecordFields.h).
    CORVEL_RECORD_PROPERTIES(CORVEL_RECORD_DECLARE)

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
    static int GetButterflyScore();
    static void SetButterflyScore(int v);

    // ---- tools

    // ---- balances
    static int Money();
    // Writes, then may open the cash-150 rating prompt (once per install).
    static void Money(int v);
    static int Gold();
    // Sends the "Gold" event with the new value, then writes.
    static void Gold(int v);
    // Seeded on first read: uniform in [19955, 19976).
    static int MoneyLimit();
    static void MoneyLimit(int v);

    // Crediting. AddCoin drops a credit that would pass 990000; AddMoney/SubMoney refuse a change
    // that would overflow the 32-bit balance (logged). They return whether the balance changed.
    static bool AddCoin(int value, bool fromAd = false, float updateUIDelay = 0.0f);
    static bool AddMoney(int value, float updateUIDelay = 0.0f, bool piggyBank = false, bool updateUi = true);
    static bool SubMoney(int value, float updateUIDelay = 0.0f);
    static bool CheckCoinCount(int c);     // c + Coin > 990000
    // Coins AddCoin has dropped at the cap on this thread since it started (the simulator reports
    // them apart from the coins credited).
    static std::int64_t CoinsDroppedAtCap();
    static bool CheckAmazonCount(int c);   // c + Amazon >= 976
    static bool CheckSephoraCount(int c);  // c + Sephora >= 976

    // ---- scratch cards, fragments, wheel
    static int TodayUsedScrapingCardTimes();
    // Writes, then asks the board to refresh its scratch-card hint.
    static void TodayUsedScrapingCardTimes(int v);

    // ---- cash-out
    // Seeded on first read: nine random digits.
    static std::string WidthdrawUserId();
    static void WidthdrawUserId(const std::string& v);

    // ---- piggy bank, daily gift, push
    static bool HasPushAllow();

    // ---- rating prompt, settings

    // ---- days and starts
    // Date-time text; absent reads as today's day string.
    static std::string LastLoginTime();
    static void LastLoginTime(const std::string& dateTime);
    // Date-time text; absent reads as the current local time.
    static std::string first_login_date();
    static void first_login_date(const std::string& dateTime);

    // ---- one-shot flags (start true)
    static bool first_play_game();
    // Clearing it the first time also stores first_login_date = now.
    static void first_play_game(bool v);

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
