/*
 * Plays a short smoke animation on a board cell's child object and hides that object again by
 * timer. The static entry point finds the child and adds the component when it is missing;
 * replaying restarts the wait.
 */
#include "puzzle/CellSmoke.h"

#include "engine/Engine.h"
#include "engine/Particles.h"

namespace corvel {

void CellSmoke::awake() {
    smoke = gameObject().getComponent<SkeletonAnimation>();
    if (!smoke) {
        smoke = gameObject().addComponent<SkeletonAnimation>();
        smoke->setSkeleton("yanwu", {{"fangzhi_yanwu", kWait}});
    }
}

void CellSmoke::onDestroy() {
    if (hide_) Engine::instance().timers().Cancel(hide_);
    hide_ = 0;
}

void CellSmoke::PlaySmoke() {
    GameObject& o = gameObject();
    o.setActive(true);
    TimerService& timers = Engine::instance().timers();
    // Without this, the earlier timer would hide the object partway through the new puff.
    if (hide_) timers.Cancel(hide_);
    if (smoke) smoke->setAnimation(0, "fangzhi_yanwu", false);
    ObjectRef self(&o);
    hide_ = timers.Register(kWait, [this, self] {
        // Test the reference before touching any member, since the object may be gone.
        if (!self) return;
        hide_ = 0;
        self->setActive(false);
    });
}

void CellSmoke::PlayOn(GameObject& cell) {
    GameObject* o = cell.find("CellSmoke");
    if (!o) return;
    auto* s = o->getComponent<CellSmoke>();
    if (!s) {
        o->setActive(true);  // wakes the component so it finds or makes its animation
        s = o->addComponent<CellSmoke>();
    }
    s->PlaySmoke();
}

}  // namespace corvel
