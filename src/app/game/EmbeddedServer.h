#pragma once
// The reference servers the game starts inside itself when no servers are configured. The game
// library does not link them: the executable hands it a factory (src/app/server/), and without
// one the game runs offline unless --server or servers.json names the services.
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace corvel {

using Json = nlohmann::json;

struct EmbeddedServerConfig {
    std::filesystem::path settingsFile;  // empty: answers change only at run time
    std::filesystem::path dataDir;       // where the server keeps its files (server-*)
};

// A running embedded server; every call is made from the game's thread.
class EmbeddedServer {
  public:
    virtual ~EmbeddedServer() = default;
    virtual std::string baseUrl() const = 0;
    // One change of its answers in the "server" op's form; the new settings, or an error.
    virtual Json configure(const Json& change, std::string& error) = 0;
    // What the analytics collector received, oldest first.
    virtual Json collectorEvents() = 0;
    virtual void stop() = 0;
};

class EmbeddedServerFactory {
  public:
    virtual ~EmbeddedServerFactory() = default;
    // A started server, or null with the reason.
    virtual std::unique_ptr<EmbeddedServer> start(const EmbeddedServerConfig& config, std::string& error) = 0;
};

// No server in this process.
class NoEmbeddedServer final : public EmbeddedServerFactory {
  public:
    std::unique_ptr<EmbeddedServer> start(const EmbeddedServerConfig&, std::string& error) override {
        error = "this program has no embedded server";
        return nullptr;
    }
};

}  // namespace corvel
