/*
 * Loads the wheel's prize tables from JSON, rolls an amount for each entry and picks one slot as
 * the prize. RewardConfigMgr keeps a parsed table per kind and currency variant until Reload.
 * Entries become slots in DrawSlots; GetReward then narrows the slots through Candidates and draws
 * among the rest by weight. The player's state reaches the draw through TurnplateDrawContext, so
 * filters and steering work from one snapshot.
 */
#include "economy/wheel/RewardConfig.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "player/I18NManager.h"
#include "player/UserData.h"
#include "util/AssetTable.h"

namespace corvel {
namespace {

using nlohmann::json;

// Gives the value as an int, or nothing when it is not stored as an integer or does not fit. Both
// 3.0 and 3000000000 come back empty, which ParseTable reports as a bad entry.
std::optional<int> SmallInt(const json& v) {
    if (!v.is_number_integer()) return std::nullopt;
    const auto n = v.get<std::int64_t>();
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(n);
}

bool UsdVariant(Area area) {
    return area != Area::PHP;
}

}  // namespace

std::string_view TurnplateTypeName(TurnplateType type) {
    switch (type) {
        case TurnplateType::Free:
            return "Free";
        case TurnplateType::Ordinary:
            return "Ordinary";
        case TurnplateType::Advanced:
            return "Advanced";
    }
    return "Free";
}

std::string_view TurnplateFromName(TurnplateFrom from) {
    switch (from) {
        case TurnplateFrom::gamePlay_clear_blockGiftBox:
            return "gamePlay_clear_blockGiftBox";
        case TurnplateFrom::gameplay_destroy_giftBlock_autoOpen:
            return "gameplay_destroy_giftBlock_autoOpen";
        case TurnplateFrom::gameplay_top_stageGift:
            return "gameplay_top_stageGift";
        case TurnplateFrom::gameplay_FlyGiftBox:
            return "gameplay_FlyGiftBox";
        case TurnplateFrom::gameplay_GiftBlock:
            return "gameplay_GiftBlock";
        case TurnplateFrom::gameplay_top_butterfly:
            return "gameplay_top_butterfly";
    }
    return "gamePlay_clear_blockGiftBox";
}

// ---- tables

RewardConfigMgr& RewardConfigMgr::Instance() {
    // One manager exists per thread, so a Reload or SetTable on one thread leaves the tables of
    // another as they were.
    static thread_local RewardConfigMgr mgr;
    return mgr;
}

std::string RewardConfigMgr::ConfigPath(TurnplateType type, Area area) {
    // Free falls in with Ordinary here: Free in the USD market reads turnplate/ordinary_usd.json,
    // and Advanced in PHP reads turnplate/advanced.json.
    const std::string base = type == TurnplateType::Advanced ? "turnplate/advanced" : "turnplate/ordinary";
    return base + (UsdVariant(area) ? "_usd" : "") + ".json";
}

std::optional<std::vector<RewardConfig>> RewardConfigMgr::ParseTable(const std::string& text,
                                                                     std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<std::vector<RewardConfig>> {
        if (error) *error = why;
        return std::nullopt;
    };
    // The last argument turns parse exceptions off; bad text gives a discarded value, tested on
    // the next line.
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) return fail("not JSON");
    if (!doc.is_array() || doc.empty()) return fail("not a JSON array of prizes");
    std::vector<RewardConfig> out;
    for (std::size_t i = 0; i < doc.size(); ++i) {
        const json& e = doc[i];
        const std::string at = "prize " + std::to_string(i);
        if (!e.is_object()) return fail(at + " is not an object");
        RewardConfig c;
        // The two arrays run in parallel: ints[k] receives the value found under intKeys[k], so
        // their order must match.
        int* ints[] = {&c.ID, &c.MinCount, &c.MaxCount};
        const char* intKeys[] = {"ID", "MinCount", "MaxCount"};
        for (int k = 0; k < 3; ++k) {
            const auto n = e.contains(intKeys[k]) ? SmallInt(e[intKeys[k]]) : std::nullopt;
            if (!n) return fail(at + ": \"" + intKeys[k] + "\" is not a whole number");
            *ints[k] = *n;
        }
        // DrawSlots later passes these counts as the bounds of a random range, so they must be
        // ordered. Equal counts give a fixed amount.
        if (c.MinCount < 0 || c.MaxCount < c.MinCount)
            return fail(at + ": the counts are not 0 <= MinCount <= MaxCount");
        const auto type = e.contains("Type") ? SmallInt(e["Type"]) : std::nullopt;
        const auto kind = type ? RewardTypeFromInt(*type) : std::nullopt;
        if (!kind) return fail(at + ": \"Type\" names no reward kind");
        c.Type = *kind;
        const auto range = e.contains("Range") ? SmallInt(e["Range"]) : std::nullopt;
        const auto grade = range ? RewardRangeFromInt(*range) : std::nullopt;
        if (!grade) return fail(at + ": \"Range\" is not 0, 1 or 2");
        c.Range = *grade;
        // A weight of 0 is accepted; GetReward passes over such an entry while another candidate
        // has weight.
        if (!e.contains("Probability") || !e["Probability"].is_number() ||
            e["Probability"].get<double>() < 0 || e["Probability"].get<double>() > 1e6)
            return fail(at + ": \"Probability\" is not a weight of at least 0");
        c.Probability = e["Probability"].get<float>();
        if (!e.contains("IconPath") || !e["IconPath"].is_string()) return fail(at + ": no \"IconPath\"");
        c.IconPath = e["IconPath"].get<std::string>();
        out.push_back(std::move(c));
    }
    return out;
}

