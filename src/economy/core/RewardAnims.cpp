/*
 * Scale animations for game objects: an endless pulse, a way to stop it, and a pop-in from
 * nothing. The caller keeps the sequence that Pulse returns and hands it to StopPulse later.
 */
#include "economy/core/RewardAnims.h"

#include "engine/TweenSequence.h"
#include "engine/Tweens.h"

namespace corvel {

std::shared_ptr<TweenSequence> RewardAnims::Pulse(GameObject& o, float peak, float second) {
    auto seq = Tweens::sequence();
    seq->appendInterval(0.5f);
    seq->append(Tweens::scale(o, peak, 0.2f)->setEase(Ease::InOutSine).ptr());
    seq->append(Tweens::scale(o, 1.f, 0.15f)->setEase(Ease::InOutSine).ptr());
    seq->append(Tweens::scale(o, second, 0.15f)->setEase(Ease::InOutSine).ptr());
    seq->append(Tweens::scale(o, 1.f, 0.1f)->setEase(Ease::InOutSine).ptr());
    seq->setLoops(-1, LoopType::Yoyo);
    seq->setTarget(&o);
    return seq;
}

void RewardAnims::StopPulse(GameObject& o, std::shared_ptr<TweenSequence>& running) {
    // An empty pointer is accepted. Killing can catch the pulse between two sizes, hence the reset
    // to scale 1 below.
    if (running) running->kill();
    running.reset();
    o.setLocalScale(1.f);
}

TweenPtr RewardAnims::PopIn(GameObject& o, float seconds, float overshoot) {
    o.setLocalScale(0.f);
    auto t = Tweens::scale(o, 1.f, seconds);
    t->setEase(Ease::OutBack, overshoot);
    return t;
}

}  // namespace corvel
