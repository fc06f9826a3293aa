/*
 * Answers the game's login, switch and push requests from settings held in memory, and registers
 * players through UserRegistry. endpoints() hands out handlers bound to this object; each
 * "/v2/..." handler first calls Refused(), which logs the request and checks its key, and only
 * then takes mutex_ to build the answer. applySettings() rebuilds the switches, push
 * configuration, country and card from the defaults plus the given section, so the next request
 * sees the change. query() reads back the logged requests and the players.
 */
#include "server/OperationsServer.h"

namespace corvel::refserver {
namespace {

using Json = nlohmann::json;

// The HTTP status is repeated as "code" in the body, so a request with a wrong key carries 401 in
// both places.
ServerAnswer Error(int status, const std::string& message) {
    return ServerAnswer::Json({{"code", status}, {"msg", message}}, status);
}

ServerAnswer Ok(const Json& data) {
    return ServerAnswer::Json({{"code", 0}, {"msg", "ok"}, {"data", data}});
}

// ":memory:" is SQLite's name for a database held in memory, so without a data folder the players
// are gone when the server ends.
std::filesystem::path UsersFile(const std::filesystem::path& dataDir) {
    return dataDir.empty() ? std::filesystem::path(":memory:") : dataDir / "users.db";
}

// The delay comes in whole days and is sent in seconds: days 2 gives 172800 and the internal name
// "day2". The rule id is the content id modulo 100, so 2001 and 1001 both get rule 1.
Json PushItem(int contentId, int days, const char* en, const char* tl, const char* id) {
    return Json{
        {"country", {{"is_all", true}, {"list", Json::array()}}},
        {"version", {{"compare", 3}, {"value", "0.0.0"}}},
        {"timing", {{"timing_type", 1}, {"delay_seconds", days * 86400}, {"datetime", Json::array()}}},
        {"content",
         {{"title", {{"en", "Corvel Puzzle"}, {"tl", "Corvel Puzzle"}, {"id", "Corvel Puzzle"}}},
          {"text", {{"en", en}, {"tl", tl}, {"id", id}}},
          {"img_path", ""},
          {"internal_name", "day" + std::to_string(days)}}},
        {"content_id", contentId},
        {"group_id", 1},
        {"rule_id", contentId % 100}};
}

}  // namespace

OperationsServer::OperationsServer(const std::filesystem::path& dataDir, std::string appKey,
                                   std::string pushAppKey)
    : appKey_(std::move(appKey)),
      pushAppKey_(std::move(pushAppKey)),
      users_(UsersFile(dataDir)),
      switches_(DefaultSwitches()),
      push_(DefaultPush()) {}

Json OperationsServer::DefaultSwitches() {
    const Json redirect{{"big_icon_redirect", "https://games.corvel.example/hub?slot=big"},
                        {"small_icon_redirect", "https://games.corvel.example/hub?slot=small"},
                        {"banner_redirect", "https://games.corvel.example/hub?slot=banner"},
                        {"inset_redirect", "https://games.corvel.example/hub?slot=inset"}};
    // nlohmann turns a braced list into an object when every element is a pair headed by a string,
    // and into an array otherwise. So {10, 20, 30} is an array, while "general_switch" is an
    // object with the one member "20".
    return Json{{"integral_wall", true},
                {"integral_wall_days", 0},
                {"ok_spin", true},
                {"ok_spin_days", 0},
                {"ok_spin_config", {10, 20, 30}},
                {"ok_spin_config_v2", Json::array({{{"c", true}, {"k", "big_icon"}, {"v", 50}},
                                                   {{"c", true}, {"k", "small_icon"}, {"v", 30}},
                                                   {{"c", false}, {"k", "banner"}, {"v", 20}}})},
                {"ok_spin_redirect", {{"default", redirect}}},
                {"ta", true},
                {"general_switch", {{"20", {{"days", 0}, {"status", true}}}}}};
}

Json OperationsServer::DefaultPush() {
    const Json nonOrganic = Json::array(
        {PushItem(2001, 1, "Your daily cash bonus is waiting!", "Naghihintay ang iyong bonus ngayong araw!",
                  "Bonus harian Anda sudah menunggu!"),
         PushItem(2002, 2, "New cash tiers are open. Come and play!", "May bagong cash tier. Maglaro na!",
                  "Tingkat hadiah baru terbuka. Ayo main!")});
    const Json organic =
        Json::array({PushItem(1001, 1, "The blocks are ready. Tap to play!",
                              "Handa na ang mga bloke. Maglaro na!", "Balok sudah siap. Ayo main!")});
    // The outer "config" array has a single entry, whose own "config" array holds one entry per
    // player source.
    return Json{
        {"config",
         Json::array(
             {{{"ab_test", ""},
               {"config",
                Json::array({{{"source", "non-organic"}, {"items", nonOrganic}, {"max_times_per_day", 2}},
                             {{"source", "organic"}, {"items", organic}, {"max_times_per_day", 1}}})}}})}};
}

// Everything goes back to the defaults before the section is read, so a member taken out of the
// settings returns to its default instead of keeping its last value. A null section therefore
// resets the module, and a member of the wrong type is skipped.
void OperationsServer::applySettings(const Json& section) {
    std::lock_guard<std::mutex> lock(mutex_);
    incentiveCard_ = true;
    country_ = "US";
    switches_ = DefaultSwitches();
    push_ = DefaultPush();
    if (!section.is_object()) return;
    if (auto it = section.find("incentive_card"); it != section.end() && it->is_boolean())
        incentiveCard_ = it->get<bool>();
    if (auto it = section.find("country"); it != section.end() && it->is_string())
        country_ = it->get<std::string>();
    // Switch members given replace the defaults one by one.
    if (auto it = section.find("switches"); it != section.end() && it->is_object())
        for (const auto& [k, v] : it->items()) switches_[k] = v;
    // Unlike the switches, push is replaced whole: nothing of the default configuration is merged
    // into the given object.
    if (auto it = section.find("push"); it != section.end() && it->is_object()) push_ = *it;
}

Json OperationsServer::query(const std::string& what) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (what == "requests") return requests_;
    if (what == "users") {
        Json out = Json::array();
        for (const auto& u : users_.All())
            out.push_back({{"device_no", u.deviceNo},
                           {"user_id", u.userId},
                           {"is_organic", u.isOrganic},
                           {"source", u.source},
                           {"logins", u.logins}});
        return out;
    }
    return nullptr;
}

