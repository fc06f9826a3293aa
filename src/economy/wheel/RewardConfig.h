#pragma once
// The lucky wheel's prize tables (assets/turnplate/<ordinary|advanced>[_usd].json; "_usd" in
// every market but PHP), the slots drawn from them when a wheel opens, and the prize draw with
// its filters and the steering of the first spins.
//
//   auto& mgr = RewardConfigMgr::Instance();
//   const auto& table = mgr.Table(TurnplateType::Ordinary);   // loaded for the current market
//   CurrentRewardConfig prize = TurnplateDraw::GetReward(slots, context, rng);
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "economy/core/RewardType.h"
#include "engine/Random.h"
#include "player/Area.h"
#include "ports/Wheel.h"

namespace corvel {

enum class TurnplateType : int { Free = 0, Ordinary = 1, Advanced = 2 };
std::string_view TurnplateTypeName(TurnplateType type);

std::string_view TurnplateFromName(TurnplateFrom from);

struct RewardConfig {
    int ID = 0;
    RewardType Type = RewardType::DiamondOrCoin;
    RewardRange Range = RewardRange::Small;
    float Probability = 0.f;
    int MinCount = 0, MaxCount = 0;
    std::string IconPath;
};

// One slot of an opened wheel: the entry with its amount drawn.
struct CurrentRewardConfig {
    int ID = 0;
    RewardType Type = RewardType::DiamondOrCoin;
    RewardRange Range = RewardRange::Small;
    float Probability = 0.f;
    int Count = 0;
    bool operator==(const CurrentRewardConfig&) const = default;
};

class RewardConfigMgr {
  public:
    static RewardConfigMgr& Instance();

    // The table of a kind for the current market (Free uses the ordinary table), loaded on
    // first use; a broken file gives an empty table, logged with the bad entry.
    std::vector<RewardConfig>& Table(TurnplateType type);
    std::vector<RewardConfig>& Table(TurnplateType type, Area area);
    static std::string ConfigPath(TurnplateType type, Area area);
    static std::optional<std::vector<RewardConfig>> ParseTable(const std::string& text, std::string* error);
    // Forget the loaded tables (a language or market change reloads them).
    void Reload();
    // Tests and tools: a table in place of the asset.
    void SetTable(TurnplateType type, Area area, std::vector<RewardConfig> table);

  private:
    RewardConfigMgr() = default;
    std::map<std::pair<int, bool>, std::vector<RewardConfig>> tables_;  // (kind, usd variant)
};

// What the draw needs to know about the player at the moment of a spin.
struct TurnplateDrawContext {
    Area area = Area::USD;
    int spins = 0;  // lifetime spins, this one counted
    int gold = 0;
    bool coinsFull = false;         // CheckCoinCount(10000)
    bool amazonFull = false;        // CheckAmazonCount(35)
    bool sephoraFull = false;       // CheckSephoraCount(25)
    bool interactiveReady = false;  // the interactive-ad big icon is prepared
    static TurnplateDrawContext FromRecord(Area area, bool interactiveReady);
};

struct TurnplateDraw {
    // The region's replacement of "tubiao" in an icon path (money and gold entries).
    static std::string RegionIconPath(const RewardConfig& entry, Area area);
    // Amounts drawn for a wheel's slots, in slot order.
    static std::vector<CurrentRewardConfig> DrawSlots(const std::vector<RewardConfig>& entries, Rng& rng);
    // The steered ID of an early spin, if any.
    static std::optional<int> SteeredID(Area area, int spins);
    // Candidates after the filters (or the steering), in slot order.
    static std::vector<CurrentRewardConfig> Candidates(const std::vector<CurrentRewardConfig>& slots,
                                                       const TurnplateDrawContext& ctx);
    // Weighted draw over the candidates; an empty prize (coins, count 0, ID 0) when none.
    static CurrentRewardConfig GetReward(const std::vector<CurrentRewardConfig>& slots,
                                         const TurnplateDrawContext& ctx, Rng& rng);
};

}  // namespace corvel
