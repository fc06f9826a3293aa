/*
 * Steps a gift carrier through its list of kinds and leaves the result in type, which the caller
 * reads once InitRigConfig returns.
 */
#include "economy/flybox/FlyBoxRigConfig.h"

#include "engine/GameObject.h"
#include "engine/Particles.h"
#include "player/GameConfig.h"

namespace corvel {

const char* FlyBoxTypeName(FlyBoxType type) {
    switch (type) {
        case FlyBoxType::Spin:
            return "Spin";
        case FlyBoxType::Coin:
            return "Coin";
        case FlyBoxType::Tools:
            return "Tools";
    }
    return "Spin";
}

// Between calls index is the entry to take next, so retaking the last one means stepping back
// first. With Spin, Coin, Tools and index 2, isNext false takes Coin again; if no amount can be
// drawn, the next pass takes Tools and leaves index at 3, which wraps to 0 on the following step.
void FlyBoxRigConfig::InitRigConfig(int start, bool isNext) {
    const int n = static_cast<int>(dataConfigs.size());
    // The limit ends the loop for a list of nothing but Coin; type then stays Coin. An empty list
    // leaves type as it was.
    while (start <= maxLoopCount && n > 0) {
        loopCount = start + 1;
        int i = index;
        if (!isNext) {
            --i;
            --index;
        }
        if (i < 0 || i >= n) {
            i = 0;
            index = 0;
        }
        const RigStepConfig& entry = dataConfigs[static_cast<std::size_t>(i)];
        type = entry.flyBoxType;
        if (entry.playAnim) PlayAnim(entry);
        index = i + 1;
        // No coin amount can be drawn at this balance: on to the next kind.
        if (type != FlyBoxType::Coin || GameConfig::GetCoinRandom() >= 0) return;
        // Without this, a retaken coin entry would be stepped back to on each pass until the
        // limit.
        isNext = true;
        start = loopCount;
    }
}

void FlyBoxRigConfig::PlayAnim(const RigStepConfig& entry) {
    if (entry.animName.empty()) return;
    if (auto* anim = gameObject().getComponentInChildren<SkeletonAnimation>(true))
        if (anim->hasAnimation(entry.animName)) anim->setAnimation(0, entry.animName, true);
}

}  // namespace corvel
