/*
 * Chooses the sprite by market, with otherSprite serving areas other than PHP and ID, and assigns
 * it before setNativeSize so the size follows the new picture.
 */
#include "util/ImageConfig.h"

#include "engine/Graphic.h"
#include "player/I18NManager.h"

namespace corvel {

const std::string& ImageConfig::SpriteFor(Area area) const {
    if (area == Area::PHP) return PhpSprite;
    if (area == Area::ID) return RpSprite;
    return otherSprite;
}

void ImageConfig::InitImageConfig() const {
    GameObject* o = image.get();
    Image* img = o ? o->getComponent<Image>() : nullptr;
    if (!img) return;
    img->sprite = SpriteFor(I18NManager::area);
    img->setNativeSize();
}

}  // namespace corvel
