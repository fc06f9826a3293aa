#pragma once
// The gallery's stage: the whole game built in this process, headless on the virtual clock, for
// one market on one screen shape, with a fresh data folder, so every picture starts from the
// same place. Shots (GalleryShots.h) prepare the record, then bring a screen or window up
// through the game's own buttons and calls.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/Math2D.h"

namespace corvel {
class GameObject;
}

namespace corvel::gallery {

struct Market {
    std::string name;     // "usd", "php", "id"
    std::string country;  // the device country that picks it
};

struct Shape {
    std::string name;  // "16x9", "19.5x9", "20x9"
    int width = 1080, height = 1920;
};

const std::vector<Market>& Markets();
const std::vector<Shape>& Shapes();

class Stage {
  public:
    Stage() = default;
    ~Stage();
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    // A fresh folder and record; `prepare` writes the record before the game starts (a
    // finished tutorial unless it says otherwise); then the game is built and run until its
    // loading screen has gone. False, with the reason, when the game did not come up.
    bool Start(const Market& market, const Shape& shape, const std::function<void()>& prepare,
               std::string* error);
    void Stop();

    const Market& market() const { return market_; }
    const Shape& shape() const { return shape_; }

    void Frames(int n);
    void Advance(double seconds);
    bool RunUntil(const std::function<bool()>& done, double maxSeconds);
    // The first active object so named, or null.
    GameObject* Find(const std::string& name) const;
    // A finger's tap on the centre of the active object; false when there is none.
    bool Tap(const std::string& name);
    bool Tap(GameObject* object);

  private:
    Market market_;
    Shape shape_;
    std::filesystem::path dir_;
    bool started_ = false;
};

}  // namespace corvel::gallery
