#pragma once
// A plain object of the current game, made on first access with its default constructor;
// Destroy forgets it (so does the end of the game).
#include <memory>

#include "engine/GameContext.h"

namespace corvel {

template <typename T>
class M_Singleton {
  public:
    static T& Instance() {
        auto& s = slot();
        if (!s) s = std::make_unique<T>();
        return *s;
    }
    static bool Exists() { return static_cast<bool>(slot()); }
    static void Destroy() { slot().reset(); }

  private:
    static inline GameValue<std::unique_ptr<T>> instance_;
    static std::unique_ptr<T>& slot() { return instance_.get(); }
};

}  // namespace corvel
