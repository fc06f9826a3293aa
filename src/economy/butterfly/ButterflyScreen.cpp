/*
 * Builds the butterfly gauge from code and hands it back hidden, with ButterflyGift attached to
 * run it.
 */
#include "economy/butterfly/ButterflyScreen.h"

#include "economy/butterfly/ButterflyGift.h"
#include "economy/core/CarrierParts.h"

namespace corvel {

using namespace carrier_parts;

GameObject* BuildButterflyGauge(GameObject& root) {
    GameObject* gauge = Make("ButterflyGift", &root, {0, -880}, {640, 36});
    Img(gauge, "progress_bg")->type = ImageType::Sliced;
    auto* fill = Img(Stretch(Make("Fill", gauge)), "progress_fill");
    fill->type = ImageType::Filled;
    fill->fillAmount = 0.f;
    Txt(Stretch(Make("ProgressText", gauge)), "0/500", 30);
    // The button's own image is clear and serves as the tap area; the stretched child shows the
    // butterfly.
    Button* fly = Btn("Butterfly", gauge, {-350, 0}, {100, 92}, "white", "");
    fly->gameObject().getComponent<Image>()->color = Color::clear();
    Img(Stretch(Make("Picture", &fly->gameObject())), "butterfly_gold");
    // Added after the children, because its awake looks them up by name.
    gauge->addComponent<ButterflyGift>();
    Hidden(gauge);
    return gauge;
}

}  // namespace corvel
