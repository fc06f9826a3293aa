#pragma once
// Small builders for the reward screens made in code: images, texts and buttons placed in the
// 1080 x 1920 reference layout.
#include <string>

#include "engine/GameObject.h"
#include "engine/Graphic.h"
#include "engine/Selectable.h"

namespace corvel::rewardui {

GameObject* Node(GameObject* parent, const std::string& name, Vec2 pos = {}, Vec2 size = {100, 100});
GameObject* Picture(GameObject* parent, const std::string& name, const std::string& sprite, Vec2 pos,
                    Vec2 size, Color color = Color::white());
Text* Label(GameObject* parent, const std::string& name, const std::string& text, Vec2 pos, Vec2 size,
            int fontSize, Color color = Color::white());
// A button with a picture and a centred label (empty: none).
Button* MakeButton(GameObject* parent, const std::string& name, const std::string& sprite,
                   const std::string& label, Vec2 pos, Vec2 size, int fontSize = 56);
// Stretches an object over its parent.
GameObject* Fill(GameObject* o);

}  // namespace corvel::rewardui
