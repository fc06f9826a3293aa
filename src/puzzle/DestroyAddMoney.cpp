/*
 * Shows a cash amount as green text that drifts upward, fades and then gives its object back.
 * ShowAt takes an object from a pool, which it registers on first use, and calls Show; from then
 * on update moves and fades the text by the timer until upTimer is reached. Objects are reused, so
 * Show has to reset the timer, colour and position that update changed during the last showing.
 */
#include "puzzle/DestroyAddMoney.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "player/I18NManager.h"
#include "player/UserData.h"
#include "util/CurrencyDisplay.h"

namespace corvel {
namespace {
constexpr const char* kPool = "Board.DestroyAddMoney";
const Color kGreen = Color::rgb(0x3dff7a);
}  // namespace

void DestroyAddMoney::awake() {
    if (!destroyAddMoneyTxt) destroyAddMoneyTxt = gameObject().getComponentInChildren<Text>(true);
}

std::string DestroyAddMoney::MoneyText(int amount) {
    return CurrencyDisplay::GainText(amount, I18NManager::area);
}

void DestroyAddMoney::Show(int amount, Vec2 position) {
    GameObject& o = gameObject();
    o.setActive(true);
    o.setWorldPosition(position);
    timer = 0;
    if (destroyAddMoneyTxt) {
        destroyAddMoneyTxt->text = MoneyText(amount);
        destroyAddMoneyTxt->color = kGreen;
    }
    fadeLeft_ = 0;
    if (isHide) {
        // With the default times the text stays opaque for 1 s and fades over the remaining 2 - 1
        // = 1 s; at timer 1.5 update gets k = 0.5 and half alpha.
        fadeDelay_ = fadeTime;
        fadeLength_ = upTimer - fadeTime;
        fadeLeft_ = fadeLength_;
    }
}

void DestroyAddMoney::update(float dt) {
    timer += dt;
    if (timer < upTimer) {
        GameObject& o = gameObject();
        o.setAnchoredPosition(o.anchoredPosition() + Vec2{0, speed * dt});
        // The length check keeps the division below valid when fadeTime equals or exceeds upTimer;
        // the text then stays opaque to the end.
        if (isHide && destroyAddMoneyTxt && timer > fadeDelay_ && fadeLength_ > 0) {
            const float k = std::clamp((timer - fadeDelay_) / fadeLength_, 0.f, 1.f);
            destroyAddMoneyTxt->color = kGreen.withAlpha(1 - k);
        }
        return;
    }
    GameObject& o = gameObject();
    ObjectPool& pool = Engine::instance().pool();
    // A text that did not come from the pool is only switched off and can be shown again.
    if (pool.isPooled(&o))
        pool.release(&o);
    else
        o.setActive(false);
}

DestroyAddMoney* DestroyAddMoney::ShowAt(GameObject* parent, Vec2 world, int amount) {
    ObjectPool& pool = Engine::instance().pool();
    if (!pool.has(kPool))
        pool.registerFactory(
            kPool,
            [](GameObject* p) {
                GameObject* o = Engine::instance().scene().createObject("DestroyAddMoney", p);
                o->setSize({360, 90});
                // The text goes on before DestroyAddMoney so that awake can find it.
                auto* t = o->addComponent<Text>();
                t->fontSize = 60;
                t->fontStyle = FontStyle::Bold;
                t->outline = Color::rgb(0x0b4a23);
                o->addComponent<DestroyAddMoney>();
                return o;
            },
            8);
    GameObject* o = pool.get(kPool, parent);
    if (!o) return nullptr;
    auto* d = o->getComponent<DestroyAddMoney>();
    if (d) d->Show(amount, world);
    return d;
}

}  // namespace corvel
