#pragma once
// A picture per market (English, Filipino, Indonesian art), applied at start and again after
// every language change.
#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "player/Area.h"

namespace corvel {

class LocalizationImage : public ComponentOf<LocalizationImage> {
  public:
    ObjectRef img;  // object with the Image (this object when unset)
    std::string spEn;
    std::string spPh;
    std::string spID;
    bool nativeSize = true;  // size the image to its picture

    void OnLanguageUpdate();
    const std::string& SpriteFor(Area area) const;

    void start() override;
    void onDestroy() override;

  private:
    // A copy (an instantiated template) registers its own listener.
    struct ListenerId {
        int id = 0;
        ListenerId() = default;
        ListenerId(const ListenerId&) {}
        ListenerId& operator=(const ListenerId&) { return *this; }
    };
    ListenerId listener_;
};

}  // namespace corvel
