/*
 * Decides from the server's time whether the daily gift can be taken, and pays it. Evaluate
 * compares the current time with the stored next day and sets the can-receive flag; ReceiveGift
 * relies on that flag, so an evaluation has to come first. Pay sends the amounts and the move to
 * the next slot through RewardGrants as one claim, then starts the flights.
 */
#include "economy/dailygift/DailyGiftMgr.h"

#include <algorithm>

#include "economy/core/CarrierPorts.h"
#include "economy/dailygift/DailyGiftSchedule.h"
#include "economy/effects/RewardFlights.h"
#include "economy/core/RewardGrant.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SharedInstance.h"
#include "player/DateTools.h"
#include "player/RecordTransaction.h"
#include "player/StoredRanges.h"
#include "player/UserData.h"
#include "ports/Wheel.h"

namespace corvel {

void DailyGiftMgr::awake() {
    ClaimSharedInstance(ins, this);
}

void DailyGiftMgr::start() {
    // The callback may run after this object is gone, so it holds a reference it can test and goes
    // through ins instead of capturing this.
    ObjectRef self(&gameObject());
    ports::WhenServerTimeKnown([self] {
        if (self.get() && ins) ins->Evaluate(ports::ServerNow());
    });
}

void DailyGiftMgr::onDestroy() {
    ReleaseSharedInstance(ins, this);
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
        RecordTransaction start;
        UserData::DailyGiftNextReceiveTime(now.dayText());
        UserData::DailyGiftIndex(0);
        UserData::DailyGiftCanReceive = true;
        return;
    }
    // Positive opens the gift, -1 to 0 keeps it shut until the next day comes, and anything below
    // -1 means the stored day lies beyond tomorrow.
    const double d = DateTools::DaysSince(now, *next);
    if (d < -1) {
        // Never set further than tomorrow: a row that could not be vouched for reads as taken
        // for good; it opens again tomorrow.
        Debug::LogWarning("daily gift: next day " + nextText + " is past tomorrow; tomorrow it opens");
        UserData::DailyGiftNextReceiveTime(now.addDays(1).dayText());
        UserData::DailyGiftCanReceive = false;
        return;
    }
    if (d <= 0) {
        UserData::DailyGiftCanReceive = false;
        return;
    }
    UserData::DailyGiftCanReceive = true;
    const auto lastOpened = DateTools::ParseDateTimeText(UserData::LastOpenedDate());
    // The slot is skipped only if the last opening fell on or after the day the gift was due. With
    // the gift due on the 10th and now the 12th, a last opening on the 11th moves index 3 to 4,
    // while one on the 9th leaves it at 3. Setting the next day to today stops a second move on
    // the same day.
    if (d >= 1 && lastOpened && lastOpened->day >= next->day) {
        RecordTransaction missed;  // the slot moves on with the day it opens
        UserData::DailyGiftIndex(UserData::DailyGiftIndex() + 1);
        UserData::DailyGiftNextReceiveTime(now.dayText());
    }
}

bool DailyGiftMgr::ReceiveGift() {
    if (!UserData::DailyGiftCanReceive) return false;
    const int index = std::max(0, UserData::DailyGiftIndex());
    if (!Pay(index)) return false;
    // Cleared only after a successful payment, so a failed claim can be tried again.
    UserData::DailyGiftCanReceive = false;
    return true;
}

bool DailyGiftMgr::Pay(int index) {
    if (!DailyGiftTable()) return false;  // no schedule (logged at its load): nothing to pay
    // With a seven-day schedule the last index is 6: index 6 still pays coins, while index 7 pays
    // no coins but repeats the last day's rotate uses.
    const bool coinsDay = index <= LastPaidIndex();
    RewardGrant gift{"DailyGift"};
    gift.payout.coins = coinsDay ? GetCoinNumBy(index) : 0;
    gift.payout.rotate = GetItemNumBy(index);
    // The gift's slot and the day it opens again land with the gift.
    const std::string next = ports::ServerNow().addDays(1).dayText();
    gift.marks = [index, next] {
        UserData::DailyGiftIndex(SaturatingAdd(index, 1));
        UserData::DailyGiftNextReceiveTime(next);
        return true;
    };
    if (!RewardGrants::Apply(gift)) return false;
    if (coinsDay) RewardFlights::Coins(gift.payout.coins, {0, 0});
    ports::RewardScreenHost().RefreshToolButtons();
    if (coinsDay)
        RewardFlights::Rotate(gift.payout.rotate, {0, 0},
                              [] { ports::RewardScreenHost().RefreshToolButtons(); });
    return true;
}

}  // namespace corvel
