/*
 * Owns the object tree and drives the life of its objects and components. Objects hang under the
 * root or a given parent and are listed by id and by name for lookup. Enabling a component runs
 * awake once, queues its start and calls onEnable; runPendingStarts() later works off the queue.
 * Destroying runs the callbacks at once but parks the object in a graveyard, and flushDestroyed()
 * frees it, so pointers stay usable in between. Callbacks may change the scene while it is being
 * walked, which is why lists are copied, indexed or given null holes.
 */
#include "engine/Scene.h"

#include <algorithm>

#include "engine/Log.h"

namespace corvel {

Scene::Scene() {
    root_ = std::make_unique<GameObject>(*this, "Canvas");
    root_->rect_.sizeDelta = reference_;
    root_->activeInHierarchy_ = true;
}

Scene::~Scene() {
    // Tear down without callbacks into half-destroyed managers.
    onDeactivated = nullptr;
    onDestroyed = nullptr;
    destroyRecursive(*root_);
    graveyard_.clear();
    root_.reset();
}

std::uint64_t Scene::registerObject(GameObject* o) {
    const std::uint64_t id = nextId_++;
    registry_[id] = o;
    byName_[o->name_].push_back(o);
    return id;
}

void Scene::unregisterObject(GameObject* o) {
    registry_.erase(o->id_);
    unlistName(o, o->name_);
}

// The name is passed in because a rename has already changed name_. Removal swaps in the last
// entry, so the list has no meaningful order and find() must work out which object comes first.
void Scene::unlistName(GameObject* o, const std::string& name) {
    auto it = byName_.find(name);
    if (it == byName_.end()) return;
    auto& list = it->second;
    if (auto at = std::find(list.begin(), list.end(), o); at != list.end()) {
        *at = list.back();
        list.pop_back();
    }
    if (list.empty()) byName_.erase(it);
}

void Scene::renameObject(GameObject* o, const std::string& oldName) {
    unlistName(o, oldName);
    byName_[o->name_].push_back(o);
}

GameObject* Scene::byId(std::uint64_t id) const {
    auto it = registry_.find(id);
    // Destroying does not unregister an object, so one waiting in the graveyard can still be
    // listed and is filtered out here.
    if (it == registry_.end() || it->second->destroyed_) return nullptr;
    return it->second;
}

GameObject* Scene::createObject(std::string name, GameObject* parent) {
    if (!parent) parent = root_.get();
    auto obj = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* raw = obj.get();
    raw->parent_ = parent;
    parent->children_.push_back(std::move(obj));
    raw->refreshActive(parent->activeInHierarchy_);
    return raw;
}

GameObject* Scene::instantiate(const GameObject& source, GameObject* parent) {
    if (!parent) parent = root_.get();
    auto obj = std::make_unique<GameObject>(*this, source.name_);
    GameObject* raw = obj.get();
    raw->parent_ = parent;
    // Stays inactive until components and children are in place; setActive() at the end then
    // applies the source's own state to the finished copy.
    raw->activeSelf_ = false;
    raw->tag_ = source.tag_;
    raw->layer_ = source.layer_;
    raw->rect_ = source.rect_;
    parent->children_.push_back(std::move(obj));
    for (auto& c : source.components_) {
        auto copy = c->clone();
        if (!copy) {
            Debug::LogWarning("instantiate: component of " + source.name_ + " cannot be copied");
            continue;
        }
        copy->enabled_ = c->enabled_;
        raw->attach(std::move(copy));
    }
    for (auto& ch : source.children_) instantiate(*ch, raw);
    raw->setActive(source.activeSelf_);
    return raw;
}

void Scene::destroyRecursive(GameObject& o) {
    if (o.destroyed_) return;
    for (auto& c : o.components_) disableComponent(*c);
    o.destroyed_ = true;
    o.activeInHierarchy_ = false;
    std::vector<GameObject*> kids;
    for (auto& ch : o.children_) kids.push_back(ch.get());
    for (GameObject* k : kids) destroyRecursive(*k);
    // Children have already had theirs by now, and a component that never woke gets no onDestroy.
    for (auto& c : o.components_)
        if (c->awoken_) c->onDestroy();
    // Nulled, not erased: runPendingStarts() may be stepping through this list by index.
    for (auto& p : pendingStart_)
        if (p && p->owner_ == &o) p = nullptr;
    if (onDestroyed) onDestroyed(o);
}

void Scene::destroy(GameObject* object) {
    if (!object || object->destroyed_ || object == root_.get()) return;
    destroyRecursive(*object);
    GameObject* parent = object->parent_;
    if (!parent) return;
    auto& siblings = parent->children_;
    // Looked up only now, as the callbacks above may have changed the list of siblings.
    auto it =
        std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == object; });
    if (it != siblings.end()) {
        graveyard_.push_back(std::move(*it));
        siblings.erase(it);
    }
}

void Scene::flushDestroyed() {
    // Destructors of components may destroy more; loop until quiet.
    while (!graveyard_.empty()) {
        // Emptying a local batch lets objects destroyed meanwhile land in graveyard_ without
        // disturbing the vector being cleared.
        auto batch = std::move(graveyard_);
        graveyard_.clear();
        batch.clear();
    }
}

namespace {

// Whether a comes before b in a depth-first walk in sibling order (both in one tree).
bool WalkedBefore(const GameObject* a, const GameObject* b) {
    auto chain = [](const GameObject* o) {
        std::vector<const GameObject*> c;
        for (; o; o = o->parent()) c.push_back(o);
        std::reverse(c.begin(), c.end());
        return c;
    };
    const auto ca = chain(a), cb = chain(b);
    // Skips the shared ancestors, so ca[i - 1] is the last common one. For root/A/C against
    // root/B, i is 1 and the order of A and B among root's children decides.
    std::size_t i = 0;
    while (i < ca.size() && i < cb.size() && ca[i] == cb[i]) ++i;
    if (i == ca.size()) return true;  // a holds b
    if (i == cb.size() || i == 0) return false;
    for (const auto& child : ca[i - 1]->children()) {
        if (child.get() == ca[i]) return true;
        if (child.get() == cb[i]) return false;
    }
    return false;
}

}  // namespace

