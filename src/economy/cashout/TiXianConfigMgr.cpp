/*
 * Keeps the cash-out tiers of each area and the player's requests, and works out the next
 * threshold, the spin targets, the countdown and the condition texts from them. The two are linked
 * by position: a record's ID is the index of its tier in the table. Tables are loaded on first use
 * and kept; Init reads the saved requests, and SubmitRequest stores a new one together with its
 * deduction before the list in memory changes. The countdown and condition functions take the
 * record, time and balances as arguments, so callers can repeat them without side effects on the
 * records.
 */
#include "economy/cashout/TiXianConfigMgr.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>

#include "util/CurrencyDisplay.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "player/I18NManager.h"
#include "player/LocalizationManager.h"
#include "player/RecordTransaction.h"
#include "player/UserData.h"
#include "ports/Rewards.h"
#include "ports/Shell.h"
#include "services/ObscuredStore.h"
#include "util/AssetTable.h"
#include "util/Decimal.h"
#include "util/MoneyFormat.h"

namespace corvel {
namespace {

using nlohmann::json;

constexpr std::int64_t kDayMs = 24LL * 3600 * 1000;

// Pads to at least two digits; a larger value keeps all of its digits, as 167 hours does.
std::string Two(std::int64_t v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%02lld", static_cast<long long>(v));
    return buf;
}

std::string Three(std::int64_t v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%03lld", static_cast<long long>(v));
    return buf;
}

// Read as 64 bits first, so 3000000000 is refused instead of being cut down to a different int. A
// number held as a float, such as 3.0, is refused as well.
std::optional<int> SmallInt(const json& v) {
    if (!v.is_number_integer()) return std::nullopt;
    const auto n = v.get<std::int64_t>();
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(n);
}

}  // namespace

TiXianConfigMgr& TiXianConfigMgr::Instance() {
    // Per thread, like the game's other shared state: two games may run side by side.
    static thread_local TiXianConfigMgr mgr;
    return mgr;
}

// Clears memory and leaves the saved text alone; Init has to run again to bring the requests back.
// References obtained from TixianConfigs end here.
void TiXianConfigMgr::Reset() {
    tables_.clear();
    TiXianProgresses.reset();
}

// Needs both the debug console and log display. When on, a request needs 3 further spins and waits
// one minute instead of 7 days.
bool TiXianConfigMgr::ShortTimers() {
    return ports::DebugConsole().Present() && Debug::IsShowLog();
}

// ---- tier table

std::string TiXianConfigMgr::ConfigPath(Area area) {
    // OTHER shares the dollar table.
    const Area a = area == Area::OTHER ? Area::USD : area;
    return "cashout/tiers_" + std::string(AreaName(a)) + ".json";
}

// All or nothing: the first bad tier rejects the whole table. Skipping it instead would shift the
// later tiers and make saved record IDs point at the wrong ones. The error pointer may be null.
std::optional<std::vector<TixianConfig>> TiXianConfigMgr::ParseTable(const std::string& text,
                                                                     std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<std::vector<TixianConfig>> {
        if (error) *error = why;
        return std::nullopt;
    };
    std::string parseError;
    auto doc = Decimal::ParseJsonExact(text, &parseError);
    if (!doc) return fail("not JSON: " + parseError);
    if (!doc->is_array()) return fail("not a JSON array of tiers");
    std::vector<TixianConfig> out;
    for (std::size_t i = 0; i < doc->size(); ++i) {
        const json& e = (*doc)[i];
        const std::string at = "tier " + std::to_string(i);
        if (!e.is_object()) return fail(at + " is not an object");
        TixianConfig c;
        if (!e.contains("tixianMoney")) return fail(at + ": no \"tixianMoney\"");
        // The amount is turned into hundredths, so 12.34 becomes 1234. A negative amount is
        // accepted here and ends the search in GetCashOutMoney.
        auto money = Decimal::JsonHundredths(e["tixianMoney"]);
        if (!money || *money > std::numeric_limits<int>::max() || *money < std::numeric_limits<int>::min())
            return fail(at + ": \"tixianMoney\" is not an amount with at most two decimals");
        c.tixianMoney = *money;
        for (auto [key, slot] :
             {std::pair{"turnplateCount", &c.turnplateCount}, std::pair{"GoldCount", &c.GoldCount}}) {
            if (!e.contains(key)) return fail(at + ": no \"" + key + "\"");
            auto n = SmallInt(e[key]);
            if (!n || *n < 0) return fail(at + ": \"" + key + "\" is not a whole number of at least 0");
            *slot = *n;
        }
        // The texts are optional, unlike the three numbers; without the key the list stays empty.
        if (e.contains("condition")) {
            if (!e["condition"].is_array()) return fail(at + ": \"condition\" is not a list of texts");
            for (const json& t : e["condition"]) {
                if (!t.is_string()) return fail(at + ": \"condition\" is not a list of texts");
                c.condition.push_back(t.get<std::string>());
            }
        }
        out.push_back(std::move(c));
    }
    return out;
}

const std::vector<TixianConfig>& TiXianConfigMgr::TixianConfigs() {
    return TixianConfigs(I18NManager::area);
}

const std::vector<TixianConfig>& TiXianConfigMgr::TixianConfigs(Area area) {
    const Area a = area == Area::OTHER ? Area::USD : area;
    if (auto it = tables_.find(a); it != tables_.end()) return it->second;
    // Whatever the load returns is kept, so the file is not asked for again until Reset.
    return tables_[a] = LoadAssetTable<TixianConfig>(ConfigPath(a), "cash-out tiers", ParseTable);
}

void TiXianConfigMgr::SetTable(Area area, std::vector<TixianConfig> table) {
    tables_[area == Area::OTHER ? Area::USD : area] = std::move(table);
}

// ---- progress records

std::string TiXianConfigMgr::DateTimeText(const LocalDateTime& t, int offsetMinutes) {
    // The sign is printed on its own, so the hours and minutes come from the magnitude: -210 is
    // written as "-03:30".
    const int mag = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03d%c%02d:%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second, t.millisecond, offsetMinutes < 0 ? '-' : '+', mag / 60,
                  mag % 60);
    return buf;
}

