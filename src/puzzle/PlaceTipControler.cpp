/*
 * Runs an endless fade on the tip images of the given cells and remembers those cells, so that
 * hiding resets the same ones. The cell pointers are kept, so they must stay valid until
 * HidePlaceTip has run.
 */
#include "puzzle/PlaceTipControler.h"

#include "engine/Graphic.h"
#include "engine/Tweens.h"

namespace corvel {

void PlaceTipControler::ShowPlaceTip(const std::vector<BlockData*>& cells) {
    if (isShowPlaceTip) HidePlaceTip();
    for (BlockData* cell : cells) {
        if (!cell || !cell->tipImg) continue;
        GameObject& marker = cell->tipImg->gameObject();
        Tweens::kill(marker);
        marker.setLocalScale(1.f);
        cell->tipImg->color = cell->tipImg->color.withAlpha(0.f);
        // The fade is tied to the marker object, which is what the kill calls name.
        Tweens::fade(*cell->tipImg, 1.f, 1.f)
            ->setEase(Ease::Linear)
            .setLoops(-1, LoopType::Yoyo)
            .setTarget(&marker);
    }
    curShowList = cells;
    isShowPlaceTip = true;
}

void PlaceTipControler::HidePlaceTip() {
    for (BlockData* cell : curShowList) {
        if (!cell || !cell->tipImg) continue;
        GameObject& marker = cell->tipImg->gameObject();
        // The fade never ends by itself; left running, it would overwrite the zero alpha set
        // below.
        Tweens::kill(marker);
        marker.setLocalScale(1.f);
        cell->tipImg->color = cell->tipImg->color.withAlpha(0.f);
    }
    curShowList.clear();
    isShowPlaceTip = false;
}

}  // namespace corvel
