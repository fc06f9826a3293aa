#pragma once
// Pointer input: raw presses, moves and releases in screen pixels are queued by the backend
// (or automation) and turned into press / begin drag / drag / end drag / release / tap events
// at the start of the next frame.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math2D.h"

namespace corvel {

class Scene;

struct PointerEvent {
    int pointerId = 0;
    Vec2 screen;                        // pixels, origin top-left
    Vec2 world;                         // canvas units
    Vec2 delta;                         // world movement since the last event
    Vec2 pressWorld;                    // where the press began
    GameObject* target = nullptr;       // the object receiving this event
    GameObject* pressTarget = nullptr;  // the object the press went to
    GameObject* hit = nullptr;          // topmost raycast hit under the pointer
    bool dragging = false;
    bool used = false;
};

// One piece of raw input as the backend or automation hands it over (replays keep these).
struct RawInput {
    enum class Kind { Press, Move, Release, Back, Text, Key };
    Kind kind = Kind::Press;
    Vec2 screen;
    int pointerId = 0;
    std::string text;  // Text
    int key = 0;       // Key
};

class InputSystem {
  public:
    // Raw input from the backend, in screen pixels.
    void pushPress(Vec2 screen, int pointerId = 0) {
        push({RawInput::Kind::Press, screen, pointerId, {}, 0});
    }
    void pushMove(Vec2 screen, int pointerId = 0) { push({RawInput::Kind::Move, screen, pointerId, {}, 0}); }
    void pushRelease(Vec2 screen, int pointerId = 0) {
        push({RawInput::Kind::Release, screen, pointerId, {}, 0});
    }
    void pushBack() { push({RawInput::Kind::Back, {}, 0, {}, 0}); }
    void pushText(const std::string& utf8) { push({RawInput::Kind::Text, {}, 0, utf8, 0}); }
    void pushKey(int key) { push({RawInput::Kind::Key, {}, 0, {}, key}); }
    void push(const RawInput& in);
    // Sees every raw input as it is pushed and may keep it out (replays record and feed input).
    std::function<bool(const RawInput&)> rawObserver;

    // Dispatch everything queued. Called by the engine first thing in a frame.
    void process(Scene& scene, double unscaledNow);

    // Global input gate.
    void setEnabled(bool on) { enabled_ = on; }
    bool enabled(double unscaledNow) const { return enabled_ && unscaledNow >= disabledUntil_; }
    void disableFor(double seconds, double unscaledNow) { disabledUntil_ = unscaledNow + seconds; }
    bool isEnabledNow() const { return enabled_ && lastNow_ >= disabledUntil_; }
    void setMultiTouchEnabled(bool on) { multiTouch_ = on; }
    bool multiTouchEnabled() const { return multiTouch_; }

    // Movement in screen pixels that turns a press into a drag.
    float dragThreshold = 10.f;

    // Back button presses since the last frame, consumed by whoever asks.
    bool consumeBack();
    // Keyboard text typed since the last frame (for the focused input field).
    std::string consumeText();
    std::vector<int> consumeKeys();


    // Topmost UI graphic (raycast target) under a world point, respecting canvas groups.
    static GameObject* raycast(Scene& scene, Vec2 world);

    // Observers see every processed event (debug console, automation recording).
    std::function<void(const char* kind, const PointerEvent&)> observer;

  private:
    enum class Raw { Press, Move, Release };
    struct RawEvent {
        Raw kind;
        Vec2 screen;
        int pointerId;
    };
    struct Pointer {
        int id = 0;
        bool down = false;
        bool dragging = false;
        bool gated = false;  // pressed while the gate was closed: ignored to its release
        Vec2 pressScreen, lastWorld, pressWorld;
        ObjectRef pressTarget, dragTarget, hit;
    };
    Pointer* pointer(int id, bool create);
    void handle(Scene& scene, const RawEvent& e, bool gateOpen);

    std::deque<RawEvent> queue_;
    std::vector<Pointer> pointers_;
    bool enabled_ = true;
    double disabledUntil_ = -1;
    double lastNow_ = 0;
    bool multiTouch_ = true;
    bool backPressed_ = false;
    std::string typed_;
    std::vector<int> keys_;
};

// Objects found by point under colliders, for game code that hit-tests the board and tray.
class BoxCollider2D : public ComponentOf<BoxCollider2D> {
  public:
    // Size in the object's units; zero means the object's rectangle.
    Vec2 size{};
    Vec2 offset{};
    bool containsWorld(Vec2 world) const;
};

struct Physics2D {
    static constexpr std::uint32_t kAllLayers = 0xffffffffu;
    // Active colliders containing the point, topmost (last drawn) first, filtered by layer
    // mask and, when given, by tag.
    static std::vector<GameObject*> overlapPoint(Scene& scene, Vec2 world,
                                                 std::uint32_t layerMask = kAllLayers,
                                                 const std::string& tag = {});
    static GameObject* firstAt(Scene& scene, Vec2 world, std::uint32_t layerMask = kAllLayers,
                               const std::string& tag = {});
};

}  // namespace corvel
