#pragma once
// What the round needs from the ad controller: a rewarded video for a named source that ends in
// exactly one of two handlers. The ad controller installs itself here; until it does, every
// request finds no ad and runs the failure handler, as an unfilled request would.
#include <functional>
#include <string>
#include <string_view>

namespace corvel {

// Sources of rewarded requests; numeric values and names are part of the analytics vocabulary.
enum class RvFromType {
    RV_bigWinDialogUI_clickAdBtn = 0,
    RV_gameOverRevive_clickAdBtn = 1,
    RV_gamePlay_clickRefreshAdBtn = 2,
    RV_gamePlay_clickRotateAdBtn = 3,
    RV_GiftBoxDialogUI_clickAdBtn = 4,
    RV_GiftBoxDialogUI_clickKeyRandomBtn = 5,
    RV_OfflineRewardUI_clickAdBtn = 6,
    RV_IvShowFailCallRv = 7,
    RV_SuperMultipleUI_clickAdBtn = 8,
    RV_SettleRewardUI_NewScore = 9,
    RV_SettleRewardUI_Normal = 10,
    RV_ScartchCard_clickAdBtn = 11,
    RV_TurnplateEnter_clickAdBtn = 12,
    RV_TurnplateTryAgain_clickAdBtn = 13,
    RV_TurnplateSystem_clickAdBtn = 14,
    RV_gamePlay_clickUndoAdBtn = 15,
    RV_coinBuffUI_clickAdBtn = 16,
    RV_stageReward_clickAdBtn = 17,
    RV_flyBoxReward_adBtn = 18,
    RV_frag_spin = 19,
    RV_frag_bubble = 20,
};

std::string_view RvFromTypeName(RvFromType type);

class RewardedVideoService {
  public:
    using Handler = std::function<void(const std::string& from)>;
    virtual ~RewardedVideoService() = default;
    // At most one of the handlers runs, now or later. A video closed before its end is no
    // answer: onClosed (when given) hears at once that it left the screen, and a reward the
    // network still reports for it runs the completion handler, as long as stillWanted says the
    // requesting screen is there (an empty stillWanted: until the next request).
    virtual void RequestRewardedVideo(RvFromType from, Handler onComplete, Handler onError) = 0;
    virtual void RequestRewardedVideo(RvFromType from, Handler onComplete, Handler onError,
                                      std::function<bool()> stillWanted) {
        (void)stillWanted;
        RequestRewardedVideo(from, std::move(onComplete), std::move(onError));
    }
    virtual void RequestRewardedVideo(RvFromType from, Handler onComplete, Handler onError,
                                      std::function<bool()> stillWanted, std::function<void()> onClosed) {
        (void)onClosed;
        RequestRewardedVideo(from, std::move(onComplete), std::move(onError), std::move(stillWanted));
    }

    // The installed service, or the built-in one that never has an ad.
    static RewardedVideoService& Current();
    // The wiring installs the provider (nullptr restores the built-in one). Not owned.
    static void Install(RewardedVideoService* service);
};

}  // namespace corvel
