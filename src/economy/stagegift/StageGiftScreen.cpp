/*
 * Builds the stage-gift bar under the header, or under the root when no header is found, and
 * returns it hidden. The fill starts empty and the star marker sits at the left end. Five buttons
 * carry the gift icons, with a hand and a rising star that stay hidden until shown.
 */
#include "economy/stagegift/StageGiftScreen.h"

#include <string>

#include "economy/core/CarrierParts.h"
#include "economy/stagegift/StageGiftMgr.h"
#include "util/Come_up.h"

namespace corvel {

using namespace carrier_parts;

// The header's lowest row is the one the points-to-best line leaves free where the bar shows.
GameObject* BuildStageGiftBar(GameObject& root) {
    GameObject* header = root.findDeep("Header");
    GameObject* bar = Make("StageGiftProgress", header ? header : &root, {0, header ? -118.f : 820.f}, {800, 30});
    Img(bar, "progress_bg")->type = ImageType::Sliced;
    GameObject* fillObj = Stretch(Make("Fill", bar));
    auto* fill = Img(fillObj, "progress_fill");
    fill->type = ImageType::Filled;
    fill->fillAmount = 0.f;
    Img(Make("Marker", bar, {-400, 40}, {40, 40}), "star");
    for (int i = 0; i < 5; ++i) {
        // The bar runs from -400 to 400, so i = 0 lands at -240 and i = 4 at 400, its right end.
        Button* b =
            Btn("StageGift_" + std::to_string(i), bar, {(i + 1) * 160.f - 400.f, 0}, {84, 84}, "white", "");
        // The button's own picture is made clear because the Icon child draws the gift.
        b->gameObject().getComponent<Image>()->color = Color::clear();
        Img(Stretch(Make("Icon", &b->gameObject())), "gift_box_php");
        Img(Hidden(Make("Pointer", &b->gameObject(), {0, 70}, {56, 56})), "hand");
        // A star rises from a received gift.
        GameObject* rise = Make("Rise", &b->gameObject(), {0, 40}, {48, 48});
        Img(rise, "star");
        rise->addComponent<Come_up>()->speed = 60.f;
        Hidden(rise);
        b->gameObject().addComponent<StageGiftButton>()->giftIndex = i;
    }
    Hidden(bar);
    return bar;
}

}  // namespace corvel
