#pragma once
// The gift-card panel: each card shows the cash-out amount; a tap explains it, or says the
// network is down.
#include <vector>

#include "engine/Component.h"

namespace corvel {

class Button;
class Text;

class GiftCard : public Component {
  public:
    static constexpr const char* kTypeName = "GiftCard";
    std::vector<Text*> amountTexts;
    std::vector<Button*> cards;

    static std::string AmountText();
    void OnCardClick();
    void awake() override;
    void onEnable() override;
};

}  // namespace corvel
