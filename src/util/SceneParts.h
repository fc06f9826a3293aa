#pragma once
// Small builders for the screens assembled in code: objects at a layout position and size,
// images, texts and buttons with a localised label.
#include <string>

#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "engine/Selectable.h"
#include "player/LocalizationManager.h"

namespace corvel::scene_parts {

inline GameObject* Make(const std::string& name, GameObject* parent, Vec2 pos = {}, Vec2 size = {100, 100}) {
    GameObject* o = Engine::instance().scene().createObject(name, parent);
    o->setAnchoredPosition(pos);
    o->setSize(size);
    return o;
}

inline GameObject* Stretch(GameObject* o) {
    o->stretchToParent();
    return o;
}

inline Image* Img(GameObject* o, const std::string& sprite, Color color = Color::white(),
                  bool raycast = false) {
    auto* img = o->addComponent<Image>();
    img->sprite = sprite;
    img->color = color;
    img->raycastTarget = raycast;
    return img;
}

inline Text* Txt(GameObject* o, const std::string& text, int fontSize, Color color = Color::white()) {
    auto* t = o->addComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->maxSize = fontSize;
    t->color = color;
    return t;
}

// Room a button's label leaves at its two ends together.
inline constexpr float kLabelInset = 60.f;

inline Button* Btn(const std::string& name, GameObject* parent, Vec2 pos, Vec2 size,
                   const std::string& sprite, const std::string& label, int fontSize = 56) {
    GameObject* o = Make(name, parent, pos, size);
    Img(o, sprite, Color::white(), true);
    auto* b = o->addComponent<Button>();
    if (!label.empty()) {
        GameObject* l = Make("Label", o);
        l->stretchToParent({-kLabelInset, 0});  // clear of the button's rounded ends
        Txt(l, Tr(label), fontSize)->FitOnOneLine();
    }
    return b;
}

}  // namespace corvel::scene_parts
