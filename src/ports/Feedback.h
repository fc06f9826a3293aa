#pragma once
// Sound cues and analytics: what every feature sends out and no feature answers.
#include <nlohmann/json.hpp>
#include <string>

#include "engine/DeviceClock.h"
#include "ports/Port.h"

namespace corvel {

// The cue table by cue name ("BlockPlace", "EliminateLine", "MainBGM", "GameOver", "NewScore" …).
class SoundService {
  public:
    virtual ~SoundService() = default;
    virtual void PlayAudio(const std::string& cue) = 0;
    virtual void StopMusic() = 0;
    // The long channels that stop on their own: "GameOver", "NewScore".
    virtual void StopChannel(const std::string& channel) = 0;
};

// The analytics facade.
class AnalyticsService {
  public:
    virtual ~AnalyticsService() = default;
    virtual void TrackEvent(const std::string& name, const nlohmann::json& properties) = 0;
    virtual void TimeEvent(const std::string& name) = 0;
    virtual void SetUserProperty(const std::string& name, const nlohmann::json& value) = 0;
    virtual void SetUserPropertyOnce(const std::string& name, const nlohmann::json& value) = 0;
    // The attribution network's event (name with one key and value).
    virtual void EventLog(const std::string& name, const std::string& key, const std::string& value) = 0;
    // The user properties that follow the start-of-app day bookkeeping.
    virtual void ReportLoginProperties() = 0;
};

class NullSoundService final : public SoundService {
  public:
    void PlayAudio(const std::string&) override { detail::WarnUnwired("Sound", "PlayAudio"); }
    void StopMusic() override { detail::WarnUnwired("Sound", "StopMusic"); }
    void StopChannel(const std::string&) override { detail::WarnUnwired("Sound", "StopChannel"); }
};

class NullAnalyticsService final : public AnalyticsService {
  public:
    void TrackEvent(const std::string&, const nlohmann::json&) override { warn("TrackEvent"); }
    void TimeEvent(const std::string&) override { warn("TimeEvent"); }
    void SetUserProperty(const std::string&, const nlohmann::json&) override { warn("SetUserProperty"); }
    void SetUserPropertyOnce(const std::string&, const nlohmann::json&) override {
        warn("SetUserPropertyOnce");
    }
    void EventLog(const std::string&, const std::string&, const std::string&) override { warn("EventLog"); }
    void ReportLoginProperties() override { warn("ReportLoginProperties"); }

  private:
    static void warn(const char* call) { detail::WarnUnwired("Analytics", call); }
};

// Date-time values of analytics properties, "yyyy-MM-dd HH:mm:ss.fff" in local time.
nlohmann::json AnalyticsDateTime(const LocalDateTime& t);
nlohmann::json AnalyticsNow();

using SoundPort = Port<SoundService, NullSoundService>;
using AnalyticsPort = Port<AnalyticsService, NullAnalyticsService>;

namespace ports {
inline SoundService& Sound() {
    return SoundPort::Get();
}
inline AnalyticsService& Analytics() {
    return AnalyticsPort::Get();
}
}  // namespace ports

}  // namespace corvel
