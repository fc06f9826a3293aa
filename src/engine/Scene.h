#pragma once
// The scene: a tree of objects under one canvas root, in canvas units (the reference layout,
// origin at the centre, y up). Destruction is deferred to the end of the frame so callbacks
// may destroy anything, themselves included.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/GameObject.h"

namespace corvel {

class Scene {
  public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    GameObject& root() { return *root_; }

    // A new active object under parent (the root when null).
    GameObject* createObject(std::string name, GameObject* parent = nullptr);
    // A deep copy of a template: children, transforms and copyable components.
    GameObject* instantiate(const GameObject& source, GameObject* parent = nullptr);
    // Ends the object's tasks and tweens, runs onDisable/onDestroy, detaches it; memory is
    // released at the end of the frame.
    void destroy(GameObject* object);
    void flushDestroyed();

    GameObject* byId(std::uint64_t id) const;
    // First object with this name anywhere (depth first, in sibling order).
    GameObject* find(std::string_view name, bool includeInactive = true) const;
    // "Canvas/Panel/Button" or "Panel/Button" from the root.
    GameObject* findPath(std::string_view path) const;

    // The largest screen the game draws (and a screenshot holds): 64 MB of pixels.
    static constexpr int kMaxScreenSide = 8192;
    static constexpr long long kMaxScreenPixels = 4096LL * 4096;

    // The reference layout and the screen it is shown on.
    Vec2 referenceResolution() const { return reference_; }
    Vec2 screenSize() const { return screen_; }
    void setScreenSize(Vec2 pixels);
    float scaleFactor() const { return scale_; }  // screen pixels per canvas unit
    Vec2 canvasSize() const { return root_->size(); }
    // Screen pixels (origin top-left, y down) <-> world (canvas units, origin centre, y up).
    // The camera offset moves the view (camera shake).
    Vec2 screenToWorld(Vec2 screen) const;
    Vec2 worldToScreen(Vec2 world) const;
    Vec2 cameraOffset() const { return cameraOffset_; }
    void setCameraOffset(Vec2 offset) { cameraOffset_ = offset; }
    // Orthographic size of the world camera, kept for components that size themselves to it.
    float cameraOrthoSize() const { return orthoSize_; }
    void setCameraOrthoSize(float s) { orthoSize_ = s; }

    // Hooks the engine wires to end tasks and tweens of an object.
    std::function<void(GameObject&)> onDeactivated;
    std::function<void(GameObject&)> onDestroyed;

    // Components that want per-frame updates.
    template <typename Fn>
    void forEachUpdatable(Fn&& fn) {
        ++iterating_;
        const std::size_t n = updatables_.size();
        for (std::size_t i = 0; i < n; ++i) {
            Component* c = updatables_[i];
            if (c && c->started_) fn(*c);
        }
        if (--iterating_ == 0 && compactUpdatables_) compactUpdatables();
    }
    void forEachComponent(const std::function<void(Component&)>& fn);
    // Start hooks of components enabled since the last call, in order.
    void runPendingStarts();
    std::size_t objectCount() const { return registry_.size(); }

  private:
    friend class GameObject;
    friend class Component;
    std::uint64_t registerObject(GameObject* o);
    void unregisterObject(GameObject* o);
    void renameObject(GameObject* o, const std::string& oldName);
    void unlistName(GameObject* o, const std::string& name);
    void compactUpdatables();
    void enableComponent(Component& c);
    void disableComponent(Component& c);
    void destroyRecursive(GameObject& o);

    std::unordered_map<std::uint64_t, GameObject*> registry_;
    // Objects by name, so a lookup by name looks at the few so named and not the whole tree.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::vector<GameObject*>, NameHash, std::equal_to<>> byName_;
    std::uint64_t nextId_ = 1;
    std::unique_ptr<GameObject> root_;
    std::vector<std::unique_ptr<GameObject>> graveyard_;
    std::vector<Component*> updatables_;
    std::vector<Component*> pendingStart_;
    bool compactUpdatables_ = false;
    int iterating_ = 0;
    Vec2 reference_{1080, 1920};
    Vec2 screen_{1080, 1920};
    float scale_ = 1.f;
    Vec2 cameraOffset_{};
    float orthoSize_ = 7.4f;
};

}  // namespace corvel
