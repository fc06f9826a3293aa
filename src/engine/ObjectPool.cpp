/*
 * Hands out scene objects by key, reusing idle ones before building new ones. An object's id is
 * entered in owners_ when it is built and stays there while it sits idle, which is how release
 * finds the kind it goes back to. Idle objects wait, inactive, under a shared holder object.
 */
#include "engine/ObjectPool.h"

#include "engine/Log.h"
#include "engine/Scene.h"

namespace corvel {

GameObject* ObjectPool::holder() {
    // The holder is made on first use, and again if the reference has become empty.
    if (!holder_) {
        GameObject* h = scene_->createObject("PoolRoot");
        h->setActive(false);
        holder_ = h;
    }
    return holder_.get();
}

void ObjectPool::registerTemplate(const std::string& key, GameObject* prototype, int maxIdle) {
    // Registering a known key again keeps its idle objects and live count. If a kind has both a
    // template and a factory, get uses the factory.
    Kind& k = kinds_[key];
    k.prototype = prototype;
    k.maxIdle = maxIdle;
}

void ObjectPool::registerFactory(const std::string& key, Factory factory, int maxIdle) {
    Kind& k = kinds_[key];
    k.factory = std::move(factory);
    k.maxIdle = maxIdle;
}

GameObject* ObjectPool::get(const std::string& key, GameObject* parent) {
    auto it = kinds_.find(key);
    if (it == kinds_.end()) {
        Debug::LogError("pool has no kind " + key);
        return nullptr;
    }
    Kind& k = it->second;
    if (!parent) parent = &scene_->root();
    // Takes the most recently returned object first and discards references that have become empty
    // on the way.
    while (!k.idle.empty()) {
        GameObject* o = k.idle.back().get();
        k.idle.pop_back();
        if (!o) continue;
        o->setParent(parent);
        o->setActive(true);
        ++k.live;
        return o;
    }
    GameObject* o = nullptr;
    if (k.factory)
        o = k.factory(parent);
    else if (GameObject* proto = k.prototype.get())
        o = scene_->instantiate(*proto, parent);
    if (!o) return nullptr;
    // A factory is free to attach its object elsewhere, so the parent is enforced here.
    if (o->parent() != parent) o->setParent(parent);
    o->setActive(true);
    owners_[o->id()] = key;
    ++k.live;
    return o;
}

void ObjectPool::release(GameObject* o) {
    if (!o || o->isDestroyed()) return;
    auto own = owners_.find(o->id());
    // Objects the pool did not build are destroyed rather than kept.
    if (own == owners_.end()) {
        scene_->destroy(o);
        return;
    }
    Kind& k = kinds_[own->second];
    for (auto& r : k.idle)
        if (r.get() == o) return;  // released twice
    // The count is unsigned, so the guard stops it wrapping below zero.
    if (k.live > 0) --k.live;
    // A negative limit keeps everything and 0 keeps nothing. With a limit of 2 and two already
    // idle, a third is destroyed and its owner entry removed.
    if (k.maxIdle >= 0 && static_cast<int>(k.idle.size()) >= k.maxIdle) {
        owners_.erase(own);
        scene_->destroy(o);
        return;
    }
    o->setActive(false);
    o->setParent(holder());
    k.idle.emplace_back(o);
}

bool ObjectPool::isPooled(const GameObject* o) const {
    return o && owners_.count(o->id()) != 0;
}

std::size_t ObjectPool::idleCount(const std::string& key) const {
    auto it = kinds_.find(key);
    if (it == kinds_.end()) return 0;
    std::size_t n = 0;
    for (auto& r : it->second.idle) n += r ? 1 : 0;
    return n;
}

std::size_t ObjectPool::liveCount(const std::string& key) const {
    auto it = kinds_.find(key);
    return it == kinds_.end() ? 0 : it->second.live;
}

}  // namespace corvel
