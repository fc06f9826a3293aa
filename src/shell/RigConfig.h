#pragma once
// A skeletal animation that differs per market: the view and an asset with its material per
// area. (One step of a gift carrier's kind cycle is economy/flybox/FlyBoxRigConfig.h.)
#include <string>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "player/Area.h"

namespace corvel {

// A skeleton asset: its name and its animations with their durations.
struct RigAsset {
    std::string name;
    std::vector<std::pair<std::string, float>> animations;
    bool empty() const { return name.empty(); }
};

struct RigConfig {
    ObjectRef graphic;  // object with the SkeletonAnimation view
    RigAsset otherAsset;
    std::string otherMaterial;
    RigAsset PhpAsset;
    std::string PhpMaterial;
    RigAsset RpAsset;
    std::string RpMaterial;

    // Puts the area's asset and material on the view and starts it afresh; nothing without a view.
    void InitRigConfig() const;
    const RigAsset& AssetFor(Area area) const;
    const std::string& MaterialFor(Area area) const;
};

}  // namespace corvel