// The offset is returned beside the local time, which is not shifted by it. A trailing Z or no
// offset gives 0, and offsetMinutes is written only on success.
std::optional<LocalDateTime> TiXianConfigMgr::ParseDateTime(const std::string& text, int* offsetMinutes) {
    std::string body = text;
    int offset = 0;
    if (!body.empty() && (body.back() == 'Z' || body.back() == 'z')) {
        body.pop_back();
    } else if (body.size() > 19) {
        const std::size_t sign = body.find_last_of("+-");
        // The date and time up to the seconds take 19 characters, so a sign before that position
        // is a dash of the date and not an offset.
        if (sign != std::string::npos && sign >= 19) {
            int h = 0, m = 0, n = 0;
            const std::string tail = body.substr(sign + 1);
            // Both length checks are needed: "5:30" stops after 4 characters, and "05:300" scans
            // as 5 but is 6 long.
            if (std::sscanf(tail.c_str(), "%2d:%2d%n", &h, &m, &n) != 2 || n != 5 || tail.size() != 5 ||
                h > 23 || m > 59)
                return std::nullopt;
            offset = (h * 60 + m) * (body[sign] == '-' ? -1 : 1);
            body.resize(sign);
        }
    }
    auto t = LocalDateTime::parse(body);
    if (t && offsetMinutes) *offsetMinutes = offset;
    return t;
}

// StoreList compares this text with what it reads back, so the same list has to give the same
// text.
std::string TiXianConfigMgr::ToJson(const std::vector<TiXianProgress>& list) {
    json out = json::array();
    for (const TiXianProgress& p : list)
        out.push_back({{"ID", p.ID},
                       {"UseTurnplateTimes", p.UseTurnplateTimes},
                       {"CashOutTime", DateTimeText(p.CashOutTime, p.offsetMinutes)}});
    return out.dump();
}

