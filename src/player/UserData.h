#pragma once
// The player's persistent record: a stateless facade over the obscured store. Every property
// reads or writes its one key at the moment it is used; there is no load or save step. It is a
// plain record: it calls no feature and no screen. Payouts go through the credit path
// (ports::Credit(), economy/core/RewardGrant), which also announces the new balances.
//
//   int coins = UserData::Coin();        // read (absent -> default)
//   UserData::Coin(coins + 5);           // write, committed at once (or with its transaction)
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

#include "engine/GameContext.h"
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
    static inline GameValue<bool> DailyGiftCanReceive{false};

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
    static void Money(int v);
    static int Gold();
    static void Gold(int v);
    // Seeded on first read: uniform in [19955, 19976).
    static int MoneyLimit();
    static void MoneyLimit(int v);

    // Takes `value` off the cash balance (no floor at 0); refused (logged) when the 32-bit balance
    // would wrap. A charge, not a payout: payouts go through the credit path.
    static bool SubMoney(int value);
    static bool CheckCoinCount(int c);     // c + Coin > 990000
    static bool CheckAmazonCount(int c);   // c + Amazon >= 976
    static bool CheckSephoraCount(int c);  // c + Sephora >= 976

    // The wheel's prize from its spin's start until its payout (economy/wheel/TurnplatePrize); kept
    // out of the live-key table, as only the wheel reads it.
    static std::string PendingTurnplatePrize();
    static void PendingTurnplatePrize(const std::string& v);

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

    // ---- rows the store cannot vouch for
    // A day that never comes: what a taken claim's next day reads while its row is untrusted.
    static constexpr std::string_view kNeverDay = "9999-12-31";
    // What a row that pays or marks a claim reads while the store cannot vouch for it (edited,
    // replayed, deleted, or the manifest lost): taken, none left, nothing held. Nullopt for rows
    // that read what authenticates, else their default.
    static std::optional<RecordValue> SafeSideOf(std::string_view key);
    // False while the row's stored value cannot be vouched for, until it is written again.
    static bool Vouched(std::string_view key);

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
