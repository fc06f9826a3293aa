#pragma once
// The money burst: a cloud of reward icons that fly from where a reward appears (a cleared
// line) along curved paths to the balance it lands on. Icons come from a pool that grows to
// the largest burst seen and never shrinks; a new burst may start while another is running.
#include <functional>
#include <string>
#include <vector>

#include "economy/core/RewardType.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Task.h"
#include "engine/TweenEase.h"

namespace corvel {

class UIParticleMove : public Component {
  public:
    static constexpr const char* kTypeName = "UIParticleMove";
    static constexpr const char* kPoolKey = "UIParticleMove.Icon";

    // ---- set on the scene object
    std::string ResPath = "FlyCurrencyNode";  // the icon template; empty: bursts do nothing
    int MinIcon = 10;
    int MaxIcon = 100;
    float Range = 220.f;           // screen pixels the middle of a path may stray
    float TimeToCollect = 0.8f;    // flight time of an icon
    float CoinFlyInteral = 0.03f;  // spread of flight times, and the burst's tail per icon
    float WaitTime = 0.f;
    int SegmentNum = 15;
    float iconMinScale = 0.5f;
    float iconMaxScale = 1.f;
    EaseCurve FlyCur{{{0.f, 0.f}, {0.45f, 0.25f}, {1.f, 1.f}}};
    int InstansCount = 10;
    ObjectRef ParentOfCurrency;  // icons fly under it (the effect's own object when unset)
    ObjectRef startAnchor;       // the two anchor rectangles SetPos uses without world points
    ObjectRef endAnchor;

    std::string coinSprite = "icon_coin";
    std::string moneySpriteUSD = "icon_cash_usd";
    std::string moneySpritePHP = "icon_cash_php";
    std::string moneySpriteID = "icon_cash_idr";
    std::string refreshSprite = "icon_tool_refresh";
    std::string rotateSprite = "icon_tool_rotate";
    std::string undoSprite = "icon_tool_undo";
    std::string goldSprite = "icon_gold";
    std::string amazonSprite = "icon_card_amazon";
    std::string sephoraSprite = "icon_card_sephora";

    // With isWorld: start and end are world points, and idle icons move to start. Otherwise
    // both come from the anchor rectangles.
    void SetPos(Vec2 start, Vec2 end, bool isWorld);
    // One burst of awardCount icons (clamped to [MinIcon, MaxIcon]) of the reward's art.
    // onEachArrival runs once, when the icon at index 0 lands.
    void BoombToCollectCurrency(int awardCount, RewardType type, std::function<void()> onEachArrival = {});
    // How long the last burst runs.
    float FlyTime() const { return TimeToCollect + CoinFlyInteral * static_cast<float>(lastCount_); }

    const std::string& SpriteFor(RewardType type) const;
    Vec2 startPoint() const { return start_; }
    Vec2 endPoint() const { return end_; }
    int lastCount() const { return lastCount_; }
    // Icons in flight right now (all bursts).
    int flying() const { return flying_; }
    std::size_t idleIcons() const;

    void awake() override;
    void onDestroy() override;

  private:
    struct Flight;
    Task Burst(int count, RewardType type, std::function<void()> onEachArrival);
    void Fly(GameObject& icon, int index, bool coinOrMoney, const std::function<void()>& onEachArrival);
    void Arrive(GameObject& icon);
    GameObject* parentOfIcons();

    Vec2 start_{};
    Vec2 end_{};
    int lastCount_ = 0;
    int flying_ = 0;
    std::vector<ObjectRef> all_;  // every icon made, to move idle ones on SetPos
};

}  // namespace corvel