// One bad record refuses the whole list, and Init then keeps the text aside. The ID is checked for
// being at least 0 but not against a table, so users of a record must check the upper bound
// themselves.
std::optional<std::vector<TiXianProgress>> TiXianConfigMgr::FromJson(const std::string& text,
                                                                     std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<std::vector<TiXianProgress>> {
        if (error) *error = why;
        return std::nullopt;
    };
    // With exceptions turned off, broken JSON comes back as a discarded value.
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) return fail("not JSON");
    if (!doc.is_array()) return fail("not a JSON list");
    std::vector<TiXianProgress> out;
    for (std::size_t i = 0; i < doc.size(); ++i) {
        const json& e = doc[i];
        const std::string at = "record " + std::to_string(i);
        if (!e.is_object()) return fail(at + " is not an object");
        TiXianProgress p;
        auto id = e.contains("ID") ? SmallInt(e["ID"]) : std::nullopt;
        auto spins = e.contains("UseTurnplateTimes") ? SmallInt(e["UseTurnplateTimes"]) : std::nullopt;
        if (!id || *id < 0) return fail(at + ": \"ID\" is not a tier number");
        if (!spins) return fail(at + ": \"UseTurnplateTimes\" is not a whole number");
        if (!e.contains("CashOutTime") || !e["CashOutTime"].is_string())
            return fail(at + ": no \"CashOutTime\"");
        auto when = ParseDateTime(e["CashOutTime"].get<std::string>(), &p.offsetMinutes);
        if (!when) return fail(at + ": \"CashOutTime\" is not a date-time");
        p.ID = *id;
        p.UseTurnplateTimes = *spins;
        p.CashOutTime = *when;
        out.push_back(p);
    }
    return out;
}

void TiXianConfigMgr::KeepAside(const std::string& text) {
    ObscuredStore& store = ObscuredStore::shared();
    // An earlier unreadable text stays; a different one goes next to it.
    std::string key = kUnreadableKey;
    // Tries the plain key, then the endings _2, _3 and so on up to the first free one. Finding the
    // same text on the way ends the search, so repeated starts with the same bad record add no
    // further copies.
    for (int n = 2; store.hasKey(key); ++n) {
        if (store.getString(key) == text) return;
        key = std::string(kUnreadableKey) + "_" + std::to_string(n);
    }
    if (!store.setString(key, text))
        Debug::LogError("cash-out records: could not keep the unreadable text aside");
    else
        Debug::LogWarning("cash-out records: the unreadable text is kept under " + key);
}

void TiXianConfigMgr::Init() {
    TixianConfigs();
    const std::string stored = UserData::TiXianProgress();
    Debug::Log("UserData.TiXianProgress:" + stored);
    // An empty save leaves the list unset, while an unreadable one ends as a present but empty
    // list.
    TiXianProgresses.reset();
    if (stored.empty()) return;
    std::string error;
    if (auto list = FromJson(stored, &error)) {
        TiXianProgresses = std::move(*list);
        return;
    }
    Debug::LogError("cash-out records do not parse (" + error + "); starting with an empty list");
    // Has to happen before a later request overwrites the saved text.
    KeepAside(stored);
    TiXianProgresses.emplace();
}

std::vector<TiXianProgress>& TiXianConfigMgr::EnsureProgresses() {
    if (!TiXianProgresses) TiXianProgresses.emplace();
    return *TiXianProgresses;
}

// Points into the list, so it must not be kept across SubmitRequest, Init or Reset. If an ID
// occurs twice the first record wins.
const TiXianProgress* TiXianConfigMgr::FindProgress(int tier) const {
    if (!TiXianProgresses) return nullptr;
    for (const TiXianProgress& p : *TiXianProgresses)
        if (p.ID == tier) return &p;
    return nullptr;
}

bool TiXianConfigMgr::StoreList(const std::vector<TiXianProgress>& list) {
    UserData::TiXianProgress(ToJson(list));
    // The saved value is read back because the setter reports nothing here; a difference means the
    // write did not take.
    return UserData::TiXianProgress() == ToJson(list);
}

