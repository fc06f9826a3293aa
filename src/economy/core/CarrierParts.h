#pragma once
// Pieces the carriers' screen builders share: the dimmed window with its panel, the turning glow
// behind a prize, and a switch-off that answers its object.
#include "engine/Graphic.h"
#include "util/LightRotate.h"
#include "util/SceneParts.h"

namespace corvel::carrier_parts {

using namespace scene_parts;

inline GameObject* Hidden(GameObject* o) {
    o->setActive(false);
    return o;
}

// A full-screen dim with a panel of `panelSize` in its middle; the panel's "Content" fills it.
inline GameObject* Window(GameObject& parent, const char* name, Vec2 panelSize) {
    GameObject* w = Stretch(Make(name, &parent));
    Img(w, "white", Color::black().withAlpha(0.72f), true);
    w->addComponent<CanvasGroup>();
    GameObject* panel = Make("Panel", w, {0, 0}, panelSize);
    Img(panel, "panel")->type = ImageType::Sliced;
    Stretch(Make("Content", panel));
    return w;
}

inline GameObject* Glow(GameObject* parent, Vec2 pos) {
    GameObject* glow = Make("Glow", parent, pos, {420, 420});
    Img(glow, "light_rays", Color::white().withAlpha(0.8f));
    glow->addComponent<LightRotate>()->speed = 30.f;
    return glow;
}

}  // namespace corvel::carrier_parts
