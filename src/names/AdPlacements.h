#pragma once
// The ad placements: where a rewarded or an interstitial request comes from. The names of the
// values ("RV_gameOverRevive_clickAdBtn") go out as the placement and the analytics "from".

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

// Interstitial sources.
enum class IvFromType : int {
    IV_click_restart = 0,
    IV_click_giftBoxDialog_close = 1,
    IV_click_bigWinDialog_close = 2,
    IV_RvShowFailCallIv = 3,
    IV_click_settleRewardUI_close = 4,
    IV_click_superMultipleUI_close = 5,
    IV_click_scratchCard = 6,
    IV_click_turnplateSystem_close = 7,
};

}  // namespace corvel
