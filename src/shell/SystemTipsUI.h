#pragma once
// A one-line system message that stays for a given time; showing another replaces it.
#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/TimerService.h"

namespace corvel {

class SystemTipsUI : public Component {
  public:
    static constexpr const char* kTypeName = "SystemTipsUI";

    ObjectRef text;  // Text

    void Show(const std::string& message, float hideTime);
    void ShowAdError();
    bool IsShowing() const { return gameObject().activeSelf(); }
    std::string CurrentText() const;

    // The first one in the scene, if any.
    static SystemTipsUI* Find();

  private:
    TimerService::Id hideTimer_ = 0;
};

}  // namespace corvel
