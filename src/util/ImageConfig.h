#pragma once
// A picture that differs per market: the image and its three sprites.
#include <string>

#include "engine/GameObject.h"
#include "player/Area.h"

namespace corvel {

struct ImageConfig {
    ObjectRef image;  // object with the Image
    std::string otherSprite;
    std::string PhpSprite;
    std::string RpSprite;

    // The sprite of the current area at its native size; nothing without an image.
    void InitImageConfig() const;
    const std::string& SpriteFor(Area area) const;
};

}  // namespace corvel