GameObject* Scene::find(std::string_view name, bool includeInactive) const {
    // Past a few dozen objects of one name, walking the tree is as quick as ordering them.
    constexpr std::size_t kListedAtMost = 48;
    if (auto it = byName_.find(name); it == byName_.end()) {
        return nullptr;
    } else if (it->second.size() <= kListedAtMost) {
        GameObject* best = nullptr;
        for (GameObject* o : it->second) {
            if (o->destroyed_ || (!includeInactive && !o->activeInHierarchy_)) continue;
            const GameObject* top = o;
            while (top->parent_) top = top->parent_;
            if (top != root_.get()) continue;  // not in the scene's tree
            if (!best || WalkedBefore(o, best)) best = o;
        }
        return best;
    }
    // Depth-first in sibling order.
    std::vector<const GameObject*> stack{root_.get()};
    while (!stack.empty()) {
        const GameObject* o = stack.back();
        stack.pop_back();
        if (!includeInactive && !o->activeInHierarchy_) continue;
        if (o->name_ == name) return const_cast<GameObject*>(o);
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
    }
    return nullptr;
}

GameObject* Scene::findPath(std::string_view path) const {
    if (path.empty()) return nullptr;
    if (path == root_->name_) return root_.get();
    // The root's name is optional: "Canvas/Menu/Play" and "Menu/Play" lead to the same object.
    const std::string prefix = root_->name_ + "/";
    if (path.substr(0, prefix.size()) == prefix) path.remove_prefix(prefix.size());
    return root_->find(path);
}

void Scene::setScreenSize(Vec2 pixels) {
    if (pixels.x <= 0 || pixels.y <= 0) return;
    screen_ = pixels;
    // Expand: the canvas is at least the reference size in both directions.
    scale_ = std::min(pixels.x / reference_.x, pixels.y / reference_.y);
    // For a reference of 1000 by 2000, a 500 by 1500 screen gives a scale of min(0.5, 0.75) = 0.5
    // and a canvas of 1000 by 3000. Refusing sizes of zero or less above keeps screenToWorld()
    // from dividing by zero.
    root_->rect_.sizeDelta = {pixels.x / scale_, pixels.y / scale_};
}

Vec2 Scene::screenToWorld(Vec2 s) const {
    return Vec2{(s.x - screen_.x * 0.5f) / scale_, (screen_.y * 0.5f - s.y) / scale_} + cameraOffset_;
}

Vec2 Scene::worldToScreen(Vec2 w) const {
    const Vec2 v = w - cameraOffset_;
    return {v.x * scale_ + screen_.x * 0.5f, screen_.y * 0.5f - v.y * scale_};
}

void Scene::enableComponent(Component& c) {
    if (!c.awoken_) {
        c.awoken_ = true;
        c.awake();
        // Awake may have disabled or destroyed it.
        if (!c.enabled_ || !c.owner_ || !c.owner_->activeInHierarchy_) return;
    }
    // awake() may itself have led to a full enable, and a second pass would list the component
    // twice.
    if (c.enabledCalled_) return;
    c.enabledCalled_ = true;
    if (c.wantsUpdate()) {
        c.updateSlot_ = static_cast<int>(updatables_.size());
        updatables_.push_back(&c);
    }
    // Toggling before the first start can queue it twice; started_ makes the second entry do
    // nothing.
    if (!c.started_) pendingStart_.push_back(&c);
    c.onEnable();
}

void Scene::disableComponent(Component& c) {
    if (!c.enabledCalled_) return;
    c.enabledCalled_ = false;
    if (c.updateSlot_ >= 0) {
        // A hole keeps the other slots valid; compactUpdatables() closes it later.
        updatables_[static_cast<std::size_t>(c.updateSlot_)] = nullptr;
        c.updateSlot_ = -1;
        compactUpdatables_ = true;
    }
    c.onDisable();
}

void Scene::runPendingStarts() {
    // Starts may enable more components; those start in this same pass.
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        // A component disabled before its turn is skipped for now; enabling it again puts it back
        // in the queue.
        if (!c || c->started_ || !c->enabledCalled_) continue;
        c->started_ = true;
        c->start();
    }
    pendingStart_.clear();
}

void Scene::compactUpdatables() {
    compactUpdatables_ = false;
    // Closes holes in place and in order, rewriting each slot: [A, null, B] becomes [A, B] and B's
    // slot goes from 2 to 1. It must not run while something steps through updatables_.
    std::size_t w = 0;
    for (std::size_t r = 0; r < updatables_.size(); ++r) {
        Component* c = updatables_[r];
        if (!c) continue;
        c->updateSlot_ = static_cast<int>(w);
        updatables_[w++] = c;
    }
    updatables_.resize(w);
}

void Scene::forEachComponent(const std::function<void(Component&)>& fn) {
    std::vector<Component*> all;
    std::vector<GameObject*> stack{root_.get()};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (!o->activeInHierarchy_) continue;
        for (auto& c : o->components_)
            if (c->enabledCalled_) all.push_back(c.get());
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
    }
    // Components are collected first because fn may change the tree, and rechecked because an
    // earlier call may have disabled them. The pointers outlast a destroy() inside fn, but not a
    // flushDestroyed().
    for (Component* c : all)
        if (c->enabledCalled_) fn(*c);
}

}  // namespace corvel
