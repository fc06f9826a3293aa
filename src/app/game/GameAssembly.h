#pragma once
// Builds the game's scene and registers its automation operations.
#include <memory>
#include <string>

#include "app/game/OnlineServices.h"

namespace corvel {

class EmbeddedServerFactory;
class DeviceUtility;
class UrlOpener;

struct GameOptions {
    bool headless = false;
    std::string scene = "game";
    std::string server;    // --server: every outside service at this URL
    std::string serverCa;  // --server-ca
    bool debug = false;    // the debug console
    // The window's link opener; null: links are recorded.
    std::shared_ptr<UrlOpener> urlOpener;
    // The executable's embedded reference servers; null: none.
    std::shared_ptr<EmbeddedServerFactory> embeddedServer;
    // A replay's web client (recording or answering); null: the network.
    WebClientSource* webSource = nullptr;
    // A replay's device facts (as recorded); null: this computer's.
    DeviceUtility* device = nullptr;
};

void BuildGame(const GameOptions& options);
// The screens built after the hub and the online services: the play screen with its tutorial
// and reward carriers, sound and settings, cash-out and the reward screens (tests build them
// too). False, with the reason, when the play screen could not be built.
bool BuildGameScreens(std::string* error);
// Leaving the app, as a phone does when it is sent away and closed: focus lost, paused,
// everything persisted.
void LeaveGame();

}  // namespace corvel
