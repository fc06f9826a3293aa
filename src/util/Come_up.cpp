/*
 * Each enable resets position and timer; update then adds speed * dt upwards until the timer
 * reaches duration and deactivates the object.
 */
#include "util/Come_up.h"

#include "engine/GameObject.h"

namespace corvel {

void Come_up::onEnable() {
    gameObject().setLocalPosition({0, 0});
    timer = 0;
}

void Come_up::update(float dt) {
    timer += dt;
    if (timer >= duration) {
        gameObject().setActive(false);
        return;
    }
    gameObject().setAnchoredPosition(gameObject().anchoredPosition() + Vec2{0, speed * dt});
}

}  // namespace corvel
