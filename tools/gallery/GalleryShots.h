#pragma once
// Every screen and window the game has, each as a shot: what the record holds before the game
// starts, and the taps and calls that bring the screen up. The gallery pictures them and the
// layout check measures them, in every market and on every screen shape.
#include <functional>
#include <string>
#include <vector>

#include "gallery/GalleryStage.h"

namespace corvel::gallery {

struct Shot {
    std::string name;
    std::string caption;
    std::function<void()> prepare;  // the record before the game starts; may be empty
    // Brings the screen up on a started stage; false with the reason when it did not come.
    std::function<bool(Stage&, std::string&)> show;
};

const std::vector<Shot>& Shots();

}  // namespace corvel::gallery
