/*
 * Converts the operations server's records between C++ structs and nlohmann::json through to_json
 * and from_json overloads, which the library finds by argument type. Each reader first insists on
 * an object, then copies the fields it knows, and nested records are read by the same rule. Absent
 * or null fields leave the target as it was, while a wrong type throws, so a failed read can leave
 * a record partly filled.
 */
#include "online/GiftRecords.h"

#include <stdexcept>

namespace corvel {
namespace {

using Json = nlohmann::json;

// A declared member: read when present and not null, else the default stays.
template <typename T>
void Read(const Json& j, const char* name, T& out) {
    auto it = j.find(name);
    // get_to throws when the type does not fit: a bool field accepts true or false but not 1.
    if (it != j.end() && !it->is_null()) it->get_to(out);
}

// Needed because find on a non-object simply reports no match, so an array or a text would
// otherwise pass as a record full of defaults.
void Object(const Json& j) {
    if (!j.is_object()) throw std::invalid_argument("not an object");
}

// The answers' frame: "code" and a "data" record.
template <typename Ret>
void ReadCoded(const Json& j, Ret& v) {
    Object(j);
    Read(j, "code", v.code);
    Read(j, "data", v.data);
}

// Kept as JSON, but of the declared shape.
void ReadConfigV2(const Json& j, Json& out) {
    auto it = j.find("ok_spin_config_v2");
    if (it == j.end() || it->is_null()) return;
    (void)it->get<std::vector<OkSpinConfigV2>>();
    out = *it;
}
void ReadRedirect(const Json& j, Json& out) {
    auto it = j.find("ok_spin_redirect");
    if (it == j.end() || it->is_null()) return;
    (void)it->get<std::map<std::string, OkspinRedirect>>();
    out = *it;
}

}  // namespace

void to_json(Json& j, const LoginData& v) {
    j = Json::object();
    j["os"] = v.os;
    j["os_version"] = v.os_version;
    j["source"] = v.source;
    j["is_organic"] = v.is_organic;
}

void from_json(const Json& j, RetUserData& v) {
    Object(j);
    Read(j, "incentive_card", v.incentive_card);
    Read(j, "user_id", v.user_id);
    Read(j, "country", v.country);
}
void from_json(const Json& j, RetLoginData& v) {
    ReadCoded(j, v);
}

void to_json(Json& j, const OkSpinConfigV2& v) {
    j = Json{{"c", v.c}, {"k", v.k}, {"v", v.v}};
}
void from_json(const Json& j, OkSpinConfigV2& v) {
    Object(j);
    Read(j, "c", v.c);
    Read(j, "k", v.k);
    Read(j, "v", v.v);
}

void to_json(Json& j, const OkspinRedirect& v) {
    j = Json{{"big_icon_redirect", v.big_icon_redirect},
             {"small_icon_redirect", v.small_icon_redirect},
             {"banner_redirect", v.banner_redirect},
             {"inset_redirect", v.inset_redirect}};
}
void from_json(const Json& j, OkspinRedirect& v) {
    Object(j);
    Read(j, "big_icon_redirect", v.big_icon_redirect);
    Read(j, "small_icon_redirect", v.small_icon_redirect);
    Read(j, "banner_redirect", v.banner_redirect);
    Read(j, "inset_redirect", v.inset_redirect);
}

// In nlohmann::json a braced list whose items are all pairs starting with a text becomes an
// object, not an array.
void to_json(Json& j, const GeneralSwitch& v) {
    j = Json{{"days", v.days}, {"status", v.status}};
}
void from_json(const Json& j, GeneralSwitch& v) {
    Object(j);
    Read(j, "days", v.days);
    Read(j, "status", v.status);
}

void to_json(Json& j, const AllSwitchData& v) {
    j = Json::object();
    j["integral_wall"] = v.integral_wall;
    j["integral_wall_days"] = v.integral_wall_days;
    j["ok_spin"] = v.ok_spin;
    j["ok_spin_days"] = v.ok_spin_days;
    j["ok_spin_config"] = v.ok_spin_config;
    j["ok_spin_config_v2"] = v.ok_spin_config_v2;
    j["ok_spin_redirect"] = v.ok_spin_redirect;
    j["ta"] = v.ta;
    j["general_switch"] = v.general_switch;
}
void from_json(const Json& j, AllSwitchData& v) {
    Object(j);
    Read(j, "integral_wall", v.integral_wall);
    Read(j, "integral_wall_days", v.integral_wall_days);
    Read(j, "ok_spin", v.ok_spin);
    Read(j, "ok_spin_days", v.ok_spin_days);
    Read(j, "ok_spin_config", v.ok_spin_config);
    ReadConfigV2(j, v.ok_spin_config_v2);
    ReadRedirect(j, v.ok_spin_redirect);
    Read(j, "ta", v.ta);
    Read(j, "general_switch", v.general_switch);
}
void to_json(Json& j, const RetAllSwitchData& v) {
    j = Json{{"code", v.code}, {"data", v.data}};
}
void from_json(const Json& j, RetAllSwitchData& v) {
    ReadCoded(j, v);
}

void from_json(const Json& j, SwitchData& v) {
    Object(j);
    Read(j, "days", v.days);
    Read(j, "status", v.status);
}
void from_json(const Json& j, GeneralSwitchData& v) {
    Object(j);
    Read(j, "code", v.code);
    // Walked by hand because the numeric keys need converting. A missing or null data or
    // general_switch ends the read normally, with the code already stored and the map unchanged.
    auto d = j.find("data");
    if (d == j.end() || d->is_null()) return;
    Object(*d);
    auto g = d->find("general_switch");
    if (g == d->end() || g->is_null()) return;
    Object(*g);
    // JSON keys are texts; the record's keys are numbers.
    for (const auto& [k, s] : g->items()) {
        std::size_t used = 0;
        // used receives the number of characters consumed. stoi itself throws when the text does
        // not start with a number or the number does not fit an int.
        const int key = std::stoi(k, &used);
        // Comparing with the full length catches trailing characters: "20x" converts to 20 with
        // used 2, but its size is 3.
        if (used != k.size()) throw std::invalid_argument("general_switch key is not a number: " + k);
        // Two texts for one number, such as "20" and "020", share an entry and the later one read
        // wins. Entries stored before a throw stay in the map.
        v.data.general_switch[key] = s.get<SwitchData>();
    }
}

void from_json(const Json& j, OffWallData& v) {
    Object(j);
    Read(j, "days", v.days);
    Read(j, "open", v.open);
}
void from_json(const Json& j, RetOffwallData& v) {
    ReadCoded(j, v);
}

void from_json(const Json& j, OkspinData& v) {
    Object(j);
    Read(j, "days", v.days);
    Read(j, "open", v.open);
    Read(j, "ok_spin_config", v.ok_spin_config);
    ReadConfigV2(j, v.ok_spin_config_v2);
    ReadRedirect(j, v.ok_spin_redirect);
}
void from_json(const Json& j, RetOkspinData& v) {
    ReadCoded(j, v);
}

void from_json(const Json& j, PromotionData& v) {
    Object(j);
    Read(j, "days", v.days);
    Read(j, "open", v.open);
}
void from_json(const Json& j, PromotionCtrlData& v) {
    ReadCoded(j, v);
}

// An empty object is accepted and leaves a fresh record at 0, so a time of 0 does not prove that
// the server sent one.
void from_json(const Json& j, ServerDateTime& v) {
    Object(j);
    Read(j, "time", v.time);
}

}  // namespace corvel
