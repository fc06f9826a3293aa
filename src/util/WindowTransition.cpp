/*
 * Slides a window's content and fades its backdrop on the way in and out. Parts that are absent or
 * switched off are skipped, and Remove also schedules the end of the window object.
 */
#include "util/WindowTransition.h"

#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "engine/Tweens.h"

namespace corvel {

Image* WindowTransition::backLayImage() const {
    GameObject* b = BackLay.get();
    return b ? b->getComponent<Image>() : nullptr;
}

void WindowTransition::Add() {
    if (GameObject* content = WindowContent.get(); content && doAnimateOnLoad) {
        // The current x is the resting place, so layout must be settled before Add: content at 0
        // jumps to -600 and slides back to 0.
        const float x = content->anchoredPosition().x;
        content->setAnchoredPosition({x - kSlide, content->anchoredPosition().y});
        Tweens::moveAnchoredX(*content, x, TransitionDuration)->setEase(Ease::OutBack).setUnscaled();
    }
    if (Image* back = backLayImage(); back && doFadeInBackLayOnLoad) {
        back->color.a = 0;
        Tweens::fade(*back, 0.9f, TransitionDuration)->setUnscaled();
    }
}

void WindowTransition::Remove() {
    GameObject* self = &gameObject();
    GameObject* content = WindowContent.get();
    Image* back = backLayImage();
    const bool animateContent = doAnimateOnDestroy && content;
    // Only the flag counts for the backdrop here: with it set but no image, destruction still
    // waits 0.5 s.
    if (!animateContent && !doFadeOutBacklayOnDestroy) {
        Engine::instance().scene().destroy(self);
        return;
    }
    if (animateContent) {
        Tweens::moveAnchoredX(*content, content->anchoredPosition().x + kSlide, 0.5f)
            ->setEase(Ease::InBack)
            .setUnscaled();
    }
    if (back && doFadeOutBacklayOnDestroy) {
        // The backdrop starts its fade from the duration's value, as the framework does.
        back->color.a = TransitionDuration;
        auto fade = Tweens::fade(*back, 0.f, TransitionDuration);
        if (animateContent) fade->setUnscaled();
    }
    ObjectRef ref(self);
    // The delay matches the 0.5 s content slide, not TransitionDuration, and runs unscaled along
    // with it. The reference is checked because the window may be gone by then.
    auto call = Tweens::delayedCall(0.5f, [ref] {
        if (GameObject* o = ref.get()) Engine::instance().scene().destroy(o);
    });
    if (animateContent) call->setUnscaled();
}

}  // namespace corvel
