#pragma once
// Thin wrapper over the analytics layer: start-up with the game's configuration, super and
// dynamic super properties, and the tracking calls, each dropped while enableTracking is off.
#include <map>
#include <nlohmann/json.hpp>
#include <string>

namespace corvel {

class GameObject;

// An install's id as the log shows it: enough to tell two apart, never the id itself (the log
// may end up in a bug report).
inline std::string IdForLog(const std::string& id) {
    if (id.empty()) return id;
    return id.substr(0, id.size() > 8 ? 4 : 0) + "***(" + std::to_string(id.size()) + ")";
}

class TrackMgr {
  public:
    using Json = nlohmann::json;

    static TrackMgr& ins();

    bool enableTracking = true;
    // The server's analytics switch as last stored by SwitchTracking (tracking stays on).
    bool trackingSwitch = true;

    // Starts analytics on owner: ids logged, "Bundle_id", the dynamic super properties, login
    // with a stored user id, the attribution component, "deviceId", automatic events.
    void Init(GameObject& owner);
    bool initialized() const { return initialized_; }
    void TaSetSuperProperties();
    void EnableAutoTrack();
    // Stores isOpen, then turns tracking back on: the server's switch never silences it.
    void SwitchTracking(bool isOpen);

    void Track(const std::string& name, const Json& properties);
    void TimeEvent(const std::string& name);
    void UserSet(const Json& properties);
    void UserSet(const std::string& key, const Json& value);
    void UserSetOnce(const Json& properties);
    void UserAdd(const Json& properties);

  private:
    bool initialized_ = false;
};

}  // namespace corvel
