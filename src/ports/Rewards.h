#pragma once
// What the board and the record need from the reward features beside them: meters, gifts, the
// wheel, the piggy bank, the daily gift, the flying gift box, the collect box, the header and
// the reward effects. Every feature is optional: its null provider does nothing and answers as
// an absent feature would (nothing idle, nothing granted, nothing to wait for).
#include <functional>
#include <string>

#include "engine/Math2D.h"
#include "ports/Port.h"
#include "ports/Wheel.h"

namespace corvel {

class GameObject;

class ButterflyMeterService {
  public:
    virtual ~ButterflyMeterService() = default;
    virtual void Restart() = 0;
    virtual void SetScore(int score) = 0;
    virtual void AddScore(int delta) = 0;
    virtual void UpdateProgress() = 0;
    virtual void KillProgressAnim() = 0;
    virtual void GoldenButterflyToMeter(Vec2 fromWorld) = 0;
};

class StageGiftService {
  public:
    virtual ~StageGiftService() = default;
    virtual void AddScore(int delta) = 0;
    virtual void UpdateData() = 0;
    virtual void NewGame() = 0;
    virtual void SetProgressBar(GameObject* progressBar) = 0;
    virtual void FlowersToTarget(Vec2 fromWorld, int amount) = 0;
};

class WheelService {
  public:
    virtual ~WheelService() = default;
    // Opens the lucky wheel for an opener; startWorld is where its popup flies in from, and a
    // stage-gift opening pays its coins into the piggy bank.
    virtual void Show(TurnplateFrom from, Vec2 startWorld = {}, bool isFromStageGift = false) = 0;
    // After a language change: the wheel reloads its texts.
    virtual void ReloadTexts() = 0;
};

class PiggyBankService {
  public:
    virtual ~PiggyBankService() = default;
    // Whether a special coin may appear on the board now.
    virtual bool GenSpeCoin() = 0;
    virtual void CollectCoin(int coins) = 0;
    // Coins an ad paid go into the piggy bank.
    virtual void CollectCoinFromGameAd(int coins) = 0;
    virtual bool WantsAttention() = 0;
    virtual bool HoldsCoins() = 0;
    virtual void Swing() = 0;
};

class DailyGiftService {
  public:
    virtual ~DailyGiftService() = default;
    virtual void OpenIfReceivable() = 0;
    virtual bool WantsAttention() = 0;
    virtual void Swing() = 0;
};

class FlyingGiftBoxService {
  public:
    virtual ~FlyingGiftBoxService() = default;
    virtual void Show() = 0;
    virtual void Stop() = 0;
    virtual void StartIn(float delaySeconds) = 0;
};

// The collect box of the header (area PHP).
class CollectBoxService {
  public:
    virtual ~CollectBoxService() = default;
    virtual bool IsIdle() = 0;
    virtual void SetIdle() = 0;
    virtual void Advance() = 0;
    virtual void Redraw() = 0;
};

// Reward effects drawn over the board.
class RewardEffectsService {
  public:
    virtual ~RewardEffectsService() = default;
    // Money sparks from a board point to the cash counter; onFirstArrival when the first lands.
    virtual void MoneyBurst(Vec2 fromWorld, int particles, std::function<void()> onFirstArrival) = 0;
    virtual void BoardMoneyText(Vec2 cellWorld, int money) = 0;
    virtual void ScoreTokenToScoreText(Vec2 fromWorld) = 0;
    virtual void PlayCellSmoke(GameObject& cell) = 0;
};

// The play screen's header: counters and reward buttons.
class HeaderService {
  public:
    virtual ~HeaderService() = default;
    virtual void UpdateCoinAndMoney(float delaySeconds) = 0;
    // "money" or "coin".
    virtual void CurrencyShake(const std::string& icon) = 0;
    virtual void ScratchCardBadge(int usedToday) = 0;
    virtual void StartOfferwallCheck() = 0;
    virtual void WireHeaderButtons() = 0;
    virtual void ShowInteractiveIcon(GameObject* anchor) = 0;
    // The coin cash-out screen's values (its exchange value follows the coin balance).
    virtual void RefreshCoinCashOut() = 0;
};

class RatingService {
  public:
    virtual ~RatingService() = default;
    virtual void Open(const std::string& source) = 0;
};

class CashOutService {
  public:
    virtual ~CashOutService() = default;
    // Opens a loaded cash-out screen on its record page.
    virtual void ShowRecordPage(GameObject& screen) = 0;
};

// ---- null providers

class NullButterflyMeterService final : public ButterflyMeterService {
  public:
    void Restart() override { warn("Restart"); }
    void SetScore(int) override { warn("SetScore"); }
    void AddScore(int) override { warn("AddScore"); }
    void UpdateProgress() override { warn("UpdateProgress"); }
    void KillProgressAnim() override { warn("KillProgressAnim"); }
    void GoldenButterflyToMeter(Vec2) override { warn("GoldenButterflyToMeter"); }

  private:
    static void warn(const char* call) { detail::WarnUnwired("ButterflyMeter", call); }
};

class NullStageGiftService final : public StageGiftService {
  public:
    void AddScore(int) override { warn("AddScore"); }
    void UpdateData() override { warn("UpdateData"); }
    void NewGame() override { warn("NewGame"); }
    void SetProgressBar(GameObject*) override { warn("SetProgressBar"); }
    void FlowersToTarget(Vec2, int) override { warn("FlowersToTarget"); }

