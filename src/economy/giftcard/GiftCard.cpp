/*
 * Writes one formatted amount into each label named "Amount" whenever the panel is enabled, and
 * answers a tap with a tip. Labels and tip both take their figure from AmountText, so they agree.
 */
#include "economy/giftcard/GiftCard.h"

#include "economy/core/CarrierPorts.h"
#include "engine/GameObject.h"
#include "engine/Graphic.h"
#include "engine/Selectable.h"
#include "player/GameConfig.h"
#include "player/LocalizationManager.h"
#include "ports/Shell.h"

namespace corvel {

std::string GiftCard::AmountText() {
    return GameConfig::WithdrawalMoneyFormatWithLogo(1000);
}

void GiftCard::awake() {
    // A list that was filled beforehand is kept, and only an empty one is searched for, inactive
    // children included.
    if (cards.empty()) gameObject().getComponentsInChildren<Button>(cards, true);
    if (amountTexts.empty()) {
        std::vector<Text*> all;
        gameObject().getComponentsInChildren<Text>(all, true);
        for (Text* t : all)
            if (t->gameObject().name() == "Amount") amountTexts.push_back(t);
    }
    for (Button* b : cards) b->onClick.add([this] { OnCardClick(); });
}

void GiftCard::onEnable() {
    const std::string text = AmountText();
    for (Text* t : amountTexts) t->text = text;
}

void GiftCard::OnCardClick() {
    if (ports::Carriers().NetworkReachable())
        ports::Shell().ShowTip(TrFormat("amazonTips", {AmountText()}), 3.f);
    else
        ports::Shell().ShowTip(Tr("Network error"), 3.f);
}

}  // namespace corvel