std::vector<RewardConfig>& RewardConfigMgr::Table(TurnplateType type) {
    return Table(type, I18NManager::area);
}

std::vector<RewardConfig>& RewardConfigMgr::Table(TurnplateType type, Area area) {
    // Free and Ordinary share kind 1, and the markets other than PHP share one variant. SetTable
    // builds the same key by the same rule, and the two must stay in step or a replaced table
    // would not be found.
    const int kind = type == TurnplateType::Advanced ? 2 : 1;
    const auto key = std::pair{kind, UsdVariant(area)};
    if (auto it = tables_.find(key); it != tables_.end()) return it->second;
    // Whatever the load returns is stored, even an empty table, so a failed file is not read again
    // until Reload. Adding another key to the map leaves references handed out earlier valid.
    return tables_[key] = LoadAssetTable<RewardConfig>(ConfigPath(type, area), "wheel prizes", ParseTable);
}

void RewardConfigMgr::Reload() {
    // This destroys the stored vectors, so a reference obtained from Table must not be used
    // afterwards.
    tables_.clear();
}

void RewardConfigMgr::SetTable(TurnplateType type, Area area, std::vector<RewardConfig> table) {
    tables_[{type == TurnplateType::Advanced ? 2 : 1, UsdVariant(area)}] = std::move(table);
}

// ---- the draw

TurnplateDrawContext TurnplateDrawContext::FromRecord(Area area, bool interactiveReady) {
    // The values are copied at the time of the call. A context built before the spin is counted
    // would steer by the previous number, since spins must include the current one.
    TurnplateDrawContext c;
    c.area = area;
    c.spins = UserData::UseTurnplateTimes();
    c.gold = UserData::Gold();
    c.coinsFull = UserData::CheckCoinCount(10000);
    c.amazonFull = UserData::CheckAmazonCount(35);
    c.sephoraFull = UserData::CheckSephoraCount(25);
    c.interactiveReady = interactiveReady;
    return c;
}

