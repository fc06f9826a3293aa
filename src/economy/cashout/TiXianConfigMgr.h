#pragma once
// Cash-out tiers and the player's progress records. The tier table is a data asset per market
// (assets/cashout/tiers_<AREA>.json, a JSON array in tier order); a request becomes a progress
// record in the player record ("TiXianProgress", a JSON list) and then runs a 7-day countdown,
// a lucky-wheel spin target and a gold target. Amounts are whole hundredths of a money unit.
//
//   auto& mgr = TiXianConfigMgr::Instance();
//   mgr.GetCashOutMoney();                  // next threshold in hundredths (last tier when all asked)
//   TiXianConfigMgr::SpinTarget(37, 20);    // 60
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/DeviceClock.h"
#include "player/Area.h"

namespace corvel {

struct TixianConfig {
    std::int64_t tixianMoney = 0;  // hundredths of a money unit
    int turnplateCount = 0;
    int GoldCount = 0;
    std::vector<std::string> condition;  // kept, not shown
};

struct TiXianProgress {
    int ID = 0;                 // tier index
    int UseTurnplateTimes = 0;  // lifetime spins at the request
    LocalDateTime CashOutTime;  // device local time of the request
    int offsetMinutes = 0;      // the local offset written with it
};

// What one tier row shows each frame.
struct TiXianCountdown {
    bool running = false;
    std::string text;          // main text (empty when over)
    std::string milliseconds;  // outside PHP: the separate milliseconds text
};
struct TiXianCondition {
    std::string text;
    float fill = 0.f;
    std::string progress;  // "a / b"
};

class TiXianConfigMgr {
  public:
    static constexpr const char* kUnreadableKey = "TiXianProgress_unreadable";
    static TiXianConfigMgr& Instance();

    // The table of the area, read on first use (a broken file gives an empty table, logged).
    const std::vector<TixianConfig>& TixianConfigs();
    const std::vector<TixianConfig>& TixianConfigs(Area area);
    // Reads a table text; nullopt with the reason naming the bad entry.
    static std::optional<std::vector<TixianConfig>> ParseTable(const std::string& text, std::string* error);
    static std::string ConfigPath(Area area);
    // Tests and tools: a table in place of the asset.
    void SetTable(Area area, std::vector<TixianConfig> table);

    // Start-up: logs the stored progress text and reads it. A text that does not parse is kept
    // aside under kUnreadableKey (never overwritten) and the list starts empty.
    void Init();
    // The list as the cash-out screen sees it (absent until Init found records or the screen
    // created it).
    std::optional<std::vector<TiXianProgress>> TiXianProgresses;
    std::vector<TiXianProgress>& EnsureProgresses();
    const TiXianProgress* FindProgress(int tier) const;
    // Appends a record for the tier and deducts the money in one store batch: after a crash
    // both are there or neither. False (state unchanged, logged) when the store refused.
    bool SubmitRequest(int tier, int deductMoney, const LocalDateTime& now);

    // Hundredths of the first tier without a record; the last tier's when that one is negative
    // or every tier is requested (0 without tiers).
    std::int64_t GetCashOutMoney();

    // Record text: [{"ID":0,"UseTurnplateTimes":37,"CashOutTime":"2026-12-25T10:00:00.000+00:00"}].
    static std::string ToJson(const std::vector<TiXianProgress>& list);
    static std::optional<std::vector<TiXianProgress>> FromJson(const std::string& text, std::string* error);
    static std::string DateTimeText(const LocalDateTime& t, int offsetMinutes);
    static std::optional<LocalDateTime> ParseDateTime(const std::string& text, int* offsetMinutes = nullptr);

    // The spin count to reach: (spins at request + required) rounded up to a multiple of 10;
    // with short timers spins at request + 3.
    static int SpinTarget(int spinsAtRequest, int turnplateCount, bool shortTimers = false);
    // The countdown of a record (7 days; 1 minute with short timers).
    static TiXianCountdown Countdown(const TiXianProgress& record, const LocalDateTime& now, Area area,
                                     bool shortTimers = false);
    static TiXianCondition Condition(const TixianConfig& tier, const TiXianProgress* record, int money,
                                     int spins, int gold, Area area, bool shortTimers = false);

    // The debug console's short timers: when it exists and logging is switched on.
    static bool ShortTimers();

    // Tests: forget tables and records.
    void Reset();

  private:
    TiXianConfigMgr() = default;
    bool StoreList(const std::vector<TiXianProgress>& list);
    void KeepAside(const std::string& text);
    std::map<Area, std::vector<TixianConfig>> tables_;
};

}  // namespace corvel
