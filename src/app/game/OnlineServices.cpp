/*
 * Connects a run to its online services and offers automation ops to inspect them. Starting picks
 * one source of addresses (the option, else the settings file, else a server started in this
 * process), copies the result into the shared directory and URL table, then installs the web
 * client. The embedded server lives in a per-thread slot that start fills and stop empties; the
 * server and collector ops look there first and otherwise go by HTTP to the shared directory's
 * addresses.
 */
#include "app/game/OnlineServices.h"

#include <memory>

#include "engine/Automation.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "sdk/Analytics.h"
#include "services/CurlWebClient.h"
#include "services/ServerDirectory.h"
#include "services/ServiceUrls.h"

namespace corvel {
namespace {

constexpr const char* kServersFile = "servers.json";
constexpr const char* kServerSettingsFile = "server-settings.json";

// One slot for each thread, so start, the ops and stop must run on the same thread to see the same
// server. Empty means the servers are outside the game or none started.
std::unique_ptr<EmbeddedServer>& embedded() {
    static thread_local std::unique_ptr<EmbeddedServer> server;
    return server;
}

bool isLoopbackUrl(const std::string& url) {
    const auto scheme = url.find("://");
    if (scheme == std::string::npos) return false;
    const std::string host = url.substr(scheme + 3);
    return host.rfind("127.", 0) == 0 || host.rfind("localhost", 0) == 0 || host.rfind("[::1]", 0) == 0;
}

Json Server(const Json& req) {
    Json change = req;
    change.erase("op");
    if (auto& s = embedded()) {
        std::string error;
        Json settings = s->configure(change, error);
        if (!error.empty()) return automationError(error);
        return Json{{"ok", true}, {"settings", settings}};
    }
    const std::string base = ServerDirectory::shared().time;
    if (base.empty()) return automationError("no servers");
    if (change.contains("down"))
        return automationError("the servers run outside this game; set down in their settings file");
    WebResponse r = CurlWebClient::FetchNow(WebRequest::Post(base + "/_control/configure", change.dump()));
    // Parsing with exceptions off turns a body that is not JSON into a discarded value, so an
    // error reply can still fall back to the transport's own text.
    auto answer = Json::parse(r.body, nullptr, false);
    if (r.isError()) return automationError(answer.is_object() ? answer.value("error", r.error) : r.error);
    return Json{{"ok", true}, {"settings", answer}};
}

Json Collector(const Json& req) {
    std::size_t since = 0;
    if (req.contains("since")) {
        const Json& v = req["since"];
        // The type is tested before the value is read, and the range before the cast to an
        // unsigned size, so a negative offset cannot turn into a huge one.
        if (!v.is_number_integer() || v.get<std::int64_t>() < 0 || v.get<std::int64_t>() > (1LL << 40))
            return automationError("since must be a whole number >= 0");
        since = v.get<std::size_t>();
    }
    Json events;
    if (auto& s = embedded()) {
        events = s->collectorEvents();
    } else {
        const std::string base = ServerDirectory::shared().collector;
        if (base.empty()) return automationError("no collector");
        WebResponse r =
            CurlWebClient::FetchNow(WebRequest::Get(base + "/_control/query?module=collector&what=events"));
        if (r.isError())
            return automationError("collector: " + (r.networkError ? r.error : std::to_string(r.status)));
        events = Json::parse(r.body, nullptr, false);
    }
    // Also catches a body that did not parse, since a discarded value is not an array.
    if (!events.is_array()) return automationError("the collector did not answer a list");
    Json out = Json::array();
    // With five events and since 3 the reply holds events 3 and 4 and next 5, which the caller
    // passes as its following since. An offset past the end gives an empty list.
    for (std::size_t i = since; i < events.size(); ++i) out.push_back(events[i]);
    return Json{{"ok", true}, {"events", std::move(out)}, {"next", events.size()}};
}

Json Track(const Json& req) {
    if (!req.contains("event") || !req["event"].is_string() || req["event"].get<std::string>().empty())
        return automationError("event is a name");
    Json props = req.value("properties", Json::object());
    if (!props.is_object()) return automationError("properties is an object");
    auto& a = Analytics::instance();
    a.track(req["event"].get<std::string>(), props);
    return Json{{"ok", true}, {"queued", a.queue() ? a.queue()->size() : 0}};
}

Json AnalyticsQueueState(const Json&) {
    auto& a = Analytics::instance();
    Json j{{"ok", true}, {"started", a.started()}};
    // Queue and uploader may each be absent; their fields are then left out of the reply instead
    // of reading zero.
    if (AnalyticsQueue* q = a.queue()) {
        j["size"] = q->size();
        j["last_seq"] = q->lastSeq();
        j["dropped"] = q->droppedTotal();
        j["persistent"] = q->persistent();
    }
    if (const AnalyticsUploader* u = a.uploader()) {
        const auto& st = u->stats();
        j["uploaded"] = st.uploaded;
        j["refused"] = st.refused;
        j["failures"] = st.failures;
        j["in_flight"] = u->busy();
        j["collector"] = u->url();
    }
    return j;
}

}  // namespace

bool StartOnlineServices(const OnlineOptions& options) {
    const auto dataDir = Platform::instance().dataDir();
    ServerSettings settings;
    bool ok = true;
    if (!options.server.empty()) {
        settings.url = options.server;
    } else {
        std::string error;
        // An unreadable settings file does not end the start: settings keeps its defaults, the run
        // goes on and the return value reports the failure.
        if (auto s = ServerSettings::Read(dataDir / kServersFile, error)) {
            settings = *s;
        } else {
            Debug::LogError("Servers: " + error + "; using the built-in servers");
            ok = false;
        }
    }
    if (!options.serverCa.empty()) settings.caFile = options.serverCa;
    ServerDirectory directory = settings.Resolve();
    if (directory.empty()) {
        EmbeddedServerConfig config;
        // A player's run reads no answers from the folder: a time offset there would be a day's
        // gifts on demand.
        if (options.debug) config.settingsFile = dataDir / kServerSettingsFile;
        config.dataDir = dataDir;  // its files are named server-*
        NoEmbeddedServer none;
        EmbeddedServerFactory& factory = options.embeddedServer ? *options.embeddedServer : none;
        std::string error;
        if (auto server = factory.start(config, error)) {
            directory = ServerDirectory::AllAt(server->baseUrl());
            Debug::Log("Servers: the reference server runs inside the game at " + server->baseUrl());
            embedded() = std::move(server);
        } else {
            Debug::LogError("Servers: the built-in reference server did not start: " + error);
            ok = false;
        }
    }
    // If the embedded server failed to start this is still empty, and the client below is
    // installed all the same.
    ServerDirectory::shared() = directory;
    // The operations client, the time service, remote configuration and attribution read theirs here.
    ServiceUrls& urls = ServiceUrls::shared();
    urls.operations = directory.operations;
    urls.time = directory.time;
    urls.config = directory.remoteConfig;
    urls.attribution = directory.attribution;
    WebClientSettings web;
    web.settleEachPoll = options.headless;
    web.extraCaFile = settings.caFile;
    web.loopbackIsNetwork = isLoopbackUrl(directory.operations) || isLoopbackUrl(directory.time);
    std::unique_ptr<WebClient> client = std::make_unique<CurlWebClient>(web);
    // The source takes ownership of the network client and returns the one to install, so a
    // recording can wrap it or leave it out.
    if (options.webSource) client = options.webSource->MakeWebClient(std::move(client));
    WebClient::install(std::move(client));
    return ok;
}

void StopOnlineServices() {
    // The client is taken down before the server it may be calling, and the shared addresses are
    // cleared last, so none outlive the server.
    WebClient::install(nullptr);
    if (auto& s = embedded()) {
        s->stop();
        s.reset();
    }
    ServerDirectory::shared() = {};
    ServiceUrls::shared() = {};
}

void RegisterServerAutomation() {
    auto& r = AutomationRegistry::instance();
    // Changes the servers' answers, the clock's among them.
    r.addDebug("server", Server);
    r.add("collector", Collector);
    r.add("track", Track);
    r.add("analytics_queue", AnalyticsQueueState);
}

}  // namespace corvel
