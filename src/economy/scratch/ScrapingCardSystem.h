#pragma once
// The scratch-card screen: a card of nine hidden prize cells under a scratch layer. Cards come
// from a daily allowance and from rewarded videos; scratching past the threshold (or leaving the
// screen after touching the card) reveals it and every cell pays. The play screen's
// scratch-card button carries a badge with the cards left today (ScrapingTips).
#include <functional>
#include <string>
#include <vector>

#include "economy/scratch/ScrapingReward.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "player/Area.h"

namespace corvel {

class Scratchers;

class ScrapingCardSystem : public Component {
  public:
    static constexpr const char* kTypeName = "ScrapingCardSystem";
    static inline thread_local ScrapingCardSystem* ins = nullptr;

    float handTipsTime = 3.f;
    bool isCanUse = false;
    ScrapingCard rewardDic{};
    std::vector<std::string> backgrounds{"scratch_bg_0", "scratch_bg_1", "scratch_bg_2"};

    ObjectRef btnBack, btnVideo, videoGroup, videoLabel, videoCount, txtCoin, txtMoney, txtCoinAdd,
        txtMoneyAdd, coinIcon, moneyIcon, btnMoney, btnCash, btnCoin, card, cardBg, cells, hand, videoPoint;
    // Beside the screen, above it: the icons of a card paid on leaving fly on after it has closed.
    ObjectRef effectLayer;
    Scratchers* scratchers = nullptr;

    // Builds the screen (hidden) under parent.
    static ScrapingCardSystem* Build(GameObject& parent);
    // The play screen's scratch-card button with its badge, made under the header when missing.
    static GameObject* BuildHeaderButton(GameObject& header);
    // The badge: red dot and hand while used < allowance, the number allowance - used.
    static void ScrapingTips(int usedToday);
    // A cell's text: coins grouped, money in the market's cash-out form, tools "x" + count,
    // nothing for an empty cell.
    static std::string CellText(const ScrapingReward& r, Area area);

    void Show();
    // The back button: a touched card is paid at once, without the "+" texts.
    void Hide();
    void DealCard();
    void Reveal(bool forced);
    void Refresh();
    void OnClickVideo();
    void OnClickCard();
    bool revealed() const;

    bool wantsUpdate() const override { return true; }
    void update(float dt) override;
    void awake() override;
    void onDestroy() override;

  private:
    void ShowNow();
    void ShowCells();
    void ChangeCard();

    float sinceDeal_ = 0.f;
    bool videoPending_ = false;
    bool paid_ = false;
};

}  // namespace corvel
