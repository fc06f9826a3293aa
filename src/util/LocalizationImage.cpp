/*
 * Applies the current market's picture at start, then registers a language listener that applies
 * it again on each change until the component is destroyed.
 */
#include "util/LocalizationImage.h"

#include "engine/Graphic.h"
#include "player/I18NManager.h"
#include "player/LocalizationManager.h"

namespace corvel {

const std::string& LocalizationImage::SpriteFor(Area area) const {
    if (area == Area::ID) return spID;
    if (area == Area::PHP) return spPh;
    return spEn;
}

void LocalizationImage::OnLanguageUpdate() {
    GameObject* o = img ? img.get() : &gameObject();
    Image* image = o ? o->getComponent<Image>() : nullptr;
    if (!image) return;
    const std::string& sprite = SpriteFor(I18NManager::area);
    // A market without art keeps the picture and size already shown.
    if (sprite.empty()) return;
    image->sprite = sprite;
    if (nativeSize) image->setNativeSize();
}

void LocalizationImage::start() {
    OnLanguageUpdate();
    if (listener_.id == 0) {
        // The listener holds a reference to the object and looks the component up at each call, so
        // it does nothing once either is gone.
        ObjectRef self(&gameObject());
        listener_.id = LocalizationManager::Instance().AddLanguageListener([self] {
            if (GameObject* o = self.get())
                if (auto* me = o->getComponent<LocalizationImage>()) me->OnLanguageUpdate();
        });
    }
}

void LocalizationImage::onDestroy() {
    if (listener_.id != 0) LocalizationManager::Instance().RemoveLanguageListener(listener_.id);
    // Zero means not registered, so a repeated call removes nothing.
    listener_.id = 0;
}

}  // namespace corvel
