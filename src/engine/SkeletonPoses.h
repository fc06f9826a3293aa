#pragma once
// What the draw list needs from the game's art to draw a skeleton figure: the pictures of a
// pose and the box they are drawn in. The engine knows no figure itself; the game installs
// its poses at start, and without them a skeleton draws nothing (logged once).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Graphic.h"
#include "engine/Math2D.h"

namespace corvel {

// A part of a figure turned by a scene object of its own, on top of the pose (a head that
// wobbles by itself): the child's SkeletonBone names the part, its rotation is the turn.
struct BoneTurn {
    std::string_view bone;
    float degrees = 0;
};

struct PosePart {
    const std::string* sprite = nullptr;
    Affine local;  // part box (centred at its origin) -> figure box
    Vec2 size;     // the part's size in figure units
    Color tint = Color::white();
    const Text* text = nullptr;  // a word drawn in the part's box instead of a picture
};

class SkeletonPoses {
  public:
    virtual ~SkeletonPoses() = default;
    // The figure's box in its own units (origin at the centre, y up); nullopt when no
    // figure draws this asset.
    virtual std::optional<Vec2> box(std::string_view asset, std::string_view animation) const = 0;
    // Appends the parts of the pose; time runs from 0 to duration (wrapped for loops). A figure
    // that draws a word draws the caption when one is given; turns add to its named parts.
    virtual void pose(std::string_view asset, std::string_view animation, float time, float duration,
                      std::string_view caption, const std::vector<BoneTurn>& turns,
                      std::vector<PosePart>& out) const = 0;

    // The poses the draw list uses on this thread (nullptr: none).
    static const SkeletonPoses* installed();
    static void install(const SkeletonPoses* poses);
};

}  // namespace corvel
