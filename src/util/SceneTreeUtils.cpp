/*
 * Finds an object by name, depth first with the root included, and turns an object's up axis
 * towards a point.
 */
#include "util/SceneTreeUtils.h"

#include <algorithm>
#include <cmath>

namespace corvel {

GameObject* SceneTreeUtils::FindInChild(GameObject* root, std::string_view name) {
    if (!root) return nullptr;
    if (root->name() == name) return root;
    for (auto& ch : root->children()) {
        if (ch->name() == name) return ch.get();
        if (auto* f = FindInChild(ch.get(), name)) return f;
    }
    return nullptr;
}

void SceneTreeUtils::Direction(GameObject& object, Vec2 target, Space space) {
    const Vec2 dir = (target - object.worldPosition()).normalized();
    // A target at the object's own position gives no direction, so the rotation is kept.
    if (dir.length() < 1e-6f) return;
    float angle = std::acos(std::clamp(dir.y, -1.f, 1.f)) * kRad2Deg;  // angle between up and dir
    // acos yields only 0 to 180 degrees, so the side comes from x: a target straight to the right
    // gives 90, turned into -90.
    if (target.x > object.worldPosition().x) angle = -angle;
    if (space == Space::World)
        object.setWorldRotation(angle);
    else
        object.setLocalRotation(angle);
}

}  // namespace corvel
