/*
 * Connects the ports, through which the round and the features call one another, to the objects
 * that do the work in the running game. Small adapter classes turn a port call into a call on the
 * current singleton, and most of them do nothing or give a neutral answer while that singleton
 * does not exist. The install functions publish the adapters, which are static per thread and so
 * outlive a scene. Device services and the rating prompt arrive separately, from the scene that
 * owns them. The last functions build sound and settings and create the online managers.
 */
#include "app/game/FeatureWiring.h"

#include "app/game/RewardScreenProviders.h"
#include "debug/DebugUI.h"
#include "economy/butterfly/ButterflyGift.h"
#include "economy/core/CarrierPorts.h"
#include "economy/cashout/CashOutServices.h"
#include "economy/core/CurrencyHeader.h"
#include "economy/effects/CurrencyParitcle.h"
#include "economy/dailygift/DailyGiftMgr.h"
#include "economy/flybox/FlyGiftBox.h"
#include "economy/butterfly/FlyingButterfly.h"
#include "economy/cashout/KuaiSuTiXianTips.h"
#include "economy/piggybank/PiggyBankMgr.h"
#include "economy/buttons/RewardButtons.h"
#include "economy/core/RewardGrant.h"
#include "economy/core/RewardLedger.h"
#include "economy/scratch/ScrapingCardSystem.h"
#include "economy/stagegift/StageGiftMgr.h"
#include "economy/cashout/TiXianCoinUI.h"
#include "economy/cashout/TiXianHeaderButtons.h"
#include "economy/wheel/TurnplateSystem.h"
#include "economy/effects/UIParticleMove.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "engine/Selectable.h"
#include "online/AdController.h"
#include "online/Appraise.h"
#include "names/EventLogKey.h"
#include "online/InteractiveAdManager.h"
#include "online/OnlineConfigManager.h"
#include "online/PushManager.h"
#include "online/RewardGiftSDK.h"
#include "online/SdkManager.h"
#include "player/DateTimeManager.h"
#include "player/LocalizationManager.h"
#include "ports/Ads.h"
#include "ports/Feedback.h"
#include "ports/RewardScreens.h"
#include "ports/Rewards.h"
#include "ports/RoundEvents.h"
#include "ports/ServerClock.h"
#include "ports/Shell.h"
#include "ports/Windows.h"
#include "puzzle/CellSmoke.h"
#include "puzzle/CollectBox.h"
#include "puzzle/DestroyAddMoney.h"
#include "puzzle/GamePlayer.h"
#include "puzzle/GuideLayer.h"
#include "puzzle/QuadrelManager.h"
#include "sdk/AdMediation.h"
#include "services/DeviceUtility.h"
#include "services/KeyValueStore.h"
#include "services/ObscuredStore.h"
#include "services/SecretServiceKey.h"
#include "shell/AudioManager.h"
#include "shell/Settings.h"
#include "shell/TipMgr.h"
#include "shell/UIManager.h"
#include "util/UrlOpenerPort.h"
#include "shell/WindowStack.h"

