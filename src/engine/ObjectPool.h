#pragma once
// Pools of scene objects made from a template or a factory, with a per-template limit on
// how many idle objects are kept. Objects taken out are active; returned ones are hidden.
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/GameObject.h"

namespace corvel {

class ObjectPool {
  public:
    using Factory = std::function<GameObject*(GameObject* parent)>;

    explicit ObjectPool(Scene& scene) : scene_(&scene) {}

    // A template object (kept inactive) or a factory building a fresh object.
    void registerTemplate(const std::string& key, GameObject* prototype, int maxIdle = -1);
    void registerFactory(const std::string& key, Factory factory, int maxIdle = -1);
    bool has(const std::string& key) const { return kinds_.count(key) != 0; }

    // An active object of that kind under parent, reused when one is idle.
    GameObject* get(const std::string& key, GameObject* parent = nullptr);
    // Back to the pool (hidden and kept) or destroyed past the idle limit.
    void release(GameObject* object);
    bool isPooled(const GameObject* object) const;

    std::size_t idleCount(const std::string& key) const;
    std::size_t liveCount(const std::string& key) const;

  private:
    struct Kind {
        ObjectRef prototype;
        Factory factory;
        int maxIdle = -1;
        std::vector<ObjectRef> idle;
        std::size_t live = 0;
    };
    Scene* scene_;
    GameObject* holder();
    std::unordered_map<std::string, Kind> kinds_;
    std::unordered_map<std::uint64_t, std::string> owners_;
    ObjectRef holder_;
};

}  // namespace corvel
