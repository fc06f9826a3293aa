#pragma once
// Small builders for screens made in code: a text box and a button at a place in the
// reference layout.
#include <string>

#include "engine/GameObject.h"

namespace corvel {

class Button;
class Text;

struct UiBuild {
    static Text* AddText(GameObject& parent, const char* name, const std::string& text, int size, Vec2 at,
                         Vec2 box);
    // An image button with the sprite; no label.
    static Button* AddButton(GameObject& parent, const char* name, const char* sprite, Vec2 at, Vec2 size);
};

}  // namespace corvel