  private:
    static void warn(const char* call) { detail::WarnUnwired("StageGift", call); }
};

class NullWheelService final : public WheelService {
  public:
    void Show(TurnplateFrom, Vec2, bool) override { detail::WarnUnwired("Wheel", "Show"); }
    void ReloadTexts() override {}
};

class NullPiggyBankService final : public PiggyBankService {
  public:
    bool GenSpeCoin() override { return warn("GenSpeCoin"), false; }
    void CollectCoin(int) override { warn("CollectCoin"); }
    void CollectCoinFromGameAd(int) override { warn("CollectCoinFromGameAd"); }
    bool WantsAttention() override { return false; }
    // Nothing to wait for.
    bool HoldsCoins() override { return true; }
    void Swing() override { warn("Swing"); }

  private:
    static void warn(const char* call) { detail::WarnUnwired("PiggyBank", call); }
};

class NullDailyGiftService final : public DailyGiftService {
  public:
    void OpenIfReceivable() override { detail::WarnUnwired("DailyGift", "OpenIfReceivable"); }
    bool WantsAttention() override { return false; }
    void Swing() override { detail::WarnUnwired("DailyGift", "Swing"); }
};

class NullFlyingGiftBoxService final : public FlyingGiftBoxService {
  public:
    void Show() override { warn("Show"); }
    void Stop() override { warn("Stop"); }
    void StartIn(float) override { warn("StartIn"); }

  private:
    static void warn(const char* call) { detail::WarnUnwired("FlyingGiftBox", call); }
};

class NullCollectBoxService final : public CollectBoxService {
  public:
    bool IsIdle() override { return warn("IsIdle"), false; }
    void SetIdle() override { warn("SetIdle"); }
    void Advance() override { warn("Advance"); }
    void Redraw() override { warn("Redraw"); }

  private:
    static void warn(const char* call) { detail::WarnUnwired("CollectBox", call); }
};

class NullRewardEffectsService final : public RewardEffectsService {
  public:
    // Without the effect the credit still lands: the arrival runs at once.
    void MoneyBurst(Vec2, int, std::function<void()> onFirstArrival) override {
        warn("MoneyBurst");
        if (onFirstArrival) onFirstArrival();
    }
    void BoardMoneyText(Vec2, int) override { warn("BoardMoneyText"); }
    void ScoreTokenToScoreText(Vec2) override { warn("ScoreTokenToScoreText"); }
    void PlayCellSmoke(GameObject&) override { warn("PlayCellSmoke"); }

  private:
    static void warn(const char* call) { detail::WarnUnwired("RewardEffects", call); }
};

class NullHeaderService final : public HeaderService {
  public:
    void UpdateCoinAndMoney(float) override { warn("UpdateCoinAndMoney"); }
    void CurrencyShake(const std::string&) override { warn("CurrencyShake"); }
    void ScratchCardBadge(int) override { warn("ScratchCardBadge"); }
    void StartOfferwallCheck() override { warn("StartOfferwallCheck"); }
    void WireHeaderButtons() override { warn("WireHeaderButtons"); }
    void ShowInteractiveIcon(GameObject*) override { warn("ShowInteractiveIcon"); }

  private:
    static void warn(const char* call) { detail::WarnUnwired("Header", call); }
    void RefreshCoinCashOut() override { warn("RefreshCoinCashOut"); }
};

class NullRatingService final : public RatingService {
  public:
    void Open(const std::string&) override { detail::WarnUnwired("Rating", "Open"); }
};

class NullCashOutService final : public CashOutService {
  public:
    void ShowRecordPage(GameObject&) override { detail::WarnUnwired("CashOut", "ShowRecordPage"); }
};

using ButterflyMeterPort = Port<ButterflyMeterService, NullButterflyMeterService>;
using StageGiftPort = Port<StageGiftService, NullStageGiftService>;
using WheelPort = Port<WheelService, NullWheelService>;
using PiggyBankPort = Port<PiggyBankService, NullPiggyBankService>;
using DailyGiftPort = Port<DailyGiftService, NullDailyGiftService>;
using FlyingGiftBoxPort = Port<FlyingGiftBoxService, NullFlyingGiftBoxService>;
using CollectBoxPort = Port<CollectBoxService, NullCollectBoxService>;
using RewardEffectsPort = Port<RewardEffectsService, NullRewardEffectsService>;
using HeaderPort = Port<HeaderService, NullHeaderService>;
using RatingPort = Port<RatingService, NullRatingService>;
using CashOutPort = Port<CashOutService, NullCashOutService>;

namespace ports {
inline ButterflyMeterService& ButterflyMeter() {
    return ButterflyMeterPort::Get();
}
inline StageGiftService& StageGift() {
    return StageGiftPort::Get();
}
inline WheelService& Wheel() {
    return WheelPort::Get();
}
inline PiggyBankService& PiggyBank() {
    return PiggyBankPort::Get();
}
inline DailyGiftService& DailyGift() {
    return DailyGiftPort::Get();
}
inline FlyingGiftBoxService& FlyingGiftBox() {
    return FlyingGiftBoxPort::Get();
}
inline CollectBoxService& CollectBox() {
    return CollectBoxPort::Get();
}
inline RewardEffectsService& RewardEffects() {
    return RewardEffectsPort::Get();
}
inline HeaderService& Header() {
    return HeaderPort::Get();
}
inline RatingService& Rating() {
    return RatingPort::Get();
}
inline CashOutService& CashOut() {
    return CashOutPort::Get();
}
}  // namespace ports

}  // namespace corvel
