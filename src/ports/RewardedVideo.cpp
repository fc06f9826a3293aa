/*
 * Routes rewarded-video requests to the installed service, or to a built-in one that fails each
 * request, and turns a request's source into its name.
 */
#include "ports/RewardedVideo.h"

#include <array>

#include "engine/GameContext.h"

namespace corvel {

namespace {

// Indexed by the numeric value of RvFromType, so the order here must follow the enum's.
constexpr std::array<std::string_view, 21> kNames = {
    "RV_bigWinDialogUI_clickAdBtn",
    "RV_gameOverRevive_clickAdBtn",
    "RV_gamePlay_clickRefreshAdBtn",
    "RV_gamePlay_clickRotateAdBtn",
    "RV_GiftBoxDialogUI_clickAdBtn",
    "RV_GiftBoxDialogUI_clickKeyRandomBtn",
    "RV_OfflineRewardUI_clickAdBtn",
    "RV_IvShowFailCallRv",
    "RV_SuperMultipleUI_clickAdBtn",
    "RV_SettleRewardUI_NewScore",
    "RV_SettleRewardUI_Normal",
    "RV_ScartchCard_clickAdBtn",
    "RV_TurnplateEnter_clickAdBtn",
    "RV_TurnplateTryAgain_clickAdBtn",
    "RV_TurnplateSystem_clickAdBtn",
    "RV_gamePlay_clickUndoAdBtn",
    "RV_coinBuffUI_clickAdBtn",
    "RV_stageReward_clickAdBtn",
    "RV_flyBoxReward_adBtn",
    "RV_frag_spin",
    "RV_frag_bubble",
};

class NoAdService final : public RewardedVideoService {
  public:
    // The longer overloads end here through the base class defaults, which drop stillWanted and
    // onClosed. The error handler runs before the call returns, so callers must have their state
    // ready first.
    void RequestRewardedVideo(RvFromType from, Handler, Handler onError) override {
        if (onError) onError(std::string(RvFromTypeName(from)));
    }
};

NoAdService& BuiltIn() {
    static GameValue<NoAdService> service;
    return service.get();
}

RewardedVideoService*& Slot() {
    static GameValue<RewardedVideoService*> installed;
    return installed.get();
}

}  // namespace

std::string_view RvFromTypeName(RvFromType type) {
    // A negative value becomes a huge index, so one check covers both ends: 20 gives
    // "RV_frag_bubble", 21 gives "RV_unknown".
    const auto i = static_cast<std::size_t>(type);
    return i < kNames.size() ? kNames[i] : std::string_view("RV_unknown");
}

RewardedVideoService& RewardedVideoService::Current() {
    RewardedVideoService* s = Slot();
    return s ? *s : BuiltIn();
}

void RewardedVideoService::Install(RewardedVideoService* service) {
    Slot() = service;
}

}  // namespace corvel
