/*
 * Keeps the tree of scene objects: which object owns which, which are active, and where each
 * rectangle lies. Sizes and matrices are worked out on demand from the RectTransform and the
 * parents above it, so a change to an ancestor shows in the next query. Activation goes through
 * refreshActive, which setActive and setParent call and which passes components to the scene to be
 * enabled or disabled. A parent owns its children, while the link back up is a plain pointer.
 */
#include "engine/GameObject.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/Log.h"
#include "engine/Scene.h"

namespace corvel {

// Scales first, then turns, then moves. With 90 degrees and scale (2, 1), a is about 0 and b about
// 2, so the point (1, 0) lands near (0, 2) from t.
Affine Affine::trs(Vec2 t, float degrees, Vec2 s) {
    const float r = degrees * kDeg2Rad;
    // Most objects are not turned; the sine of a signed zero is that zero.
    const float cs = degrees == 0.f ? 1.f : std::cos(r), sn = degrees == 0.f ? r : std::sin(r);
    return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
}

// The right-hand side is applied first, which is why worldMatrix multiplies parent by local and
// not the other way round.
Affine Affine::operator*(const Affine& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

Affine Affine::inverse() const {
    const float det = a * d - b * c;
    // A zero scale flattens the plane and has no inverse. The matrix returned here sends every
    // point to (-tx, -ty) instead of dividing by zero.
    if (std::fabs(det) < 1e-12f) return {0, 0, 0, 0, -tx, -ty};
    const float id = 1.f / det;
    Affine r{d * id, -b * id, -c * id, a * id, 0, 0};
    // The move has to be undone in the unscaled, unturned space. With scale 2 and tx 10, r.a is
    // 0.5 and r.tx is -5, so 10 maps back to 0.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
}

// The flag is stored even when the owner is inactive; the scene isn't told then, and refreshActive
// reads the flag once the object becomes active.
void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (!owner_ || !owner_->activeInHierarchy() || owner_->isDestroyed()) return;
    if (on)
        owner_->scene().enableComponent(*this);
    else
        owner_->scene().disableComponent(*this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_ && owner_->activeInHierarchy();
}

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {
    id_ = scene.registerObject(this);
}

void GameObject::setName(std::string name) {
    if (name == name_) return;
    const std::string old = std::exchange(name_, std::move(name));
    scene_->renameObject(this, old);
}

GameObject::~GameObject() {
    scene_->unregisterObject(this);
}

void GameObject::attach(std::unique_ptr<Component> c) {
    // The owner is set before the scene or awake() runs, so the component can reach its object
    // from there.
    c->owner_ = this;
    Component& ref = *c;
    components_.push_back(std::move(c));
    if (activeInHierarchy_ && !destroyed_) {
        if (ref.enabled_)
            scene_->enableComponent(ref);
        else if (!ref.awoken_) {
            // A component added disabled to an active object is still woken. The flag goes up
            // before the call, so code run from inside awake() already sees it as awoken.
            ref.awoken_ = true;
            ref.awake();
        }
    }
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active || destroyed_) return;
    activeSelf_ = active;
    // Under an inactive parent only activeSelf_ changes; the object becomes active later, when the
    // parent does.
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::refreshActive(bool parentActive) {
    const bool now = parentActive && activeSelf_ && !destroyed_;
    // An unchanged state ends the walk here, so an object that stays inactive under its own flag
    // shields its whole subtree from the change.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    // Callbacks may add or destroy objects; work on snapshots.
    std::vector<Component*> comps;
    comps.reserve(components_.size());
    for (auto& c : components_) comps.push_back(c.get());
    std::vector<GameObject*> kids;
    kids.reserve(children_.size());
    for (auto& ch : children_) kids.push_back(ch.get());

    if (now) {
        for (Component* c : comps) {
            // An enable callback may switch this object off again; the components left in the
            // snapshot must then stay disabled.
            if (!activeInHierarchy_) break;
            if (c->enabled_) scene_->enableComponent(*c);
        }
        // A child that a callback moved elsewhere was already refreshed by setParent, hence the
        // parent check. The current flag is passed on, not the one computed at the start, since
        // the callbacks above may have changed it.
        for (GameObject* k : kids)
            if (!k->destroyed_ && k->parent_ == this) k->refreshActive(activeInHierarchy_);
    } else {
        for (Component* c : comps) scene_->disableComponent(*c);
        for (GameObject* k : kids)
            if (!k->destroyed_ && k->parent_ == this) k->refreshActive(false);
        // Comes after the children's own calls, so listeners hear of the deepest objects first.
        if (scene_->onDeactivated) scene_->onDeactivated(*this);
    }
}

void GameObject::setParent(GameObject* newParent, bool keepWorldPosition) {
    if (!newParent) newParent = &scene_->root();
    // Refuses moves that would make a cycle, and moves of the root, which has no parent to leave.
    if (newParent == parent_ || newParent == this || newParent->isChildOf(this) || !parent_) return;
    // Must be read before the move, since both values depend on the old parent chain.
    const Vec2 wp = worldPosition();
    const float wr = worldRotation();
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == this; });
    if (it == siblings.end()) return;
    // Holds ownership between the two child lists; the emptied slot can then be erased without
    // destroying the object.
    std::unique_ptr<GameObject> self = std::move(*it);
    siblings.erase(it);
    parent_ = newParent;
    newParent->children_.push_back(std::move(self));
    // Position and rotation are restored but scale is not, so the object may still change its size
    // in the world.
    if (keepWorldPosition) {
        setWorldPosition(wp);
        setWorldRotation(wr);
    }
    // Done last, so that callbacks see the object in its final place.
    refreshActive(newParent->activeInHierarchy_);
}

