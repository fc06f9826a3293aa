#include "economy/piggybank/PiggyBankMgr.h"

#include "economy/core/CarrierPorts.h"
#include "economy/piggybank/PiggyBankTable.h"
#include "economy/core/RewardGrant.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SharedInstance.h"
#include "player/DateTools.h"
#include "player/RecordTransaction.h"
#include "player/UserData.h"
#include "ports/Feedback.h"

namespace corvel {

void PiggyBankMgr::awake() {
    ClaimSharedInstance(ins, this);
}

void PiggyBankMgr::start() {
    ObjectRef self(&gameObject());
    ports::WhenServerTimeKnown([self] {
        if (!self.get() || !ins) return;
        ins->Evaluate(ports::ServerNow());
    });
}

void PiggyBankMgr::onDestroy() {
    ReleaseSharedInstance(ins, this);
}

void PiggyBankMgr::EvaluateIfTimeKnown() {
    if (ports::ServerTimeKnown()) Evaluate(ports::ServerNow());
}

void PiggyBankMgr::RollOver(const LocalDateTime& now) {
    RecordTransaction roll;
    SetDays(now);
    UserData::PiggyReceiveCoin(UserData::PiggyCollectCoin());
    UserData::PiggyReceiveMoney(UserData::PiggyCollectMoney());
    UserData::PiggyCollectCoin(0);
    UserData::PiggyCollectMoney(0);
    UserData::PiggyCanReceive(false);
}

void PiggyBankMgr::MakeReady(const LocalDateTime& now) {
    if (UserData::PiggyCanReceive()) return;
    RecordTransaction ready;  // the collection moves whole to the part that can be taken out
    const int coins = UserData::PiggyCollectCoin();
    const int money = UserData::PiggyCollectMoney();
    UserData::PiggyReceiveCoin(coins);
    UserData::PiggyReceiveMoney(money);
    UserData::PiggyCollectCoin(0);
    UserData::PiggyCollectMoney(0);
    UserData::PiggySpeCoinCount(0);
    UserData::PiggyCanReceive(coins != 0 || money != 0);
    UserData::TixianCoinOpened(false);
    // Nothing to take out today: what today collects comes out tomorrow, as after a take-out.
    // Left on today, the clear day's roll-over would park it and the next make-ready overwrite it.
    if (coins == 0 && money == 0) SetDays(now);
}

void PiggyBankMgr::SetDays(const LocalDateTime& now) {
    UserData::PiggyReceiveTime(now.addDays(1).dayText());
    UserData::PiggyClearTime(now.addDays(2).dayText());
}

void PiggyBankMgr::Evaluate(const LocalDateTime& now) {
    const std::string receiveText = UserData::PiggyReceiveTime();
    const auto receive = DateTools::ParseDay(receiveText);
    if (!receive) {
        if (!receiveText.empty()) Debug::LogWarning("piggy bank: unreadable receive day " + receiveText);
        firstEnter = true;
        RollOver(now);
        return;
    }
    // A clear day that cannot be read counts as the day after the receive day.
    const LocalDateTime clear = DateTools::ParseDay(UserData::PiggyClearTime()).value_or(receive->addDays(1));
    const double r = DateTools::DaysSince(now, *receive);
    const double c = DateTools::DaysSince(now, clear);
    if (r > 0 && r < 1) {
        // Today is the receive day. A clear day on or before it only needs its day put right: a
        // roll-over here would park the collection where the make-ready overwrites it.
        RecordTransaction ready;
        if (c > 0) UserData::PiggyClearTime(now.addDays(1).dayText());
        MakeReady(now);
    } else if (c > 0 && c < 1 && UserData::PiggyCanReceive()) {
        // The day after a receive day without a take-out: what was ready is gone, and what was
        // collected since it became ready (on the receive day) comes out today.
        RecordTransaction today;
        UserData::PiggyCanReceive(false);
        UserData::PiggyReceiveTime(now.dayText());
        UserData::PiggyClearTime(now.addDays(1).dayText());
        MakeReady(now);
    } else if (c > 0) {
        RollOver(now);  // the clear day has come: nothing collected had its day yet, or it passed
    }
}

bool PiggyBankMgr::TakeOut() {
    if (!UserData::PiggyCanReceive()) return false;
    RewardGrant take{"PiggyBank"};
    take.payout.coins = UserData::PiggyReceiveCoin();
    take.payout.money = UserData::PiggyReceiveMoney();
    take.event = "PiggyBank";
    take.eventProperties = {{"Step", "GiveReward"}, {"From", "receive"}, {"RewardValueType", "MoneyAndCoin"}};
    // Emptied and its next days set together with the payout.
    const LocalDateTime now = ports::ServerNow();
    take.marks = [now] {
        UserData::PiggyCanReceive(false);
        UserData::PiggyReceiveCoin(0);
        UserData::PiggyReceiveMoney(0);
        SetDays(now);
        return true;
    };
    return static_cast<bool>(RewardGrants::Apply(take));
}

void PiggyBankMgr::CollectCoin(int n) {
    if (n <= 0) return;
    const long long next = static_cast<long long>(UserData::PiggyCollectCoin()) + n;
    UserData::PiggyCollectCoin(next > 2000000000LL ? 2000000000 : static_cast<int>(next));
}

void PiggyBankMgr::CollectCoinFromGameAd(int n) {
    CollectCoin(n);
}

void PiggyBankMgr::CollectMoney(int n) {
    if (n <= 0) return;
    UserData::PiggyCollectMoney(UserData::PiggyCollectMoney() + n);
}

bool PiggyBankMgr::GenSpeCoin() {
    const PiggyBankTable* table = PiggyBankTableGet();
    const int placed = UserData::PiggySpeCoinCount();
    if (!table || placed >= table->specialCoinsPerDay || UserData::Coin() > table->specialCoinMaxBalance)
        return false;
    UserData::PiggySpeCoinCount(placed + 1);
    return true;
}

bool PiggyBankMgr::CanReceive() {
    return UserData::PiggyCanReceive();
}

int PiggyBankMgr::ShownCoins() {
    return UserData::PiggyCanReceive() ? UserData::PiggyReceiveCoin() : UserData::PiggyCollectCoin();
}

bool PiggyBankMgr::NeedShowTipAnim() const {
    return UserData::PiggyCanReceive() || firstEnter;
}

bool PiggyBankMgr::NeedShowCoinTiXianTipAnim() {
    return !UserData::TixianCoinOpened();
}

bool PiggyBankMgr::NeedShowMoneyTiXianTipAnim() {
    return !UserData::TixianMoneyOpened();
}

}  // namespace corvel
