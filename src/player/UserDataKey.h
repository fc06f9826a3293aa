/*
 * Expands one X-macro list twice, once into the enumerators of UserDataKey and once into a table
 * of their spellings, so a key's number is also its index in the table. KeyName turns a key into
 * text by indexing, and ParseUserDataKey turns text back into a key by searching the same table.
 * All of it is constexpr and holds no mutable state, so both directions also work in constant
 * expressions. A new name belongs at the end of the list, since one inserted earlier would shift
 * the number of every key after it.
 */
#pragma once
// Names of the player-record keys. A key's text is its enumerator's name; the order is fixed
// (0..126) because the numbers are part of the record's vocabulary.
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace corvel {

// clang-format off
#define CORVEL_USER_DATA_KEYS(X) \
    X(BestScore) X(LastScore) X(IsSoundEnabled) X(IsMusicEnabled) X(GameData) X(NextBlocks) X(GameState) \
    X(CaptureIndex) X(FirstOpenedDate) X(LastOpenedDate) X(LaunchCount) X(LastMoveData) X(HasReviewedApp) \
    X(Classic_playedBefore) X(Timer_playedBefore) X(Plus_playedbefore) X(Bomb_playedbefore) X(IsDarkTheme) \
    X(RotateTimes) X(RefreshTimes) X(UseRotateTimes) X(UseRefreshTimes) X(Money) X(Coin) X(CheckInTimes) \
    X(CheckInLastDateTime) X(Email) X(PeiPaiAo) X(YiTiXian) X(UserType) X(GiftBoxDialogShowTimes) \
    X(TodayGiftBoxDialogShowTimes) X(MoneyLimit) X(OfflineDateTime) \
    X(UserType_Normal_GiftBoxDialog_NoRvTimes) X(Task_OpenBoxTimes) X(Task_RoundTimes) X(Task_MinutesOnline) \
    X(Task_GetMoney) X(ShowTaskHelp_FristOpenApp) X(Task1_Submitted) X(Continuous_login_days) \
    X(LastLoginTime) X(TodayCloseBigWinTimes) X(BigWinCollectTimes) X(Today_ClickedGiftBlock) \
    X(Today_ClickFlygiftbox) X(Today_EliminateShowedGiftbox) X(Today_DestoryBlockGiftBoxShowedGiftbox) \
    X(First_ClickOfflineBox) X(First_SuperMultiple) X(First_SettleReward_Normal) \
    X(First_SettleReward_NewScore) X(MultipleColumnIndex) X(FixedFreeIndex) X(ads_amout) \
    X(rewardvideo_amout) X(interstitial_amout) X(play_game_times) X(first_play_game) X(first_open_bigwin_ui) \
    X(first_checkin) X(first_dragblock) X(first_creat_blockgiftbox) X(first_open_blockgiftbox) \
    X(first_creat_flygiftbox) X(first_open_flygiftbox) X(first_eliminate_1) X(first_eliminate_2) \
    X(first_eliminate_3) X(first_click_openTiXian_btn) X(first_show_daTiXian_tip) X(account_create_time) \
    X(last_login_time) X(pushJurisdiction) X(debug_useLocalTime) X(IosLocalPushMsgRegisterDateTime) \
    X(GetPushAuthority) X(HelpStep) X(ServerTimeDay) X(WidthdrawUserId) X(UndoTimes) X(UserNatural) \
    X(piggyReceiveCoin) X(piggyReceiveMoney) X(piggyCollectCoin) X(piggyCollectMoney) X(piggyReceiveTime) \
    X(piggyClearTime) X(piggyCanReceive) X(piggyReceiveCount) X(piggySpeCoinCount) X(dailyGiftIndex) \
    X(dailyGiftNextReceiveTime) X(dailyGiftCanReceive) X(coinBuffCountDown) X(coinBuffBuyCount) X(pushAllow) \
    X(tixianCoinOpened) X(tixianMoneyOpened) X(Gold) X(FreeTurnplateTimes) X(TiXianProgress) \
    X(IsFirstDestroy) X(IsFirstPlayGame) X(RemainingScrapingCardTimes) X(TodayRemainingScrapingCardTimes) \
    X(TodayUsedScrapingCardTimes) X(UsedScrapingCardTimes) X(GetFragmentTimes) X(FirstOpenMoneyTiXian) \
    X(FirstOpenCoinTiXian) X(ButterflyScore) X(SoundMute) X(MusicMute) X(MusicValue) X(SoundValue) \
    X(FirstOpenFragmentGuide) X(Sephora) X(Amazon) X(AppraiseFinished) X(TodayAppraiseOpened) \
    X(FirstOpenedAppraise) X(TodayUsedTurnplateCount) X(MoneyFirst150) X(first_login_date) \
    X(OfferwallAddCoin)
// clang-format on

enum class UserDataKey : int {
// No enumerator has an explicit value, so numbering follows list position from 0: BestScore is 0,
// Coin is 23 and OfferwallAddCoin is 126.
#define CORVEL_USER_DATA_KEY_ENUM(name) name,
    CORVEL_USER_DATA_KEYS(CORVEL_USER_DATA_KEY_ENUM)
#undef CORVEL_USER_DATA_KEY_ENUM
};

// The written size must follow the list: one name too many fails to compile, but one too few still
// builds and leaves an empty entry at the end.
inline constexpr std::array<std::string_view, 127> kUserDataKeyNames = {
#define CORVEL_USER_DATA_KEY_NAME(name) #name,
    CORVEL_USER_DATA_KEYS(CORVEL_USER_DATA_KEY_NAME)
#undef CORVEL_USER_DATA_KEY_NAME
};

inline constexpr std::size_t kUserDataKeyCount = kUserDataKeyNames.size();

// Does no range check, so the key must be one of the enumerators; a number cast from elsewhere has
// to be below kUserDataKeyCount first.
constexpr std::string_view KeyName(UserDataKey key) {
    return kUserDataKeyNames[static_cast<std::size_t>(key)];
}

// Only a whole, case-sensitive match counts: LastLoginTime (42) and last_login_time (73) are
// different keys, and a per-mode text such as "BestScore_classic" finds none.
constexpr std::optional<UserDataKey> ParseUserDataKey(std::string_view name) {
    for (std::size_t i = 0; i < kUserDataKeyCount; ++i)
        if (kUserDataKeyNames[i] == name) return static_cast<UserDataKey>(i);
    return std::nullopt;
}

}  // namespace corvel