namespace corvel {

namespace {

// Where the effects of the board fly: the hub's effect layer, else the board's spot layer.
GameObject& EffectLayer() {
    // Asked for at each launch, not stored, because the layers belong to the scene. The scene root
    // is the last resort, so the caller gets a layer in all cases.
    if (UIManager::ins && UIManager::ins->effectRootTf) return *UIManager::ins->effectRootTf.get();
    GameObject* layer = Engine::instance().scene().find("SpotLayer", false);
    return layer ? *layer : Engine::instance().scene().root();
}

// A name that is not found gives a default Vec2, so an effect aimed at it still runs, with that
// point as its end.
Vec2 WorldOf(const char* name) {
    GameObject* o = Engine::instance().scene().find(name, false);
    return o ? o->worldCenter() : Vec2{};
}

// ---- sound and analytics

class AudioManagerSound final : public SoundService {
  public:
    // A cue played before the audio manager exists is dropped, not queued.
    void PlayAudio(const std::string& cue) override {
        if (AudioManager::ins) AudioManager::ins->PlayAudioNamed(cue);
    }
    void StopMusic() override {
        if (AudioManager::ins) AudioManager::ins->StopAudio(AUDIOTYPE::MainBGM);
    }
    // Maps the port's channel names to the manager's stop calls; a name outside these three is
    // ignored.
    void StopChannel(const std::string& channel) override {
        if (!AudioManager::ins) return;
        if (channel == "GameOver") AudioManager::ins->StopGameOver();
        if (channel == "NewScore") AudioManager::ins->StopNewScore();
        if (channel == "turnplateWin") AudioManager::ins->StopAudio(AUDIOTYPE::TurnplateWin);
    }
};

// Passes analytics calls to the static functions of SdkManager, so it needs no instance check of
// its own.
class SdkManagerAnalytics final : public AnalyticsService {
  public:
    void TrackEvent(const std::string& name, const nlohmann::json& properties) override {
        SdkManager::TaEventLog(name, properties);
    }
    void TimeEvent(const std::string& name) override { SdkManager::TaTimeEvent(name); }
    void SetUserProperty(const std::string& name, const nlohmann::json& value) override {
        SdkManager::TaSetUserProperties(name, value);
    }
    // The inner braces make a name and value pair, which the JSON library reads as an object:
    // "vip" with true becomes {"vip": true}.
    void SetUserPropertyOnce(const std::string& name, const nlohmann::json& value) override {
        SdkManager::TaSetUserPropertiesOnce(nlohmann::json{{name, value}});
    }
    void EventLog(const std::string& name, const std::string& key, const std::string& value) override {
        // An empty key selects the form without parameters, and the value is then dropped.
        if (key.empty())
            SdkManager::EventLog(name);
        else
            SdkManager::EventLog(name, key, value);
    }
    void ReportLoginProperties() override { SdkManager::ReportLoginProperties(); }
};

// ---- ads

class AdControllerVideos final : public RewardedVideoService {
  public:
    // The shorter overloads fill in empty callbacks and pass on to the five-argument one, so the
    // controller is reached from a single place.
    void RequestRewardedVideo(RvFromType from, Handler onComplete, Handler onError) override {
        RequestRewardedVideo(from, std::move(onComplete), std::move(onError), {});
    }
    void RequestRewardedVideo(RvFromType from, Handler onComplete, Handler onError,
                              std::function<bool()> stillWanted) override {
        RequestRewardedVideo(from, std::move(onComplete), std::move(onError), std::move(stillWanted), {});
    }
    void RequestRewardedVideo(RvFromType from, Handler onComplete, Handler onError,
                              std::function<bool()> stillWanted, std::function<void()> onClosed) override {
        // Without a controller the request fails at once: onError runs inside this call with the
        // name of the request's source, and neither onComplete nor onClosed runs. A caller must
        // therefore be ready for the error before this function returns.
        if (AdController::Instance)
            AdController::Instance->RequestRewardedVideo(from, std::move(onComplete), std::move(onError),
                                                         std::move(stillWanted), std::move(onClosed));
        else if (onError)
            onError(std::string(RvFromTypeName(from)));
    }
};

// Show and hide requests made before the ad controller exists are dropped; they are not repeated
// once it appears.
class AdControllerBanners final : public BannerService {
  public:
    void ShowAdBanner() override {
        if (auto* ads = AdController::Instance.get()) ads->ShowBanner();
    }
    void HideAdBanner() override {
        if (auto* ads = AdController::Instance.get()) ads->HideBanner();
    }
    // A missing controller counts as a banner that is not ready.
    bool AdBannerReady() override {
        return AdController::Instance && AdController::Instance->IsBannerReady();
    }
    void ShowInHouseBanner() override {
        if (auto* ads = AdController::Instance.get()) ads->ShowInHouseBanner();
    }
    void HideInHouseBanner() override {
        if (auto* ads = AdController::Instance.get()) ads->HideInHouseBanner();
    }
};

// ---- shell, play screen, operations client

class UIManagerShell final : public ShellService {
  public:
    // The round passes terms or texts it has already looked up; only terms are looked up here.
    void ShowTip(const std::string& text, float seconds) override {
        // The default language's table decides. Text that is a key there is translated on the way
        // out; anything else, such as a sentence with a number already filled in, is displayed as
        // passed.
        if (LocalizationManager::Instance().HasTerm(LocalizationManager::kDefaultLanguage, text))
            ShowTipTerm(text, seconds);
        else if (TipMgr::Ins)
            TipMgr::Ins->Show(text, seconds);
        else
            Debug::LogWarning("tip before the tip manager: " + text);
    }
    void ShowTipTerm(const std::string& term, float seconds) override {
        // Without a tip manager the tip is lost to the player and leaves just a warning in the
        // log.
        if (TipMgr::Ins)
            TipMgr::Ins->ShowTerm(term, seconds);
        else
            Debug::LogWarning("tip before the tip manager: " + term);
    }
    // No hub, no loading screen to wait for.
    bool LoadingClosed() override { return !UIManager::ins || UIManager::LoadingClosed(); }
    // Three answers: no value when there is no tip manager, otherwise whether any tip is visible.
    // A caller has to tell "unknown" from "none showing".
    std::optional<bool> TipsShowing() override {
        if (!TipMgr::Ins) return std::nullopt;
        return !TipMgr::Ins->VisibleTips().empty();
    }
    // Titles (with their ribbon "tiao") pop in; buttons pulse.
    void StartAttentionAnimation(GameObject& target) override {
        if (!UIManager::ins) return;
        // The choice rests on object names: a child called "tiao" or the object name "Title"
        // selects the title animation. Renaming either in a layout turns the title into a pulsing
        // button.
        if (target.find("tiao") || target.name() == "Title")
            UIManager::ins->SetGameOverAndReviveTitleAni(target);
        else
            UIManager::ins->SetAdBtnAni(target);
    }
    void StopAttentionAnimation(GameObject& target) override {
        if (UIManager::ins) UIManager::ins->CancelAdBtnAni(target);
    }
    void LanguageChanged() override {
        if (UIManager::ins) UIManager::ins->ResetLanguage();
    }
};

class GamePlayerScreen final : public PlayScreenService {
  public:
    // Looks for the scene object by name and not for the GamePlayer singleton that the other
    // methods use.
    bool Exists() override { return Engine::instance().scene().find("GamePlayer") != nullptr; }
    // Two separate groups of header buttons follow the reward state, and either may be missing.
    void CheckRewardSDKState(bool rewardsOn) override {
        Debug::Log(std::string("play screen: rewards ") + (rewardsOn ? "on" : "off"));
        if (RewardButtons::ins) RewardButtons::ins->CheckRewardSDKState(rewardsOn);
        if (TiXianHeaderButtons::ins) TiXianHeaderButtons::ins->CheckRewardSDKState(rewardsOn);
    }
    void SelectGameMode(const std::string& mode) override {
        // The round has a single mode; anything else keeps it.
        if (mode == "classic") GamePlayer::GamePlayMode = GameMode::classic;
    }
    void ShowPopBanner() override {
        if (GamePlayer::ins) GamePlayer::ins->ShowBanner();
    }
    void HidePopBanner() override {
        if (GamePlayer::ins) GamePlayer::ins->HidePopBanner();
    }
    void ShowGameBanner() override {
        if (GamePlayer::ins) GamePlayer::ins->ShowGameBanner();
    }
    void HideGameBanner() override {
        if (GamePlayer::ins) GamePlayer::ins->HideGameBanner();
    }
};

// The console exists only in a --debug run; without it nothing is skipped.
class DebugUiConsole final : public DebugService {
  public:
    bool Present() override { return DebugUI::ins != nullptr; }
    bool SkipAd() override { return DebugUI::ins && DebugUI::ins->SkipAd(); }
};

// Answers from the operations client itself. Exists follows whether the client was started, not
// whether its object is there.
class RewardGiftOperations final : public OperationsService {
  public:
    bool Exists() override { return RewardGiftSDK::Instance().started(); }
    bool IsRewardClosed() override { return RewardGiftSDK::Instance().IsRewardClosed(); }
};

// ---- header and reward effects

class CurrencyHeaderService final : public HeaderService {
  public:
    void UpdateCoinAndMoney(float delaySeconds) override {
        if (CurrencyHeader::ins) CurrencyHeader::ins->Update_CoinAndMoney(delaySeconds);
    }
    // The manager takes a flag, not a name: "money" gives true and any other string gives false.
    void CurrencyShake(const std::string& icon) override {
        if (CurrencyHeader::ins) CurrencyHeader::ins->HeadCurrencyShake(icon == "money");
    }
    void ScratchCardBadge(int usedToday) override { ScrapingCardSystem::ScrapingTips(usedToday); }
    // The offerwall's availability check never says yes yet: its button stays hidden.
    void StartOfferwallCheck() override {}
    // The reward buttons wire their own presses when they start.
    void WireHeaderButtons() override {}
    void ShowInteractiveIcon(GameObject* anchor) override {
        if (anchor) InteractiveAdManager::ins().ShowSmallIcon(*anchor, 150, 150);
    }
    void RefreshCoinCashOut() override {
        // Refreshes the coin screen's figures if that screen has been built; otherwise there is
        // nothing to update.
        if (TiXianCoinUI::ins) TiXianCoinUI::ins->UpdateValues();
    }
};

class BoardRewardEffects final : public RewardEffectsService {
  public:
    // Cash paid by a clear: 20 icons per unit from the cleared cells to the header's cash icon.
    void MoneyBurst(Vec2 fromWorld, int particles, std::function<void()> onFirstArrival) override {
        UIManager* hub = UIManager::ins;
        // With nothing to fly, the arrival callback runs at once, so whatever the caller tied to
        // the arrival still happens. It then runs before this call returns.
        if (!hub || !hub->uiParticleMove) {
            if (onFirstArrival) onFirstArrival();
            return;
        }
        CurrencyHeader* header = CurrencyHeader::ins;
        // Without a header the icons fly to the end point the particle mover already has.
        const Vec2 to = header ? header->MoneyIconWorld() : hub->uiParticleMove->endPoint();
        // Start and end must be set before the burst is started on the next line.
        hub->uiParticleMove->SetPos(fromWorld, to, true);
        // The callback is moved into the handler, which outlives this call. If the caller gave
        // none, the header's cash icon is shaken on arrival; if it did, the shake is left to that
        // callback.
        hub->uiParticleMove->BoombToCollectCurrency(particles, RewardType::Money,
                                                    [done = std::move(onFirstArrival)] {
                                                        if (done)
                                                            done();
                                                        else if (CurrencyHeader::ins)
                                                            CurrencyHeader::ins->HeadCurrencyShake(true);
                                                    });
    }
    void BoardMoneyText(Vec2 cellWorld, int money) override {
        GameObject* layer = UIManager::ins ? UIManager::ins->effectRootTf.get() : nullptr;
        // Falls back directly to the scene root and does not try the spot layer, unlike
        // EffectLayer.
        if (!layer) layer = &Engine::instance().scene().root();
        DestroyAddMoney::ShowAt(layer, cellWorld, money);
    }
    void ScoreTokenToScoreText(Vec2 fromWorld) override {
        FlyingButterfly::Launch(FlyingButterfly::kPoolToken, EffectLayer(), fromWorld, WorldOf("txtScore"),
                                0.6f);
    }
    void PlayCellSmoke(GameObject& cell) override { CellSmoke::PlayOn(cell); }
    // Checks two particle sources, the hub's and the wheel's. One icon still flying in either is
    // enough for true, and a source that does not exist counts as having none.
    bool RewardsInFlight() override {
        const CurrencyParitcle* hub = UIManager::ins ? UIManager::ins->currencyParitcle : nullptr;
        const CurrencyParitcle* wheel = TurnplateSystem::ins ? TurnplateSystem::ins->particles : nullptr;
        return (hub && hub->flying() > 0) || (wheel && wheel->flying() > 0);
    }
};

// ---- cash-out

class GameCashOutServices final : public CashOutServices {
  public:
    // A missing player or any state other than Play counts as no round in play.
    bool RoundInPlay() override {
        return GamePlayer::ins && GamePlayer::ins->GetGameState() == GameState::Play;
    }
    void CancelPieceSelection() override {
        if (GamePlayer::ins) GamePlayer::ins->Cancel_Selected_Object();
    }
    // The play screen never allows the offerwall from the coin screen.
    bool OfferwallAllowed() override { return false; }
    void ShowTipTerm(const std::string& term, float seconds) override {
        // Tips, sounds, banners and analytics go through the ports and not straight to the
        // managers, so this class follows whichever provider is installed there.
        ports::Shell().ShowTipTerm(term, seconds);
    }
    void PlayClick() override { ports::Sound().PlayAudio("ButtonClick"); }
    void OpenCashOutScreen() override {
        if (UIManager::ins) UIManager::ins->ShowTiXianSystem();
    }
    void OpenCoinCashOutScreen() override {
        if (UIManager::ins) UIManager::ins->ShowTiXianCoin();
    }
    // The desktop has no reachability probe; requests never leave the device anyway.
    bool NetworkReachable() override { return networkReachable; }
    bool RewardClosed() override { return ports::Operations().IsRewardClosed(); }
    // The board's banner rules: hidden while a cash-out screen is open, the game banner after.
    void HideBanners() override { ports::PlayScreen().HideGameBanner(); }
    void RestoreBanners() override { ports::PlayScreen().ShowGameBanner(); }
    bool OfferwallAvailable() override {
        // existing() may return null; the offerwall then counts as unavailable here, and the show
        // request below does nothing.
        AdMediation* m = AdMediation::existing();
        return m && m->isOfferwallAvailable();
    }
    void ShowOfferwall(const std::string& placement) override {
        if (AdMediation* m = AdMediation::existing()) m->showOfferwall(placement);
    }
    void Track(const std::string& name, const nlohmann::json& properties) override {
        ports::Analytics().TrackEvent(name, properties);
    }
    // The facade's EventLog, which sends nothing.
    void Note(const std::string& name, const nlohmann::json&) override {
        ports::Analytics().EventLog(name, "", "");
    }
    void ReportOnce(const std::string& property, bool value) override {
        ports::Analytics().SetUserPropertyOnce(property, value);
    }

