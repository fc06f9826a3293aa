/*
 * Builds the two gift items as tappable objects of the same name and size, which differ in their
 * sprite and in the component that drives them.
 */
#include "economy/giftblock/GiftBlockScreen.h"

#include "economy/core/CarrierParts.h"
#include "economy/flybox/FlyBoxRigConfig.h"
#include "economy/giftblock/GiftBlock.h"

namespace corvel {

using namespace carrier_parts;

GameObject* BuildGiftBlock(GameObject* parent) {
    GameObject* o = Make("GiftBox", parent, {}, {110, 110});
    Img(o, "gift_box_php", Color::white(), true);
    o->addComponent<Button>();
    o->addComponent<GiftBlock>();
    return o;
}

GameObject* BuildFragmentBlock(GameObject* parent) {
    GameObject* o = Make("GiftBox", parent, {}, {110, 110});
    Img(o, "gift_box", Color::white(), true);
    o->addComponent<Button>();
    auto* rig = o->addComponent<FlyBoxRigConfig>();
    // The kinds are filled in before FragmentBlock is added, so that component finds them ready
    // whenever it first looks.
    rig->dataConfigs = {
        {FlyBoxType::Coin, false, ""}, {FlyBoxType::Tools, false, ""}, {FlyBoxType::Spin, false, ""}};
    o->addComponent<FragmentBlock>();
    return o;
}

}  // namespace corvel
