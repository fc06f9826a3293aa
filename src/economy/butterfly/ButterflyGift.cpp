#include "economy/butterfly/ButterflyGift.h"

#include "economy/butterfly/ButterflyTable.h"
#include "economy/core/CarrierPorts.h"
#include "economy/core/RewardLedger.h"
#include "engine/Graphic.h"
#include "engine/Selectable.h"
#include "engine/SharedInstance.h"
#include "engine/Tweens.h"
#include "player/LocalizationManager.h"
#include "player/StoredRanges.h"
#include "player/UserData.h"
#include "ports/Rewards.h"
#include "ports/Shell.h"

namespace corvel {

void ButterflyGift::awake() {
    ClaimSharedInstance(ins, this);
    GameObject& o = gameObject();
    if (!fill)
        if (GameObject* f = o.findDeep("Fill")) fill = f->getComponent<Image>();
    if (!progressText)
        if (GameObject* t = o.findDeep("ProgressText")) progressText = t->getComponent<Text>();
    if (!butterfly) butterfly = o.findDeep("Butterfly");
    score = UserData::GetButterflyScore();
    if (const ButterflyTable* t = ButterflyTableGet()) targetScore = static_cast<float>(t->targetScore);
}

void ButterflyGift::start() {
    GameObject* b = butterfly.get();
    if (!b) return;
    if (auto* button = b->getComponent<Button>()) button->onClick.add([this] { OnButterflyClick(); });
    if (isPlayAnim) {
        b->setLocalScale(Vec3{butterflyScaleMaxX, 1.f, 1.f});
        widthLoop_ = Tweens::scale(*b, Vec3{butterflyScaleMinX, 1.f, 1.f}, scaleTime);
        widthLoop_->setEase(Ease::Linear).setLoops(-1, LoopType::Yoyo);
    }
}

void ButterflyGift::onDestroy() {
    ReleaseSharedInstance(ins, this);
}

void ButterflyGift::update(float) {
    if (progressText)
        progressText->text = std::to_string(score) + "/" + std::to_string(static_cast<int>(targetScore));
}

void ButterflyGift::Store(int v) {
    score = v;
    UserData::SetButterflyScore(v);
}

void ButterflyGift::AddScore(int points) {
    if (!ButterflyTableGet()) return;  // no table (logged at its load): the gauge does not fill
    Store(SaturatingAdd(score, points));
}

void ButterflyGift::UpdateProgress() {
    if (!fill) {
        // No bar on this screen: a full gauge still opens the wheel.
        if (static_cast<float>(score) >= targetScore) OnFull();
        return;
    }
    KillProgressAnim();
    // Judged on the score, not at the end of the bar's fill: a move made before the fill
    // arrives would otherwise cut it off, and the gauge would run past full without its wheel.
    if (static_cast<float>(score) >= targetScore) {
        OnFull();
        return;
    }
    fillTween_ = Tweens::fill(*fill, static_cast<float>(score) / targetScore, 1.f);
}

void ButterflyGift::OnFull() {
    ++count;
    RewardLedger::Shown("ButterflyGift");
    Store(0);
    if (fill) {
        // The bar still shows it fill up, then empty.
        KillProgressAnim();
        auto fillUp = Tweens::fill(*fill, 1.f, 1.f);
        Image* bar = fill;
        ObjectRef self(&gameObject());
        fillUp->onComplete([this, self, bar] {
            if (!self.get()) return;
            fillTween_ = Tweens::fill(*bar, static_cast<float>(score) / targetScore, 1.f);
        });
        fillTween_ = fillUp;
    }
    ports::Wheel().Show(TurnplateFrom::gameplay_top_butterfly, gameObject().worldCenter(), true);
}

void ButterflyGift::SetProgress(int savedScore) {
    KillProgressAnim();
    Store(savedScore);
    if (fill) fill->fillAmount = std::min(1.f, static_cast<float>(score) / targetScore);
}

void ButterflyGift::Restart() {
    KillProgressAnim();
    Store(0);
    if (fill) fill->fillAmount = 0.f;
}

void ButterflyGift::KillProgressAnim() {
    if (fillTween_) fillTween_->kill();
    fillTween_.reset();
}

void ButterflyGift::OnButterflyClick() {
    ports::Shell().ShowTip(TrFormat("butterflyTip", {std::to_string(static_cast<int>(targetScore))}), 3.f);
}

}  // namespace corvel
