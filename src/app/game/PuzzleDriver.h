#pragma once
// Plays the play screen the way a finger does: presses, drags and taps through the engine's
// input layer, on the virtual clock. Automation, the simulator and the tests drive it.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/Math2D.h"

namespace corvel {

class GameObject;

class PuzzleDriver {
  public:
    static constexpr double kStep = 1.0 / 60.0;

    explicit PuzzleDriver(double step = kStep) : step_(step) {}

    // Drags the piece of `slot` so that its reference cell lands over (row, col) and runs
    // frames until the placement and its clearing have ended. True when the piece was placed.
    bool Place(int slot, int row, int col, std::string* error = nullptr);
    // The two halves of Place: lift the piece and hold it over the cell (the preview shows),
    // then let go.
    bool Lift(int slot, int row, int col, std::string* error = nullptr);
    bool Drop();
    // A tap (press and release without moving) on the centre of an object.
    bool Tap(GameObject* object);
    bool TapSlot(int slot);
    // Runs frames until the placement under way (if any) has ended.
    void WaitPlacementDone(double maxSeconds = 30.0);
    void WaitInputOpen(double maxSeconds = 5.0);
    bool RunUntil(const std::function<bool()>& pred, double maxSeconds);
    void RunFrames(int frames);
    void Advance(double seconds);

    // {"state","score","best","board","tray","rotateCount","placeCount","revived","eliminating"}
    static nlohmann::json State();
    // 100 characters, row 0 first: '.' empty, '#' plain, 'G' gift box, 'L' light spot, 'S' special coin.
    static std::string BoardText();

  private:
    void Press(Vec2 world);
    void Move(Vec2 world);
    void Release(Vec2 world);
    double step_;
    Vec2 finger_{};
    int movesBefore_ = 0;
    bool lifted_ = false;
};

}  // namespace corvel
