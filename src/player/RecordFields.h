/*
 * Holds the plain properties as one macro list, so that adding or retyping one is a change to a
 * single row. A user passes the list a macro taking (Kind, Prop, Key, Default), and it is expanded
 * once per row: UserData.h passes CORVEL_RECORD_DECLARE for the declarations, and UserData.cpp
 * passes its own macros for the bodies and the live-key rows. Each of them pastes the kind's word
 * onto a macro prefix to choose a type or a body, so a new kind needs its own macro in every such
 * family.
 */
#pragma once
// The player record's plain properties, each on one line: its kind, its accessor name, the key
// it is stored under and its default. The accessors, the defaults and the live-key table all
// follow from this list. Kinds: INT, BOOL, FLOAT, TEXT, DAY ("yyyy-MM-dd"), DATETIME.
// A property with more to it than reading and writing its key (side effects, seeding, derived
// keys) is written out by hand in UserData and listed in the live-key table there.

// clang-format off
#define CORVEL_RECORD_PROPERTIES(X) \
    X(TEXT, GameData, K(GameData), "")                                             \
    X(TEXT, NextBlocks, K(NextBlocks), "")                                         \
    X(INT, GameState, K(GameState), 0)                                             \
    X(INT, HelpStep, K(HelpStep), 0)                                               \
    X(INT, RotateTimes, K(RotateTimes), 3)                                         \
    X(INT, RefreshTimes, K(RefreshTimes), 3)                                       \
    X(INT, UndoTimes, K(UndoTimes), 3)                                             \
    X(INT, UseRotateTimes, K(UseRotateTimes), 0)                                   \
    X(INT, UseRefreshTimes, K(UseRefreshTimes), 0)                                 \
    X(INT, Coin, K(Coin), 0)                                                       \
    X(INT, Amazon, K(Amazon), 0)                                                   \
    X(INT, Sephora, K(Sephora), 0)                                                 \
    X(INT, Task_GetMoney, K(Task_GetMoney), 0)                                     \
    X(BOOL, MoneyFirst150, K(MoneyFirst150), true)                                 \
    X(INT, MultipleColumnIndex, K(MultipleColumnIndex), 0)                         \
    X(INT, OfferwallAddCoin, K(OfferwallAddCoin), 0)                               \
    X(INT, RemainingScrapingCardTimes, K(RemainingScrapingCardTimes), 1)           \
    X(INT, TodayRemainingScrapingCardTimes, K(TodayRemainingScrapingCardTimes), 5) \
    X(INT, UsedScrapingCardTimes, K(UsedScrapingCardTimes), 0)                     \
    X(INT, TodayUsedScrapingCardTimes, K(TodayUsedScrapingCardTimes), 0)           \
    X(INT, GetFragmentTimes, K(GetFragmentTimes), 0)                               \
    X(BOOL, FirstOpenFragmentGuide, K(FirstOpenFragmentGuide), true)               \
    X(INT, UseTurnplateTimes, K(FreeTurnplateTimes), 0)                            \
    X(INT, TodayUsedTurnplateCount, K(TodayUsedTurnplateCount), 0)                 \
    X(TEXT, TiXianProgress, K(TiXianProgress), "")                                 \
    X(BOOL, TixianCoinOpened, K(tixianCoinOpened), false)                          \
    X(BOOL, TixianMoneyOpened, K(tixianMoneyOpened), false)                        \
    X(BOOL, FirstOpenMoneyTiXian, K(FirstOpenMoneyTiXian), true)                   \
    X(INT, PiggyReceiveCoin, K(piggyReceiveCoin), 0)                               \
    X(INT, PiggyReceiveMoney, K(piggyReceiveMoney), 0)                             \
    X(INT, PiggyCollectCoin, K(piggyCollectCoin), 0)                               \
    X(INT, PiggyCollectMoney, K(piggyCollectMoney), 0)                             \
    X(DAY, PiggyReceiveTime, K(piggyReceiveTime), "")                              \
    X(DAY, PiggyClearTime, K(piggyClearTime), "")                                  \
    X(BOOL, PiggyCanReceive, K(piggyCanReceive), false)                            \
    X(INT, PiggySpeCoinCount, K(piggySpeCoinCount), 0)                             \
    X(INT, DailyGiftIndex, K(dailyGiftIndex), 0)                                   \
    X(DAY, DailyGiftNextReceiveTime, K(dailyGiftNextReceiveTime), "")              \
    X(BOOL, PushAllow, K(pushAllow), false)                                        \
    X(BOOL, AppraiseFinished, K(AppraiseFinished), false)                          \
    X(BOOL, TodayAppraiseOpened, K(TodayAppraiseOpened), false)                    \
    X(BOOL, FirstOpenedAppraise, K(FirstOpenedAppraise), true)                     \
    X(BOOL, SoundMute, K(SoundMute), false)                                        \
    X(BOOL, MusicMute, K(MusicMute), false)                                        \
    X(FLOAT, SoundValue, K(SoundValue), 1.0f)                                      \
    X(FLOAT, MusicValue, K(MusicValue), 1.0f)                                      \
    X(DAY, firstOpenedDate, K(FirstOpenedDate), "")                                \
    X(DAY, LastOpenedDate, K(LastOpenedDate), "")                                  \
    X(DAY, ServerTimeDay, K(ServerTimeDay), "")                                    \
    X(INT, Continuous_login_days, K(Continuous_login_days), 0)                     \
    X(INT, LoginDays, kLoginDaysKey, 0)                                            \
    X(INT, BannerDays, kBannerDaysKey, 2)                                          \
    X(INT, LaunchCount, K(LaunchCount), 0)                                         \
    X(INT, play_game_times, K(play_game_times), 0)                                 \
    X(INT, Task_RoundTimes, K(Task_RoundTimes), 0)                                 \
    X(INT, Task_MinutesOnline, K(Task_MinutesOnline), 0)                           \
    X(INT, ads_amout, K(ads_amout), 0)                                             \
    X(INT, rewardvideo_amout, K(rewardvideo_amout), 0)                             \
    X(INT, interstitial_amout, K(interstitial_amout), 0)                           \
    X(BOOL, IsFirstPlayGame, K(IsFirstPlayGame), true)                             \
    X(BOOL, first_dragblock, K(first_dragblock), true)                             \
    X(BOOL, first_eliminate_1, K(first_eliminate_1), true)                         \
    X(BOOL, first_eliminate_2, K(first_eliminate_2), true)                         \
    X(BOOL, first_eliminate_3, K(first_eliminate_3), true)                         \
    X(BOOL, first_creat_blockgiftbox, K(first_creat_blockgiftbox), true)           \
    X(BOOL, first_creat_flygiftbox, K(first_creat_flygiftbox), true)               \
    X(BOOL, first_click_openTiXian_btn, K(first_click_openTiXian_btn), true)       \
    X(BOOL, first_show_daTiXian_tip, K(first_show_daTiXian_tip), true)             \
    X(BOOL, debug_useLocalTime, K(debug_useLocalTime), true)
