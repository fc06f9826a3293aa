/*
 * Turns a requested payout into written balances. Apply refuses negative amounts, opens a
 * transaction, reads the balances, trims the payout with Capped, writes what is left and runs the
 * claim's marks before it commits. Ledger, analytics, header and rating prompt wait in Announce,
 * which is handed over only after a successful commit. A per-thread counter keeps the coins lost
 * to the cap.
 */
#include "economy/core/RewardGrant.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "economy/core/RewardLedger.h"
#include "engine/Log.h"
#include "player/RecordTransaction.h"
#include "player/StoredRanges.h"
#include "player/UserData.h"
#include "ports/Feedback.h"
#include "ports/Rewards.h"
#include "ports/Shell.h"

namespace corvel {
namespace {

thread_local std::int64_t gCoinsDroppedAtCap = 0;

// `add` onto `balance`, held at `cap` instead of passing it.
int Saturated(int balance, int add, std::int64_t cap = INT_MAX) {
    // Done in 64 bits because the cap minus a negative balance could overflow an int. With a cap
    // of 2,000,000,000, a balance of 1,999,999,990 and 50 to add, the room is 10 and 10 is
    // returned.
    const std::int64_t room = cap - static_cast<std::int64_t>(balance);
    if (room <= 0) return 0;
    return static_cast<int>(std::min<std::int64_t>(add, room));
}

// Only the negative amount becomes 0; the other amounts of the same grant are still paid.
int NotNegative(const RewardGrant& g, int v, const char* what) {
    if (v >= 0) return v;
    Debug::LogError("credit: " + g.carrier + " asked to pay " + std::to_string(v) + " " + what + "; refused");
    return 0;
}

void Announce(const RewardGrant& g, const GrantResult& r, int moneyAfter, int goldAfter) {
    RewardLedger::Paid(g.carrier, r.paid.coins, r.paid.money, r.paid.Tools());
    if (r.paid.gold != 0) ports::Analytics().TrackEvent("Gold", {{"goldCount", goldAfter}});
    if (!g.event.empty()) ports::Analytics().TrackEvent(g.event, g.eventProperties);
    // A negative counterDelay leaves the header counters alone.
    if (g.counterDelay >= 0.f) ports::Header().UpdateCoinAndMoney(g.counterDelay);
    // The first time cash reaches 150, the rating prompt opens (once per install).
    if (r.paid.money > 0 && moneyAfter >= 150 && !UserData::AppraiseFinished() &&
        !UserData::TodayAppraiseOpened() && UserData::MoneyFirst150() && RatingPort::Installed()) {
        // Cleared first so a prompt that touches the balance cannot fire it twice.
        UserData::MoneyFirst150(false);
        ports::Rating().Open("money");
    }
}

}  // namespace

std::int64_t RewardGrants::CoinsDroppedAtCap() {
    return gCoinsDroppedAtCap;
}

RewardGrants::Balances RewardGrants::Read() {
    return {UserData::Coin(),         UserData::Money(),     UserData::Gold(),
            UserData::Amazon(),       UserData::Sephora(),   UserData::RotateTimes(),
            UserData::RefreshTimes(), UserData::UndoTimes(), UserData::PiggyCollectCoin()};
}

Payout RewardGrants::Capped(const Payout& asked, const Balances& now, bool cashOpen) {
    Payout p;
    // Coins are all or nothing, unlike the balances below: at 989,990 a credit of 10 reaches
    // 990,000 and is paid whole, while a credit of 11 pays 0.
    const std::int64_t coins = static_cast<std::int64_t>(now.coins) + std::max(0, asked.coins);
    p.coins = asked.coins > 0 && coins <= kCoinCap ? asked.coins : 0;
    if (cashOpen) {
        p.money = Saturated(now.money, std::max(0, asked.money));
        p.amazon = Saturated(now.amazon, std::max(0, asked.amazon));
        p.sephora = Saturated(now.sephora, std::max(0, asked.sephora));
    }
    p.gold = Saturated(now.gold, std::max(0, asked.gold));
    p.rotate = Saturated(now.rotate, std::max(0, asked.rotate));
    p.refresh = Saturated(now.refresh, std::max(0, asked.refresh));
    p.undo = Saturated(now.undo, std::max(0, asked.undo));
    p.piggyCoins = Saturated(now.piggyCoins, std::max(0, asked.piggyCoins), kPiggyCoinCap);
    return p;
}

GrantResult RewardGrants::Apply(const RewardGrant& g) {
    Payout asked = g.payout;
    for (int* v : {&asked.coins, &asked.money, &asked.gold, &asked.amazon, &asked.sephora, &asked.rotate,
                   &asked.refresh, &asked.undo, &asked.piggyCoins})
        *v = NotNegative(g, *v, "of a balance");
    // An ad payout also puts its coins into the piggy bank. The sum uses the coins asked for,
    // before the cap: 500 coins asked at a balance of 989,900 pay 0 coins but still add 500 to the
    // piggy bank. It comes after the negative check, so a refused coin amount adds nothing here.
    if (g.fromAd) asked.piggyCoins = SaturatingAdd(asked.piggyCoins, asked.coins);
    const bool cashOpen = g.gatePassed || !ports::Operations().IsRewardClosed();
    if (!cashOpen && (asked.money > 0 || asked.amazon > 0 || asked.sephora > 0))
        Debug::Log("credit: the reward gate is shut; " + g.carrier + " pays no cash");

    GrantResult r;
    RecordTransaction claim;
    // Read once; the writes below and the totals for Announce all build on this one reading.
    const Balances now = Read();
    r.paid = Capped(asked, now, cashOpen);
    const Payout& p = r.paid;
    const int dropped = asked.coins - p.coins;
    if (p.coins) UserData::Coin(now.coins + p.coins);
    if (p.money) {
        UserData::Money(now.money + p.money);
        // The task counter advances by the cash actually paid, not by the cash asked for.
        UserData::Task_GetMoney(SaturatingAdd(UserData::Task_GetMoney(), p.money));
    }
    if (p.gold) UserData::Gold(now.gold + p.gold);
    if (p.amazon) UserData::Amazon(now.amazon + p.amazon);
    if (p.sephora) UserData::Sephora(now.sephora + p.sephora);
    if (p.rotate) UserData::RotateTimes(now.rotate + p.rotate);
    if (p.refresh) UserData::RefreshTimes(now.refresh + p.refresh);
    if (p.undo) UserData::UndoTimes(now.undo + p.undo);
    if (p.piggyCoins) UserData::PiggyCollectCoin(now.piggyCoins + p.piggyCoins);
    // The marks run after the balances are set and before the commit, so a claim that returns
    // false can still call off the whole payout. The caller then gets a default result.
    if (g.marks && !g.marks()) {
        claim.Abandon();
        Debug::LogWarning("credit: " + g.carrier + " refused its claim; nothing paid");
        return {};
    }
    if (!claim.Commit()) {
        Debug::LogError("credit: " + g.carrier + "'s claim could not be written; nothing paid");
        return {};
    }
    r.written = true;
    // Counted only after the commit, so a claim that failed does not show up as dropped coins.
    gCoinsDroppedAtCap += dropped;
    const int moneyAfter = now.money + p.money, goldAfter = now.gold + p.gold;
    // Everything is captured by value, so the callback does not depend on the caller's grant or on
    // this frame still existing.
    RecordTransaction::AfterCommit([g, r, moneyAfter, goldAfter] { Announce(g, r, moneyAfter, goldAfter); });
    return r;
}

}  // namespace corvel
