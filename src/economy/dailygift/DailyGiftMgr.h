#pragma once
// The daily gift: a fixed bundle of coins and rotate uses once per calendar day, following the
// schedule of assets/carriers/daily_gift.json (DailyGiftSchedule.h; later days repeat its last
// step, and past it the day's coins are not flown in).
#include "engine/Component.h"
#include "engine/DeviceClock.h"

namespace corvel {

class DailyGiftMgr : public Component {
  public:
    static constexpr const char* kTypeName = "DailyGiftMgr";
    static inline thread_local DailyGiftMgr* ins = nullptr;

    // The schedule's last day (-1 without a schedule).
    static int LastPaidIndex();

    // Indices past the last day use the last day; 0 without a schedule.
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
