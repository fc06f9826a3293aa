/*
 * Connects the reward carriers with the rest of the game in both directions. Outward,
 * GameCarrierOutlets turns the carriers' requests into calls on the hooks, ad, video, guide and
 * board objects. Inward, WirePuzzleCalls fills the hook tables with lambdas that pass the round's
 * events on to the carriers. Most targets are singletons looked up at the moment of the call, so
 * wiring may happen before they exist, and a call that finds none does nothing or returns a
 * default.
 */
#include "app/game/CarrierWiring.h"

#include "economy/ButterflyGift.h"
#include "economy/CarrierPorts.h"
#include "economy/DailyGiftMgr.h"
#include "economy/FlyGiftBox.h"
#include "economy/FlyingButterfly.h"
#include "economy/PiggyBankMgr.h"
#include "economy/RewardButtons.h"
#include "economy/RewardLedger.h"
#include "economy/StageGiftMgr.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "online/AdController.h"
#include "online/RewardGiftSDK.h"
#include "player/UserData.h"
#include "puzzle/CollectBox.h"
#include "puzzle/GamePlayer.h"
#include "puzzle/GuideLayer.h"
#include "puzzle/PuzzleHooks.h"
#include "puzzle/QuadrelManager.h"
#include "puzzle/RewardedVideo.h"
#include "shell/LocalizationManager.h"
#include "shell/UIManager.h"

