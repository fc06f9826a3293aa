#pragma once
// The managers' shared instances ("ins", "Instance"), kept in the game context: the first to
// register wins; a later one is either left out of the slot or, for the managers that say so,
// has its object destroyed at once with a log line naming both objects.
#include <string>

#include "engine/Engine.h"
#include "engine/GameContext.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace corvel {

enum class SecondInstance { Ignore, Destroy };

// Claims the slot for self. Returns whether self is the shared instance now.
template <class T>
bool ClaimSharedInstance(T*& slot, T* self, SecondInstance second = SecondInstance::Ignore) {
    if (!slot || slot == self) {
        slot = self;
        return true;
    }
    if (second == SecondInstance::Destroy) {
        std::string type = "manager";
        if constexpr (requires { T::kTypeName; }) type = T::kTypeName;
        Debug::Log(type + " already exists on " + slot->gameObject().name() + "; destroying " +
                   self->gameObject().name());
        Engine::instance().scene().destroy(&self->gameObject());
    }
    return false;
}

// Empties the slot when self holds it.
template <class T>
void ReleaseSharedInstance(T*& slot, T* self) {
    if (slot == self) slot = nullptr;
}

// The same for a slot of the game context (`static inline GameValue<X*> ins;`).
template <class T>
bool ClaimSharedInstance(const GameValue<T*>& slot, T* self, SecondInstance second = SecondInstance::Ignore) {
    return ClaimSharedInstance(slot.get(), self, second);
}
template <class T>
void ReleaseSharedInstance(const GameValue<T*>& slot, T* self) {
    ReleaseSharedInstance(slot.get(), self);
}

}  // namespace corvel