std::string TurnplateDraw::RegionIconPath(const RewardConfig& entry, Area area) {
    std::string path = entry.IconPath;
    const auto at = path.find("tubiao");
    // A path without the placeholder is returned as it is, as is one whose type and market pick no
    // replacement.
    if (at == std::string::npos) return path;
    const char* with = nullptr;
    if (entry.Type == RewardType::Money && area == Area::ID) with = "yinni";
    if (entry.Type == RewardType::Money && area == Area::PHP) with = "feilvbin";
    if (entry.Type == RewardType::Gold && (area == Area::ID || area == Area::PHP)) with = "dny";
    // The 6 is the length of "tubiao". A Money path "a/tubiao/b" becomes "a/feilvbin/b" in PHP; a
    // Gold path becomes "a/dny/b" there.
    if (with) path.replace(at, 6, with);
    return path;
}

std::vector<CurrentRewardConfig> TurnplateDraw::DrawSlots(const std::vector<RewardConfig>& entries,
                                                          Rng& rng) {
    std::vector<CurrentRewardConfig> out;
    out.reserve(entries.size());
    for (const RewardConfig& e : entries)
        out.push_back({e.ID, e.Type, e.Range, e.Probability, rng.rangeInt(e.MinCount, e.MaxCount)});
    return out;
}

// In USD, spins up to 2 are steered to ID 1. Elsewhere spins 1 to 4 give IDs 1, 6, 2 and 1, and
// other counts leave the draw free.
std::optional<int> TurnplateDraw::SteeredID(Area area, int spins) {
    if (area == Area::USD) return spins <= 2 ? std::optional<int>(1) : std::nullopt;
    switch (spins) {
        case 1:
            return 1;
        case 2:
            return 6;
        case 3:
            return 2;
        case 4:
            return 1;
        default:
            return std::nullopt;
    }
}

std::vector<CurrentRewardConfig> TurnplateDraw::Candidates(const std::vector<CurrentRewardConfig>& slots,
                                                           const TurnplateDrawContext& ctx) {
    std::vector<CurrentRewardConfig> out;
    // Steering returns before the filters, so a steered slot is kept even if it is OutRange or its
    // balance is full. When no slot has that ID the list is empty, and GetReward answers the empty
    // prize.
    if (const auto id = SteeredID(ctx.area, ctx.spins)) {
        for (const auto& s : slots)
            if (s.ID == *id) out.push_back(s);
        return out;
    }
    for (const auto& s : slots) {
        if (s.Range == RewardRange::OutRange) continue;
        // The limit is inclusive: a gold balance of 28 keeps the slot, 29 drops it.
        if (s.Type == RewardType::Gold && ctx.gold > 28) continue;
        if (s.Type == RewardType::DiamondOrCoin && ctx.coinsFull) continue;
        if (s.Type == RewardType::AmazonCard && ctx.amazonFull) continue;
        if (s.Type == RewardType::SephoraCard && ctx.sephoraFull) continue;
        if (s.Type == RewardType::InteractiveAd && !ctx.interactiveReady) continue;
        out.push_back(s);
    }
    return out;
}

CurrentRewardConfig TurnplateDraw::GetReward(const std::vector<CurrentRewardConfig>& slots,
                                             const TurnplateDrawContext& ctx, Rng& rng) {
    const auto candidates = Candidates(slots, ctx);
    double sum = 0;
    for (const auto& c : candidates) sum += c.Probability;
    // The weights need not add up to 1, because the roll is scaled by their sum. With weights 1, 0
    // and 3, a unit of 0.5 gives r = 2; the running sum goes 1, 1, 4, so the third candidate wins.
    const double r = rng.unit() * sum;
    double running = 0;
    for (const auto& c : candidates) {
        running += c.Probability;
        // The weight test matters when r is 0: without it a leading candidate of weight 0 would be
        // picked.
        if (running >= r && c.Probability > 0) return c;
    }
    // All weights zero (a steered slot may have none): the first candidate, else nothing.
    if (!candidates.empty()) return candidates.front();
    return CurrentRewardConfig{0, RewardType::DiamondOrCoin, RewardRange::Small, 0.f, 0};
}

}  // namespace corvel
