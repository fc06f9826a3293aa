/*
 * Drives the flight cycle of the gift box. Fly sets a timer, the timer starts Fly_2, and Fly_2
 * raises the box while its button child swings sideways; a finished rise or a tap sets the timer
 * again. Stop is the common reset: it drops the timer and both movements and parks the box, so
 * whatever schedules or starts a flight has to come after it. In area USD the rig config picks the
 * kind that a tap opens.
 */
#include "economy/flybox/FlyGiftBox.h"

#include "economy/core/CarrierPorts.h"
#include "economy/flybox/FlyBoxReward.h"
#include "economy/flybox/FlyBoxTable.h"
#include "economy/core/RewardLedger.h"
#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "engine/Log.h"
#include "engine/Particles.h"
#include "engine/Selectable.h"
#include "engine/SharedInstance.h"
#include "engine/TweenSequence.h"
#include "engine/Tweens.h"
#include "player/I18NManager.h"
#include "player/UserData.h"
#include "ports/Feedback.h"
#include "ports/Rewards.h"
#include "ports/Shell.h"

namespace corvel {

namespace {

// Where a marker is in the box's parent, however the marker is anchored: the top and bottom
// ones sit at the screen's edges whatever its shape.
float AnchorX(const ObjectRef& r) {
    // An unset marker reads as 0 instead of failing.
    GameObject* o = r.get();
    return o ? o->localPosition().x : 0.f;
}
float AnchorY(const ObjectRef& r) {
    GameObject* o = r.get();
    return o ? o->localPosition().y : 0.f;
}

}  // namespace

void FlyGiftBox::awake() {
    ClaimSharedInstance(ins, this);
    GameObject& o = gameObject();
    if (!button)
        if (GameObject* b = o.find("Button")) button = b->getComponent<Button>();
    if (!rigConfig) rigConfig = o.getComponentInChildren<FlyBoxRigConfig>(true);
    GameObject* p = o.parent();
    // The markers are siblings of the box, hence the search from its parent; a reference already
    // set is kept.
    auto anchor = [p](ObjectRef& ref, const char* name) {
        if (!ref && p) ref = p->find(name);
    };
    anchor(topAnchor, "FlyBoxTop");
    anchor(bottomAnchor, "FlyBoxBottom");
    anchor(leftAnchor, "FlyBoxLeft");
    anchor(rightAnchor, "FlyBoxRight");
    ports::RoundEvents().Listen(*this);
}

void FlyGiftBox::start() {
    if (button) button->onClick.add([this] { OnClick(); });
    ApplyLook();
    Stop();
}

void FlyGiftBox::onDestroy() {
    if (loopTimer_) Engine::instance().timers().Cancel(loopTimer_);
    ports::RoundEvents().Leave(*this);
    ReleaseSharedInstance(ins, this);
}

void FlyGiftBox::ApplyLook() {
    const Area area = I18NManager::area;
    auto* anim = gameObject().getComponentInChildren<SkeletonAnimation>(true);
    if (!anim) {
        // A picture instead of the animation: the chest in area PHP, the gift box elsewhere.
        if (GameObject* look = gameObject().findDeep("Look"))
            if (auto* img = look->getComponent<Image>())
                img->sprite = area == Area::PHP ? "chest" : "gift_box";
        return;
    }
    const char* look = area == Area::PHP ? "feibaoxiang2" : area == Area::ID ? "yinni_feiqiqiu" : "feiqiqiu";
    if (anim->hasAnimation(look)) anim->setAnimation(0, look, true);
}

bool FlyGiftBox::flightPending() const {
    // Covers only the wait between flights: the id is 0 while the box is in the air.
    return loopTimer_ != 0 && Engine::instance().timers().IsPending(loopTimer_);
}

void FlyGiftBox::Fly(float seconds) {
    if (!FlyBoxTableGet()) return;  // no table (logged at its load): the box does not fly
    TimerService& timers = Engine::instance().timers();
    // At most one flight is pending, as a new wait replaces the old one.
    if (loopTimer_) timers.Cancel(loopTimer_);
    ObjectRef self(&gameObject());
    loopTimer_ = timers.Register(seconds, [self] {
        GameObject* o = self.get();
        if (auto* me = o ? o->getComponent<FlyGiftBox>() : nullptr) {
            // Cleared before Fly_2, whose Stop would otherwise cancel the timer that is just
            // firing.
            me->loopTimer_ = 0;
            me->Fly_2();
        }
    });
}

void FlyGiftBox::Fly_2() {
    const FlyBoxTable* table = FlyBoxTableGet();
    if (!table) return;  // no table (logged at its load): the box does not fly
    if (ports::Operations().IsRewardClosed()) {
        Debug::Log("飞行盒子不能飞，激励卡没有开启");
        // No timer is set on this path, so the cycle rests until Fly or Fly_2 is called again.
        Stop();
        return;
    }
    if (I18NManager::area == Area::USD && rigConfig) {
        // A kind the player let pass is followed by the next, while a tapped one comes back once.
        // With Spin, Coin, Tools: Spin passes, Coin is tapped, the third flight offers Coin again
        // and the fourth Tools, as long as coins can be drawn.
        rigConfig->InitRigConfig(0, isNext);
        isNext = true;
    }
    // Reported at every flight with the flag's value; the analytics side keeps the first.
    const bool first = UserData::first_creat_flygiftbox();
    ports::Analytics().SetUserPropertyOnce("first_creat_flygiftbox", first);
    if (first) UserData::first_creat_flygiftbox(false);
    ports::Sound().PlayAudio("ShowFlyGiftBox");
    // Brings the box down from the top, where a finished rise leaves it. It must run before isFly
    // and the tweens are set, because it resets them.
    Stop();
    timerDuration = table->nextFlightSeconds;
    ++flights;
    RewardLedger::Shown("FlyGiftBox");
    isFly = true;
    GameObject& box = gameObject();
    // The box moves only in y and its button only in x, so the rise and the swing act on separate
    // objects.
    rise_ = Tweens::moveAnchoredY(box, AnchorY(topAnchor) + 5.f, table->riseSeconds);
    rise_->setEase(Ease::Linear);
    if (button) {
        GameObject& b = button->gameObject();
        auto seq = Tweens::sequence();
        const float swingSeconds = table->swingSeconds;
        seq->append(Tweens::moveAnchoredX(b, AnchorX(leftAnchor), swingSeconds)->setEase(Ease::InOutQuad).ptr());
        // An endless loop inside seq would give it no end, so the back-and-forth is its own
        // sequence, held paused until the first leg to the left is done.
        auto swing = Tweens::sequence();
        swing->append(Tweens::moveAnchoredX(b, AnchorX(rightAnchor), swingSeconds)->setEase(Ease::InOutQuad).ptr());
        swing->append(Tweens::moveAnchoredX(b, AnchorX(leftAnchor), swingSeconds)->setEase(Ease::InOutQuad).ptr());
        swing->setLoops(-1);
        // The swing loops without end; the target ties it to the button, so that Tweens::kill on
        // the button stops it.
        swing->setTarget(&b);
        seq->appendCallback([swing] { swing->play(); });
        swing->pause();
        seq->setTarget(&b);
        glide_ = seq;
    }
    ObjectRef self(&box);
    rise_->onComplete([self] {
        GameObject* o = self.get();
        auto* me = o ? o->getComponent<FlyGiftBox>() : nullptr;
        if (!me) return;
        if (me->button) Tweens::kill(me->button->gameObject());
        me->isFly = false;
        me->Fly(me->timerDuration);
    });
}

void FlyGiftBox::Stop() {
    isFly = false;
    if (loopTimer_) Engine::instance().timers().Cancel(loopTimer_);
    loopTimer_ = 0;
    GameObject& box = gameObject();
    Tweens::kill(box);
    rise_.reset();
    glide_.reset();
    box.setAnchoredPosition({box.anchoredPosition().x, AnchorY(bottomAnchor)});
    if (button) {
        GameObject& b = button->gameObject();
        Tweens::kill(b);
        // The resting place BuildFlyingBox gave the button; a swing can be cut off at any x
        // between the side markers.
        b.setAnchoredPosition({0.f, -3.f});
    }
}

void FlyGiftBox::OnClick() {
    ports::Sound().PlayAudio("ButtonClick");
    Stop();
    if (I18NManager::area == Area::USD && rigConfig) {
        isNext = false;
        if (rigConfig->type == FlyBoxType::Spin)
            ports::Wheel().Show(TurnplateFrom::gameplay_FlyGiftBox, {0, 0}, false);
        else if (FlyBoxReward::ins)
            FlyBoxReward::ins->Show(rigConfig->type);
    } else {
        ports::Wheel().Show(TurnplateFrom::gameplay_FlyGiftBox, {0, 0}, false);
    }
    // Comes after Stop, which would cancel the wait set here.
    Fly(timerDuration);
}

}  // namespace corvel
