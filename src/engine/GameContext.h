#pragma once
// One game's values: its shared instances, the outward services installed for it and its
// per-game settings. Each thread has one current context; a module names a place in it with a
// `GameValue<T>` (a static member such as `GamePlayer::ins` or `I18NManager::area`), which
// reads and writes the current context's copy. Destroying the context ends the game: every
// value is back to its initial one in the next context.
#include <atomic>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace corvel {

class GameContext {
  public:
    GameContext();
    ~GameContext();
    GameContext(const GameContext&) = delete;
    GameContext& operator=(const GameContext&) = delete;

    // This thread's current context (a fresh one the first time).
    static GameContext& Current();
    // Destroys this thread's current context; the next use starts a fresh one.
    static void Reset();

    // The value under key, made from initial (or by default) on first use in this context.
    template <class T>
    T& Value(std::size_t key, const T* initial) {
        if (key >= values_.size()) values_.resize(key + 1);
        Entry& e = values_[key];
        if (!e.value) {
            if constexpr (std::is_copy_constructible_v<T>)
                e.value = initial ? new T(*initial) : new T();
            else
                e.value = new T();
            e.destroy = [](void* p) { delete static_cast<T*>(p); };
            made_.push_back(key);
        }
        return *static_cast<T*>(e.value);
    }

  private:
    void Clear();

    struct Entry {
        void* value = nullptr;
        void (*destroy)(void*) = nullptr;
    };
    std::vector<Entry> values_;
    std::vector<std::size_t> made_;  // destroyed last made first
};

namespace detail {
std::size_t NewGameValueKey();
}

// A named value of the current game. Reads like the value it holds; a pointer value also
// reads like the pointer (`GamePlayer::ins->Score`, `if (UIManager::ins)`).
template <class T>
class GameValue {
  public:
    GameValue() = default;
    explicit GameValue(T initial) : initial_(std::make_unique<const T>(std::move(initial))) {}
    GameValue(const GameValue&) = delete;
    GameValue& operator=(const GameValue&) = delete;

    T& get() const { return GameContext::Current().Value<T>(key(), initial_.get()); }
    operator T&() const { return get(); }
    template <class U>
    requires std::is_assignable_v<T&, U&&>
    const GameValue& operator=(U&& v) const {
        get() = std::forward<U>(v);
        return *this;
    }
    auto operator->() const requires std::is_pointer_v<T> { return get(); }
    template <class U>
    friend auto operator==(const GameValue& a, const U& b) -> decltype(std::declval<const T&>() == b) {
        return a.get() == b;
    }
    template <class U>
    friend auto operator+(const GameValue& a, const U& b) -> decltype(std::declval<const T&>() + b) {
        return a.get() + b;
    }
    template <class U>
    friend auto operator+(const U& a, const GameValue& b) -> decltype(a + std::declval<const T&>()) {
        return a + b.get();
    }

  private:
    std::size_t key() const {
        std::size_t k = key_.load(std::memory_order_acquire);
        if (k != 0) return k - 1;
        std::size_t fresh = detail::NewGameValueKey() + 1;
        if (key_.compare_exchange_strong(k, fresh, std::memory_order_acq_rel)) return fresh - 1;
        return k - 1;  // another thread named it first
    }

    std::unique_ptr<const T> initial_;
    mutable std::atomic<std::size_t> key_{0};
};

}  // namespace corvel
