#pragma once
// The reference servers: the outside services the game talks to, played on this machine over
// HTTP (HTTPS when given a certificate). Endpoints come from modules (ServerModules.cpp); every
// answer can be changed from the settings file and at run time: a status, a body sent as it
// stands, a delay, or the whole server down (connections refused).
//
// Settings file (JSON; missing members keep their defaults):
//   {"down": false,
//    "endpoints": {"/time": {"status": 500, "body": "...", "delay": 1.5}},
//    "modules": {"<module>": {...}}}
// The file is watched: an edit applies to the next request.
//
// Control interface, from this machine only: POST /_control/configure (one change, as
// configure() takes it), GET /_control/settings, GET /_control/query?module=M&what=W,
// any method on /_control/echo (answers what it received).
//
// The server runs on its own threads; every public call is safe from any thread.
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace corvel::refserver {

struct ServerRequest {
    std::string method;
    std::string path;
    std::string body;
    std::multimap<std::string, std::string> query;
    std::multimap<std::string, std::string> headers;
    std::string remoteAddr;

    std::string queryValue(const std::string& key) const;
    std::string header(const std::string& name) const;
};

struct ServerAnswer {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";

    static ServerAnswer Json(const nlohmann::json& j, int status = 200) {
        return {status, j.dump(), "application/json"};
    }
};

using EndpointHandler = std::function<ServerAnswer(const ServerRequest&)>;

struct Endpoint {
    std::string method;  // "GET" or "POST"
    std::string path;
    EndpointHandler handler;
};

// A service played by the server: its endpoints, its part of the settings, what it reports.
class ServerModule {
  public:
    virtual ~ServerModule() = default;
    virtual std::string name() const = 0;
    virtual std::vector<Endpoint> endpoints() = 0;
    // The module's section of the settings ("modules"/name), on every (re)load; may be null.
    virtual void applySettings(const nlohmann::json& /*section*/) {}
    // Answers a query of the control interface (e.g. what the collector received); null: none.
    virtual nlohmann::json query(const std::string& /*what*/) { return nullptr; }
};

// A changed answer of one endpoint.
struct AnswerOverride {
    std::optional<int> status;
    std::optional<std::string> body;
    double delaySeconds = 0;

    nlohmann::json toJson() const;
    // Null when the text is not a valid override (the reason in error).
    static std::optional<AnswerOverride> fromJson(const nlohmann::json& j, std::string& error);
};

struct ServerConfig {
    std::string host = "127.0.0.1";
    int port = 0;                             // 0: a free port
    std::filesystem::path certFile, keyFile;  // both set: HTTPS
    std::filesystem::path settingsFile;       // empty: answers change only at run time
    std::filesystem::path dataDir;            // where modules keep files; empty: in memory
    bool watchSettings = true;
};

class ReferenceServer {
  public:
    explicit ReferenceServer(ServerConfig config);
    ~ReferenceServer();
    ReferenceServer(const ReferenceServer&) = delete;
    ReferenceServer& operator=(const ReferenceServer&) = delete;

    // Binds and starts serving (unless the settings say down). False with a reason when it
    // cannot bind or the certificate does not load.
    bool start(std::string& error);
    void stop();

    int port() const { return port_; }
    bool https() const;
    std::string baseUrl() const;

    // ---- run-time answers; each change is written to the settings file when there is one
    void setDown(bool down);
    bool down() const;
    void setOverride(const std::string& path, const AnswerOverride& answer);
    void resetOverride(const std::string& path);
    std::map<std::string, AnswerOverride> overrides() const;
    // One change in the automation form: {"endpoint":"/time","status":500,"body":"..","delay":S},
    // {"endpoint":"/time","reset":true}, {"down":true}. Answers the new settings or an error.
    nlohmann::json configure(const nlohmann::json& change, std::string& error);

    // Modules by name (the collector, the operations server, ...).
    ServerModule* module(const std::string& name) const;
    nlohmann::json query(const std::string& moduleName, const std::string& what);
    // Requests answered so far, per path (tests count retries with it).
    int requestCount(const std::string& path) const;

    const ServerConfig& config() const { return config_; }

  private:
    bool listen(std::string& error);
    void halt();
    void handle(const ServerRequest& request, ServerAnswer& answer);
    bool controlRequest(const ServerRequest& request, ServerAnswer& answer);
    void loadSettings();
    void loadSettingsSafely();
    void saveSettingsLocked();
    nlohmann::json settingsLocked() const;
    void applySettings(const nlohmann::json& settings);
    void watch();
    bool sleepFor(double seconds);

    ServerConfig config_;
    std::vector<std::unique_ptr<ServerModule>> modules_;
    std::map<std::pair<std::string, std::string>, EndpointHandler> routes_;

    mutable std::mutex mutex_;
    std::map<std::string, AnswerOverride> overrides_;
    std::map<std::string, int> counts_;
    nlohmann::json moduleSettings_ = nlohmann::json::object();
    bool down_ = false;
    std::filesystem::file_time_type settingsTime_{};

    std::mutex serveMutex_;  // guards http_ and serveThread_
    std::unique_ptr<httplib::Server> http_;
    std::thread serveThread_;
    int port_ = 0;
    bool started_ = false;

    std::thread watcher_;
    std::mutex stopMutex_;
    std::condition_variable stopCv_;
    std::atomic<bool> stopping_{false};
    std::atomic<unsigned> haltCount_{0};  // wakes delayed answers when the server goes down
};

}  // namespace corvel::refserver