// Returns true only once the record and the deduction are both stored. On false the list in memory
// is as it was, and a tier that already has a record is refused before anything is written.
bool TiXianConfigMgr::SubmitRequest(int tier, int deductMoney, const LocalDateTime& now) {
    if (FindProgress(tier)) {
        Debug::LogWarning("cash-out tier " + std::to_string(tier) + " is already requested");
        return false;
    }
    // The new record goes into a copy, so a failed commit needs no undoing in memory.
    std::vector<TiXianProgress> next = TiXianProgresses.value_or(std::vector<TiXianProgress>{});
    // Written with the device's own offset; records written before say "+00:00" whatever the
    // zone, and their local time is read as it stands.
    next.push_back({tier, UserData::UseTurnplateTimes(), now, Platform::instance().clock().utcOffsetMinutes()});
    // The old text must still be readable from the side key before we write over it.
    if (const std::string stored = UserData::TiXianProgress(); !stored.empty() && !FromJson(stored, nullptr))
        KeepAside(stored);
    // Lets the failure branch check that the balance really is back before it resets the header's
    // counters.
    const int moneyBefore = UserData::Money();
    // The deduction and the record land in one store transaction, like a move's writes.
    RecordTransaction request;
    // A failed list write skips the deduction, and a failed deduction abandons the list write too,
    // so neither lands alone.
    if (!StoreList(next) || !UserData::SubMoney(deductMoney)) request.Abandon();
    if (!request.Commit()) {
        Debug::LogError("cash-out request for tier " + std::to_string(tier) +
                        " not stored; nothing deducted");
        // The counters may already count toward the rolled-back balance.
        if (UserData::Money() == moneyBefore) ports::Header().UpdateCoinAndMoney(0.f);
        return false;
    }
    TiXianProgresses = std::move(next);
    ports::Header().UpdateCoinAndMoney(0.8f);
    return true;
}

// The first tier without a request sets the threshold: with amounts 1000, 2000 and 5000 and a
// request for tier 0 the result is 2000. When each tier is requested, or a negative amount is met
// first, the last tier's amount is returned as it stands. An empty table gives 0.
std::int64_t TiXianConfigMgr::GetCashOutMoney() {
    const auto& tiers = TixianConfigs();
    if (tiers.empty()) return 0;
    for (std::size_t i = 0; i < tiers.size(); ++i) {
        if (FindProgress(static_cast<int>(i))) continue;
        if (tiers[i].tixianMoney < 0) break;
        return tiers[i].tixianMoney;
    }
    return tiers.back().tixianMoney;
}

// ---- per-frame texts

int TiXianConfigMgr::SpinTarget(int spinsAtRequest, int turnplateCount, bool shortTimers) {
    if (shortTimers) return spinsAtRequest + 3;
    // Added in 64 bits so a large saved count cannot overflow. 13 spins at the request plus 20
    // make 33, and (33 + 9) / 10 * 10 is 40; an exact 40 stays 40.
    const std::int64_t sum = static_cast<std::int64_t>(spinsAtRequest) + turnplateCount;
    // Rounded up to a multiple of 10 (toward +infinity also for a negative sum).
    const std::int64_t up = sum >= 0 ? (sum + 9) / 10 * 10 : -((-sum) / 10 * 10);
    return static_cast<int>(std::min<std::int64_t>(up, std::numeric_limits<int>::max()));
}

TiXianCountdown TiXianConfigMgr::Countdown(const TiXianProgress& record, const LocalDateTime& now, Area area,
                                           bool shortTimers) {
    TiXianCountdown out;
    // Both times are taken as local clock readings; the record's offset plays no part in the
    // difference.
    const std::int64_t deadline = record.CashOutTime.toMs() + (shortTimers ? 60 * 1000 : 7 * kDayMs);
    const std::int64_t remaining = deadline - now.toMs();
    // Reaching the deadline exactly already counts as over, and the default result has running
    // false and no texts.
    if (remaining <= 0) return out;
    out.running = true;
    // Hours are not split into days, so a fresh 7-day wait starts at 168. For 90061001 ms the
    // parts are 25, 1, 1 and 1, shown as 25:01:01 with 001 for the milliseconds.
    const std::int64_t hours = remaining / 3600000, minutes = remaining / 60000 % 60,
                       seconds = remaining / 1000 % 60, ms = remaining % 1000;
    // The words stand apart from the clock, and say what the clock counts in every market.
    if (area == Area::PHP) {
        out.text = Tr("In process") + " " + Two(hours) + ":" + Two(minutes) + ":" + Two(seconds) + ":" + Three(ms);
    } else {
        // Outside PHP the milliseconds get a field of their own; under PHP they are part of the
        // text and this field stays empty.
        out.milliseconds = "<color=yellow>:" + Three(ms) + "</color>";
        out.text = Tr("In process") + " <color=yellow>" + Two(hours) + ":" + Two(minutes) + ":" +
                   Two(seconds) + "</color>";
    }
    return out;
}

