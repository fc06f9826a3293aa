#include "economy/giftblock/GiftBlock.h"

#include "economy/core/CarrierPorts.h"
#include "economy/flybox/FlyBoxReward.h"
#include "economy/flybox/FlyBoxRigConfig.h"
#include "economy/buttons/RewardButtons.h"
#include "economy/core/RewardLedger.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Selectable.h"
#include "engine/Tweens.h"
#include "player/I18NManager.h"
#include "player/UserData.h"
#include "ports/Feedback.h"
#include "ports/RewardScreens.h"
#include "ports/Rewards.h"

namespace corvel {

// ---- Gift block

void GiftBlock::awake() {
    if (auto* b = gameObject().getComponent<Button>()) b->onClick.add([this] { OnClick(); });
}

void GiftBlock::start() {
    started_ = true;
    restScale = gameObject().localScale();
    // Reported for every block with the flag's value; the analytics side keeps the first.
    const bool first = UserData::first_creat_blockgiftbox();
    ports::Analytics().SetUserPropertyOnce("first_creat_blockgiftbox", first);
    if (first) UserData::first_creat_blockgiftbox(false);
    onEnable();
}

void GiftBlock::onEnable() {
    // The board sets the resting size after taking the block out; the first start waits for it.
    if (!started_) return;
    RewardLedger::Shown("GiftBlock");
    if (I18NManager::area != Area::PHP) return;
    Engine::instance().startCoroutine(&gameObject(), Wobble());
}

void GiftBlock::onDisable() {
    Tweens::kill(gameObject());
}

Task GiftBlock::Wobble() {
    GameObject& o = gameObject();
    co_await NextFrame();  // the board has placed and sized it by now
    restScale = o.localScale();
    const Vec3 rest = restScale;
    o.setLocalScale(0.f);
    // It comes up at half size; the wobble then swings it about its full rest size.
    Tweens::scale(o, rest * 0.5f, 0.6f)->setEase(Ease::OutBack);
    co_await WaitSeconds(0.6);
    const Vec3 wide{rest.x * 1.1f, rest.y * 0.9f, rest.z};
    const Vec3 tall{rest.x * 0.9f, rest.y * 1.1f, rest.z};
    while (true) {
        if (ports::Carriers().GameInPlay()) {
            auto seq = Tweens::sequence();
            seq->append(Tweens::scale(o, wide, 0.3f));
            for (int i = 0; i < 5; ++i) seq->append(Tweens::scale(o, i % 2 == 0 ? tall : wide, 0.3f));
            seq->append(Tweens::scale(o, rest, 0.3f));
            seq->setTarget(&o);
            co_await WaitSeconds(0.3 * 7);
        }
        co_await WaitSeconds(2.5);
    }
}

void GiftBlock::OnClick() {
    ports::Sound().PlayAudio("ButtonClick");
    ports::Wheel().Show(TurnplateFrom::gameplay_GiftBlock, {0, 0}, false);
    ports::Carriers().ReturnBoardItem(gameObject());
}

// ---- Fragment block

void FragmentBlock::awake() {
    if (!rigConfig) rigConfig = gameObject().getComponentInChildren<FlyBoxRigConfig>(true);
    if (auto* b = gameObject().getComponent<Button>()) b->onClick.add([this] { OnClick(); });
}

void FragmentBlock::onEnable() {
    RewardLedger::Shown("FragmentBlock");
    Engine::instance().startCoroutine(&gameObject(), StepAfterFrame());
}

Task FragmentBlock::StepAfterFrame() {
    co_await NextFrame();
    if (rigConfig) rigConfig->InitRigConfig(0, true);
    // The first fragment is pointed out, unless a window is open over the board.
    const bool windowOpen = RewardButtons::ins && RewardButtons::ins->AnyWindowOpen();
    if (UserData::FirstOpenFragmentGuide() && ports::Carriers().GameInPlay() && !windowOpen) {
        UserData::FirstOpenFragmentGuide(false);
        ObjectRef self(&gameObject());
        ports::Carriers().ShowSpotlight(gameObject(), [self] {
            GameObject* o = self.get();
            if (auto* me = o && o->activeInHierarchy() ? o->getComponent<FragmentBlock>() : nullptr)
                me->OnClick();
        });
    }
}

void FragmentBlock::OnClick() {
    if (RewardScreensPort::Get().WheelRunning()) return;
    ports::Sound().PlayAudio("ButtonClick");
    // A spin fragment opens the panel with nothing in it: the wheel is not one of its prizes.
    if (FlyBoxReward::ins) FlyBoxReward::ins->Show(rigConfig ? rigConfig->type : FlyBoxType::Tools);
    ports::Carriers().ReturnBoardItem(gameObject());
}

}  // namespace corvel
