#pragma once
// Area-specific pictures of the scene: the grey material of disabled cash-out buttons and the
// cash icons per market. Names of sprites and materials; the renderer resolves them.
#include <string>

#include "engine/Component.h"
#include "engine/GameContext.h"
#include "player/Area.h"

namespace corvel {

// A scene component, made with the start scene; the first one made is the shared instance.
class ResConfig : public Component {
  public:
    static constexpr const char* kTypeName = "ResConfig";
    ResConfig();
    ~ResConfig() override;
    ResConfig(const ResConfig&) = delete;
    ResConfig& operator=(const ResConfig&) = delete;

    // The registered instance (the first one created), or null.
    static ResConfig* Ins();

    std::string toGaryMaterial = "material_grey";
    std::string spIconMoney_EN = "icon_money_en";
    std::string spIconMoney_PH = "icon_money_ph";
    std::string spIconMoney_ID = "icon_money_id";

    const std::string& GetMeiyuanIcon() const;
    const std::string& GetMeiyuanIcon(Area area) const;

  private:
    static inline GameValue<ResConfig*> ins_;
};

}  // namespace corvel