TiXianCondition TiXianConfigMgr::Condition(const TixianConfig& tier, const TiXianProgress* record, int money,
                                           int spins, int gold, Area area, bool shortTimers) {
    // The stage follows from the data: without a record the money counts, with one the spins up to
    // their target, and after that the gold. The first two stages return early, so the gold part
    // can rely on the spins being done.
    TiXianCondition out;
    const std::int64_t rate = CurrencyDisplay::RateHundredths(area);
    if (!record) {
        // The tier's amount in the market's currency: exact to 1/10000, and as the whole target.
        const std::int64_t tierScaled = tier.tixianMoney * rate;
        // Hundredths times a rate in hundredths gives ten-thousandths: a tier of 5000 at a rate of
        // 5600 is 28000000, or 2800 whole units. The balance is in whole units, so its product
        // with the rate below has just two decimals.
        const std::string target = MoneyFormat::GetNumTxt(tierScaled / 10000);
        out.text = TrFormat("Cond1Str", {Decimal::HundredthsText(tier.tixianMoney)});
        // Compared before conversion, so rounding in the market's currency cannot decide it. Once
        // reached, the text shows the tier's amount on both sides, while the progress line keeps
        // the real balance.
        if (static_cast<std::int64_t>(money) * 100 >= tier.tixianMoney)
            out.text +=
                "\t<color=#00DA06>(" + Decimal::ScaledText(tierScaled, 4) + " / " + target + ")</color>";
        else
            out.text += "\t(" + Decimal::ScaledText(static_cast<std::int64_t>(money) * rate, 2) + " / " +
                        target + ")";
        // A tier of 0 or less counts as full, which also avoids dividing by zero. A balance of 30
        // toward 5000 hundredths fills 0.6.
        out.fill =
            tier.tixianMoney <= 0
                ? 1.f
                : static_cast<float>(std::clamp<double>(
                      static_cast<double>(money) * 100.0 / static_cast<double>(tier.tixianMoney), 0.0, 1.0));
        out.progress = MoneyFormat::GetNumTxt(CurrencyDisplay::CashWhole(money, area)) + " / " + target;
        return out;
    }
    // Counted from the spins at the time of the request, so spins made before it do not shorten
    // the wait beyond the rounding.
    const int target = SpinTarget(record->UseTurnplateTimes, tier.turnplateCount, shortTimers);
    if (spins < target) {
        const std::string t = std::to_string(target), s = std::to_string(spins);
        // The term takes three values in this order: target, current spins, target again.
        out.text = TrFormat("Cond2Str", {t, s, t});
        out.fill =
            target > 0 ? std::clamp(static_cast<float>(spins) / static_cast<float>(target), 0.f, 1.f) : 0.f;
        out.progress = s + " / " + t;
        return out;
    }
    const std::string g = std::to_string(gold), need = std::to_string(tier.GoldCount);
    out.text = TrFormat("Cond3Str", {need});
    // Once enough gold is there the text shows the needed amount twice, while the progress line
    // below still shows the actual gold.
    if (gold < tier.GoldCount)
        out.text += "\t(" + g + " / " + need + ")";
    else
        out.text += "\t<color=#00DA06>(" + need + " / " + need + ")</color>";
    // A tier that asks for no gold is full at once, with no division by zero.
    out.fill = tier.GoldCount > 0
                   ? std::clamp(static_cast<float>(gold) / static_cast<float>(tier.GoldCount), 0.f, 1.f)
                   : 1.f;
    out.progress = g + " / " + need;
    return out;
}

}  // namespace corvel
