/*
 * Runs an HTTP or HTTPS server whose answers come from modules and can be changed while it runs.
 * handle() sends paths under /_control/ to the control interface; other requests first meet the
 * override for their path and then the module handler registered for their method and path.
 * Overrides, module settings and the down state are loaded from a settings file, which a watcher
 * thread reads again when its time changes. serveMutex_ guards starting and ending the listener,
 * stopMutex_ the waits, and mutex_ the settings and counts. mutex_ must be free when halt() runs,
 * because halt() waits for requests that may need it.
 */
#include "server/ReferenceServer.h"

#include <httplib.h>

#include <cctype>
#include <chrono>
#include <fstream>
#include <sstream>

#include "server/ServerModules.h"

namespace corvel::refserver {

namespace {

bool isLoopback(const std::string& addr) {
    return addr == "127.0.0.1" || addr == "::1" || addr == "::ffff:127.0.0.1" || addr.rfind("127.", 0) == 0;
}

constexpr const char* kControlPrefix = "/_control/";

}  // namespace

std::string ServerRequest::queryValue(const std::string& key) const {
    auto it = query.find(key);
    return it == query.end() ? std::string() : it->second;
}

// HTTP header names ignore case, so both sides are lowered and the headers are searched one by
// one. A missing header and one with an empty value both give an empty string.
std::string ServerRequest::header(const std::string& name) const {
    auto lower = [](std::string s) {
        for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    const std::string want = lower(name);
    for (const auto& [k, v] : headers)
        if (lower(k) == want) return v;
    return {};
}

// Writes only the members that are set, in the form fromJson() reads, so an override survives
// being saved and loaded.
nlohmann::json AnswerOverride::toJson() const {
    nlohmann::json j = nlohmann::json::object();
    if (status) j["status"] = *status;
    if (body) j["body"] = *body;
    if (delaySeconds > 0) j["delay"] = delaySeconds;
    return j;
}

std::optional<AnswerOverride> AnswerOverride::fromJson(const nlohmann::json& j, std::string& error) {
    if (!j.is_object()) {
        error = "an answer is an object";
        return std::nullopt;
    }
    AnswerOverride a;
    if (j.contains("status")) {
        const auto& s = j["status"];
        // The range is checked as long long before the value is read as int; 4294967496, for
        // example, could otherwise shrink to 200 and pass.
        if (!s.is_number_integer() || s.get<long long>() < 100 || s.get<long long>() > 599) {
            error = "status is a whole number from 100 to 599";
            return std::nullopt;
        }
        a.status = s.get<int>();
    }
    if (j.contains("body")) {
        if (!j["body"].is_string()) {
            error = "body is a text (sent as it stands)";
            return std::nullopt;
        }
        a.body = j["body"].get<std::string>();
    }
    if (j.contains("delay")) {
        const auto& d = j["delay"];
        if (!d.is_number() || d.get<double>() < 0 || d.get<double>() > 3600) {
            error = "delay is a number of seconds from 0 to 3600";
            return std::nullopt;
        }
        a.delaySeconds = d.get<double>();
    }
    return a;
}

ReferenceServer::ReferenceServer(ServerConfig config) : config_(std::move(config)) {
    modules_ = MakeServerModules(config_);
    // Routes are collected once, here. If two modules offer the same method and path, the later
    // module's handler replaces the earlier one.
    for (auto& m : modules_)
        for (auto& e : m->endpoints()) routes_[{e.method, e.path}] = std::move(e.handler);
}

// The threads use this object and a std::thread must not be destroyed while joinable, so both are
// ended before the members go.
ReferenceServer::~ReferenceServer() {
    stop();
}

bool ReferenceServer::https() const {
    return !config_.certFile.empty() && !config_.keyFile.empty();
}

std::string ReferenceServer::baseUrl() const {
    const bool v6 = config_.host.find(':') != std::string::npos;
    const std::string host = v6 ? "[" + config_.host + "]" : config_.host;
    return std::string(https() ? "https://" : "http://") + host + ":" + std::to_string(port_);
}

bool ReferenceServer::start(std::string& error) {
    if (started_) return true;
    stopping_ = false;
    port_ = config_.port;
    // started_ is still false, so loading only records the down state; the code below decides
    // whether to listen.
    loadSettingsSafely();
    bool down = false;
    {
        std::lock_guard lock(mutex_);
        down = down_;
    }
    if (down) {
        // Down from the start: the port still has to be ours, so bind it once and let go.
        if (!listen(error)) return false;
        // If the configured port was 0, listen() has stored the port the system chose, and coming
        // up later will use that one.
        halt();
    } else if (!listen(error)) {
        return false;
    }
    // Set before the watcher starts, because applySettings() acts on a changed "down" only once
    // the server has started.
    started_ = true;
    if (config_.watchSettings && !config_.settingsFile.empty()) watcher_ = std::thread([this] { watch(); });
    return true;
}

void ReferenceServer::stop() {
    {
        std::lock_guard lock(stopMutex_);
        stopping_ = true;
    }
    stopCv_.notify_all();
    // The watcher is joined before halt(), since a settings change it is still applying could call
    // listen() and open the server again.
    if (watcher_.joinable()) watcher_.join();
    halt();
    started_ = false;
}

// Does nothing when a server is already up. http_ is set only at the very end, so after a failure
// it stays empty and a later call can try again.
bool ReferenceServer::listen(std::string& error) {
    std::lock_guard serve(serveMutex_);
    if (http_) return true;
    std::unique_ptr<httplib::Server> s;
    if (https()) {
        auto ssl = std::make_unique<httplib::SSLServer>(config_.certFile.c_str(), config_.keyFile.c_str());
        if (!ssl->is_valid()) {
            error = "cannot load the certificate " + config_.certFile.string() + " or its key";
            return false;
        }
        s = std::move(ssl);
    } else {
        s = std::make_unique<httplib::Server>();
    }
    s->set_payload_max_length(16u << 20);
    s->set_tcp_nodelay(true);  // answers go out at once, not after the peer's delayed ACK
    s->set_keep_alive_max_count(100);
    auto route = [this](const httplib::Request& req, httplib::Response& res) {
        ServerRequest r;
        r.method = req.method;
        r.path = req.path;
        r.body = req.body;
        for (const auto& [k, v] : req.params) r.query.emplace(k, v);
        for (const auto& [k, v] : req.headers) r.headers.emplace(k, v);
        r.remoteAddr = req.remote_addr;
        ServerAnswer a;
        handle(r, a);
        res.status = a.status;
        // A 204 answer has no content, so an empty body sets none there; with other statuses even
        // an empty body gets its content type.
        if (!a.body.empty() || a.status != 204) res.set_content(a.body, a.contentType.c_str());
    };
    s->Get(".*", route);
    s->Post(".*", route);
    s->Put(".*", route);
    s->Delete(".*", route);
    if (port_ != 0) {
        if (!s->bind_to_port(config_.host.c_str(), port_)) {
            error = "cannot listen on " + config_.host + ":" + std::to_string(port_);
            return false;
        }
    } else {
        // The chosen port is kept in port_, so a server that goes down and comes up again binds
        // the same port and baseUrl() stays valid.
        port_ = s->bind_to_any_port(config_.host.c_str());
        if (port_ <= 0) {
            port_ = 0;
            error = "cannot listen on " + config_.host;
            return false;
        }
    }
    // The thread gets the plain pointer because ownership moves to http_ below; the server object
    // itself stays where it is. halt() joins the thread before it frees the object.
    httplib::Server* raw = s.get();
    serveThread_ = std::thread([raw] { raw->listen_after_bind(); });
    // stop() only ends a server that is already in its loop.
    while (!raw->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    http_ = std::move(s);
    return true;
}

void ReferenceServer::halt() {
    std::lock_guard serve(serveMutex_);
    if (!http_) return;
    {
        std::lock_guard lock(stopMutex_);
        // A waiting sleepFor() compares this count with the one it started with, so it ends even
        // when the server only goes down and stopping_ stays false.
        ++haltCount_;
    }
    stopCv_.notify_all();  // delayed answers end now
    http_->stop();
    if (serveThread_.joinable()) serveThread_.join();
    http_.reset();
}

// Returns true when the whole time has passed and false when halt() or stop() cut it short. The
// count is read under stopMutex_, so a halt after that point is not missed.
bool ReferenceServer::sleepFor(double seconds) {
    std::unique_lock lock(stopMutex_);
    const unsigned halts = haltCount_;
    const bool interrupted = stopCv_.wait_for(lock, std::chrono::duration<double>(seconds),
                                              [&] { return stopping_.load() || haltCount_ != halts; });
    return !interrupted;
}

void ReferenceServer::handle(const ServerRequest& request, ServerAnswer& answer) {
    if (request.path.rfind(kControlPrefix, 0) == 0) {
        controlRequest(request, answer);
        return;
    }
    std::optional<AnswerOverride> change;
    {
        std::lock_guard lock(mutex_);
        ++counts_[request.path];
        // The override is copied so that mutex_ is free during the delay and the handler; held, it
        // would block other requests and the settings for as long as the delay lasts.
        if (auto it = overrides_.find(request.path); it != overrides_.end()) change = it->second;
    }
    if (change && change->delaySeconds > 0 && !sleepFor(change->delaySeconds)) {
        answer = ServerAnswer{503, "", "text/plain"};
        return;
    }
    // A changed status other than 200, or a changed body, replaces the service's own answer
    // (the service does not act on the request).
    if (change && (change->body || (change->status && *change->status != 200))) {
        // {"status": 503} gives 503 with an empty body, and {"body": "x"} gives 200 with "x".
        // {"status": 200, "delay": 2} does not come here: it waits two seconds and then lets the
        // module answer.
        answer.status = change->status.value_or(200);
        answer.body = change->body.value_or("");
        return;
    }
    // The lookup needs both method and path to match exactly, so a GET to a POST endpoint gets the
    // 404. Overrides go by path alone and work even for paths without a route.
    auto it = routes_.find({request.method, request.path});
    if (it == routes_.end()) {
        answer = ServerAnswer::Json({{"code", 404}, {"msg", "no such endpoint"}}, 404);
        return;
    }
    // A handler that throws, for instance on a settings value of an unexpected JSON type, costs
    // only this request a 500.
    try {
        answer = it->second(request);
    } catch (const std::exception& e) {
        answer = ServerAnswer::Json({{"code", 500}, {"msg", e.what()}}, 500);
    }
}

bool ReferenceServer::controlRequest(const ServerRequest& request, ServerAnswer& answer) {
    // The control interface changes answers and reads what services received: this machine only.
    if (!isLoopback(request.remoteAddr)) {
        answer = ServerAnswer::Json({{"error", "control is for this machine only"}}, 403);
        return false;
    }
    const std::string what = request.path.substr(std::string(kControlPrefix).size());
    if (what == "configure" && request.method == "POST") {
        auto change = nlohmann::json::parse(request.body, nullptr, false);
        // Going down from inside a request would wait for this very request to end.
        if (change.is_object() && change.contains("down")) {
            answer = ServerAnswer::Json({{"error", "down and up are set in the settings file"}}, 400);
            return false;
        }
        std::string error;
        auto settings = configure(change, error);
        answer = error.empty() ? ServerAnswer::Json(settings) : ServerAnswer::Json({{"error", error}}, 400);
        return true;
    }
    if (what == "echo") {
        // What arrived, for checking a client: method, path, query, headers, body.
        nlohmann::json j = {{"method", request.method}, {"path", request.path}, {"body", request.body}};
        nlohmann::json q = nlohmann::json::object(), h = nlohmann::json::object();
        for (const auto& [k, v] : request.query) q[k] = v;
        for (const auto& [k, v] : request.headers) h[k] = v;
        j["query"] = std::move(q);
        j["headers"] = std::move(h);
        answer = ServerAnswer::Json(j);
        return true;
    }
    if (what == "settings") {
        std::lock_guard lock(mutex_);
        answer = ServerAnswer::Json(settingsLocked());
        return true;
    }
    if (what == "query") {
        auto result = query(request.queryValue("module"), request.queryValue("what"));
        // Null stands for an unknown module or an unknown question. An empty list is not null and
        // is answered as a result.
        answer = result.is_null() ? ServerAnswer::Json({{"error", "nothing to answer"}}, 404)
                                  : ServerAnswer::Json(result);
        return true;
    }
    answer = ServerAnswer::Json({{"error", "unknown control request"}}, 404);
    return false;
}

// mutex_ is released before halt() or listen(): halt() waits for running requests, and those take
// mutex_ in handle(), so holding it here could deadlock.
void ReferenceServer::setDown(bool down) {
    {
        std::lock_guard lock(mutex_);
        if (down_ == down) return;
        down_ = down;
        saveSettingsLocked();
    }
    if (down) {
        halt();
    } else if (started_ || port_ != 0) {
        std::string error;
        if (!listen(error)) std::fprintf(stderr, "corvel-server: %s\n", error.c_str());
    }
}

bool ReferenceServer::down() const {
    std::lock_guard lock(mutex_);
    return down_;
}

void ReferenceServer::setOverride(const std::string& path, const AnswerOverride& answer) {
    std::lock_guard lock(mutex_);
    overrides_[path] = answer;
    saveSettingsLocked();
}

void ReferenceServer::resetOverride(const std::string& path) {
    std::lock_guard lock(mutex_);
    overrides_.erase(path);
    saveSettingsLocked();
}

std::map<std::string, AnswerOverride> ReferenceServer::overrides() const {
    std::lock_guard lock(mutex_);
    return overrides_;
}

nlohmann::json ReferenceServer::configure(const nlohmann::json& change, std::string& error) {
    error.clear();
    if (!change.is_object()) {
        error = "a change is a JSON object";
        return nullptr;
    }
    if (change.contains("down")) {
        if (!change["down"].is_boolean()) {
            error = "down is true or false";
            return nullptr;
        }
        setDown(change["down"].get<bool>());
    }
    if (change.contains("endpoint")) {
        if (!change["endpoint"].is_string() || change["endpoint"].get<std::string>().empty() ||
            change["endpoint"].get<std::string>()[0] != '/') {
            error = "endpoint is a path beginning with /";
            return nullptr;
        }
        const std::string path = change["endpoint"];
        if (change.value("reset", false)) {
            resetOverride(path);
        } else {
            // The new override takes the place of the old one and is not merged with it: after
            // {"status": 503}, a change with only {"delay": 2} leaves the delay alone and the
            // status is gone.
            nlohmann::json fields = nlohmann::json::object();
            for (const char* k : {"status", "body", "delay"})
                if (change.contains(k)) fields[k] = change[k];
            if (fields.empty()) {
                error = "say what changes: status, body, delay or reset";
                return nullptr;
            }
            auto a = AnswerOverride::fromJson(fields, error);
            if (!a) return nullptr;
            setOverride(path, *a);
        }
    } else if (!change.contains("down")) {
        error = "say endpoint or down";
        return nullptr;
    }
    std::lock_guard lock(mutex_);
    return settingsLocked();
}

ServerModule* ReferenceServer::module(const std::string& name) const {
    for (auto& m : modules_)
        if (m->name() == name) return m.get();
    return nullptr;
}

nlohmann::json ReferenceServer::query(const std::string& moduleName, const std::string& what) {
    ServerModule* m = module(moduleName);
    return m ? m->query(what) : nullptr;
}

int ReferenceServer::requestCount(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = counts_.find(path);
    return it == counts_.end() ? 0 : it->second;
}

// The caller holds mutex_. The result has the layout applySettings() reads, and the module
// sections go back as they were loaded, so saving an override does not lose them.
nlohmann::json ReferenceServer::settingsLocked() const {
    nlohmann::json j = nlohmann::json::object();
    j["down"] = down_;
    nlohmann::json endpoints = nlohmann::json::object();
    for (const auto& [path, a] : overrides_) endpoints[path] = a.toJson();
    j["endpoints"] = std::move(endpoints);
    if (!moduleSettings_.empty()) j["modules"] = moduleSettings_;
    return j;
}

void ReferenceServer::saveSettingsLocked() {
    if (config_.settingsFile.empty()) return;
    std::error_code ec;
    if (config_.settingsFile.has_parent_path())
        std::filesystem::create_directories(config_.settingsFile.parent_path(), ec);
    // The text goes to a neighbouring file that is then renamed over the real one, so the watcher
    // does not read a half-written file, and a failed write leaves the old settings in place.
    auto tmp = config_.settingsFile;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << settingsLocked().dump(2) << '\n';
        // A file that could not be opened is caught here too, since the stream is already in a
        // failed state. Leaving this block closes the file before the rename.
        if (!out.flush()) {
            std::fprintf(stderr, "corvel-server: cannot write %s\n", tmp.string().c_str());
            return;
        }
    }
    std::filesystem::rename(tmp, config_.settingsFile, ec);
    if (ec) {
        std::fprintf(stderr, "corvel-server: cannot write %s: %s\n", config_.settingsFile.string().c_str(),
                     ec.message().c_str());
        return;
    }
    // Remembering the time of our own write keeps the watcher from taking it for an edit and
    // loading it again.
    settingsTime_ = std::filesystem::last_write_time(config_.settingsFile, ec);
}

// Also runs on the watcher thread, where an exception that got out would end the whole process.
void ReferenceServer::loadSettingsSafely() {
    // Whatever a file holds, the server goes on with the answers it had.
    try {
        loadSettings();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "corvel-server: settings in %s ignored: %s\n",
                     config_.settingsFile.string().c_str(), e.what());
    }
}

void ReferenceServer::loadSettings() {
    if (config_.settingsFile.empty()) return;
    std::error_code ec;
    if (!std::filesystem::exists(config_.settingsFile, ec)) return;
    std::ifstream in(config_.settingsFile);
    std::stringstream text;
    text << in.rdbuf();
    auto j = nlohmann::json::parse(text.str(), nullptr, false);
    if (!j.is_object()) {
        std::fprintf(stderr, "corvel-server: %s is not a JSON object; default answers\n",
                     config_.settingsFile.string().c_str());
        return;
    }
    {
        std::lock_guard lock(mutex_);
        // The time is stored before the settings are applied, so a file whose contents make a
        // module throw is not tried again until it changes.
        settingsTime_ = std::filesystem::last_write_time(config_.settingsFile, ec);
    }
    applySettings(j);
}

// The file describes the complete state: a path missing from "endpoints" loses its override, and a
// missing "down" means up. An endpoint entry that does not parse is reported and left out while
// the others still apply.
void ReferenceServer::applySettings(const nlohmann::json& settings) {
    std::map<std::string, AnswerOverride> answers;
    if (settings.contains("endpoints") && settings["endpoints"].is_object()) {
        for (const auto& [path, value] : settings["endpoints"].items()) {
            std::string error;
            if (auto a = AnswerOverride::fromJson(value, error))
                answers[path] = *a;
            else
                std::fprintf(stderr, "corvel-server: settings for %s ignored: %s\n", path.c_str(),
                             error.c_str());
        }
    }
    bool wasDown = false;
    {
        std::lock_guard lock(mutex_);
        wasDown = down_;
    }
    // A hand-edited file may say anything: a "down" that is not true or false changes nothing.
    bool down = false;
    if (auto it = settings.find("down"); it != settings.end()) {
        if (it->is_boolean()) {
            down = it->get<bool>();
        } else {
            down = wasDown;
            std::fprintf(stderr, "corvel-server: settings: \"down\" is true or false; %s ignored\n",
                         it->dump().c_str());
        }
    }
    nlohmann::json modules = settings.contains("modules") && settings["modules"].is_object()
                                 ? settings["modules"]
                                 : nlohmann::json::object();
    {
        std::lock_guard lock(mutex_);
        overrides_ = std::move(answers);
        moduleSettings_ = modules;
        // Read again together with the swap, so the comparison below is with the value being
        // replaced, even if setDown() ran since the first read.
        wasDown = down_;
        down_ = down;
    }
    // Every module is called, with null when it has no section, so that a section removed from the
    // file takes its module back to defaults.
    for (auto& m : modules_)
        m->applySettings(modules.contains(m->name()) ? modules[m->name()] : nlohmann::json());
    if (started_ && down != wasDown) {
        if (down) {
            halt();
        } else {
            std::string error;
            if (!listen(error)) std::fprintf(stderr, "corvel-server: %s\n", error.c_str());
        }
    }
}

void ReferenceServer::watch() {
    while (!stopping_) {
        {
            std::unique_lock lock(stopMutex_);
            // Waits 200 ms between looks at the file, but stop() wakes it at once so that joining
            // this thread does not take the rest of the wait.
            stopCv_.wait_for(lock, std::chrono::milliseconds(200), [this] { return stopping_.load(); });
        }
        if (stopping_) break;
        std::error_code ec;
        const auto t = std::filesystem::last_write_time(config_.settingsFile, ec);
        // A file that is missing or cannot be read for the moment leaves the current settings in
        // force.
        if (ec) continue;
        bool changed = false;
        {
            std::lock_guard lock(mutex_);
            // Any difference counts, not just a later time, so putting back an older copy of the
            // file is noticed too.
            changed = t != settingsTime_;
        }
        if (changed) loadSettingsSafely();
    }
}

}  // namespace corvel::refserver
