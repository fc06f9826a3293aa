#pragma once
// Poses of the skeleton stand-ins: for an asset, an animation and a time, the pictures that
// make up the figure and where they are. The figures are drawn in their own box (origin at
// the centre, y up) and fitted to the object's rectangle by the draw list.
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Graphic.h"
#include "engine/Math2D.h"
#include "engine/SkeletonPoses.h"

namespace corvel {

enum class Figure { None, Butterfly, GoldButterfly, Chest, Trophy, Fox, Smoke, Sparkle, Banner };

class SkeletonPoser {
  public:
    // Which figure an asset draws: by the asset's name, else by the animation's prefix.
    static Figure figureFor(std::string_view asset, std::string_view animation);
    // The figure's box in its own units.
    static Vec2 boxSize(Figure f);
    // Appends the parts of the pose; time runs from 0 to duration (wrapped for loops). A banner
    // shows the caption, or without one a word made from the animation's name.
    static void pose(Figure f, std::string_view animation, float time, float duration,
                     std::string_view caption, std::vector<PosePart>& out, const std::vector<BoneTurn>& turns = {});
};

// The game's figures for the draw list.
class FigurePoses final : public SkeletonPoses {
  public:
    std::optional<Vec2> box(std::string_view asset, std::string_view animation) const override;
    void pose(std::string_view asset, std::string_view animation, float time, float duration,
              std::string_view caption, const std::vector<BoneTurn>& turns,
              std::vector<PosePart>& out) const override;
};

// Installs the game's figures on this thread (idempotent).
void installFigurePoses();

}  // namespace corvel
