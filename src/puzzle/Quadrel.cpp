/*
 * Builds a tray piece from a catalogue entry and animates it between slot and finger. The object
 * tree is made once, with cell images under one body and a separate reference point beside it.
 * Init then resets the look and tests the fit against the current board, and the drag calls only
 * change scale, position and sprites.
 */
#include "puzzle/Quadrel.h"

#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "engine/Tweens.h"
#include "puzzle/PuzzleLayout.h"
#include "puzzle/PuzzleRules.h"
#include "puzzle/QuadrelManager.h"

namespace corvel {

GameObject* Quadrel::Build(const QuadrelTemplate& entry, GameObject* parent) {
    Scene& scene = Engine::instance().scene();
    GameObject* root = scene.createObject("Quadrel_" + std::to_string(entry.blockIndex), parent);
    const float pitch = PuzzleLayout::kPieceCellPitch;
    root->setSize({entry.totalColumns * pitch, entry.totalRows * pitch});
    GameObject* body = scene.createObject("Cells", root);
    body->setSize(root->size());
    // The reference cell relative to the piece's centre.
    const Vec2 ref{(entry.referenceColumn - (entry.totalColumns - 1) * 0.5f) * pitch,
                   -(entry.referenceRow - (entry.totalRows - 1) * 0.5f) * pitch};

    Quadrel* q = root->addComponent<Quadrel>();
    // Only a pointer is kept, so the catalogue entry must outlive the piece.
    q->shape = &entry;
    q->blockIndex = entry.blockIndex;
    q->quadrelProbability = entry.quadrelProbability;
    q->maxRotateCount = entry.maxRotateCount;
    q->nextRotateQuadrel = entry.nextRotateQuadrel;
    q->thisBlockSprite = entry.sprite;
    q->OnDragScale = PuzzleLayout::kOnDragScale;
    q->ObjectDetails.blockID = entry.blockIndex;
    q->ObjectDetails.totalBlocks = entry.CellCount();
    q->ObjectDetails.totalRows = entry.totalRows;
    q->ObjectDetails.totalColumns = entry.totalColumns;
    q->ObjectDetails.blockSprite = entry.sprite;
    int k = 0;
    for (const auto& off : entry.cells) {
        GameObject* cell = scene.createObject("Cell_" + std::to_string(k++), body);
        cell->setSize({PuzzleLayout::kPieceCellSize, PuzzleLayout::kPieceCellSize});
        // Rows count downwards while y points up, hence the minus. For a 1 x 3 piece with
        // reference column 0, ref.x is -pitch, so the cells land at -pitch, 0 and +pitch.
        cell->setAnchoredPosition(ref + Vec2{off.columnId * pitch, -off.rowID * pitch});
        auto* img = cell->addComponent<Image>();
        img->sprite = entry.sprite;
        img->raycastTarget = false;  // touches go to the slot underneath
        GameObject* glow = scene.createObject(PuzzleSprites::dragGlow, cell);
        glow->setSize(cell->size());
        glow->addComponent<Image>()->sprite = PuzzleSprites::dragGlow;
        glow->getComponent<Image>()->raycastTarget = false;
        glow->setActive(false);
        // Images and glows are pushed in the order of entry.cells, so one cell index addresses all
        // three.
        q->cellImages.push_back(img);
        q->glows.push_back(glow);
        q->ObjectDetails.objectBlocksids.push_back({off.rowID, off.columnId, cell});
    }
    // As a child of the root it moves and scales with the piece, which keeps ReferenceWorld right
    // during a drag.
    GameObject* collider = scene.createObject("ColliderObject", root);
    collider->setSize({1, 1});
    collider->setAnchoredPosition(ref);
    q->ObjectDetails.ColliderObject = collider;
    return root;
}

void Quadrel::Init() {
    const QuadrelManager* board = QuadrelManager::ins;
    // A snapshot for the present orientation only: it goes stale when the board changes, and is
    // false without a shape or board.
    canPlace = shape && board && PuzzleRules::FitsAnywhere(*shape, board->Occupancy());
    gameObject().setLocalScale(1.f);
    gameObject().setLocalRotation(0.f);
    for (Image* img : cellImages) img->gameObject().setLocalScale(1.f);
    HideGlows();
}

void Quadrel::OnDrag() {
    // Cells shrink inside the growing piece: 92 / 1.7 * 0.8 * 1.7 gives 73.6 units on a 96 pitch,
    // leaving wider gaps.
    for (Image* img : cellImages) img->gameObject().setLocalScale(0.8f);
    // A tween still running would overwrite the scale set next.
    Tweens::kill(gameObject());
    gameObject().setLocalScale(1.f);
    Tweens::scale(gameObject(), OnDragScale, 0.3f)->setEase(Ease::InOutQuad);
}

void Quadrel::OnCancel() {
    GameObject& o = gameObject();
    Tweens::kill(o);
    // Zero is the parent's anchor point, so this returns the piece to its slot only while it is
    // still the slot's child.
    Tweens::moveAnchored(o, Vec2{0, 0}, 0.1f)->setEase(Ease::OutSine);
    const std::string placed =
        QuadrelManager::ins ? QuadrelManager::ins->huiMaoZhuaImg : PuzzleSprites::huiMaoZhuaImg;
    for (Image* img : cellImages) {
        img->gameObject().setLocalScale(1.f);
        img->sprite = placed;
    }
    o.setLocalScale(1.f);
    auto wobble = Tweens::sequence();
    // Three yoyo passes end on the stretched scale, so the next step is needed to bring it back to
    // 1; the whole wobble takes 0.4 s.
    wobble->append(
        Tweens::scale(o, Vec3{0.95f, 1.05f, 1.f}, 0.1f)->setLoops(3, LoopType::Yoyo).setEase(Ease::Linear));
    wobble->append(Tweens::scale(o, 1.f, 0.1f));
    // Binds the sequence to the piece so that Tweens::kill on it, as in OnDrag, also stops the
    // wobble.
    wobble->setTarget(&o);
}

void Quadrel::SetImageShow(const std::string& sprite) {
    for (Image* img : cellImages) img->sprite = sprite;
}

// An index outside the piece's cells is ignored.
void Quadrel::SetGlow(int cellIndex, bool on) {
    if (cellIndex >= 0 && cellIndex < static_cast<int>(glows.size()))
        glows[static_cast<std::size_t>(cellIndex)]->setActive(on);
}

void Quadrel::HideGlows() {
    for (GameObject* g : glows) g->setActive(false);
}

Vec2 Quadrel::ReferenceWorld() const {
    return ObjectDetails.ColliderObject ? ObjectDetails.ColliderObject->worldCenter()
                                        : gameObject().worldCenter();
}

}  // namespace corvel
