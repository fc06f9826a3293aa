/*
 * Builds and runs a spotlight that darkens the screen around one control and waits for the player
 * to press that control or cancel. Build creates the object tree, and awake finds the parts by
 * name and connects them. Open queues a window request; when its turn comes, the layer is shown
 * and Guide lays the mask button over the target, closes the hole and places the tip line. Either
 * button hides the layer, tells the window manager it has closed, reports the press and then runs
 * the feature's callback.
 */
#include "puzzle/GuideLayer.h"

#include "engine/Engine.h"

#include "engine/SharedInstance.h"
#include "engine/Graphic.h"
#include "engine/Selectable.h"
#include "engine/Tweens.h"
#include "ports/Ads.h"
#include "ports/Feedback.h"
#include "ports/Rewards.h"
#include "ports/Shell.h"
#include "ports/Windows.h"
#include "puzzle/CircleGuide.h"
#include "puzzle/GuideBase.h"
#include "engine/UiBuild.h"
#include "player/LocalizationManager.h"

namespace corvel {

namespace {
void Stretch(GameObject& o) {
    o.stretchToParent();
}
}  // namespace

GuideLayer* GuideLayer::Build(GameObject& parent) {
    Scene& scene = Engine::instance().scene();
    GameObject* root = scene.createObject("GuideLayer", &parent);
    Stretch(*root);

    GameObject* mask = scene.createObject("Mask", root);
    Stretch(*mask);
    auto* shade = mask->addComponent<Image>();
    shade->sprite = "guide_mask";
    shade->color = Color(0, 0, 0, 0.7f);
    auto* maskImage = mask->addComponent<GuideMaskImage>();
    maskImage->material = std::make_shared<GuideMaterial>();
    maskImage->material->name = "GuideCircle";
    maskImage->material->hole = GuideHole::Circle;
    mask->addComponent<CircleGuide>();

    GameObject* maskBtn = scene.createObject("MaskButton", root);
    // The image is clear so the control underneath stays visible while the button lying over it
    // takes the press.
    maskBtn->addComponent<Image>()->color = Color::clear();
    maskBtn->addComponent<Button>();

    GameObject* cancel = scene.createObject("CancelButton", root);
    // This place in the top right corner holds only until Guide moves the button to the end of the
    // tip line.
    cancel->rect().anchorMin = cancel->rect().anchorMax = {1, 1};
    cancel->rect().pivot = {1, 1};
    cancel->setAnchoredPosition({-40, -160});
    cancel->rect().sizeDelta = {120, 120};
    cancel->addComponent<Image>()->sprite = "btn_close";
    cancel->addComponent<Button>();

    // One line saying what to do, on a strip that keeps it readable over any board.
    GameObject* tip = scene.createObject("Tip", root);
    tip->rect().sizeDelta = {820, 96};
    auto* strip = tip->addComponent<Image>();
    strip->color = Color(0.05f, 0.06f, 0.16f, 0.92f);
    // The strip is for reading only and must not catch touches meant for what lies under it.
    strip->raycastTarget = false;
    // Inside its strip, short of the close at the strip's end.
    Text* line = UiBuild::AddText(*tip, "Text", Tr(kTipTerm), 42, {0, 0}, {780, 80});
    // Lets a longer translation shrink from 42 towards 24 to stay inside its box.
    line->bestFit = true;
    line->minSize = 24;

    // Added after the children, because awake looks them up by the names given above; renaming one
    // here means changing it there too.
    auto* layer = root->addComponent<GuideLayer>();
    root->setActive(false);
    return layer;
}

void GuideLayer::awake() {
    Popup::awake();
    ClaimSharedInstance(Ins, this);
    GameObject& o = gameObject();
    // A part assigned beforehand is kept; the search by name fills only the gaps, and a part that
    // is not found stays null and is skipped later.
    if (!btnMask)
        if (GameObject* b = o.find("MaskButton")) btnMask = b->getComponent<Button>();
    if (!btnCancel)
        if (GameObject* b = o.find("CancelButton")) btnCancel = b->getComponent<Button>();
    if (!guide)
        if (GameObject* m = o.find("Mask")) guide = m->getComponent<CircleGuide>();
    if (btnMask) {
        // Not pressable until the delayed call in Guide switches it on.
        btnMask->interactable = false;
        btnMask->onClick.add([this] { OnMaskClick(); });
    }
    if (btnCancel) btnCancel->onClick.add([this] { OnCancelClick(); });
    if (guide)
        if (auto* mask = guide->gameObject().getComponent<GuideMaskImage>(); mask && btnMask)
            mask->touchHole = &btnMask->gameObject();
}

void GuideLayer::onDestroy() {
    ReleaseSharedInstance(Ins, this);
}

void GuideLayer::InitDate() {
    if (guide) guide->InitData();
}

void GuideLayer::Guide(GameObject* target, float scale, float time) {
    if (!target) return;
    if (btnMask) {
        btnMask->interactable = false;
        // The mask button takes the target's place and size.
        GameObject& b = btnMask->gameObject();
        b.rect().anchorMin = b.rect().anchorMax = {0.5f, 0.5f};
        b.rect().pivot = {0.5f, 0.5f};
        b.rect().localScale = {1, 1, 1};
        // The button's own scale was reset to 1, so the target's world scale goes into its size: a
        // target 200 wide at scale 0.5 gives a button 100 wide.
        const Vec2 scaleOf = target->lossyScale();
        b.setSize(target->size() * scaleOf);
        b.setWorldPosition(target->worldCenter());
    }
    if (guide) guide->Guide(canvas.get(), target, scale, time);
    // The line goes below the spotlit control, or above it when the control is low on the screen.
    if (GameObject* tip = gameObject().find("Tip")) {
        const Vec2 at = target->worldCenter();
        // Works out as 0.7 of the target's height on screen plus 90. A control 100 tall has a
        // reach of 160, so at y = 0 the line sits at -160, and at y = -400 it sits at -240. It
        // depends on kOpenScale, not on the scale argument.
        const float reach = target->size().y * target->lossyScale().y * 0.5f * kOpenScale * 0.35f + 90.f;
        const float y = at.y > -300.f ? at.y - reach : at.y + reach;
        tip->setWorldPosition({-60.f, y});
        // Its close at the end of the line, where the eye already is.
        if (btnCancel) btnCancel->gameObject().setWorldPosition({440.f, y});
        if (GameObject* t = tip->find("Text"))
            if (auto* text = t->getComponent<Text>()) text->text = Tr(kTipTerm);
    }
    // An earlier spotlight's switch-on would make this one pressable too soon.
    if (maskEnable_) maskEnable_->kill();
    // With Open's 0.6 s the button becomes pressable after 1.1 s, half a second after the hole has
    // finished closing, so a stray tap during the animation does not count.
    maskEnable_ = Tweens::delayedCall(time + 0.5f, [this] {
        if (btnMask) btnMask->interactable = true;
    });
    maskEnable_->setTarget(&gameObject());
}

void GuideLayer::Open(GameObject* target) {
    // The callback may run much later than this call, so it keeps an ObjectRef and asks for the
    // object again instead of holding the raw pointer.
    ObjectRef ref(target);
    WindowRequest request;
    request.name = "Spotlight";
    request.priority = WindowPriority::Prompt;
    request.window = &gameObject();
    // When its turn comes the control may have gone (a cleared block): nothing to point at.
    request.open = [this, ref] {
        GameObject* t = ref.get();
        if (!t || !t->activeInHierarchy()) return;
        Show();
        Guide(t, kOpenScale, kOpenTime);
    };
    // Going back is the same as pressing cancel, including the report and onCancel.
    request.back = [this] { OnCancelClick(); };
    ports::Windows().Open(std::move(request));
}

void GuideLayer::Report(const char* buttonId) {
    ports::Analytics().TrackEvent(std::string("button_click"),
                                  nlohmann::json{{"button_scene", "FragmentGuide"}, {"button_id", buttonId}});
}

void GuideLayer::OnMaskClick() {
    Hide();
    ports::Windows().Closed(gameObject());
    Report("guideOpenFragmentBtn");
    // The callback runs last, once the layer is hidden and the window manager knows it has closed,
    // so the feature can open a window of its own from here.
    if (onOpen) onOpen();
}

void GuideLayer::OnCancelClick() {
    Hide();
    ports::Windows().Closed(gameObject());
    Report("guideCancelFragmentBtn");
    if (onCancel) onCancel();
}

}  // namespace corvel
