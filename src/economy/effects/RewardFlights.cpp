/*
 * Finds the shared launch effect and a target in the scene by name and passes the flight on to the
 * effect. The functions that take a callback run it at once when the effect or target is absent,
 * so a caller that credits or continues there is never left waiting. Coins and Money take no
 * callback and then simply do nothing. Objects are looked up on each call, so no pointer is kept
 * between calls.
 */
#include "economy/effects/RewardFlights.h"

#include "economy/core/CurrencyHeader.h"
#include "economy/effects/CurrencyParitcle.h"
#include "engine/Engine.h"

namespace corvel {
namespace {

CurrencyParitcle* Effect() {
    GameObject* o = RewardFlights::Find("CurrencyParitcle");
    return o ? o->getComponent<CurrencyParitcle>() : nullptr;
}

GameObject* CoinTarget() {
    // The header's own icon is preferred, and the search by name serves scenes where the header or
    // its reference is not set.
    if (CurrencyHeader::ins && CurrencyHeader::ins->transCoinIcon)
        return CurrencyHeader::ins->transCoinIcon.get();
    return RewardFlights::Find("CoinIcon");
}

GameObject* MoneyTarget() {
    if (CurrencyHeader::ins && CurrencyHeader::ins->transMoneyIcon)
        return CurrencyHeader::ins->transMoneyIcon.get();
    return RewardFlights::Find("MoneyIcon");
}

}  // namespace

GameObject* RewardFlights::Find(const char* name) {
    return Engine::instance().scene().find(name, false);
}

void RewardFlights::Coins(int num, Vec2 startWorld) {
    CurrencyParitcle* fx = Effect();
    GameObject* target = CoinTarget();
    // The end point is the target's centre at this moment; a counter that moves later is not
    // followed.
    if (fx && target) fx->Launch(num, startWorld, target->worldCenter(), false, false);
}

void RewardFlights::Money(int num, Vec2 startWorld) {
    CurrencyParitcle* fx = Effect();
    GameObject* target = MoneyTarget();
    if (fx && target) fx->Launch(num, startWorld, target->worldCenter(), false, true);
}

void RewardFlights::Rotate(int num, Vec2 startWorld, std::function<void()> done) {
    CurrencyParitcle* fx = Effect();
    GameObject* target = Find("btn_rotate");
    if (!fx || !target) {
        if (done) done();
        return;
    }
    // Goes through the sprite overload, which flies the icons as coins: count clamped to 1..15,
    // coin sound and coin event on arrival.
    fx->Launch(num, startWorld, target->worldCenter(), fx->SpriteFor(CurrencyParitcleType::ItemRotate),
               std::move(done));
}

void RewardFlights::ItemsToRotateButton(int count, Vec2 startWorld, std::function<void()> onFirst) {
    CurrencyParitcle* fx = Effect();
    GameObject* target = Find("btn_rotate");
    if (!fx || !target) {
        if (onFirst) onFirst();
        return;
    }
    // Passes the target object itself, so its position is read after the push. The count is not
    // clamped here or in ItemFlyEffect, and zero or less runs onFirst at once.
    fx->ItemFlyEffect(CurrencyParitcleType::ItemRotate, startWorld, count, target, &fx->gameObject(),
                      std::move(onFirst));
}

void RewardFlights::CoinsBurst(int count, Vec2 startWorld, std::function<void()> onFirst) {
    CurrencyParitcle* fx = Effect();
    GameObject* target = CoinTarget();
    if (!fx || !target) {
        if (onFirst) onFirst();
        return;
    }
    fx->ItemFlyEffect(CurrencyParitcleType::Coin, startWorld, count, target, &fx->gameObject(),
                      std::move(onFirst));
}

}  // namespace corvel
