/*
 * Turns raw presses, moves and releases into calls on the components of the object under the
 * pointer. Input is queued by push and drained by process; handle keeps a record per pointer id,
 * so the objects chosen at the press get the drag and the release as well. Hits come from a walk
 * over the scene's graphics. Back, text and keys bypass the queue and wait until they are
 * consumed. The collider queries at the end search the same tree by layer and tag, independently
 * of the pointers.
 */
#include "engine/Input.h"

#include <algorithm>

#include "engine/Graphic.h"
#include "engine/Log.h"
#include "engine/Scene.h"

namespace corvel {
namespace {

// Walk up from the hit object to the first object with a handler.
GameObject* handlerFor(GameObject* hit, bool drag) {
    for (GameObject* o = hit; o; o = o->parent()) {
        // Press and drag are looked up separately from the same hit, so a button can take the
        // press while a list above it takes the drag.
        for (auto& c : o->components())
            if (c->isActiveAndEnabled() && (drag ? c->handlesDrag() : c->handlesPointer())) return o;
    }
    return nullptr;
}

// Works on a copy of the component list, since a handler may add components. The checks are
// repeated before each call because an earlier handler may have destroyed the target or disabled a
// later component. A standard exception is logged and the remaining handlers still run.
template <typename Fn>
void deliver(GameObject* target, bool drag, PointerEvent& ev, Fn fn) {
    if (!target || target->isDestroyed()) return;
    ev.target = target;
    std::vector<Component*> comps;
    for (auto& c : target->components()) comps.push_back(c.get());
    for (Component* c : comps) {
        if (target->isDestroyed()) return;
        if (!c->isActiveAndEnabled() || !(drag ? c->handlesDrag() : c->handlesPointer())) continue;
        try {
            fn(*c, ev);
        } catch (const std::exception& e) {
            Debug::LogException(std::string("input handler failed: ") + e.what());
        }
    }
}

// The walk carries each object's world matrix and size down to its children: asking every
// object for them climbs to the root each time.
void raycastRecursive(GameObject& o, const Affine& parentWorld, Vec2 parentSize, Vec2 world,
                      GameObject*& best) {
    if (!o.activeInHierarchy()) return;
    bool target = false;
    const CanvasGroup* group = nullptr;  // the first one decides, as getComponent finds it
    for (auto& c : o.components()) {
        if (!group) group = componentAs<CanvasGroup>(c.get());
        if (auto* gr = componentAs<Graphic>(c.get()); gr && gr->enabled() && gr->raycastTarget) target = true;
    }
    // Drops the whole subtree, so the pointer falls through to whatever lies elsewhere in the
    // tree.
    if (group && !group->blocksRaycasts) return;
    if (!target && o.children().empty()) return;  // most objects: nothing to test, nothing below
    const Vec2 size = o.sizeIn(parentSize);
    const Affine local = o.localMatrixIn(parentSize);
    const Affine m = o.parent() ? parentWorld * local : local;
    if (target) {
        const Vec2 pivot = o.rect().pivot;
        const Rect own{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
        // Later hits overwrite earlier ones, so a child beats its parent and a later sibling an
        // earlier one; the walk therefore can't stop at the first hit. Children are tested even
        // where they stick out of the parent's rectangle.
        if (own.contains(m.inverse().apply(world))) best = &o;
    }
    for (auto& ch : o.children()) raycastRecursive(*ch, m, size, world, best);
}

}  // namespace

void InputSystem::push(const RawInput& in) {
    // An observer that returns false swallows the input before it is stored.
    if (rawObserver && !rawObserver(in)) return;
    switch (in.kind) {
        case RawInput::Kind::Press:
            queue_.push_back({Raw::Press, in.screen, in.pointerId});
            break;
        case RawInput::Kind::Move:
            queue_.push_back({Raw::Move, in.screen, in.pointerId});
            break;
        case RawInput::Kind::Release:
            queue_.push_back({Raw::Release, in.screen, in.pointerId});
            break;
        case RawInput::Kind::Back:
            backPressed_ = true;
            break;
        case RawInput::Kind::Text:
            typed_ += in.text;
            break;
        case RawInput::Kind::Key:
            keys_.push_back(in.key);
            break;
    }
}

GameObject* InputSystem::raycast(Scene& scene, Vec2 world) {
    GameObject* best = nullptr;
    raycastRecursive(scene.root(), Affine{}, Vec2{}, world, best);
    return best;
}

InputSystem::Pointer* InputSystem::pointer(int id, bool create) {
    for (auto& p : pointers_)
        if (p.id == id) return &p;
    // Without create, an unknown id gives null, which handle uses to ignore moves and releases
    // that had no press.
    if (!create) return nullptr;
    pointers_.push_back({});
    pointers_.back().id = id;
    return &pointers_.back();
}

bool InputSystem::consumeBack() {
    const bool b = backPressed_;
    backPressed_ = false;
    return b;
}

std::string InputSystem::consumeText() {
    std::string s;
    s.swap(typed_);
    return s;
}

std::vector<int> InputSystem::consumeKeys() {
    std::vector<int> k;
    k.swap(keys_);
    return k;
}

void InputSystem::process(Scene& scene, double now) {
    lastNow_ = now;
    // Read once, so a handler that opens or closes the gate doesn't affect the events still
    // waiting in this call.
    const bool open = enabled(now);
    while (!queue_.empty()) {
        // Copied and removed before handling, so a handler may push more input; it is then handled
        // in this same loop.
        RawEvent e = queue_.front();
        queue_.pop_front();
        handle(scene, e, open);
    }
}

void InputSystem::handle(Scene& scene, const RawEvent& e, bool gateOpen) {
    // With pointer 0 down, a press from pointer 1 is dropped here; if 0 then lifts, the moves of 1
    // find no pressed record and are ignored below.
    if (!multiTouch_ && e.pointerId != 0) {
        // Only the first finger counts when multi-touch is off.
        for (auto& p : pointers_)
            if (p.down && p.id != e.pointerId) return;
    }
    PointerEvent ev;
    ev.pointerId = e.pointerId;
    ev.screen = e.screen;
    ev.world = scene.screenToWorld(e.screen);

    if (e.kind == Raw::Press) {
        Pointer* p = pointer(e.pointerId, true);
        *p = Pointer{};
        p->id = e.pointerId;
        p->down = true;
        // The gate is decided at the press for the whole gesture: opening it halfway doesn't bring
        // a drag or a tap to life.
        p->gated = !gateOpen;
        p->pressScreen = e.screen;
        p->pressWorld = p->lastWorld = ev.world;
        if (p->gated) return;
        GameObject* hit = raycast(scene, ev.world);
        p->hit = hit;
        ev.hit = hit;
        ev.pressWorld = ev.world;
        GameObject* target = handlerFor(hit, false);
        // Both targets stay fixed until the release, even when the pointer leaves the object.
        p->pressTarget = target;
        p->dragTarget = handlerFor(hit, true);
        ev.pressTarget = target;
        if (observer) observer("press", ev);
        deliver(target, false, ev, [](Component& c, PointerEvent& pe) { c.onPointerDown(pe); });
        return;
    }

    Pointer* p = pointer(e.pointerId, false);
    if (!p || !p->down) return;
    ev.pressWorld = p->pressWorld;
    // Measured from the previous event, or from the press for the first move, because the press
    // set lastWorld too.
    ev.delta = ev.world - p->lastWorld;
    p->lastWorld = ev.world;
    ev.hit = p->hit.get();
    ev.pressTarget = p->pressTarget.get();
    if (p->gated) {
        // A swallowed gesture must still end, or its pointer would go on counting as down in the
        // multi-touch check.
        if (e.kind == Raw::Release) p->down = false;
        return;
    }

    if (e.kind == Raw::Move) {
        // The distance is taken on the screen from the press point. Once reached, the drag lasts
        // until release, even if the pointer comes back. The move that crosses the threshold sends
        // both begin_drag and drag.
        if (!p->dragging && (e.screen - p->pressScreen).length() >= dragThreshold) {
            p->dragging = true;
            ev.dragging = true;
            if (observer) observer("begin_drag", ev);
            deliver(p->dragTarget.get(), true, ev, [](Component& c, PointerEvent& pe) { c.onBeginDrag(pe); });
        }
        if (p->dragging) {
            ev.dragging = true;
            if (observer) observer("drag", ev);
            deliver(p->dragTarget.get(), true, ev, [](Component& c, PointerEvent& pe) { c.onDrag(pe); });
        }
        return;
    }

    // Release.
    p->down = false;
    ev.dragging = p->dragging;
    if (p->dragging) {
        if (observer) observer("end_drag", ev);
        deliver(p->dragTarget.get(), true, ev, [](Component& c, PointerEvent& pe) { c.onEndDrag(pe); });
    }
    // Fetched after onEndDrag has run, since that handler may have destroyed the object.
    GameObject* pressTarget = p->pressTarget.get();
    if (observer) observer("release", ev);
    deliver(pressTarget, false, ev, [](Component& c, PointerEvent& pe) { c.onPointerUp(pe); });
    // A tap needs a gesture that never became a drag, a target that survived onPointerUp, and the
    // same handler under the pointer now. The hit is searched afresh because the pointer or the
    // objects may have moved since the press.
    if (!p->dragging && pressTarget && !pressTarget->isDestroyed()) {
        GameObject* under = handlerFor(raycast(scene, ev.world), false);
        if (under == pressTarget) {
            if (observer) observer("tap", ev);
            deliver(pressTarget, false, ev, [](Component& c, PointerEvent& pe) { c.onPointerClick(pe); });
        }
    }
}

bool BoxCollider2D::containsWorld(Vec2 world) const {
    const GameObject& o = gameObject();
    const Vec2 local = o.worldToLocal(world);
    // Without a size of its own the collider takes the object's rectangle; moving the point back
    // by offset equals moving the rectangle forward.
    if (size.x <= 0 || size.y <= 0) return o.localRect().contains(local - offset);
    // The box is centred on the rectangle, not the pivot. With the centre at 0, offset 10 and
    // width 40 it spans -10 to 30.
    const Vec2 c = o.localRect().center() + offset;
    return Rect{c.x - size.x / 2, c.y - size.y / 2, size.x, size.y}.contains(local);
}

namespace {
void collectColliders(GameObject& o, Vec2 world, std::uint32_t mask, const std::string& tag,
                      std::vector<GameObject*>& out) {
    if (!o.activeInHierarchy()) return;
    if (auto* c = o.getComponent<BoxCollider2D>(); c && c->enabled()) {
        // The range check comes first, since shifting a 32-bit value by a negative count or by 32
        // and more is undefined. Layer 3 needs bit 8 in the mask.
        const bool layerOk = o.layer() >= 0 && o.layer() < 32 && (mask & (1u << o.layer()));
        if (layerOk && (tag.empty() || o.tag() == tag) && c->containsWorld(world)) out.push_back(&o);
    }
    // Children are searched even if this object has no collider or fails the filters; only
    // inactivity cuts a branch.
    for (auto& ch : o.children()) collectColliders(*ch, world, mask, tag, out);
}
}  // namespace

std::vector<GameObject*> Physics2D::overlapPoint(Scene& scene, Vec2 world, std::uint32_t mask,
                                                 const std::string& tag) {
    std::vector<GameObject*> out;
    collectColliders(scene.root(), world, mask, tag, out);
    // The walk collects parents before children and earlier siblings first. Reversed, the list
    // starts with the last in tree order, the one firstAt returns, in line with how raycast picks
    // its hit.
    std::reverse(out.begin(), out.end());
    return out;
}

GameObject* Physics2D::firstAt(Scene& scene, Vec2 world, std::uint32_t mask, const std::string& tag) {
    auto all = overlapPoint(scene, world, mask, tag);
    return all.empty() ? nullptr : all.front();
}

}  // namespace corvel
