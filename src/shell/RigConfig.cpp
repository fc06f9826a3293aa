/*
 * Picks the skeleton and the material that belong to the current market and puts both on the view;
 * an area other than PHP or ID gets the other pair.
 */
#include "shell/RigConfig.h"

#include "engine/Particles.h"
#include "player/I18NManager.h"

namespace corvel {

const RigAsset& RigConfig::AssetFor(Area area) const {
    if (area == Area::PHP) return PhpAsset;
    if (area == Area::ID) return RpAsset;
    return otherAsset;
}

const std::string& RigConfig::MaterialFor(Area area) const {
    if (area == Area::PHP) return PhpMaterial;
    if (area == Area::ID) return RpMaterial;
    return otherMaterial;
}

void RigConfig::InitRigConfig() const {
    GameObject* o = graphic.get();
    auto* view = o ? o->getComponent<SkeletonAnimation>() : nullptr;
    if (!view) return;
    // The area is read at the call, so after a change of market this must be called again.
    const Area area = I18NManager::area;
    const RigAsset& asset = AssetFor(area);
    // Re-initialising the view: nothing of the old asset keeps playing (the views use few tracks).
    for (int track = 0; track < 8; ++track) view->clearTrack(track);
    view->setSkeleton(asset.name, asset.animations);
    view->material = MaterialFor(area);
}

}  // namespace corvel