    // Starts as reachable and changes through SetCashOutNetwork. The provider outlives a scene, so
    // a value set there holds until the next call and not just for the current game.
    bool networkReachable = true;
};

// The hub's record page of a loaded cash-out screen: its simple tier list.
class TiXianRecordPage final : public CashOutService {
  public:
    void ShowRecordPage(GameObject& screen) override {
        // The search stays inside the given screen, so another screen with a list of the same name
        // is not affected.
        if (GameObject* list = screen.findDeep("TiXianSimple")) list->setActive(true);
    }
};

// One provider per thread, created on first use. SetCashOutNetwork and InstallServices both come
// here, so the network flag can be set before or after installation and reaches the same object,
// provided both calls are made on the same thread.
GameCashOutServices& CashOutProvider() {
    static thread_local GameCashOutServices provider;
    return provider;
}

// ---- reward carriers of the play screen

class ButterflyGauge final : public ButterflyMeterService {
  public:
    void Restart() override {
        if (auto* g = ButterflyGift::ins) g->Restart();
    }
    // Sets an absolute value, while AddScore below passes on a difference; sending a total to
    // AddScore would count earlier points again.
    void SetScore(int score) override {
        if (auto* g = ButterflyGift::ins) g->SetProgress(score);
    }
    void AddScore(int delta) override {
        if (auto* g = ButterflyGift::ins) g->AddScore(delta);
    }
    void UpdateProgress() override {
        if (auto* g = ButterflyGift::ins) g->UpdateProgress();
    }
    void KillProgressAnim() override {
        if (auto* g = ButterflyGift::ins) g->KillProgressAnim();
    }
    // The gauge's own centre is the target, so without a gauge no butterfly is launched.
    void GoldenButterflyToMeter(Vec2 fromWorld) override {
        if (auto* g = ButterflyGift::ins)
            FlyingButterfly::Launch(FlyingButterfly::kPoolButterfly, EffectLayer(), fromWorld,
                                    g->gameObject().worldCenter(), 0.8f);
    }
};

// Forwards the round's progress to the stage-gift manager. Points added while there is no manager
// are not kept for later.
class StageGifts final : public StageGiftService {
  public:
    void AddScore(int delta) override {
        if (auto* m = StageGiftMgr::ins) m->AddScore(delta);
    }
    void UpdateData() override {
        if (auto* m = StageGiftMgr::ins) m->UpdateData();
    }
    void NewGame() override {
        if (auto* m = StageGiftMgr::ins) m->StartGame();
    }
    void SetProgressBar(GameObject* bar) override {
        if (auto* m = StageGiftMgr::ins) m->SetProgressBar(bar);
    }
    void FlowersToTarget(Vec2 fromWorld, int amount) override {
        // The target is found once by name and shared by all flowers of the call.
        const Vec2 to = WorldOf("StageGiftProgress");
        // The last argument grows by 0.05 per flower: three flowers get 0.5, 0.55 and 0.6, so no
        // two of one call are launched with the same value. An amount of 0 or less launches none.
        for (int i = 0; i < amount; ++i)
            FlyingButterfly::Launch(FlyingButterfly::kPoolFlower, EffectLayer(), fromWorld, to,
                                    0.5f + 0.05f * i);
    }
};

class PiggyBank final : public PiggyBankService {
  public:
    // No piggy bank on the screen, no special coins for it.
    bool GenSpeCoin() override {
        // The instance is tested first, and the draw for a coin is not made when that test fails.
        const bool granted = PiggyBankMgr::ins && PiggyBankMgr::GenSpeCoin();
        // The ledger is told of a special coin only when one was granted, so its record matches
        // the coins handed out.
        if (granted) RewardLedger::Shown("SpecialCoin");
        return granted;
    }
    // These two calls and HoldsCoins use static functions of the manager, so they go through
    // whether or not its instance exists.
    void CollectCoin(int coins) override { PiggyBankMgr::CollectCoin(coins); }
    void CollectCoinFromGameAd(int coins) override { PiggyBankMgr::CollectCoinFromGameAd(coins); }
    bool WantsAttention() override { return PiggyBankMgr::ins && PiggyBankMgr::ins->NeedShowTipAnim(); }
    bool HoldsCoins() override { return PiggyBankMgr::ShownCoins() > 0; }
    void Swing() override {
        // The button reference is tested as well as the button group, because the group can exist
        // without a piggy button.
        if (RewardButtons* b = RewardButtons::ins; b && b->btnPiggy) b->SetYoyoAnim(*b->btnPiggy.get());
    }
};

// Opening and swinging go through the header's reward buttons, while the question whether the gift
// wants attention goes to its manager. The two can exist independently, so each method tests the
// one it uses.
class DailyGift final : public DailyGiftService {
  public:
    void OpenIfReceivable() override {
        if (RewardButtons::ins) RewardButtons::ins->OpenDailyGiftIfReceivable();
    }
    bool WantsAttention() override { return DailyGiftMgr::ins && DailyGiftMgr::ins->NeedShowTipAnim(); }
    void Swing() override {
        if (RewardButtons* b = RewardButtons::ins; b && b->btnDailyGift)
            b->SetYoyoAnim(*b->btnDailyGift.get());
    }
};

class FlyingBox final : public FlyingGiftBoxService {
  public:
    // Activates the box's object; the flight itself is requested separately through StartIn, which
    // passes its delay on in seconds.
    void Show() override {
        if (FlyGiftBox::ins) FlyGiftBox::ins->gameObject().setActive(true);
    }
    void Stop() override {
        if (FlyGiftBox::ins) FlyGiftBox::ins->Stop();
    }
    void StartIn(float delaySeconds) override {
        if (FlyGiftBox::ins) FlyGiftBox::ins->Fly(delaySeconds);
    }
};

class HeaderCollectBox final : public CollectBoxService {
  public:
    // False when there is no collect box, so a caller waiting for an idle box does not go ahead
    // without one.
    bool IsIdle() override { return CollectBox::ins && CollectBox::ins->IsIdle(); }
    void SetIdle() override {
        if (CollectBox::ins) CollectBox::ins->SetIdle();
    }
    void Advance() override {
        if (CollectBox::ins) CollectBox::ins->Update_Collect_box();
    }
    void Redraw() override {
        if (CollectBox::ins) CollectBox::ins->Update_Collect_box();
    }
};

class PlayScreenCarrierHost final : public CarrierHost {
  public:
    bool NetworkReachable() const override { return true; }
    bool GameInPlay() const override {
        return GamePlayer::ins && GamePlayer::ins->GetGameState() == GameState::Play;
    }
    // Hands the item back to the board's manager, which takes it by pointer; without a board the
    // call has no effect.
    void ReturnBoardItem(GameObject& item) override {
        if (QuadrelManager::ins) QuadrelManager::ins->ReturnGiftItem(&item);
    }
    void ShowSpotlight(GameObject& target, Done onOpen) override {
        GuideLayer* layer = GuideLayer::Ins;
        // With no guide layer the spotlight is skipped and onOpen never runs, so nothing essential
        // may depend on it alone.
        if (!layer) return;
        // Both callbacks are set before Open, so they are in place when the layer opens. Clearing
        // onCancel keeps a handler left by an earlier user of the shared layer from firing for
        // this target.
        layer->onOpen = std::move(onOpen);
        layer->onCancel = nullptr;
        layer->Open(&target);
    }
    // The availability check never says yes yet: the button stays hidden.
    bool OfferwallAvailable() const override { return false; }
    void OpenOfferwall() override { OfferwallManager::ShowOfferwall(); }
};

// The time service's clock for the features that read server time.
class TimeServiceClock final : public ServerClockService {
  public:
    // Needs both the manager and a completed server answer; the manager's existence alone is not
    // enough.
    bool Known() override { return DateTimeManager::ins && DateTimeManager::ins->serverTimeComplete; }
    // Gives a usable time even without the manager, taken from the platform clock. A caller that
    // needs the server's time has to ask Known first.
    std::int64_t NowMs() override {
        return DateTimeManager::ins ? DateTimeManager::ins->Now().toMs()
                                    : Platform::instance().clock().nowMs();
    }
    void Refresh() override {
        if (DateTimeManager::ins) DateTimeManager::ins->GetServerDateTime();
    }
    // Without a time service there is no first answer to wait for: said once, never run.
    void WhenKnown(std::function<void()> fn) override {
        if (!fn) return;
        // When the time is already known, the function runs inside this call; otherwise it waits
        // in the manager's list. Callers must cope with both.
        if (Known())
            fn();
        else if (DateTimeManager::ins)
            DateTimeManager::ins->timeInitAction.add(std::move(fn));
        else
            detail::WarnUnwired("ServerClock", "WhenKnown");
    }
};

}  // namespace

// Changes the shared provider directly, so it works even if that provider is not installed at the
// moment.
void SetCashOutNetwork(bool reachable) {
    CashOutProvider().networkReachable = reachable;
}

namespace {

// The tips a failing store shows; each term is also the English text. A lock is another
// program's doing, not the disk's.
constexpr const char* kProgressNotSaved =
    "Your progress cannot be saved right now. Check the free disk space.";
// Chosen by the failure listener in InstallServices when the store's last failure was a lock.
constexpr const char* kProgressLocked =
    "Your progress cannot be saved right now: another program is using the saved game. Close it.";

// The shell's window stack once the hub has built it; until then each window opens at once.
class ShellWindowStack final : public WindowStackService {
  public:
    void Open(WindowRequest request) override { Target().Open(std::move(request)); }
    void Closed(GameObject& window) override { Target().Closed(window); }
    bool Back() override { return Target().Back(); }
    bool Busy() override { return Target().Busy(); }
    bool IsOpen(const GameObject& window) override { return Target().IsOpen(window); }
    std::vector<std::string> OpenNames() override { return Target().OpenNames(); }
    std::vector<std::string> WaitingNames() override { return Target().WaitingNames(); }

