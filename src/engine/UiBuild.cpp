/*
 * Creates a child object in the parent's own scene, gives it a position and size, then adds the
 * component the caller gets back. The button's image is added before the button itself, and the
 * returned pointer allows further set-up.
 */
#include "engine/UiBuild.h"

#include "engine/Graphic.h"
#include "engine/Scene.h"
#include "engine/Selectable.h"

namespace corvel {

Text* UiBuild::AddText(GameObject& parent, const char* name, const std::string& text, int size, Vec2 at,
                       Vec2 box) {
    GameObject* o = parent.scene().createObject(name, &parent);
    o->setAnchoredPosition(at);
    o->rect().sizeDelta = box;
    auto* t = o->addComponent<Text>();
    t->text = text;
    t->fontSize = size;
    return t;
}

Button* UiBuild::AddButton(GameObject& parent, const char* name, const char* sprite, Vec2 at, Vec2 size) {
    GameObject* o = parent.scene().createObject(name, &parent);
    o->setAnchoredPosition(at);
    o->rect().sizeDelta = size;
    o->addComponent<Image>()->sprite = sprite;
    return o->addComponent<Button>();
}

}  // namespace corvel