// clang-format on

#define CORVEL_RECORD_TYPE_INT int
// The reader of a BOOL row returns a real bool, not an int. UserData.cpp packs it into a
// RecordValue, whose int and bool alternatives are distinct, so changing a row from BOOL to INT
// also changes what SetValue takes for it.
#define CORVEL_RECORD_TYPE_BOOL bool
// Defaults of FLOAT rows carry the f suffix, as in 1.0f. The same default is used twice by the
// reader's body: when the key is absent and when the stored number is rejected.
#define CORVEL_RECORD_TYPE_FLOAT float
// Text comes back by value. The reader gets its string from the store or from the safe rows on
// each call, so there is no member of UserData that a reference could point to.
#define CORVEL_RECORD_TYPE_TEXT std::string
// To the compiler a day is any string. Its form is checked by Accepts in UserData.cpp, on the way
// through SetValue; the direct writer stores the text as given, so a caller must pass "yyyy-MM-dd"
// or an empty text itself.
#define CORVEL_RECORD_TYPE_DAY std::string
#define CORVEL_RECORD_TYPE_DATETIME std::string
// The writer's parameter types are a family of their own because text is taken differently from
// how it is returned. The row X(INT, Coin, K(Coin), 0) is declared as static int Coin() and static
// void Coin(int v), two overloads told apart by the number of arguments. The declaration leaves
// out Key and Default, so K and the key constants need not be defined where this header is
// included.
#define CORVEL_RECORD_ARG_INT int
// C++ converts numbers to bool on its own, so SoundMute(2) compiles and stores true. Check the
// row's kind before passing a count.
#define CORVEL_RECORD_ARG_BOOL bool
#define CORVEL_RECORD_ARG_FLOAT float
// A const reference saves a copy at the call. A literal argument makes a temporary string that
// lives until the writer returns.
#define CORVEL_RECORD_ARG_TEXT const std::string&
// DAY has its own entry although it equals TEXT, because the kind's word is pasted and every
// family must know it.
#define CORVEL_RECORD_ARG_DAY const std::string&
#define CORVEL_RECORD_ARG_DATETIME const std::string&

// Declares the reader and the writer of one property inside UserData.
#define CORVEL_RECORD_DECLARE(Kind, Prop, Key, Default) \
    static CORVEL_RECORD_TYPE_##Kind Prop();            \
    static void Prop(CORVEL_RECORD_ARG_##Kind v);