  private:
    WindowStackService& Target() {
        if (WindowStack::ins) return *WindowStack::ins;
        return none_;
    }
    // Kept as a member so that the reference returned by Target stays valid between calls.
    NullWindowStackService none_;
};

}  // namespace

// A record row found edited, replayed or deleted: the store logs it and signals it once per
// finding (its manifest remembers); each finding is sent to analytics, also those found before
// this was installed.
void ReportRecordTampering() {
    // InstallServices may run again for a later game in the same process. Without this flag each
    // run would add another listener, and one finding would be sent several times.
    static thread_local bool listening = false;
    if (listening) return;
    listening = true;
    // The slot name is copied into a string for the event, so the view does not have to outlive
    // the call.
    const auto send = [](std::string_view slot) {
        ports::Analytics().TrackEvent(EventLogKey::RecordTampered, {{"slot", std::string(slot)}});
    };
    ObscuredStore& store = ObscuredStore::shared();
    // The listener covers findings made from here on, and the loop sends those the store already
    // holds. The loop sends immediately, so analytics must be installed before this function is
    // called.
    store.addTamperListener(send);
    for (const std::string& slot : store.tamperedSlots()) send(slot);
}

// The adapters hold no scene objects and look up the singletons on each call. That lets the same
// static instances be installed again for a new scene, while the ports keep plain pointers that
// remain valid for the life of the thread.
void InstallCarrierServices() {
    static thread_local ButterflyGauge butterfly;
    static thread_local StageGifts stageGifts;
    static thread_local PiggyBank piggy;
    static thread_local DailyGift daily;
    static thread_local FlyingBox flyingBox;
    static thread_local HeaderCollectBox collectBox;
    static thread_local PlayScreenCarrierHost host;
    static thread_local RewardGrants credit;
    CreditPort::Install(&credit);
    ButterflyMeterPort::Install(&butterfly);
    StageGiftPort::Install(&stageGifts);
    PiggyBankPort::Install(&piggy);
    DailyGiftPort::Install(&daily);
    FlyingGiftBoxPort::Install(&flyingBox);
    CollectBoxPort::Install(&collectBox);
    CarrierHostPort::Install(&host);
}

// Must run on the game's thread, since the adapters are separate for each thread. Calling it again
// reinstalls the same objects, empties the round's event hub, and leaves the tamper listener as it
// is.
void InstallServices() {
    static thread_local AudioManagerSound sound;
    static thread_local SdkManagerAnalytics analytics;
    static thread_local AdControllerVideos videos;
    static thread_local AdControllerBanners banners;
    static thread_local UIManagerShell shell;
    static thread_local GamePlayerScreen playScreen;
    static thread_local RewardGiftOperations operations;
    static thread_local CurrencyHeaderService header;
    static thread_local BoardRewardEffects effects;
    static thread_local TimeServiceClock serverClock;
    static thread_local DebugUiConsole console;
    static thread_local ShellWindowStack windows;
    WindowStackPort::Install(&windows);
    SoundPort::Install(&sound);
    AnalyticsPort::Install(&analytics);
    // The ad view's own words in the player's language.
    AdMediation::instance().translate = [](const std::string& words) { return Tr(words); };
    RewardedVideoService::Install(&videos);
    BannerPort::Install(&banners);
    ShellPort::Install(&shell);
    PlayScreenPort::Install(&playScreen);
    OperationsPort::Install(&operations);
    HeaderPort::Install(&header);
    RewardEffectsPort::Install(&effects);
    static thread_local TiXianRecordPage recordPage;
    // Uses the shared provider and not a new local one; with a second object, SetCashOutNetwork
    // would change a flag that nobody reads.
    CashOutServices::Install(&CashOutProvider());
    CashOutPort::Install(&recordPage);
    // Comes after the analytics port is filled, because findings from before this point are sent
    // during the call.
    ReportRecordTampering();
    InstallCarrierServices();
    static thread_local TurnplateWheel wheel;
    static thread_local PlayScreenRewardHost rewardHost;
    WheelPort::Install(&wheel);
    RewardScreenHostPort::Install(&rewardHost);
    static thread_local RewardScreensOnScreen onScreen;
    RewardScreensPort::Install(&onScreen);
    static thread_local QuickCashOutTip quickCashOut;
    QuickCashOutHintPort::Install(&quickCashOut);
    static thread_local InteractiveBigIcon bigIcon;
    InteractiveAdPort::Install(&bigIcon);
    ServerClockPort::Install(&serverClock);
    DebugPort::Install(&console);
    // The board's round events; listeners of an earlier game are gone with its scene.
    static thread_local RoundEventHub rounds;
    // The static hub would otherwise carry its listeners into the next game. Assigning a fresh
    // value empties it while its address, which the port holds, stays the same.
    rounds = RoundEventHub{};
    RoundEventsPort::Install(&rounds);
    // A store that keeps refusing writes is told to the player once; the game plays on.
    KeyValueStore::setFailureListener([](const std::string&) {
        // The cause is read when the failure is reported: a lock asks the player to close the
        // other program, and any other failure points to the disk.
        const char* tip = KeyValueStore::shared().lastFailure() == KeyValueStore::Failure::Locked
                              ? kProgressLocked
                              : kProgressNotSaved;
        // Before the tip layer exists, the message goes to the error log instead.
        if (TipMgr::Ins)
            TipMgr::Ins->ShowTerm(tip);
        else
            Debug::LogError(std::string("no tip layer for: ") + tip);
    });
    // The device services and the rating prompt are installed here too, when the scene builds
    // them (InstallDeviceServices, InstallRatingPrompt, below).
}

// The ports get plain pointers, so the owner must call UninstallDeviceServices before destroying
// the providers.
void InstallDeviceServices(const DeviceServiceProviders& p) {
    NotificationsPort::Install(p.notifications);
    UrlOpenerPort::Install(p.urlOpener);
    ReviewFlowPort::Install(p.reviewFlow);
    // The device's clock is a fallback. After InstallServices the port already holds the time
    // service's clock and this line changes nothing; in a scene built without that step, the
    // device's clock is used.
    if (!ServerClockPort::Installed()) ServerClockPort::Install(p.deviceServerClock);
}

// Expects the same pointers that were installed, so that the ports can be matched to the owner
// that is going away.
void UninstallDeviceServices(const DeviceServiceProviders& p) {
    NotificationsPort::Uninstall(p.notifications);
    UrlOpenerPort::Uninstall(p.urlOpener);
    ReviewFlowPort::Uninstall(p.reviewFlow);
    ServerClockPort::Uninstall(p.deviceServerClock);
}

void InstallRatingPrompt(RatingService* prompt) {
    // The prompt belongs to the scene; the port merely points to it.
    RatingPort::Install(prompt);
}

void InstallRecordKeyCustody(bool secretService) {
    // The key object is created only when the secret service is wanted, and the store takes
    // ownership of it. With false the store receives null.
    ObscuredStore::shared().useSecretService(secretService ? std::make_unique<SecretServiceKey>() : nullptr);
}

// The play screen must be built first, because its settings button is looked up by name here.
void BuildSoundAndSettings(GameObject& canvas) {
    AudioManager::Build(&canvas);
    Gameplay::Settings* settings = Gameplay::Settings::Build(&canvas);
    // The play screen's settings button opens the panel.
    GameObject* buttonObject = Engine::instance().scene().find("btn_settings");
    Button* button = buttonObject ? buttonObject->getComponent<Button>() : nullptr;
    // Without the button or the panel nothing is connected, but the audio manager built above
    // remains.
    if (!button || !settings) return;
    // The click handler keeps an object reference, not a raw pointer. If the panel no longer
    // exists when the button is pressed, the lookup gives null and the press does nothing.
    ObjectRef panel(&settings->gameObject());
    button->onClick.add([panel] {
        GameObject* o = panel.get();
        auto* s = o ? o->getComponent<Gameplay::Settings>() : nullptr;
        if (!s) return;
        // Played after the checks, so a press that opens nothing makes no click sound.
        ports::Sound().PlayAudio("ButtonClick");
        s->Show();
    });
}

// The client keeps the pointer it is given, so a caller's device object must outlive its use
// there. Null selects the static desktop object, which lasts as long as the thread.
void WireOnlineServices(DeviceUtility* device) {
    static thread_local DesktopDeviceUtility desktop;
    // Set before the client's host is created below, so the device is known by the time the client
    // initialises.
    RewardGiftSDK::Instance().SetDeviceUtility(device ? device : &desktop);
    Scene& scene = Engine::instance().scene();
    // The client's persistent object first: the analytics start-up runs its Init.
    RewardGiftSDKHost::Ensure();
    // This manager and the next are created only when absent, so wiring a second time does not add
    // duplicates to the scene.
    if (!DateTimeManager::ins)
        scene.createObject(DateTimeManager::kTypeName)->addComponent<DateTimeManager>();
    if (!OnlineConfigManager::ins)
        scene.createObject(OnlineConfigManager::kTypeName)->addComponent<OnlineConfigManager>();
}

}  // namespace corvel
