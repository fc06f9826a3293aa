#pragma once
// A typed service one module offers another. The app's wiring installs one provider per game;
// until it does, a null provider answers as an absent feature would and says so once in the log,
// so a missing wire shows the first time it is used.
#include <string_view>
#include <vector>

#include "engine/GameContext.h"

namespace corvel {

namespace detail {
// Logs "<port>.<call> used with no provider installed" once per port and game.
void WarnUnwired(std::string_view port, std::string_view call);
// Registers how ResetPorts forgets one port's provider (once per port, for every thread).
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
        static const bool registered = (detail::RegisterPortReset([] { Slot() = nullptr; }), true);
        (void)registered;
        Slot() = provider;
    }
    static bool Installed() { return Slot() != nullptr; }
    // Removes the provider only when it is still the installed one.
    static void Uninstall(Interface* provider) {
        if (Slot() == provider) Slot() = nullptr;
    }

  private:
    static inline GameValue<Interface*> slot_;
    static inline GameValue<Null> null_;
    static Interface*& Slot() { return slot_.get(); }
    static Null& NullProvider() { return null_.get(); }
};

// Every port of the current game back to its null provider, warnings re-armed.
void ResetPorts();

}  // namespace corvel
