/*
 * Builds an endless wobble each time the object is enabled and kills it on disable, returning the
 * head upright.
 */
#include "puzzle/FoxHead.h"

#include "engine/Tweens.h"

namespace corvel {

void FoxHead::onEnable() {
    GameObject& o = gameObject();
    if (seq) seq->kill();
    seq = Tweens::sequence();
    seq->append(Tweens::rotate(o, 5.f, 0.2f)->setEase(Ease::OutQuad).shared_from_this());
    // To -5 and back, five times.
    seq->append(Tweens::rotate(o, -5.f, 0.4f)
                    ->setEase(Ease::InOutQuad)
                    .setLoops(10, LoopType::Yoyo)
                    .shared_from_this());
    seq->append(Tweens::rotate(o, 0.f, 0.2f)->setEase(Ease::OutQuad).shared_from_this());
    seq->appendInterval(2.5f);
    // One pass lasts 0.2 + 10 * 0.4 + 0.2 + 2.5 = 6.9 s and ends at 0 degrees, so repeats join
    // smoothly.
    seq->setLoops(-1);
    seq->setTarget(&o);
}

void FoxHead::onDisable() {
    if (seq) seq->kill();
    seq.reset();
    gameObject().setLocalRotation(0);
}

}  // namespace corvel
