/*
 * Builds a tip in code and plays it from appearance to removal. ShowTip resets the object and
 * starts two sequences side by side, one for opacity and one for movement; the opacity one ends by
 * destroying the tip. A tap leads to OnClose, which replaces both with a short fade.
 */
#include "shell/TipLayer.h"

#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "engine/Selectable.h"

namespace corvel {

void TipLayer::awake() {
    Node::awake();
    Wire();
}

void TipLayer::Wire() {
    GameObject* b = btnClose.get();
    auto* button = b ? b->getComponent<Button>() : nullptr;
    // Build sets btnClose only after adding the component, so it calls Wire itself. The id test
    // keeps a repeated call from adding a second listener.
    if (button && clickListener_ == 0) {
        ObjectRef self(&gameObject());
        clickListener_ = button->onClick.add([self] {
            if (GameObject* o = self.get())
                if (auto* tip = o->getComponent<TipLayer>()) tip->OnClose();
        });
    }
}

void TipLayer::ShowTip(const std::string& text) {
    Create();
    // A reused tip still has the opacity and position of its last run, so both are reset before
    // the tweens start.
    SetOpacity(0.f);
    gameObject().setLocalPosition({0, -500});
    if (GameObject* t = txtTip.get())
        if (auto* label = t->getComponent<Text>()) label->text = text;
    // Both sequences last 2 s: 0.6 + 1.2 + 0.2 here and 0.1 + 1.2 + 0.5 + 0.2 for the movement.
    // The final fade and the last rise to 50 therefore run together, from 1.8 s on.
    Sequence({Fade(0.6f, 1.f)->setEase(Ease::InSine).ptr(), Delay(1.2f),
              Fade(0.2f, 0.f)->setEase(Ease::Linear).ptr(), Finish([this] { Destroy(); })});
    // The settle wobbles with a 0.6 s period; the ease takes it as a share of the 1.2 s rise.
    constexpr float kRise = 1.2f, kWobblePeriod = 0.6f;
    Sequence({Delay(0.1f), Move(kRise, 0, 0)->setEase(Ease::OutElastic, 0.f, kWobblePeriod / kRise).ptr(),
              Delay(0.5f), Move(0.2f, 0, 50)->setEase(Ease::OutSine).ptr()});
}

void TipLayer::OnClose() {
    // A tap on a tip that is no longer showing is ignored.
    if (!state.create) return;
    // Without this the running sequence would go on changing the opacity and call Destroy as well.
    StopTweens();
    Sequence({Fade(0.3f, 0.f)->setEase(Ease::Linear).ptr(), Finish([this] { Destroy(); })});
}

std::string TipLayer::CurrentText() const {
    GameObject* t = txtTip.get();
    auto* label = t ? t->getComponent<Text>() : nullptr;
    return label ? label->text : std::string();
}

GameObject* TipLayer::Build(GameObject* parent) {
    Scene& scene = Engine::instance().scene();
    GameObject* root = scene.createObject(kTypeName, parent);
    root->setSize({900, 150});
    root->addComponent<CanvasGroup>();
    auto* bg = root->addComponent<Image>();
    bg->sprite = "tip_bg";
    bg->type = ImageType::Sliced;
    bg->color = Color::rgb(0x000000, 0.75f);

    GameObject* text = scene.createObject("txtTip", root);
    text->stretchToParent({-60, -20});
    auto* label = text->addComponent<Text>();
    label->fontSize = 44;
    label->bestFit = true;
    label->maxSize = 44;
    label->minSize = 24;

    // The whole tip is its close button.
    GameObject* close = scene.createObject("btnClose", root);
    close->stretchToParent();
    auto* hit = close->addComponent<Image>();
    hit->sprite = "";
    hit->color = Color::clear();
    auto* button = close->addComponent<Button>();
    // A scale of 1 keeps the tip's size while it is pressed.
    button->pressedScale = 1.f;

    auto* tip = root->addComponent<TipLayer>();
    tip->txtTip = text;
    tip->btnClose = close;
    tip->pool = kPoolKey;
    tip->Wire();
    return root;
}

}  // namespace corvel
