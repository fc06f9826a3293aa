#pragma once
// Calls from the round into features that sit beside it: meters, gifts, wheel, piggy bank,
// collect box, header effects, sounds, analytics, banners, the tutorial. Each feature installs
// its entries when it starts; an empty entry means the feature is not there and the call does
// nothing (a query answers as an absent feature would: nothing idle, nothing granted).
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/Math2D.h"

namespace corvel {

class GameObject;

struct PuzzleHooks {
    // Sound cues by their names in the cue table ("BlockPlace", "EliminateLine", "MainBGM",
    // "GameOver", "NewScore" ...); the music and the long channels stop separately.
    std::function<void(const std::string& cue)> playAudio;
    std::function<void()> stopMusic;
    std::function<void(const std::string& channel)> stopChannel;

    // Analytics facade.
    std::function<void(const std::string& name, const nlohmann::json& properties)> trackEvent;
    std::function<void(const std::string& name)> timeEvent;  // starts a timed event
    std::function<void(const std::string& name, const nlohmann::json& value)> setUserProperty;
    std::function<void(const std::string& name, const nlohmann::json& value)> setUserPropertyOnce;

    // Butterfly gift meter.
    std::function<void()> butterflyRestart;
    std::function<void(int score)> butterflySetScore;
    std::function<void(int delta)> butterflyAddScore;
    std::function<void()> butterflyUpdateProgress;
    std::function<void()> butterflyKillProgressAnim;
    std::function<void(Vec2 fromWorld)> goldenButterflyToMeter;

    // Stage gifts.
    std::function<void(int delta)> stageGiftAddScore;
    std::function<void()> stageGiftUpdateData;
    std::function<void()> stageGiftNewGame;
    std::function<void(GameObject* progressBar)> stageGiftSetProgressBar;
    std::function<void(Vec2 fromWorld, int amount)> flowersToTarget;

    // Lucky wheel, opened by a cleared gift box.
    std::function<void(const std::string& from)> turnplateShow;

    // Piggy bank.
    std::function<bool()> piggyGenSpeCoin;
    std::function<void(int coins)> piggyCollectCoin;
    std::function<bool()> piggyWantsAttention;
    std::function<bool()> piggyHoldsCoins;
    std::function<void()> piggySwing;

    // Daily gift.
    std::function<void()> dailyGiftOpenIfReceivable;
    std::function<bool()> dailyGiftWantsAttention;
    std::function<void()> dailyGiftSwing;

    // Flying gift box.
    std::function<void()> flyingGiftBoxShow;
    std::function<void()> flyingGiftBoxStop;
    std::function<void(float delaySeconds)> flyingGiftBoxStartIn;

    // Collect box of the header.
    std::function<bool()> collectBoxIsIdle;
    std::function<void()> collectBoxSetIdle;
    std::function<void()> collectBoxAdvance;
    std::function<void()> collectBoxRedraw;

    // Header and reward effects.
    std::function<void(float delaySeconds)> updateCoinAndMoney;
    std::function<void(const std::string& icon)> headCurrencyShake;  // "money" or "coin"
    std::function<void(Vec2 fromWorld, int particles, std::function<void()> done)> moneyBurst;
    std::function<void(Vec2 cellWorld, int money)> boardMoneyText;
    std::function<void(Vec2 fromWorld)> scoreTokenToScoreText;
    std::function<void(GameObject& cell)> playCellSmoke;
    std::function<void(int usedToday)> scratchCardBadge;
    std::function<void()> startOfferwallCheck;
    std::function<void()> wireHeaderButtons;
    std::function<void(GameObject* anchor)> showInteractiveIcon;

    // Shell: tips, the loading screen, attention animations of titles and ad buttons.
    std::function<void(const std::string& text, float seconds)> showTip;
    std::function<bool()> loadingClosed;
    std::function<void(GameObject& target)> startAttentionAnimation;
    std::function<void(GameObject& target)> stopAttentionAnimation;

    // Ads: banners (the rewarded videos go through RewardedVideoService).
    std::function<void()> showAdBanner;
    std::function<void()> hideAdBanner;
    std::function<bool()> adBannerReady;
    std::function<void()> showInHouseBanner;
    std::function<void()> hideInHouseBanner;

    // Tutorial.
    std::function<void()> tutorialHelp;         // (re)start the tutorial sequence
    std::function<void()> tutorialRemarkGuide;  // re-mark the cells the step wants filled
    std::function<void()> tutorialContinue;     // run the next step
    std::function<void(bool show)> tutorialHideHand;

    static PuzzleHooks& Installed() {
        static PuzzleHooks hooks;
        return hooks;
    }
    static void Reset() { Installed() = PuzzleHooks{}; }
};

// Shorthand for a call that does nothing when the feature is absent.
template <typename Fn, typename... Args>
void CallHook(const Fn& fn, Args&&... args) {
    if (fn) fn(std::forward<Args>(args)...);
}

}  // namespace corvel
