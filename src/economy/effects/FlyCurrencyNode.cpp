/*
 * Builds and resets the reusable icon node that the flying effects take from their pools. The root
 * carries position, scale and fade, and a child named "Icon" carries the picture, so both can be
 * tweened independently. Users call ResetPose and then SetIcon after taking a node, because a
 * pooled node may still hold the pose of its last flight.
 */
#include "economy/effects/FlyCurrencyNode.h"

#include "engine/Graphic.h"
#include "engine/Scene.h"
#include "engine/Tweens.h"

namespace corvel {

void FlyCurrencyNode::SetIcon(const std::string& sprite) {
    if (Image* img = image()) {
        img->sprite = sprite;
        img->gameObject().setAnchoredPosition({0, 0});
    }
}

GameObject* FlyCurrencyNode::iconObject() const {
    GameObject* o = icon.get();
    // A copied node still points at its template's child.
    if (!o || o->parent() != &gameObject()) o = gameObject().find("Icon");
    return o;
}

Image* FlyCurrencyNode::image() const {
    GameObject* o = iconObject();
    return o ? o->getComponent<Image>() : nullptr;
}

CanvasGroup& FlyCurrencyNode::group() {
    // Adds the canvas group when the node lacks one, so callers can rely on the reference.
    auto* g = gameObject().getComponent<CanvasGroup>();
    return g ? *g : *gameObject().addComponent<CanvasGroup>();
}

void FlyCurrencyNode::ResetPose() {
    // Tweens are stopped before the values are set, otherwise one still running would overwrite
    // the rest pose.
    Tweens::kill(gameObject());
    gameObject().setLocalScale(1.f);
    gameObject().setLocalRotation(0);
    group().alpha = 1.f;
    if (GameObject* o = iconObject()) {
        // The image has swing and grow tweens of its own, so it is stopped separately from the
        // root.
        Tweens::kill(*o);
        o->setAnchoredPosition({0, 0});
        o->setLocalScale(1.f);
    }
}

GameObject* FlyCurrencyNode::Build(GameObject* parent, const std::string& name, float size) {
    // Without a parent the node is created in the engine's current scene.
    Scene& scene = parent ? parent->scene() : Engine::instance().scene();
    GameObject* root = scene.createObject(name, parent);
    root->setSize({size, size});
    auto* group = root->addComponent<CanvasGroup>();
    // Neither the group nor the image takes raycasts, so icons crossing the screen do not swallow
    // taps meant for buttons below.
    group->blocksRaycasts = false;
    GameObject* iconObj = scene.createObject("Icon", root);
    iconObj->setSize({size, size});
    auto* img = iconObj->addComponent<Image>();
    img->raycastTarget = false;
    img->preserveAspect = true;
    img->sprite = "icon_coin";
    auto* node = root->addComponent<FlyCurrencyNode>();
    node->icon = iconObj;
    return root;
}

}  // namespace corvel
