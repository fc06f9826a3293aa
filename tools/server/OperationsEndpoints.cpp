/*
 * Builds the route table of the operations API and answers it from built-in JSON values. Table()
 * pairs each method and path with a lambda; a request passes a check of its query, then SendJson
 * or SendError writes the answer. Login is the one route that goes to the user registry. Most
 * handlers capture this, so the object has to outlive the routes made from it. There is no lock
 * here, so country and incentiveCard are to be set before requests are served.
 */
#include "OperationsEndpoints.h"

namespace corvel::server {
namespace {

using Json = nlohmann::json;

void SendJson(httplib::Response& res, int status, const Json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

// The body repeats the HTTP status as its code, while a successful body has code 0, so a client
// can tell the outcome from the body alone.
void SendError(httplib::Response& res, int status, const std::string& message) {
    SendJson(res, status, Json{{"code", status}, {"msg", message}});
}

Json Wrapped(const Json& data) {
    return Json{{"code", 0}, {"msg", "ok"}, {"data", data}};
}

}  // namespace

// The registry is held by reference and must outlive this object; the keys are moved in.
OperationsEndpoints::OperationsEndpoints(UserRegistry& users, OperationsKeys keys)
    : users_(users), keys_(std::move(keys)) {}

// Table() also picks single members out of this object by name for the smaller endpoints. A key
// renamed here must be renamed there too, because reading a missing key from a const JSON object
// is undefined.
Json OperationsEndpoints::DefaultSwitches() {
    const Json redirect{{"big_icon_redirect", "https://games.corvel.example/hub?slot=big"},
                        {"small_icon_redirect", "https://games.corvel.example/hub?slot=small"},
                        {"banner_redirect", "https://games.corvel.example/hub?slot=banner"},
                        {"inset_redirect", "https://games.corvel.example/hub?slot=inset"}};
    return Json{{"integral_wall", true},
                {"integral_wall_days", 0},
                {"ok_spin", true},
                {"ok_spin_days", 0},
                {"ok_spin_config", {10, 20, 30}},
                {"ok_spin_config_v2",
                 Json::array({{{"c", true}, {"k", "big_icon"}, {"v", 50}},
                              {{"c", true}, {"k", "small_icon"}, {"v", 30}},
                              {{"c", false}, {"k", "banner"}, {"v", 20}}})},
                {"ok_spin_redirect", {{"default", redirect}}},
                {"ta", true},
                {"general_switch", {{"20", {{"days", 0}, {"status", true}}}}}};
}

Json OperationsEndpoints::DefaultPushConfig() {
    // Fills in the fields shared by all items and derives two of them: a delay of 2 * 86400 =
    // 172800 seconds gives the name "day2", and content id 2002 gives rule_id 2.
    const auto item = [](int contentId, int delaySeconds, const char* en, const char* tl, const char* id) {
        return Json{{"country", {{"is_all", true}, {"list", Json::array()}}},
                    {"version", {{"compare", 3}, {"value", "0.0.0"}}},
                    {"timing", {{"timing_type", 1}, {"delay_seconds", delaySeconds}, {"datetime", Json::array()}}},
                    {"content",
                     {{"title", {{"en", "Corvel Puzzle"}, {"tl", "Corvel Puzzle"}, {"id", "Corvel Puzzle"}}},
                      {"text", {{"en", en}, {"tl", tl}, {"id", id}}},
                      {"img_path", ""},
                      {"internal_name", "day" + std::to_string(delaySeconds / 86400)}}},
                    {"content_id", contentId},
                    {"group_id", 1},
                    {"rule_id", contentId % 100}};
    };
    // Items are split by player source: the non-organic list has delays of one and two days, the
    // organic list a single item at one day.
    const Json nonOrganic = Json::array(
        {item(2001, 86400, "Your daily cash bonus is waiting!", "Naghihintay ang iyong pang-araw-araw na bonus!",
              "Bonus harian Anda menunggu!"),
         item(2002, 2 * 86400, "New cash tiers are open. Come and play!", "May bagong cash tier. Maglaro na!",
              "Tingkat hadiah baru terbuka. Ayo main!")});
    const Json organic = Json::array({item(1001, 86400, "The blocks are ready. Tap to play!",
                                           "Handa na ang mga bloke. Maglaro na!", "Balok sudah siap. Ayo main!")});
    // Already wrapped here, so the handler sends it as it is; wrapping it again would nest one
    // "data" inside another.
    return Wrapped(Json{
        {"config",
         Json::array({{{"ab_test", ""},
                       {"config", Json::array({{{"source", "non-organic"}, {"items", nonOrganic}, {"max_times_per_day", 2}},
                                               {{"source", "organic"}, {"items", organic}, {"max_times_per_day", 1}}})}}})}});
}

// A whole body without "msg", which is why it does not go through Wrapped. The empty members are
// spelled Json::object() because bare braces would turn into null.
Json OperationsEndpoints::DefaultRemoteConfig() {
    return Json{{"code", 0},
                {"data",
                 {{"default_config", {{"game_banner", "2"}, {"abCount", "3"}}},
                  {"version_config", Json::object()},
                  {"source_config", Json::object()}}}};
}

Json OperationsEndpoints::DefaultConversion() {
    return Json{{"af_status", "Non-organic"},
                {"media_source", "corvel_reference"},
                {"campaign", "launch"},
                {"is_first_launch", true}};
}

// On a mismatch the 401 answer has already been written, so the caller must return without writing
// another one.
bool OperationsEndpoints::CheckAppKey(const httplib::Request& req, httplib::Response& res,
                                      const std::string& key) const {
    if (req.get_param_value("app_key") == key) return true;
    SendError(res, 401, "unknown app_key");
    return false;
}

// The registry is reached only after the key, the device number and the body have passed, so a
// refused login leaves no trace in it.
void OperationsEndpoints::Login(const httplib::Request& req, httplib::Response& res) {
    if (!CheckAppKey(req, res, keys_.appKey)) return;
    const std::string device = req.get_param_value("device_no");
    if (device.empty()) return SendError(res, 400, "device_no is required");
    // Without exceptions, broken JSON gives a discarded value that fails the object test below.
    const Json body = Json::parse(req.body, nullptr, /*allow_exceptions=*/false);
    if (!body.is_object()) return SendError(res, 400, "the body is not a JSON object");
    // These fields are optional: one that is missing or not a string is read as empty and does not
    // stop the login.
    const auto text = [&](const char* name) {
        auto it = body.find(name);
        return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    const auto organic = body.find("is_organic");
    // A player counts as organic unless the body holds the boolean false; a missing member or the
    // text "false" still gives true. The end() test must come first, since the later tests
    // dereference the iterator.
    const bool isOrganic = organic == body.end() || !organic->is_boolean() || organic->get<bool>();
    const auto user = users_.Login(device, isOrganic, text("source"), text("os_version"));
    if (!user) return SendError(res, 500, "user store: " + users_.error());
    SendJson(res, 200,
             Wrapped(Json{{"incentive_card", incentiveCard}, {"user_id", user->userId}, {"country", country}}));
}

void OperationsEndpoints::Switch(const httplib::Request& req, httplib::Response& res, const Json& data) {
    if (!CheckAppKey(req, res, keys_.appKey)) return;
    SendJson(res, 200, Wrapped(data));
}

void OperationsEndpoints::Config(const httplib::Request& req, httplib::Response& res) {
    // The game sends this exact text; anything else is not our game.
    const std::string expected = "/api/config?key=" + keys_.configKey + "&version1.3.7&source=default";
    // Compares the raw target, not parsed parameters, because "version1.3.7" has no equals sign
    // and the order counts too. With the config key "k" the target must be
    // /api/config?key=k&version1.3.7&source=default.
    if (req.target != expected) return SendError(res, 400, "unexpected query");
    SendJson(res, 200, DefaultRemoteConfig());
}

std::vector<Endpoint> OperationsEndpoints::Table() {
    const Json s = DefaultSwitches();
    // Turns a fixed value into a handler that owns its copy. The handlers run after Table() has
    // returned, when s no longer exists, so they must not refer to it.
    const auto sw = [this](Json data) {
        return [this, data = std::move(data)](const httplib::Request& q, httplib::Response& r) { Switch(q, r, data); };
    };
    // The space in "/v2/ promotes" is part of the path.
    return {
        {"POST", "/v2/user", [this](const httplib::Request& q, httplib::Response& r) { Login(q, r); }},
        {"GET", "/v2/switch", sw(s)},
        {"GET", "/v2/push",
         [this](const httplib::Request& q, httplib::Response& r) {
             // Push has a key of its own, and its body is already wrapped, so it cannot go through
             // Switch.
             if (CheckAppKey(q, r, keys_.pushAppKey)) SendJson(r, 200, DefaultPushConfig());
         }},
        {"GET", "/v2/integralWall", sw(Json{{"days", s["integral_wall_days"]}, {"open", s["integral_wall"]}})},
        {"GET", "/v2/okSpin",
         sw(Json{{"days", s["ok_spin_days"]},
                 {"open", s["ok_spin"]},
                 {"ok_spin_config", s["ok_spin_config"]},
                 {"ok_spin_config_v2", s["ok_spin_config_v2"]},
                 {"ok_spin_redirect", s["ok_spin_redirect"]}})},
        {"GET", "/v2/ta", sw(Json{{"days", 0}, {"open", s["ta"]}})},
        {"GET", "/v2/generalSwitch", sw(Json{{"general_switch", s["general_switch"]}})},
        {"GET", "/v2/ promotes", sw(Json{{"days", 0}, {"open", true}})},
        {"GET", "/api/config", [this](const httplib::Request& q, httplib::Response& r) { Config(q, r); }},
        {"GET", "/attribution/conversion",
         [](const httplib::Request& q, httplib::Response& r) {
             // Asks for a device id but no app_key, and the answer goes out bare, without code and
             // data around it.
             if (q.get_param_value("device_id").empty()) return SendError(r, 400, "device_id is required");
             SendJson(r, 200, DefaultConversion());
         }},
    };
}

}  // namespace corvel::server
