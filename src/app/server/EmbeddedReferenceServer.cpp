/*
 * Puts a reference server behind the game's embedded-server interfaces. The factory copies the
 * settings file and data directory into the server's own config, starts it, and hands a running
 * server to an adapter that owns it and forwards configuration, event queries and stop.
 */
#include "app/server/EmbeddedReferenceServer.h"

#include "server/AnalyticsCollector.h"
#include "server/ReferenceServer.h"

namespace corvel {
namespace {

class EmbeddedReferenceServer final : public EmbeddedServer {
  public:
    explicit EmbeddedReferenceServer(std::unique_ptr<refserver::ReferenceServer> server)
        : server_(std::move(server)) {}
    std::string baseUrl() const override { return server_->baseUrl(); }
    Json configure(const Json& change, std::string& error) override {
        return server_->configure(change, error);
    }
    Json collectorEvents() override { return server_->query(refserver::AnalyticsCollector::kName, "events"); }
    void stop() override { server_->stop(); }

  private:
    std::unique_ptr<refserver::ReferenceServer> server_;
};

class Factory final : public EmbeddedServerFactory {
  public:
    std::unique_ptr<EmbeddedServer> start(const EmbeddedServerConfig& config, std::string& error) override {
        refserver::ServerConfig c;
        c.settingsFile = config.settingsFile;
        c.dataDir = config.dataDir;
        auto server = std::make_unique<refserver::ReferenceServer>(c);
        // On failure the caller gets null with error passed through, and the local unique_ptr
        // destroys the server that did not start.
        if (!server->start(error)) return nullptr;
        return std::make_unique<EmbeddedReferenceServer>(std::move(server));
    }
};

}  // namespace

std::shared_ptr<EmbeddedServerFactory> ReferenceServerFactory() {
    return std::make_shared<Factory>();
}

}  // namespace corvel
