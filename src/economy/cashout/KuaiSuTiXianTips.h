#pragma once
// The quick cash-out hint: a card over the play screen telling how much cash is still missing to
// the next cash-out tier (or, in its coin variant, pointing at the coin counter), with a hand that
// keeps moving onto the counter. Tapping the backdrop closes it and presses the cash-out button.
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math2D.h"
#include "engine/Tween.h"

namespace corvel {

class TweenSequence;

class KuaiSuTiXianTips : public Component {
  public:
    static constexpr const char* kTypeName = "KuaiSuTiXianTips";
    static inline thread_local KuaiSuTiXianTips* ins = nullptr;

    ObjectRef bg, card, txtCollectMore, coinImg, hand;

    // The money variant.
    void ShowPeiPaiAo(bool isAutoHide);
    // The coin variant: the coin picture, no amount, the hand on the coin counter.
    void ShowCoinHelp(bool isAutoHide);
    void Close();
    void OnBackground();
    bool IsShown() const;
    bool IsCoinVariant() const { return coinVariant_; }
    // Whole money units missing to the next tier: max(0, trunc(next - money)).
    static std::int64_t MissingMoney();
    // "Collect $12 more to cash out!" in the player's language and currency.
    static std::string CollectMoreText();

    // Finds its parts by name and registers as the shared hint; the builder calls it, since the
    // hint is built hidden and wakes only when first shown.
    void Bind();
    void awake() override;
    void onDestroy() override;
    // Built asleep (never woken, so never told onDestroy): the shared slot is let go here too.
    ~KuaiSuTiXianTips() override;

  private:
    void Show(bool coin, bool isAutoHide);
    void ShowNow(bool coin, bool isAutoHide);
    void PutCountersBack();
    GameObject* Counter(bool coin) const;
    struct Moved {
        ObjectRef object, parent;
        int sibling = 0;
        Vec2 position;
    };
    std::vector<Moved> moved_;
    std::shared_ptr<TweenSequence> handLoop_;
    TweenPtr pop_, autoHide_;
    Vec2 handStart_{};
    bool handStartKnown_ = false;
    bool coinVariant_ = false;
};

}  // namespace corvel
