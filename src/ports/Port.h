#pragma once
// A typed service one module offers another. The app's wiring installs one provider per thread;
// until it does, a null provider answers as an absent feature would and says so once in the log,
// so a missing wire shows the first time it is used.
#include <string_view>
#include <vector>

namespace corvel {

namespace detail {
// Logs "<port>.<call> used with no provider installed" once per port and thread.
void WarnUnwired(std::string_view port, std::string_view call);
// Forgets every installed provider and every warning of this thread (tests, leaving a game).
void RegisterPortReset(void (*reset)());
}  // namespace detail

template <class Interface, class Null>
class Port {
  public:
    static Interface& Get() {
        Interface* p = Slot();
        return p ? *p : NullProvider();
    }
    // Not owned; nullptr brings the null provider back.
    static void Install(Interface* provider) {
        static thread_local bool registered = false;
        if (!registered) {
            registered = true;
            detail::RegisterPortReset([] { Slot() = nullptr; });
        }
        Slot() = provider;
    }
    static bool Installed() { return Slot() != nullptr; }
    // Removes the provider only when it is still the installed one.
    static void Uninstall(Interface* provider) {
        if (Slot() == provider) Slot() = nullptr;
    }

  private:
    static Interface*& Slot() {
        static thread_local Interface* slot = nullptr;
        return slot;
    }
    static Null& NullProvider() {
        static thread_local Null null;
        return null;
    }
};

// Every port of this thread back to its null provider, warnings re-armed.
void ResetPorts();

}  // namespace corvel
