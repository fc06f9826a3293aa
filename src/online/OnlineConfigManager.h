#pragma once
// The remote configuration: fetched once per launch, answered by typed lookups. Nothing is
// kept on disk: before an answer (and without one) every lookup takes its fallback.
//
//   int days = OnlineConfigManager::ins->GetIntValue("game_banner", 1);
#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/GameContext.h"
#include "engine/Task.h"
#include "player/ConfigData.h"

namespace corvel {

class OnlineConfigManager : public Component {
  public:
    static constexpr const char* kTypeName = "OnlineConfigManager";
    static constexpr const char* AbCountKey = "abCount";
    static constexpr int abCountDefault = 3;
    static constexpr const char* versionKey = "version";
    static constexpr const char* channelKey = "source";
    static constexpr const char* versionName = "1.3.7";
    static constexpr const char* channelName = "defaule";
    static constexpr const char* appKey = CORVEL_REMOTE_CONFIG_KEY;
    static constexpr const char* kPath = "/api/config";

    static inline GameValue<OnlineConfigManager*> ins;

    std::string curVersion;
    std::optional<ConfigData> configData;
    int reconnectCount = 0;

    void awake() override;
    void start() override;
    void onDestroy() override;

    void SyncOnlineConfig();
    // The request's query text, sent exactly as the server expects it.
    static std::string QueryText();

    std::optional<std::string> GetStringVaule(const std::string& key) const;
    int GetIntValue(const std::string& key, int defaultValue) const;
    // Nothing when the value is there but not a number.
    std::optional<float> GetFloatValue(const std::string& key) const;
    std::optional<bool> GetBoolValue(const std::string& key, bool defValue) const;
    int GetAbCount() const;

    bool answered() const { return answered_; }

  private:
    Task Fetch();
    bool answered_ = false;
};

}  // namespace corvel
