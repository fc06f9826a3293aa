#pragma once
// The game's way to its outside services: installs the web client and fills the server
// directory from --server, else the data folder's servers.json, else the reference server
// the executable's factory starts inside this process on a free loopback port (with --debug its answers changed and kept
// in the data folder's server-settings.json). Registers the automation ops "server", "collector", "track" and
// "analytics_queue".
#include <memory>
#include <string>

#include "app/game/EmbeddedServer.h"

namespace corvel {

class WebClient;

// Where the game's web client comes from when it is not the network as it stands: a replay
// records what the network answers, or answers from its recording.
class WebClientSource {
  public:
    virtual ~WebClientSource() = default;
    virtual std::unique_ptr<WebClient> MakeWebClient(std::unique_ptr<WebClient> network) = 0;
};

struct OnlineOptions {
    std::string server;     // base URL of every service; empty: settings, else embedded
    std::string serverCa;   // extra trusted authority for HTTPS
    bool headless = false;  // answers arrive on the next frame (virtual clock)
    // The embedded server's answers may be changed (its settings file, the "server" op); without
    // it the server tells the system clock's time and its default answers.
    bool debug = false;
    // Starts the reference servers inside the game; null: none (offline without servers).
    std::shared_ptr<EmbeddedServerFactory> embeddedServer;
    WebClientSource* webSource = nullptr;  // null: the network
};

// False (logged) when the services cannot be reached as configured; the game still runs offline.
bool StartOnlineServices(const OnlineOptions& options);
void StopOnlineServices();
void RegisterServerAutomation();

}  // namespace corvel
