#pragma once
// A plain object made on first access with its default constructor; Destroy forgets it.
#include <memory>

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
    static std::unique_ptr<T>& slot() {
        static thread_local std::unique_ptr<T> instance;
        return instance;
    }
};

}  // namespace corvel
