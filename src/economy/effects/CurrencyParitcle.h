#pragma once
// Reward icons flying to a balance: the pop-and-swing launch used by the piggy bank, daily gift,
// stage gifts and scratch cards, and the item burst of the lucky wheel and the flying gift box.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "economy/core/RewardType.h"
#include "engine/Component.h"
#include "engine/GameObject.h"

namespace corvel {

class CurrencyParitcle : public Component {
  public:
    static constexpr const char* kTypeName = "CurrencyParitcle";
    static constexpr const char* kPoolKey = "CurrencyParitcle.Icon";
    static constexpr int kMaxLaunch = 15;

    // ---- set on the scene object
    float flyAreaMin = 50.f;  // sideways swing amplitude
    float flyAreaMax = 100.f;
    float itemPushRadius = 150.f;
    std::map<CurrencyParitcleType, std::string> sprites{
        {CurrencyParitcleType::Coin, "icon_coin"},
        {CurrencyParitcleType::Power, "icon_power"},
        {CurrencyParitcleType::ItemCorvel, "icon_tool_undo"},
        {CurrencyParitcleType::ItemFresh, "icon_tool_refresh"},
        {CurrencyParitcleType::ItemRotate, "icon_tool_rotate"},
        {CurrencyParitcleType::Amazon, "icon_card_amazon"},
        {CurrencyParitcleType::Sephora, "icon_card_sephora"},
    };
    // The money icon follows the market.
    std::string moneySpriteUSD = "icon_cash_usd";
    std::string moneySpritePHP = "icon_cash_php";
    std::string moneySpriteID = "icon_cash_idr";

    // Flies one icon kind given by its sprite (as coins: the coin counter shakes on arrival).
    void Launch(int num, Vec2 start, Vec2 end, const std::string& sprite, std::function<void()> onDone = {});
    // n = num (x 5 when doubled), clamped to [1, 15] with isClamp; the money art when money is set,
    // else coins. Each arrival shakes that balance's header icon and plays its cue; onDone runs
    // once the last icon is back in the pool.
    void Launch(int num, Vec2 start, Vec2 end, bool doubleGet, bool money, std::function<void()> onDone = {},
                bool isClamp = true);
    // count icons of a kind pop out around start, then fly to the target; onEachArrival runs
    // when the icon at index 0 lands (callers credit there, once), or at once when no icon can
    // fly (no count, or a kind without a sprite).
    void ItemFlyEffect(CurrencyParitcleType type, Vec2 start, int count, GameObject* target, GameObject* root,
                       std::function<void()> onEachArrival = {});

    static int LaunchCount(int num, bool doubleGet, bool isClamp);
    std::string SpriteFor(CurrencyParitcleType type) const;
    std::string MoneySprite() const;
    int flying() const { return *flying_; }

    void awake() override;

  private:
    std::optional<std::string> forcedSprite_;
    std::shared_ptr<int> flying_ = std::make_shared<int>(0);
};

}  // namespace corvel
