#pragma once
// The one place that answers "who provides X": every typed service a module offers another is
// installed here, on this thread, with the manager that provides it in this build.
namespace corvel {

class GameObject;
class NotificationService;
class UrlOpener;
class ReviewFlow;
class ServerClockService;
class RatingService;

// Installs every provider. The providers forward to the managers' shared instances when they
// are called, so installing them before the managers exist is safe (a call then does nothing).
void InstallServices();
// The reward carriers' part of it (the simulator wires only these and the round).
void InstallCarrierServices();

// Automation: the device's network as the cash-out screens see it.
void SetCashOutNetwork(bool reachable);

// The device's services, owned by the scene's device-services object for the scene's life.
struct DeviceServiceProviders {
    NotificationService* notifications = nullptr;
    UrlOpener* urlOpener = nullptr;
    ReviewFlow* reviewFlow = nullptr;
    // The device clock standing in for the server's; the time service's answer wins when installed.
    ServerClockService* deviceServerClock = nullptr;
};
void InstallDeviceServices(const DeviceServiceProviders& providers);
void UninstallDeviceServices(const DeviceServiceProviders& providers);
// The rating prompt, built with the scene.
void InstallRatingPrompt(RatingService* prompt);

// Where the player record's install key may go besides the data folder: the desktop's secret
// service (the game), or nowhere (tests, tools, --key-store file). Before the store is read.
void InstallRecordKeyCustody(bool secretService);

// Builds the sound and settings managers under the canvas.
void BuildSoundAndSettings(GameObject& canvas);

// The online services' objects (operations client, time service, remote configuration) and
// the device utility they use.
class DeviceUtility;
// The operations client's device facts come from `device` (null: this computer).
void WireOnlineServices(DeviceUtility* device = nullptr);

}  // namespace corvel
