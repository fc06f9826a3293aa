#pragma once
// Behaviour attached to a scene object. The engine calls the hooks in its fixed frame order.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <type_traits>
#include <typeinfo>

namespace corvel {

class GameObject;
class Scene;
struct PointerEvent;

class Component {
  public:
    virtual ~Component() = default;
    Component() = default;
    Component(const Component&) : Component() {}  // copies never carry an owner
    Component& operator=(const Component&) { return *this; }

    GameObject& gameObject() const { return *owner_; }
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Lifecycle, in the order the engine calls them.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update(float /*dt*/) {}
    virtual void lateUpdate(float /*dt*/) {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onApplicationFocus(bool /*focused*/) {}
    virtual void onApplicationPause(bool /*paused*/) {}

    // Pointer handlers; return false from handlesX() to let the event bubble to a parent.
    virtual bool handlesPointer() const { return false; }
    virtual bool handlesDrag() const { return false; }
    virtual void onPointerDown(PointerEvent&) {}
    virtual void onPointerUp(PointerEvent&) {}
    virtual void onPointerClick(PointerEvent&) {}
    virtual void onBeginDrag(PointerEvent&) {}
    virtual void onDrag(PointerEvent&) {}
    virtual void onEndDrag(PointerEvent&) {}

    // Copy for instantiating templates; components that cannot be copied return nullptr.
    virtual std::unique_ptr<Component> clone() const { return nullptr; }

    // Components that override update/lateUpdate say so, so the engine only visits those.
    virtual bool wantsUpdate() const { return false; }

  private:
    friend class GameObject;
    friend class Scene;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool started_ = false;
    bool awoken_ = false;
    bool enabledCalled_ = false;  // onEnable delivered and onDisable not yet
    int updateSlot_ = -1;
};

// CRTP helper giving a component its clone when it is copyable.
template <typename T, typename Base = Component>
class ComponentOf : public Base {
  public:
    using Base::Base;
    std::unique_ptr<Component> clone() const override {
        if constexpr (std::is_copy_constructible_v<T>) {
            return std::make_unique<T>(static_cast<const T&>(*this));
        } else {
            return nullptr;
        }
    }
};

// The component as a T, or null: what dynamic_cast answers, remembered per concrete class.
// A failed dynamic_cast compares type names all the way up the hierarchy, and component lookups
// run on every pointer event and every frame; the answer for one concrete class never changes.
template <typename T>
T* componentAs(Component* c) {
    if (!c) return nullptr;
    if constexpr (std::is_same_v<std::remove_cv_t<T>, Component>) {
        return c;
    } else {
        const std::type_info* type = &typeid(*c);
        if constexpr (std::is_base_of_v<Component, T>)
            if (type == &typeid(T)) return static_cast<T*>(c);
        // Offset from the component to its T part, per concrete class; kNone when it is no T.
        struct Seen {
            const std::type_info* type;
            std::ptrdiff_t offset;
        };
        constexpr std::ptrdiff_t kNone = std::numeric_limits<std::ptrdiff_t>::min();
        constexpr std::size_t kSlots = 16;
        thread_local Seen seen[kSlots];
        thread_local std::size_t next = 0;
        for (const Seen& s : seen) {
            if (s.type != type) continue;
            if (s.offset == kNone) return nullptr;
            return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + s.offset);
        }
        T* t = dynamic_cast<T*>(c);
        const std::ptrdiff_t offset =
            t ? reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(c) : kNone;
        seen[next] = {type, offset};
        next = (next + 1) % kSlots;
        return t;
    }
}

template <typename T>
const T* componentAs(const Component* c) {
    return componentAs<std::remove_const_t<T>>(const_cast<Component*>(c));
}

}  // namespace corvel
