#pragma once
// A named scene object with a rectangle transform, children and components.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Math2D.h"

namespace corvel {

class Scene;

// 2D affine transform: [a c tx; b d ty].
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    static Affine trs(Vec2 t, float degrees, Vec2 s);
    Affine operator*(const Affine& o) const;
    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vec2 applyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    Affine inverse() const;
};

// Rectangle transform in the manner of UI layouts: anchors into the parent's rectangle,
// a pivot, an anchored position of the pivot, a size delta, scale and rotation.
struct RectTransform {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{};
    Vec2 sizeDelta{100, 100};
    Vec3 localScale{1, 1, 1};
    Vec3 localEuler{};  // degrees; z turns the drawing, x/y are kept for components that read them
    float localZ = 0;
};

class GameObject {
  public:
    GameObject(Scene& scene, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::uint64_t id() const { return id_; }
    Scene& scene() const { return *scene_; }
    const std::string& name() const { return name_; }
    void setName(std::string name);
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }
    bool isDestroyed() const { return destroyed_; }

    // Active flag of its own and in the hierarchy.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    // Hierarchy.
    GameObject* parent() const { return parent_; }
    std::size_t childCount() const { return children_.size(); }
    GameObject* child(std::size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    void setParent(GameObject* newParent, bool keepWorldPosition = false);
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsLastSibling();
    void setAsFirstSibling();
    // Direct child by name, or a path of names "a/b/c" below this object.
    GameObject* find(std::string_view path) const;
    // First object named so in this subtree, this one included (depth first, in order).
    GameObject* findDeep(std::string_view name) const;
    std::string path() const;  // "Canvas/Board/Block_0_0"
    bool isChildOf(const GameObject* ancestor) const;

    // Components.
    template <typename T, typename... Args>
    T* addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }
    template <typename T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = componentAs<T>(c.get())) return t;
        return nullptr;
    }
    template <typename T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = getComponent<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    T* getComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (auto* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    template <typename T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (auto* t = componentAs<T>(c.get())) out.push_back(t);
        for (auto& ch : children_) ch->getComponentsInChildren<T>(out, includeInactive);
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Transform.
    RectTransform& rect() { return rect_; }
    const RectTransform& rect() const { return rect_; }
    Vec2 anchoredPosition() const { return rect_.anchoredPosition; }
    void setAnchoredPosition(Vec2 p) { rect_.anchoredPosition = p; }
    Vec2 size() const;        // the rectangle's size in its own units
    void setSize(Vec2 size);  // sets the size delta so the rectangle has this size
    // Anchors to the parent's whole rectangle, grown (or, negative, shrunk) by sizeDelta.
    void stretchToParent(Vec2 sizeDelta = {});
    Vec2 localPosition() const;  // pivot in the parent's space
    void setLocalPosition(Vec2 p);
    Vec3 localScale() const { return rect_.localScale; }
    void setLocalScale(Vec3 s) { rect_.localScale = s; }
    void setLocalScale(float s) { rect_.localScale = {s, s, s}; }
    float localRotation() const { return rect_.localEuler.z; }
    void setLocalRotation(float degrees) { rect_.localEuler.z = degrees; }
    Vec3 localEuler() const { return rect_.localEuler; }
    void setLocalEuler(Vec3 e) { rect_.localEuler = e; }
    // Own rectangle in local space (pivot at the origin).
    Rect localRect() const;
    Affine localMatrix() const;
    Affine worldMatrix() const;
    // The same figures from the parent's size, for walks down the tree that carry it along
    // (each of the plain ones above climbs to the root).
    Vec2 sizeIn(Vec2 parentSize) const;
    Affine localMatrixIn(Vec2 parentSize) const;
    Vec2 worldPosition() const;  // the pivot in world (canvas) space
    void setWorldPosition(Vec2 p);
    float worldRotation() const;
    void setWorldRotation(float degrees);
    Vec2 worldCenter() const;             // centre of the rectangle in world space
    Vec2 worldToLocal(Vec2 world) const;  // into this object's own space
    Vec2 localToWorld(Vec2 local) const;
    bool containsWorldPoint(Vec2 world) const;
    Vec2 lossyScale() const;

  private:
    friend class Scene;
    void attach(std::unique_ptr<Component> c);
    void refreshActive(bool parentActive);
    Vec2 parentSize() const;

    Scene* scene_;
    std::uint64_t id_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyed_ = false;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    RectTransform rect_;
};

// Weak reference that reads null once the object is destroyed.
class ObjectRef {
  public:
    ObjectRef() = default;
    ObjectRef(GameObject* o);  // NOLINT: implicit from a pointer is the point
    GameObject* get() const;
    explicit operator bool() const { return get() != nullptr; }
    GameObject* operator->() const { return get(); }
    GameObject& operator*() const { return *get(); }

  private:
    Scene* scene_ = nullptr;
    std::uint64_t id_ = 0;
};

}  // namespace corvel
