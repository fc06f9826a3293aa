#pragma once
// The daily gift: a fixed bundle of coins and rotate uses once per calendar day, following a
// 15-step schedule (later days repeat its last step).
#include <array>

#include "engine/Component.h"
#include "engine/DeviceClock.h"

namespace corvel {

class DailyGiftMgr : public Component {
  public:
    static constexpr const char* kTypeName = "DailyGiftMgr";
    static inline thread_local DailyGiftMgr* ins = nullptr;

    static constexpr std::array<int, 15> GIFT_COINS = {5000, 10000, 10000, 10000, 10000, 10000, 10000, 5000,
                                                       5000, 5000,  5000,  5000,  5000,  5000,  0};
    static constexpr std::array<int, 15> GIFT_ITEMS = {10, 15, 15, 15, 15, 15, 20, 20,
                                                       20, 20, 20, 20, 20, 20, 20};
    static constexpr int kLastPaidIndex = 14;

    // Indices above 14 use the last entry.
    static int GetCoinNumBy(int index);
    static int GetItemNumBy(int index);

    // Whether the gift can be taken now (UserData::DailyGiftCanReceive), recomputed here.
    void Evaluate(const LocalDateTime& now);
    void EvaluateIfTimeKnown();
    // Pays today's gift, then waits for tomorrow. False when it is not available.
    bool ReceiveGift();
    static bool CanReceive();
    // The daily gift never asks for the button's attention animation.
    bool NeedShowTipAnim() const { return false; }

    void awake() override;
    void start() override;
    void onDestroy() override;

  private:
    // The gift of `index` with its marks, in one claim; false when it could not be written.
    static bool Pay(int index);
};

}  // namespace corvel
