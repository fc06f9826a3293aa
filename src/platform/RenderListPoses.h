#pragma once
// Poses of the skeleton stand-ins: for an asset, an animation and a time, the pictures that
// make up the figure and where they are. The figures are drawn in their own box (origin at
// the centre, y up) and fitted to the object's rectangle by the draw list.
#include <string>
#include <string_view>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Graphic.h"
#include "platform/Math2D.h"

namespace corvel {

struct PosePart {
    const std::string* sprite = nullptr;
    Affine local;  // part box (centred at its origin) -> figure box
    Vec2 size;     // the part's size in figure units
    Color tint = Color::white();
    const Text* text = nullptr;  // a word drawn in the part's box instead of a picture
};

enum class Figure { None, Butterfly, GoldButterfly, Chest, Trophy, Fox, Smoke, Sparkle, Banner };

class SkeletonPoser {
  public:
    // Which figure an asset draws: by the asset's name, else by the animation's prefix.
    static Figure figureFor(std::string_view asset, std::string_view animation);
    // The figure's box in its own units.
    static Vec2 boxSize(Figure f);
    // Appends the parts of the pose; time runs from 0 to duration (wrapped for loops).
    static void pose(Figure f, std::string_view animation, float time, float duration,
                     std::vector<PosePart>& out);
};

}  // namespace corvel