int GameObject::siblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i].get() == this) return static_cast<int>(i);
    return 0;
}

void GameObject::setSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    const int from = siblingIndex();
    index = std::clamp(index, 0, static_cast<int>(s.size()) - 1);
    if (from == index) return;
    auto self = std::move(s[static_cast<std::size_t>(from)]);
    s.erase(s.begin() + from);
    // The index counts positions after the removal: moving A to 2 in A B C D gives B C A D.
    s.insert(s.begin() + index, std::move(self));
}

void GameObject::setAsLastSibling() {
    setSiblingIndex(parent_ ? static_cast<int>(parent_->children_.size()) - 1 : 0);
}
void GameObject::setAsFirstSibling() {
    setSiblingIndex(0);
}

// Takes one name per step and the first child that bears it, active or not. There is no
// backtracking: if that child lacks the next name, a later sibling of the same name isn't tried.
GameObject* GameObject::find(std::string_view path) const {
    const GameObject* cur = this;
    while (!path.empty() && cur) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (auto& ch : cur->children_)
            if (ch->name_ == part) {
                next = ch.get();
                break;
            }
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    // An empty path leaves cur at the start and counts as not found.
    return cur == this ? nullptr : const_cast<GameObject*>(cur);
}

GameObject* GameObject::findDeep(std::string_view name) const {
    if (name_ == name) return const_cast<GameObject*>(this);
    for (auto& ch : children_)
        if (auto* f = ch->findDeep(name)) return f;
    return nullptr;
}

