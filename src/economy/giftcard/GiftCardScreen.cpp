/*
 * Builds the gift-card window with two cards side by side and a close button, then hides it.
 */
#include "economy/giftcard/GiftCardScreen.h"

#include "economy/core/CarrierParts.h"
#include "economy/giftcard/GiftCard.h"

namespace corvel {

using namespace carrier_parts;

void BuildGiftCardPanel(GameObject& parent) {
    GameObject* w = Window(parent, "GiftCard", {860, 700});
    GameObject* content = w->findDeep("Content");
    for (int i = 0; i < 2; ++i) {
        Button* card = Btn(i == 0 ? "AmazonCard" : "SephoraCard", content, {i == 0 ? -200.f : 200.f, 40},
                           {320, 220}, i == 0 ? "btn_orange" : "btn_purple", "");
        // Left empty here: GiftCard finds these labels by the name "Amount" and writes the text
        // when the panel is enabled.
        Txt(Stretch(Make("Amount", &card->gameObject())), "", 52)->FitOnOneLine();  // "Rp14528150"
    }
    Btn("btn_close", content, {380, 300}, {90, 90}, "btn_close", "")->onClick.add([w] {
        w->setActive(false);
    });
    w->addComponent<GiftCard>();
    Hidden(w);
}

}  // namespace corvel
