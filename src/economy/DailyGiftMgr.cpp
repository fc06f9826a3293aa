/*
 * Decides from the server's day whether a gift is due, and pays it. Progress lives in UserData:
 * the next day, the schedule index and the availability flag. Evaluate sets the flag that
 * ReceiveGift requires, and start runs it once server time is known. ReceiveGift pays, clears the
 * flag and moves the index and the day on.
 */
#include "economy/DailyGiftMgr.h"

#include <algorithm>

#include "economy/CarrierPorts.h"
#include "economy/RewardFlights.h"
#include "economy/RewardLedger.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SharedInstance.h"
#include "player/DateTools.h"
#include "player/UserData.h"
#include "ports/Wheel.h"

namespace corvel {

void DailyGiftMgr::awake() {
    ClaimSharedInstance(ins, this);
}

void DailyGiftMgr::start() {
    ObjectRef self(&gameObject());
    // The answer may come after this object is gone, so both it and the shared instance are
    // checked.
    ports::WhenServerTimeKnown([self] {
        if (self.get() && ins) ins->Evaluate(ports::ServerNow());
    });
}

void DailyGiftMgr::onDestroy() {
    ReleaseSharedInstance(ins, this);
}

int DailyGiftMgr::GetCoinNumBy(int index) {
    return GIFT_COINS[static_cast<std::size_t>(std::clamp(index, 0, kLastPaidIndex))];
}

int DailyGiftMgr::GetItemNumBy(int index) {
    return GIFT_ITEMS[static_cast<std::size_t>(std::clamp(index, 0, kLastPaidIndex))];
}

bool DailyGiftMgr::CanReceive() {
    return UserData::DailyGiftCanReceive;
}

void DailyGiftMgr::EvaluateIfTimeKnown() {
    if (ports::ServerTimeKnown()) Evaluate(ports::ServerNow());
}

void DailyGiftMgr::Evaluate(const LocalDateTime& now) {
    const std::string nextText = UserData::DailyGiftNextReceiveTime();
    const auto next = DateTools::ParseDay(nextText);
    if (!next) {
        if (!nextText.empty())
            Debug::LogWarning("daily gift: unreadable next day " + nextText + ", starting over");
        UserData::DailyGiftNextReceiveTime(now.dayText());
        UserData::DailyGiftIndex(0);
        UserData::DailyGiftCanReceive = true;
        return;
    }
    const double d = DateTools::DaysSince(now, *next);
    if (d <= 0) {
        UserData::DailyGiftCanReceive = false;
        return;
    }
    UserData::DailyGiftCanReceive = true;
    const auto lastOpened = DateTools::ParseDateTimeText(UserData::LastOpenedDate());
    // A gift left untaken on a day the player did open the game uses up its step. Due on the 10th,
    // last opened on the 10th, now the 11th: index 3 becomes 4 and the due day becomes the 11th,
    // so another check that day does not advance it again.
    if (d >= 1 && lastOpened && lastOpened->day >= next->day) {
        UserData::DailyGiftIndex(UserData::DailyGiftIndex() + 1);
        UserData::DailyGiftNextReceiveTime(now.dayText());
    }
}

bool DailyGiftMgr::ReceiveGift() {
    if (!UserData::DailyGiftCanReceive) return false;
    const int index = std::max(0, UserData::DailyGiftIndex());
    Pay(index);
    UserData::DailyGiftCanReceive = false;
    UserData::DailyGiftIndex(index + 1);
    UserData::DailyGiftNextReceiveTime(ports::ServerNow().addDays(1).dayText());
    return true;
}

void DailyGiftMgr::Pay(int index) {
    // Past the schedule only the item count repeats: index 20 pays 20 uses and no coins.
    if (index > kLastPaidIndex) {
        UserData::RotateTimes(UserData::RotateTimes() + GetItemNumBy(index));
        RewardLedger::Paid("DailyGift", 0, 0, GetItemNumBy(index));
        ports::RewardScreenHost().RefreshToolButtons();
        return;
    }
    const int coins = GetCoinNumBy(index);
    const bool credited = UserData::AddCoin(coins, false, 0.8f);
    RewardFlights::Coins(coins, {0, 0});
    const int items = GetItemNumBy(index);
    // Credited before the flight, whose callback only refreshes the buttons.
    UserData::RotateTimes(UserData::RotateTimes() + items);
    RewardLedger::Paid("DailyGift", credited ? coins : 0, 0, items);
    ports::RewardScreenHost().RefreshToolButtons();
    RewardFlights::Rotate(items, {0, 0}, [] { ports::RewardScreenHost().RefreshToolButtons(); });
}

}  // namespace corvel
