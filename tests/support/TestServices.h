#pragma once
// Test stand-ins for the typed services. A test sets the handlers it wants to watch; every call
// without a handler goes on to the provider installed before (the game's own after
// InstallServices(), else the null one), so a fixture changes only what it names.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "ports/Ads.h"
#include "ports/Feedback.h"
#include "ports/Rewards.h"
#include "ports/Shell.h"

namespace corvel::testing {

// Must outlive the calls made through the ports, since they hold the addresses of its members.
// Handlers are read at the moment of each call, so a test can set, replace or clear one at any
// time without installing again.
class TestServices {
  public:
    // ---- sound and analytics
    std::function<void(const std::string& cue)> playAudio;
    std::function<void()> refreshCoinCashOut;
    std::function<void(const std::string& name, const nlohmann::json& properties)> trackEvent;
    std::function<void(const std::string& name, const nlohmann::json& value)> setUserProperty;
    std::function<void(const std::string& name, const nlohmann::json& value)> setUserPropertyOnce;
    std::function<void()> reportLoginProperties;
    // ---- shell, play screen, operations client, debug console
    std::function<void(const std::string& text, float seconds)> showTip;
    std::function<void(const std::string& term, float seconds)> showTipTerm;
    std::function<bool()> loadingClosed;
    // Answers Exists() of the play screen; operationsClientExists answers the method of the same
    // name on the operations service.
    std::function<bool()> boardExists;
    std::function<void(bool rewardsOn)> checkRewardSDKState;
    std::function<void(const std::string& mode)> selectGameMode;
    std::function<bool()> operationsClientExists;
    std::function<bool()> rewardClosed;
    std::function<bool()> skipAd;
    // ---- ads
    std::function<void()> hideAdBanner;
    std::function<void()> hideInHouseBanner;
    // ---- reward features
    std::function<void(TurnplateFrom from, Vec2 startWorld, bool isFromStageGift)> turnplateShow;
    std::function<void()> reloadRewardTexts;
    std::function<void(int coins)> piggyCollectCoin;
    // Receives CollectCoinFromGameAd only. Ordinary CollectCoin calls go to piggyCollectCoin, so a
    // test that counts all coins needs both handlers.
    std::function<void(int coins)> piggyCollectAdCoins;
    std::function<bool()> piggyGenSpeCoin;
    // Stands for UpdateCoinAndMoney of the header, as refreshScratchCardHint does for
    // ScratchCardBadge.
    std::function<void(float delay)> refreshCounters;
    std::function<void(int used)> refreshScratchCardHint;

    TestServices() { InstallAll(); }
    ~TestServices() { UninstallAll(); }
    TestServices(const TestServices&) = delete;
    TestServices& operator=(const TestServices&) = delete;

    // Puts the stand-ins back in front, over providers installed since (InstallServices()).
    void InstallAll() {
        UninstallAll();
        Wrap<SoundPort>(sound_);
        Wrap<AnalyticsPort>(analytics_);
        Wrap<ShellPort>(shell_);
        Wrap<PlayScreenPort>(playScreen_);
        Wrap<OperationsPort>(operations_);
        Wrap<DebugPort>(debug_);
        Wrap<BannerPort>(banners_);
        Wrap<WheelPort>(wheel_);
        Wrap<PiggyBankPort>(piggy_);
        Wrap<HeaderPort>(header_);
    }
    // A rating prompt is only there when a test asks for one (the record looks for it).
    void InstallRatingPrompt(std::function<void(const std::string& from)> open) {
        // The handler is stored before the port is given the object, so a prompt opened from then
        // on finds it.
        rating_.open = std::move(open);
        RatingPort::Install(&rating_);
    }

