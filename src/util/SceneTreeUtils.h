#pragma once
// Scene-tree helpers: search below a root and turning an object to face a target.
#include <string_view>
#include <vector>

#include "engine/GameObject.h"

namespace corvel {

enum class Space { World, Self };

struct SceneTreeUtils {
    static GameObject* FindInChild(GameObject* root, std::string_view name);
    // Turns the object about z so its up direction points at the target.
    static void Direction(GameObject& object, Vec2 target, Space space);
};

struct M_Mathf {
    // In-place shuffle as the framework does it: j drawn from [0, count - 2].
    template <typename T>
    static std::vector<T>& ListRandom(std::vector<T>& list);
};

}  // namespace corvel

#include "util/Math.h"

template <typename T>
std::vector<T>& corvel::M_Mathf::ListRandom(std::vector<T>& list) {
    const int n = static_cast<int>(list.size());
    for (int i = 0; i < n; ++i) {
        const int j = Math::Random(0, n - 2 < 0 ? 0 : n - 2);
        if (i != j && j < n) std::swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(j)]);
    }
    return list;
}
