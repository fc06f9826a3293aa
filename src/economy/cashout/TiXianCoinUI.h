#pragma once
// The coin cash-out screen: what the coin balance is worth in the market's currency, the cards
// that coins lead to, and the offerwall button (shown only where the play screen allows it).
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Tween.h"

namespace corvel {

class TiXianCoinUI : public ComponentOf<TiXianCoinUI> {
  public:
    static constexpr const char* kTypeName = "TiXianCoinUI";
    static inline thread_local TiXianCoinUI* ins = nullptr;
    int cardMoney = 5000;

    // Activates at full opacity with fresh values (the hub's ShowTiXianCoin, an offerwall credit).
    void Show();
    void UpdateValues();
    // Fades out over 0.3 s, then deactivates.
    void Close();
    // A bubble above the element for 3 s; a newer one replaces it; a scroll hides it.
    void ShowTip(GameObject& above, const std::string& term);
    void HideTip();
    // The text of a card: symbol + cardMoney at the rate + the small currency word.
    static std::string CardText(int cardMoney);

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

  private:
    TweenPtr fade_, tipTimer_;
    bool bannersHidden_ = false;
};

// The scroll area of the coin screen: dragging moves its content up and down and hides the bubble.
class TiXianCoinScroll : public ComponentOf<TiXianCoinScroll> {
  public:
    float minY = 0.f, maxY = 0.f;  // the content's travel
    bool handlesPointer() const override { return true; }
    bool handlesDrag() const override { return true; }
    void onDrag(PointerEvent& e) override;
};

}  // namespace corvel