  private:
    template <class I>
    struct Fake : I {
        TestServices* t = nullptr;
        I* prev = nullptr;
        bool prevInstalled = false;
        bool wrapped = false;
    };
    template <class P, class F>
    void Wrap(F& fake) {
        fake.t = this;
        fake.prevInstalled = P::Installed();
        fake.prev = &P::Get();
        fake.wrapped = true;
        P::Install(&fake);
    }
    // Gives the slot back to the provider it had before, when the stand-in still holds it.
    template <class P, class F>
    void Restore(F& fake) {
        // Nothing was saved yet when the constructor's InstallAll first comes through here, so the
        // default prev must not be used.
        if (!fake.wrapped) return;
        fake.wrapped = false;
        if (&P::Get() == &fake) P::Install(fake.prevInstalled ? fake.prev : nullptr);
    }
    void UninstallAll() {
        Restore<SoundPort>(sound_);
        Restore<AnalyticsPort>(analytics_);
        Restore<ShellPort>(shell_);
        Restore<PlayScreenPort>(playScreen_);
        Restore<OperationsPort>(operations_);
        Restore<DebugPort>(debug_);
        Restore<BannerPort>(banners_);
        Restore<WheelPort>(wheel_);
        Restore<PiggyBankPort>(piggy_);
        Restore<HeaderPort>(header_);
        RatingPort::Uninstall(&rating_);
    }

