/*
 * Waits for the board in a coroutine, then sets up the rig and picks an animation by area.
 */
#include "shell/ChangeRig.h"

#include "engine/Engine.h"
#include "engine/Particles.h"
#include "player/I18NManager.h"
#include "shell/UIManager.h"

namespace corvel {

// Areas other than PHP and ID fall back to the English name.
const std::string& ChangeRig::AnimFor(Area area) const {
    if (area == Area::PHP) return animName_php;
    if (area == Area::ID) return animName_id;
    return animName_en;
}

void ChangeRig::start() {
    Engine::instance().startCoroutine(&gameObject(), Apply());
}

Task ChangeRig::Apply() {
    co_await WaitUntil([] { return UIManager::BoardExists(); });
    rigConfig.InitRigConfig();
    GameObject* o = rigConfig.graphic.get();
    // Looked up after InitRigConfig; a missing graphic, skeleton or animation name just skips
    // playback.
    auto* view = o ? o->getComponent<SkeletonAnimation>() : nullptr;
    const std::string& anim = AnimFor(I18NManager::area);
    if (view && !anim.empty()) view->setAnimation(0, anim, true);
}

}  // namespace corvel
