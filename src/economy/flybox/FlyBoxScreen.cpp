/*
 * Builds the object trees that FlyGiftBox and FlyBoxReward work on. The names given here are the
 * link: each component looks up its children or sibling markers by name in awake, so the named
 * objects are made first and the component is added after them.
 */
#include "economy/flybox/FlyBoxScreen.h"

#include "economy/core/CarrierParts.h"
#include "economy/flybox/FlyBoxReward.h"
#include "economy/flybox/FlyBoxRigConfig.h"
#include "economy/flybox/FlyGiftBox.h"

namespace corvel {

using namespace carrier_parts;

void BuildFlyingBox(GameObject& root) {
    // Just past the screen's top and bottom edges, whatever the screen's shape: a box parked
    // at the bottom stays out of sight on a tall screen too.
    GameObject* top = Make("FlyBoxTop", &root, {0, 40}, {10, 10});
    top->rect().anchorMin = top->rect().anchorMax = {0.5f, 1.f};
    GameObject* bottom = Make("FlyBoxBottom", &root, {0, -160}, {10, 10});
    bottom->rect().anchorMin = bottom->rect().anchorMax = {0.5f, 0.f};
    Make("FlyBoxLeft", &root, {-330, 0}, {10, 10});
    Make("FlyBoxRight", &root, {330, 0}, {10, 10});
    GameObject* box = Make("FlyGiftBox", &root, {0, -1120}, {10, 10});
    Button* button = Btn("Button", box, {0, -3}, {150, 170}, "white", "");
    // The button is an invisible tap area; the picture is its Look child, whose sprite FlyGiftBox
    // sets by area.
    button->gameObject().getComponent<Image>()->color = Color::clear();
    GameObject* look = Stretch(Make("Look", &button->gameObject()));
    Img(look, "gift_box");
    auto* rig = box->addComponent<FlyBoxRigConfig>();
    // The order is the cycle the flights step through; playAnim false keeps a step from starting
    // an animation.
    rig->dataConfigs = {
        {FlyBoxType::Spin, false, ""}, {FlyBoxType::Coin, false, ""}, {FlyBoxType::Tools, false, ""}};
    box->addComponent<FlyGiftBox>();
    // Under the tray: a piece the box passes stays in sight and takes its drag.
    if (GameObject* tray = root.find("QuadrelTrayMgr")) box->setSiblingIndex(tray->siblingIndex());
}

void BuildFlyBoxRewardPanel(GameObject& parent) {
    GameObject* w = Window(parent, "FlyBoxReward", {860, 980});
    GameObject* content = w->findDeep("Panel");
    // FlyBoxReward scales the object it finds as Content. That has to be the whole panel, so the
    // inner object gives up the name before the panel takes it.
    w->findDeep("Content")->setName("Inner");
    content->setName("Content");
    Glow(content, {0, 180});
    Img(Make("PrizeIcon", content, {0, 180}, {220, 220}), "icon_tool_rotate")->preserveAspect = true;
    Txt(Make("CountText", content, {0, 20}, {400, 90}), "x3", 64, Color::rgb(0xff6a3c));
    GameObject* progress = Make("Progress", content, {0, -90}, {700, 120});
    Txt(Make("ProgressText", progress, {0, 30}, {700, 60}), "", 34, Color::rgb(0x7a3b10));
    GameObject* back = Make("Back", progress, {0, -30}, {600, 30});
    Img(back, "progress_bg")->type = ImageType::Sliced;
    // Made before CurrentBar and so drawn under it: the part that reaches past the current bar is
    // the gain.
    auto* target = Img(Stretch(Make("TargetBar", back)), "slider_fill");
    target->type = ImageType::Filled;
    auto* current = Img(Stretch(Make("CurrentBar", back)), "progress_fill");
    current->type = ImageType::Filled;
    Btn("btn_video", content, {0, -250}, {480, 150}, "btn_ad", "Get it", 56);
    // This button and the close button start hidden; ShowNow brings both out after its delay.
    Hidden(&Btn("btn_nothanks", content, {0, -400}, {360, 100}, "btn_grey", "No, thanks", 40)->gameObject());
    Hidden(&Btn("btn_close", content, {380, 450}, {90, 90}, "btn_close", "")->gameObject());
    Hidden(&Btn("btn_redeem", content, {0, -400}, {360, 100}, "btn_blue", "Redeem", 40)->gameObject());
    w->addComponent<FlyBoxReward>();
    Hidden(w);
}

}  // namespace corvel
