#pragma once
// The screen's one owner: every window opens on this layer, over the play screen and its
// decorations and under the tips and fly-ins. The top window takes the input (a blocker under
// it keeps taps off the play screen, covered windows take none); a window the game opens while
// another is up waits in turn order; a covered window is told, so its countdown holds.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameContext.h"
#include "engine/GameObject.h"
#include "ports/Windows.h"

namespace corvel {

class Button;

class WindowStack : public Component, public WindowStackService {
  public:
    static constexpr const char* kTypeName = "WindowStack";
    static inline GameValue<WindowStack*> ins;

    // The layer under parent: a blocker first, the windows after it as they open.
    static WindowStack* Build(GameObject& parent);

    void Open(WindowRequest request) override;
    void Closed(GameObject& window) override;
    bool Back() override;
    bool Busy() override { return !open_.empty() || !waiting_.empty(); }
    bool IsOpen(const GameObject& window) override;
    std::vector<std::string> OpenNames() override;
    std::vector<std::string> WaitingNames() override;

    // The close button drawn on top among those showing and pressable in a window, or none.
    static Button* CloseButtonOf(GameObject& window);
    GameObject* blocker() const { return blocker_.get(); }

    void awake() override;
    void onDestroy() override;
    bool wantsUpdate() const override { return true; }
    // Windows that went away without saying so (deactivated, destroyed) give up their place.
    void update(float dt) override;

  private:
    struct Entry {
        WindowRequest request;
        ObjectRef window;
        std::uint64_t seq = 0;
        bool raycastsBefore = true;  // its canvas group's setting before it was covered
    };
    void OpenEntry(Entry entry);
    void RemoveAt(std::size_t index);
    void Cover(Entry& entry, bool covered);
    void Advance();
    void RefreshBlocker();
    static bool Gone(const Entry& e);

    std::vector<Entry> open_;     // bottom first
    std::vector<Entry> waiting_;  // in turn order
    std::uint64_t nextSeq_ = 1;
    bool advancing_ = false;
    ObjectRef blocker_;
};

}  // namespace corvel