// Logs the request before checking the key, so refused requests show up in query("requests") too.
// It takes mutex_ itself, and std::mutex is not recursive, so callers must call it before they
// lock. An empty result means the request may go on.
std::optional<ServerAnswer> OperationsServer::Refused(const ServerRequest& request, const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back({{"path", request.path},
                         {"app_key", request.queryValue("app_key")},
                         {"version", request.queryValue("version")},
                         {"device_no", request.queryValue("device_no")}});
    if (request.queryValue("app_key") != key) return Error(401, "unknown app_key");
    return std::nullopt;
}

ServerAnswer OperationsServer::Login(const ServerRequest& request) {
    if (auto refused = Refused(request, appKey_)) return *refused;
    const std::string device = request.queryValue("device_no");
    if (device.empty()) return Error(400, "device_no is required");
    // With exceptions off, text that does not parse gives a discarded value, which is not an
    // object and so ends in the 400 below.
    const Json body = Json::parse(request.body, nullptr, /*allow_exceptions=*/false);
    if (!body.is_object()) return Error(400, "the body is not a JSON object");
    const auto text = [&](const char* name) {
        auto it = body.find(name);
        return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    const auto organic = body.find("is_organic");
    // Only a JSON false makes the player non-organic; a missing member or the string "false"
    // counts as organic.
    const bool isOrganic = organic == body.end() || !organic->is_boolean() || organic->get<bool>();
    std::lock_guard<std::mutex> lock(mutex_);
    const auto user = users_.Login(device, isOrganic, text("source"), text("os_version"));
    // The error text is read under the same lock as the login, so another login through this
    // module cannot replace it in between.
    if (!user) return Error(500, "user store: " + users_.error());
    return Ok({{"incentive_card", incentiveCard_}, {"user_id", user->userId}, {"country", country_}});
}

ServerAnswer OperationsServer::Switches(const ServerRequest& request, const std::string& path) {
    if (auto refused = Refused(request, appKey_)) return *refused;
    std::lock_guard<std::mutex> lock(mutex_);
    const Json& s = switches_;
    const auto get = [&](const char* k) { return s.contains(k) ? s[k] : Json(); };
    if (path == "/v2/switch") return Ok(s);
    if (path == "/v2/integralWall")
        return Ok({{"days", get("integral_wall_days")}, {"open", get("integral_wall")}});
    if (path == "/v2/okSpin")
        return Ok({{"days", get("ok_spin_days")},
                   {"open", get("ok_spin")},
                   {"ok_spin_config", get("ok_spin_config")},
                   {"ok_spin_config_v2", get("ok_spin_config_v2")},
                   {"ok_spin_redirect", get("ok_spin_redirect")}});
    // This switch has no days member of its own in the settings, so days is fixed at 0.
    if (path == "/v2/ta") return Ok({{"days", 0}, {"open", get("ta")}});
    if (path == "/v2/generalSwitch") return Ok({{"general_switch", get("general_switch")}});
    // "/v2/ promotes": the promotion entry of the general switches.
    const Json promotion = s.contains("general_switch") && s["general_switch"].contains("20")
                               ? s["general_switch"]["20"]
                               : Json{{"days", 0}, {"status", false}};
    // If the settings replace "general_switch" with an object lacking "20", this answers days 0
    // and open false. Any path without a branch above also ends here, so a path added in
    // endpoints() needs its own branch.
    return Ok({{"days", promotion.value("days", 0)}, {"open", promotion.value("status", false)}});
}

std::vector<Endpoint> OperationsServer::endpoints() {
    std::vector<Endpoint> out{
        {"POST", "/v2/user", [this](const ServerRequest& r) { return Login(r); }},
        {"GET", "/v2/push",
         [this](const ServerRequest& r) {
             if (auto refused = Refused(r, pushAppKey_)) return *refused;
             std::lock_guard<std::mutex> lock(mutex_);
             return Ok(push_);
         }},
    };
    // The promotion page and the maker's games page, which the game opens in the browser.
    const auto page = [](const char* title) {
        // The handler keeps only the pointer to the title, so the title must outlive it, as a
        // string literal does.
        return [title](const ServerRequest&) {
            return ServerAnswer{
                200, std::string("<!doctype html><title>") + title + "</title><h1>" + title + "</h1>",
                "text/html"};
        };
    };
    out.push_back({"GET", "/promotion", page("Corvel Games: more to play")});
    out.push_back({"GET", "/games", page("Corvel Games")});
    // Each handler owns a copy of its path. The space in "/v2/ promotes" belongs to the path:
    // routes are found by exact text, so without it the request would get a 404.
    for (const char* path :
         {"/v2/switch", "/v2/integralWall", "/v2/okSpin", "/v2/ta", "/v2/generalSwitch", "/v2/ promotes"})
        out.push_back({"GET", path, [this, path = std::string(path)](const ServerRequest& r) {
                           return Switches(r, path);
                       }});
    return out;
}

}  // namespace corvel::refserver
