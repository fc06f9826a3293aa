/*
 * Runs one tray slot: it holds a piece, turns it by swapping in the catalogue entry of the next
 * orientation, and shows a marker over it. InitBlock records the dealt shape, RotateBlock counts
 * the turns away from it, and ResetRotate uses both to bring it back. The piece object changes
 * with every real turn, so a pointer to `block` must not be kept across Replace. The marker
 * methods share one image, and each kills its tweens before starting anew.
 */
#include "puzzle/QuadrelContainer.h"

#include "engine/Graphic.h"
#include "engine/Tweens.h"
#include "puzzle/Quadrel.h"
#include "puzzle/QuadrelTrayMgr.h"

namespace corvel {

void QuadrelContainer::awake() {
    // Images that are already set are kept; the lookups only fill gaps.
    if (!imgBg) imgBg = gameObject().getComponent<Image>();
    if (!imgRotate)
        if (GameObject* m = gameObject().find("imgRotate")) imgRotate = m->getComponent<Image>();
    oldPos = gameObject().anchoredPosition();
    ShowMarker(false);
}

bool QuadrelContainer::MarkerShown() const {
    return imgRotate && imgRotate->gameObject().activeSelf();
}

// The common way back to a steady marker: tweens are killed before colour and visibility are set,
// so that no pulse or flash can overwrite them.
void QuadrelContainer::ShowMarker(bool shown, float alpha) {
    if (!imgRotate) return;
    GameObject& m = imgRotate->gameObject();
    Tweens::kill(m);
    pulsing_ = false;
    flashing_ = false;
    imgRotate->color = Color::white().withAlpha(alpha);
    m.setActive(shown);
}

// The original index and the turn count start here. Replace leaves both alone, which is how a
// turned piece can still find its first shape.
void QuadrelContainer::InitBlock(Quadrel* piece) {
    if (!piece) return;
    block = piece;
    originalBlockIndex = piece->blockIndex;
    rotateCount = 0;
    ShowMarker(false);
    GameObject& o = piece->gameObject();
    o.setParent(&gameObject());
    o.setAnchoredPosition({0, 0});
    o.setActive(true);
    piece->SetImageShow(piece->thisBlockSprite);
    o.setLocalScale(0.f);
    Tweens::scale(o, 1.f, 0.1f);
    GameObject* p = &o;
    // Ensures full size after the 0.1 s growth. Being tied to the piece, it is cancelled by the
    // kill in Quadrel::OnDrag and cannot undo the drag scale.
    Tweens::delayedCall(0.15f, [p] { p->setLocalScale(1.f); })->setTarget(p);
    // Markers and pieces are drawn above the slot's touch area.
    if (imgRotate) imgRotate->gameObject().setAsLastSibling();
}

void QuadrelContainer::ClearBlock() {
    if (block) {
        Quadrel* old = block;
        // Emptied first, so the slot does not point at a piece that is being destroyed.
        block = nullptr;
        if (QuadrelTrayMgr::ins) QuadrelTrayMgr::ins->DestroyBlock(old);
    }
    turning_ = false;
    ShowMarker(false);
}

void QuadrelContainer::Replace(int catalogueIndex, bool growIn) {
    QuadrelTrayMgr* tray = QuadrelTrayMgr::ins;
    if (!tray || !block) return;
    // The new piece is made before the old one goes, so a failure leaves the slot as it was.
    Quadrel* fresh = tray->createBlock(catalogueIndex);
    if (!fresh) return;
    Quadrel* old = block;
    tray->DestroyBlock(old);
    block = fresh;
    GameObject& o = fresh->gameObject();
    o.setParent(&gameObject());
    o.setAnchoredPosition({0, 0});
    o.setActive(true);
    fresh->SetImageShow(fresh->thisBlockSprite);
    o.setLocalScale(growIn ? 0.f : 1.f);
    if (growIn) Tweens::scale(o, 1.f, 0.1f);
    if (imgRotate) imgRotate->gameObject().setAsLastSibling();
}

// onDone also runs at once for an empty slot, and after the spin for a piece with no next
// orientation.
void QuadrelContainer::RotateBlock(std::function<void()> onDone) {
    if (!block) {
        if (onDone) onDone();
        return;
    }
    // Read now, because Replace destroys the piece it comes from.
    const int next = block->nextRotateQuadrel;
    turning_ = true;
    if (next >= 0) {
        ++rotateCount;
        // With a maxRotateCount of 4, turns 1 to 3 show the marker. The fourth brings back the
        // dealt shape, so the count returns to 0 and the marker goes.
        if (rotateCount < block->maxRotateCount) {
            ShowMarker(true, 1.f);
        } else {
            rotateCount = 0;
            ShowMarker(false);
        }
        // The turned shape takes the slot at once, drawn a quarter back, and spins into place:
        // the same picture as the old piece spinning, with the slot never holding a stale piece.
        Replace(next, false);
        // Fetched again, since `block` is now the new piece.
        GameObject& o = block->gameObject();
        o.setLocalRotation(90.f);
        Tweens::rotate(o, 0.f, 0.1f)->onComplete([this, onDone] {
            turning_ = false;
            if (onDone) onDone();
        });
        return;
    }
    GameObject& o = block->gameObject();
    GameObject* p = &o;
    // A piece without a next entry spins for show and snaps back to 0; its shape and the turn
    // count stay the same.
    Tweens::rotate(o, -90.f, 0.1f)->onComplete([this, p, onDone] {
        p->setLocalRotation(0.f);
        turning_ = false;
        if (onDone) onDone();
    });
}

void QuadrelContainer::ResetRotate() {
    // A spin still under way ends first; replacing its piece would drop its ending.
    if (turning_ && block) Tweens::kill(block->gameObject(), true);
    if (rotateCount <= 0) return;
    // Cleared before the spin, so a second call finishes that spin and then returns above.
    rotateCount = 0;
    ShowMarker(false);
    if (!block) return;
    // A quarter turn on, then the original shape grows in its place.
    GameObject& o = block->gameObject();
    turning_ = true;
    Tweens::rotate(o, o.localRotation() + 90.f, 0.1f)->onComplete([this] {
        turning_ = false;
        Replace(originalBlockIndex, true);
    });
}

void QuadrelContainer::TipRotate() {
    if (!block || block->nextRotateQuadrel < 0) {
        ShowMarker(false);
        return;
    }
    if (!imgRotate) return;
    // Taken before the marker is switched on, so the end of the flash can restore it.
    const bool wasShown = MarkerShown();
    GameObject& m = imgRotate->gameObject();
    Tweens::kill(m);
    pulsing_ = false;
    flashing_ = true;
    m.setActive(true);
    Image* img = imgRotate;
    auto flash = Tweens::sequence();
    for (int pass = 0; pass < 2; ++pass) {
        flash->appendCallback([img] { img->color = Color::white(); });
        flash->append(Tweens::fade(*img, 0.f, 0.25f)->setEase(Ease::InOutSine));
    }
    flash->appendCallback([this, img, wasShown] {
        flashing_ = false;
        img->color = Color::white();
        img->gameObject().setActive(wasShown);
    });
    // Tied to the marker object, so ShowMarker can cut the flash short.
    flash->setTarget(&m);
}

void QuadrelContainer::TipRotateCanntPlace() {
    if (!block || block->maxRotateCount == 0) {
        ShowMarker(false);
        return;
    }
    // A marker already on display is left as it is.
    if (!imgRotate || MarkerShown()) return;
    GameObject& m = imgRotate->gameObject();
    Tweens::kill(m);
    m.setActive(true);
    imgRotate->color = Color::white().withAlpha(0.5f);
    pulsing_ = true;
    // Loops without end, so the pulse lasts until something kills it.
    Tweens::fade(*imgRotate, 1.f, 0.25f)->setEase(Ease::InOutSine).setLoops(-1, LoopType::Yoyo);
}

// Hides a marker put up by a turn as well as a pulsing one.
void QuadrelContainer::CancelTipRotateCanntPlace() {
    if (MarkerShown()) ShowMarker(false);
}

void QuadrelContainer::OnDrag() {
    ShowMarker(false);
    // Lifted mid-spin: the turn ends at once, so its caller still hears of it and the piece
    // is not left askew or untappable.
    if (turning_ && block) Tweens::kill(block->gameObject(), true);
    if (block) block->OnDrag();
}

void QuadrelContainer::OnCancel() {
    if (block) block->OnCancel();
    // OnDrag hid the marker; a piece still turned away from its dealt shape gets it back.
    if (rotateCount != 0) ShowMarker(true, 1.f);
}

void QuadrelContainer::Lock(bool locked) {
    locked_ = locked;
    // The cell images take no touches, so switching off the background stops them for the slot.
    if (imgBg) imgBg->raycastTarget = !locked;
}

}  // namespace corvel
