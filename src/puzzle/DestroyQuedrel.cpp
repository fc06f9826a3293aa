/*
 * Enabling starts a shrink whose completion destroys the object, unless the reference finds it
 * already gone.
 */
#include "puzzle/DestroyQuedrel.h"

#include "engine/Engine.h"
#include "engine/Tweens.h"

namespace corvel {

void DestroyQuedrel::onEnable() {
    GameObject& o = gameObject();
    ObjectRef self(&o);
    Tweens::scale(o, 0.f, kDuration)->onComplete([self] {
        if (GameObject* g = self.get()) g->scene().destroy(g);
    });
}

}  // namespace corvel
