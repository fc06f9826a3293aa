/*
 * Gives a component type one shared instance, registered either by its own awake or by the first
 * Instance() call. Instance() searches the scene, inactive objects included, and creates an object
 * when it finds none. Init runs once per registration, whichever path comes first, and onDestroy
 * frees the slot for a later instance.
 */
#pragma once
// A scene component with one shared instance. A second one on another object destroys its
// own object with the framework's message.
#include <mutex>
#include <string>
#include <typeinfo>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/GameContext.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace corvel {

template <typename T>
class ComponentSingleton : public Component {
  public:
    static T* Instance() {
        if (instance_) return instance_;
        std::lock_guard<std::mutex> lock(lock_);
        // Checked again because another caller may have registered an instance while this one
        // waited for the lock.
        if (instance_) return instance_;
        T* found = nullptr;
        try {
            std::vector<T*> all;
            Engine::instance().scene().root().getComponentsInChildren<T>(all, true);
            if (!all.empty()) found = all.front();
        } catch (const std::exception& e) {
            Debug::LogError(std::string("ComponentSingleton search failed: ") + e.what());
        }
        if (!found) {
            GameObject* o = Engine::instance().scene().createObject("Singleton of  " + TypeName());
            o->addComponent<T>();  // its awake registers it
            return instance_;
        }
        instance_ = found;
        // If this component's awake runs later, it finds itself registered and does not call Init
        // again.
        instance_->Init();
        return instance_;
    }
    static bool HasInstance() { return instance_ != nullptr; }
    virtual void Init() {}

    void awake() override {
        if (!instance_) {
            instance_ = static_cast<T*>(this);
            // A second component on the same object matches neither branch and stays,
            // unregistered.
            Init();
        } else if (instance_ != this && &instance_->gameObject() != &gameObject()) {
            Debug::Log("在物体：" + instance_->gameObject().name() + " 上已存在" + TypeName() +
                       " 销毁本物体：" + gameObject().name());
            Engine::instance().scene().destroy(&gameObject());
        }
    }
    void onDestroy() override {
        // A destroyed duplicate leaves the registered instance in place.
        if (instance_ == this) instance_ = nullptr;
    }

    static std::string TypeName() { return T::kTypeName; }

  private:
    static inline GameValue<T*> instance_;
    static inline std::mutex lock_;
};

}  // namespace corvel