namespace corvel {

namespace {

class GameCarrierOutlets final : public CarrierOutlets {
  public:
    bool RewardClosed() const override { return RewardGiftSDK::Instance().IsRewardClosed(); }
    void PlayCue(const std::string& cue) override { CallHook(PuzzleHooks::Installed().playAudio, cue); }
    void Track(const std::string& event, const nlohmann::json& properties) override {
        CallHook(PuzzleHooks::Installed().trackEvent, event, properties);
    }
    void SetUserPropertyOnce(const std::string& name, const nlohmann::json& value) override {
        CallHook(PuzzleHooks::Installed().setUserPropertyOnce, name, value);
    }
    // Without a showTip hook the text goes to the log, so a tip is not lost silently.
    void ShowTip(const std::string& text, float seconds) override {
        if (const auto& tip = PuzzleHooks::Installed().showTip)
            tip(text, seconds);
        else
            Debug::Log("tip: " + text);
    }
    std::string Term(const std::string& term, const std::vector<std::string>& args) const override {
        std::string text = LocalizationManager::Instance().GetTermTranslation(term);
        // A term without a translation is shown as its own key rather than as an empty string.
        if (text.empty()) text = term;
        for (std::size_t i = 0; i < args.size(); ++i) {
            const std::string key = "{" + std::to_string(i) + "}";
            // The search resumes behind the inserted text, so an argument that contains its own
            // placeholder cannot loop forever. With the text "Get {0} of {1}" and the arguments
            // "3" and "10", pass 0 gives "Get 3 of {1}" and pass 1 gives "Get 3 of 10".
            for (auto at = text.find(key); at != std::string::npos; at = text.find(key, at + args[i].size()))
                text.replace(at, key.size(), args[i]);
        }
        return text;
    }
    void RequestRewardedVideo(const std::string& placement, Done onComplete, Done onError) override {
        // Only the stage-reward string is recognised; any other placement is requested as the
        // fly-box video. A new placement therefore needs its own case here.
        const RvFromType from = placement == "RV_stageReward_clickAdBtn"
                                    ? RvFromType::RV_stageReward_clickAdBtn
                                    : RvFromType::RV_flyBoxReward_adBtn;
        // The service passes a string to its callbacks and the carriers take none, so both lambdas
        // drop it. An empty callback is allowed and is simply not called.
        RewardedVideoService::Current().RequestRewardedVideo(
            from,
            [done = std::move(onComplete)](const std::string&) {
                if (done) done();
            },
            [fail = std::move(onError)](const std::string&) {
                if (fail) fail();
            });
    }
    void ShowPopBanner() override {
        if (AdController::Instance) AdController::Instance->ShowPopBanner();
    }
    void HidePopBanner() override {
        // Passes on whether the round has its own banner flag set; without a round the value is
        // false.
        if (AdController::Instance)
            AdController::Instance->HidePopBanner(GamePlayer::ins && GamePlayer::ins->IsXShowBanner);
    }
    // Fixed to true, so the carriers never take their offline path through this outlet.
    bool NetworkReachable() const override { return true; }
    void RefreshToolButtons() override {
        if (GamePlayer::ins) GamePlayer::ins->Update_Tools_UI();
    }
    bool GameInPlay() const override {
        return GamePlayer::ins && GamePlayer::ins->GetGameState() == GameState::Play;
    }
    void ReturnBoardItem(GameObject& item) override {
        if (QuadrelManager::ins) QuadrelManager::ins->ReturnGiftItem(&item);
    }
    void ShowSpotlight(GameObject& target, Done onOpen) override {
        // Without a guide layer the call ends here and onOpen is never run, so callers cannot
        // count on it. Both handlers are set before Open, and onCancel is cleared so that one left
        // by an earlier guide does not fire for this target.
        GuideLayer* layer = GuideLayer::Ins;
        if (!layer) return;
        layer->onOpen = std::move(onOpen);
        layer->onCancel = nullptr;
        layer->Open(&target);
    }
    void OpenScratchCard() override {
        Debug::LogWarning("the scratch-card screen is not part of this build yet");
    }
    bool OfferwallAvailable() const override { return false; }
    void OpenOfferwall() override {}
};

// Picks the parent for flying effects: the hub's effect root, else the SpotLayer object, else the
// scene root. It never returns null, which lets the callers dereference it directly.
GameObject* EffectLayer() {
    if (UIManager::ins && UIManager::ins->effectRootTf) return UIManager::ins->effectRootTf.get();
    GameObject* layer = Engine::instance().scene().find("SpotLayer", false);
    return layer ? layer : &Engine::instance().scene().root();
}

// A missing object yields a default Vec2, so a flight still starts and merely heads for that
// point.
Vec2 WorldOf(const char* name) {
    GameObject* o = Engine::instance().scene().find(name, false);
    return o ? o->worldCenter() : Vec2{};
}

// Overwrites the entries in the installed table. The lambdas capture nothing and test for their
// target at each call, so they stay valid when the play screen is torn down and built again.
void WirePuzzleCalls() {
    PuzzleHooks& h = PuzzleHooks::Installed();
    h.butterflyRestart = [] {
        if (ButterflyGift::ins) ButterflyGift::ins->Restart();
    };
    h.butterflySetScore = [](int score) {
        if (ButterflyGift::ins) ButterflyGift::ins->SetProgress(score);
    };
    h.butterflyAddScore = [](int delta) {
        if (ButterflyGift::ins) ButterflyGift::ins->AddScore(delta);
    };
    h.butterflyUpdateProgress = [] {
        if (ButterflyGift::ins) ButterflyGift::ins->UpdateProgress();
    };
    h.butterflyKillProgressAnim = [] {
        if (ButterflyGift::ins) ButterflyGift::ins->KillProgressAnim();
    };
    // Without the gauge there is nothing to fly to, so no butterfly is launched. The target point
    // is read once, at launch.
    h.goldenButterflyToMeter = [](Vec2 from) {
        if (!ButterflyGift::ins) return;
        FlyingButterfly::Launch(FlyingButterfly::kPoolButterfly, *EffectLayer(), from,
                                ButterflyGift::ins->gameObject().worldCenter(), 0.8f);
    };
    h.stageGiftAddScore = [](int delta) {
        if (StageGiftMgr::ins) StageGiftMgr::ins->AddScore(delta);
    };
    h.stageGiftUpdateData = [] {
        if (StageGiftMgr::ins) StageGiftMgr::ins->UpdateData();
    };
    h.stageGiftNewGame = [] {
        if (StageGiftMgr::ins) StageGiftMgr::ins->StartGame();
    };
    h.stageGiftSetProgressBar = [](GameObject* bar) {
        if (StageGiftMgr::ins) StageGiftMgr::ins->SetProgressBar(bar);
    };
    // The last argument grows by 0.05 per flower, so three flowers get 0.5, 0.55 and 0.6 and do
    // not fly in step. An amount of zero or less launches none.
    h.flowersToTarget = [](Vec2 from, int amount) {
        const Vec2 to = WorldOf("StageGiftProgress");
        for (int i = 0; i < amount; ++i)
            FlyingButterfly::Launch(FlyingButterfly::kPoolFlower, *EffectLayer(), from, to, 0.5f + 0.05f * i);
    };
    h.scoreTokenToScoreText = [](Vec2 from) {
        FlyingButterfly::Launch(FlyingButterfly::kPoolToken, *EffectLayer(), from, WorldOf("txtScore"), 0.6f);
    };
    // The text argument is ignored: each call opens the wheel with the cleared gift box as its
    // source, after noting the showing in the ledger.
    h.turnplateShow = [](const std::string&) {
        RewardLedger::Shown("ClearedGiftBox");
        TurnplateEntry::Current().Show(TurnplateFrom::gamePlay_clear_blockGiftBox, {0, 0}, false);
    };
    // The ledger entry is written only for a coin that was really granted, and the caller gets the
    // same answer.
    h.piggyGenSpeCoin = [] {
        const bool granted = PiggyBankMgr::GenSpeCoin();
        if (granted) RewardLedger::Shown("SpecialCoin");
        return granted;
    };
    h.piggyCollectCoin = [](int coins) { PiggyBankMgr::CollectCoin(coins); };
    h.piggyWantsAttention = [] { return PiggyBankMgr::ins && PiggyBankMgr::ins->NeedShowTipAnim(); };
    h.piggyHoldsCoins = [] { return PiggyBankMgr::ShownCoins() > 0; };
    h.piggySwing = [] {
        if (RewardButtons::ins && RewardButtons::ins->btnPiggy)
            RewardButtons::ins->SetYoyoAnim(*RewardButtons::ins->btnPiggy.get());
    };
    h.dailyGiftOpenIfReceivable = [] {
        if (RewardButtons::ins) RewardButtons::ins->OpenDailyGiftIfReceivable();
    };
    h.dailyGiftWantsAttention = [] { return DailyGiftMgr::ins && DailyGiftMgr::ins->NeedShowTipAnim(); };
    h.dailyGiftSwing = [] {
        if (RewardButtons::ins && RewardButtons::ins->btnDailyGift)
            RewardButtons::ins->SetYoyoAnim(*RewardButtons::ins->btnDailyGift.get());
    };
    // Only activates the object; the flight is requested separately through flyingGiftBoxStartIn.
    h.flyingGiftBoxShow = [] {
        if (FlyGiftBox::ins) FlyGiftBox::ins->gameObject().setActive(true);
    };
    h.flyingGiftBoxStop = [] {
        if (FlyGiftBox::ins) FlyGiftBox::ins->Stop();
    };
    h.flyingGiftBoxStartIn = [](float seconds) {
        if (FlyGiftBox::ins) FlyGiftBox::ins->Fly(seconds);
    };
    h.collectBoxIsIdle = [] { return CollectBox::ins && CollectBox::ins->IsIdle(); };
    h.collectBoxSetIdle = [] {
        if (CollectBox::ins) CollectBox::ins->SetIdle();
    };
    // Advancing and redrawing both end in Update_Collect_box, so a change to that method affects
    // both hooks.
    h.collectBoxAdvance = [] {
        if (CollectBox::ins) CollectBox::ins->Update_Collect_box();
    };
    h.collectBoxRedraw = [] {
        if (CollectBox::ins) CollectBox::ins->Update_Collect_box();
    };
    h.scratchCardBadge = [](int used) {
        if (RewardButtons::ins) RewardButtons::ins->ScrapingTips(used);
    };
    // The offerwall's availability check never says yes yet; its button stays hidden.
    h.startOfferwallCheck = [] {};
    // Set to an empty function, so the round can call it without any effect.
    h.wireHeaderButtons = [] {};
    UserData::hooks.piggyCollectAdCoins = [](int coins) { PiggyBankMgr::CollectCoinFromGameAd(coins); };
    // Replaces whatever handler was there, while the cash-out build wraps the handler it finds.
    // This wiring therefore has to run first if both are to hear of the reward state.
    UIManager::hooks.checkRewardSDKState = [](bool rewardsOn) {
        if (RewardButtons::ins) RewardButtons::ins->CheckRewardSDKState(rewardsOn);
    };
}

}  // namespace

void WireRewardCarriers() {
    // Install receives a plain pointer, so the object must outlive this call. Being thread_local,
    // it is created on the first call and lives until that thread ends; a repeated call installs
    // the same object again.
    thread_local GameCarrierOutlets outlets;
    CarrierOutlets::Install(&outlets);
    WirePuzzleCalls();
}

}  // namespace corvel