std::string GameObject::path() const {
    std::string p = name_;
    for (const GameObject* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
    return p;
}

bool GameObject::isChildOf(const GameObject* ancestor) const {
    for (const GameObject* o = parent_; o; o = o->parent_)
        if (o == ancestor) return true;
    return false;
}

Vec2 GameObject::parentSize() const {
    return parent_ ? parent_->size() : Vec2{};
}

// Anchors give a share of the parent and sizeDelta is added: anchors 0 to 1 in a parent 400 wide
// with a delta of -20 make 380.
Vec2 GameObject::size() const {
    const Vec2 p = parentSize();
    return (rect_.anchorMax - rect_.anchorMin) * p + rect_.sizeDelta;
}

void GameObject::stretchToParent(Vec2 sizeDelta) {
    rect_.anchorMin = {0, 0};
    rect_.anchorMax = {1, 1};
    rect_.sizeDelta = sizeDelta;
    rect_.anchoredPosition = {0, 0};
}

// Solves size() for the delta, so the result holds for the parent's present size; with stretched
// anchors a later change of the parent still resizes the object.
void GameObject::setSize(Vec2 s) {
    rect_.sizeDelta = s - (rect_.anchorMax - rect_.anchorMin) * parentSize();
}

namespace {
// Finds the point that anchoredPosition is measured from, in a space whose origin is the parent's
// pivot. For a centred parent 200 wide, anchors 0 to 1 and pivot 0.25, the left edge is -100 and
// the result -100 + 200 * 0.25 = -50.
Vec2 anchorBaseIn(const RectTransform& r, const GameObject* parent, Vec2 p) {
    if (!parent) return {};
    const Vec2 min = -(parent->rect().pivot * p);
    const Vec2 amin = min + r.anchorMin * p;
    const Vec2 amax = min + r.anchorMax * p;
    return amin + (amax - amin) * r.pivot;
}
Vec2 anchorBase(const RectTransform& r, const GameObject* parent) {
    return parent ? anchorBaseIn(r, parent, parent->size()) : Vec2{};
}
}  // namespace

Vec2 GameObject::sizeIn(Vec2 parentSize) const {
    return (rect_.anchorMax - rect_.anchorMin) * (parent_ ? parentSize : Vec2{}) + rect_.sizeDelta;
}

Affine GameObject::localMatrixIn(Vec2 parentSize) const {
    return Affine::trs(anchorBaseIn(rect_, parent_, parentSize) + rect_.anchoredPosition, rect_.localEuler.z,
                       {rect_.localScale.x, rect_.localScale.y});
}

Vec2 GameObject::localPosition() const {
    return anchorBase(rect_, parent_) + rect_.anchoredPosition;
}

void GameObject::setLocalPosition(Vec2 p) {
    rect_.anchoredPosition = p - anchorBase(rect_, parent_);
}

Rect GameObject::localRect() const {
    const Vec2 s = size();
    return {-rect_.pivot.x * s.x, -rect_.pivot.y * s.y, s.x, s.y};
}

Affine GameObject::localMatrix() const {
    return Affine::trs(localPosition(), rect_.localEuler.z, {rect_.localScale.x, rect_.localScale.y});
}

Affine GameObject::worldMatrix() const {
    return parent_ ? parent_->worldMatrix() * localMatrix() : localMatrix();
}

Vec2 GameObject::worldPosition() const {
    return parent_ ? parent_->worldMatrix().apply(localPosition()) : localPosition();
}

void GameObject::setWorldPosition(Vec2 p) {
    setLocalPosition(parent_ ? parent_->worldMatrix().inverse().apply(p) : p);
}

// A plain sum that isn't wrapped: 350 under a parent turned by 20 reads 370.
float GameObject::worldRotation() const {
    float r = rect_.localEuler.z;
    for (const GameObject* o = parent_; o; o = o->parent_) r += o->rect_.localEuler.z;
    return r;
}

void GameObject::setWorldRotation(float degrees) {
    rect_.localEuler.z = degrees - (parent_ ? parent_->worldRotation() : 0.f);
}

Vec2 GameObject::worldCenter() const {
    return localToWorld(localRect().center());
}

Vec2 GameObject::worldToLocal(Vec2 world) const {
    return worldMatrix().inverse().apply(world);
}

Vec2 GameObject::localToWorld(Vec2 local) const {
    return worldMatrix().apply(local);
}

// The point is brought into local space, so a turned or scaled rectangle can be tested as an
// upright one.
bool GameObject::containsWorldPoint(Vec2 world) const {
    return localRect().contains(worldToLocal(world));
}

Vec2 GameObject::lossyScale() const {
    Vec2 s{rect_.localScale.x, rect_.localScale.y};
    for (const GameObject* o = parent_; o; o = o->parent_)
        s = s * Vec2{o->rect_.localScale.x, o->rect_.localScale.y};
    return s;
}

ObjectRef::ObjectRef(GameObject* o) {
    if (o) {
        scene_ = &o->scene();
        id_ = o->id();
    }
}

// Looks the id up on each call instead of keeping the object's address. The scene is held by plain
// pointer and must outlive the reference.
GameObject* ObjectRef::get() const {
    return scene_ ? scene_->byId(id_) : nullptr;
}

}  // namespace corvel
