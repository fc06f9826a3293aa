/*
 * Plays a particle burst for a set time. PlayOnceDestory resets the object's transform, starts the
 * particles and registers a timer that stops them and recycles or destroys the object.
 */
#include "puzzle/EffNode.h"

#include "engine/Engine.h"
#include "engine/Particles.h"

namespace corvel {

void EffNode::awake() {
    if (!particle) particle = gameObject().getComponentInChildren<ParticleSystem>(true);
}

void EffNode::Play() {
    if (particle) particle->play();
}

void EffNode::Stop() {
    if (particle) particle->stop();
}

void EffNode::PlayOnceDestory(GameObject* parent, float seconds) {
    GameObject& o = gameObject();
    if (parent) o.setParent(parent, false);
    o.setActive(true);
    o.setLocalPosition({0, 0});
    o.setLocalRotation(0);
    o.setLocalScale(1.f);
    Play();
    Engine& engine = Engine::instance();
    // The object may be destroyed before the timer fires, so the callback holds a reference that
    // then yields null.
    ObjectRef self(&o);
    engine.timers().Register(seconds, [self] {
        GameObject* g = self.get();
        if (!g) return;
        if (auto* n = g->getComponent<EffNode>()) n->Stop();
        ObjectPool& pool = Engine::instance().pool();
        if (pool.isPooled(g))
            pool.release(g);
        else
            g->scene().destroy(g);
    });
}

}  // namespace corvel