    struct Sound final : Fake<SoundService> {
        void PlayAudio(const std::string& cue) override {
            // The handler replaces the provider's call and does not just observe it: with
            // playAudio set, the cue does not reach prev. The same choice is made in every method
            // that has a handler.
            t->playAudio ? t->playAudio(cue) : prev->PlayAudio(cue);
        }
        void StopMusic() override { prev->StopMusic(); }
        void StopChannel(const std::string& c) override { prev->StopChannel(c); }
    } sound_;
    struct Analytics final : Fake<AnalyticsService> {
        void TrackEvent(const std::string& n, const nlohmann::json& p) override {
            t->trackEvent ? t->trackEvent(n, p) : prev->TrackEvent(n, p);
        }
        void TimeEvent(const std::string& n) override { prev->TimeEvent(n); }
        void SetUserProperty(const std::string& n, const nlohmann::json& v) override {
            t->setUserProperty ? t->setUserProperty(n, v) : prev->SetUserProperty(n, v);
        }
        void SetUserPropertyOnce(const std::string& n, const nlohmann::json& v) override {
            t->setUserPropertyOnce ? t->setUserPropertyOnce(n, v) : prev->SetUserPropertyOnce(n, v);
        }
        void EventLog(const std::string& n, const std::string& k, const std::string& v) override {
            prev->EventLog(n, k, v);
        }
        void ReportLoginProperties() override {
            t->reportLoginProperties ? t->reportLoginProperties() : prev->ReportLoginProperties();
        }
    } analytics_;
    struct Shell final : Fake<ShellService> {
        void ShowTip(const std::string& x, float s) override {
            t->showTip ? t->showTip(x, s) : prev->ShowTip(x, s);
        }
        void ShowTipTerm(const std::string& x, float s) override {
            t->showTipTerm ? t->showTipTerm(x, s) : prev->ShowTipTerm(x, s);
        }
        bool LoadingClosed() override {
            return t->loadingClosed ? t->loadingClosed() : prev->LoadingClosed();
        }
        // The optional is passed back untouched, so an empty answer stays distinct from false.
        std::optional<bool> TipsShowing() override { return prev->TipsShowing(); }
        void StartAttentionAnimation(GameObject& g) override { prev->StartAttentionAnimation(g); }
        void StopAttentionAnimation(GameObject& g) override { prev->StopAttentionAnimation(g); }
        void LanguageChanged() override { prev->LanguageChanged(); }
    } shell_;
    struct PlayScreen final : Fake<PlayScreenService> {
        bool Exists() override { return t->boardExists ? t->boardExists() : prev->Exists(); }
        void CheckRewardSDKState(bool on) override {
            t->checkRewardSDKState ? t->checkRewardSDKState(on) : prev->CheckRewardSDKState(on);
        }
        void SelectGameMode(const std::string& m) override {
            t->selectGameMode ? t->selectGameMode(m) : prev->SelectGameMode(m);
        }
        void ShowPopBanner() override { prev->ShowPopBanner(); }
        void HidePopBanner() override { prev->HidePopBanner(); }
        void ShowGameBanner() override { prev->ShowGameBanner(); }
        void HideGameBanner() override { prev->HideGameBanner(); }
    } playScreen_;
    struct Operations final : Fake<OperationsService> {
        bool Exists() override {
            return t->operationsClientExists ? t->operationsClientExists() : prev->Exists();
        }
        bool IsRewardClosed() override {
            return t->rewardClosed ? t->rewardClosed() : prev->IsRewardClosed();
        }
    } operations_;
    struct Debug final : Fake<DebugService> {
        bool Present() override { return prev->Present(); }
        // Independent of Present(): a test that sets skipAd changes this answer only, and the
        // console's presence is still what the provider says.
        bool SkipAd() override { return t->skipAd ? t->skipAd() : prev->SkipAd(); }
    } debug_;
    struct Banners final : Fake<BannerService> {
        void ShowAdBanner() override { prev->ShowAdBanner(); }
        void HideAdBanner() override { t->hideAdBanner ? t->hideAdBanner() : prev->HideAdBanner(); }
        bool AdBannerReady() override { return prev->AdBannerReady(); }
        void ShowInHouseBanner() override { prev->ShowInHouseBanner(); }
        // Only the two hide calls can be watched. With a hide handler set, show calls still reach
        // the provider while the matching hide does not.
        void HideInHouseBanner() override {
            t->hideInHouseBanner ? t->hideInHouseBanner() : prev->HideInHouseBanner();
        }
    } banners_;
    struct Wheel final : Fake<WheelService> {
        void Show(TurnplateFrom f, Vec2 at, bool stage) override {
            t->turnplateShow ? t->turnplateShow(f, at, stage) : prev->Show(f, at, stage);
        }
        void ReloadTexts() override { t->reloadRewardTexts ? t->reloadRewardTexts() : prev->ReloadTexts(); }
    } wheel_;
    struct Piggy final : Fake<PiggyBankService> {
        // The handler's return value is what the game receives, so a handler set just to count
        // calls must still choose an answer.
        bool GenSpeCoin() override { return t->piggyGenSpeCoin ? t->piggyGenSpeCoin() : prev->GenSpeCoin(); }
        void CollectCoin(int c) override {
            t->piggyCollectCoin ? t->piggyCollectCoin(c) : prev->CollectCoin(c);
        }
        void CollectCoinFromGameAd(int c) override {
            t->piggyCollectAdCoins ? t->piggyCollectAdCoins(c) : prev->CollectCoinFromGameAd(c);
        }
        bool WantsAttention() override { return prev->WantsAttention(); }
        bool HoldsCoins() override { return prev->HoldsCoins(); }
        void Swing() override { prev->Swing(); }
    } piggy_;
    struct Header final : Fake<HeaderService> {
        void UpdateCoinAndMoney(float d) override {
            t->refreshCounters ? t->refreshCounters(d) : prev->UpdateCoinAndMoney(d);
        }
        void CurrencyShake(const std::string& i) override { prev->CurrencyShake(i); }
        void ScratchCardBadge(int u) override {
            t->refreshScratchCardHint ? t->refreshScratchCardHint(u) : prev->ScratchCardBadge(u);
        }
        void StartOfferwallCheck() override { prev->StartOfferwallCheck(); }
        void WireHeaderButtons() override { prev->WireHeaderButtons(); }
        void ShowInteractiveIcon(GameObject* a) override { prev->ShowInteractiveIcon(a); }
        void RefreshCoinCashOut() override {
            t->refreshCoinCashOut ? t->refreshCoinCashOut() : prev->RefreshCoinCashOut();
        }
    } header_;
    // Not a Fake, as it has no provider to fall back on; with an empty handler Open does nothing.
    struct Rating final : RatingService {
        std::function<void(const std::string&)> open;
        void Open(const std::string& from) override {
            if (open) open(from);
        }
    } rating_;
};

}  // namespace corvel::testing
