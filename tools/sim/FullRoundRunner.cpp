// Full rounds: the real play screen on the virtual clock, played through the input layer.
#include <chrono>

#include "app/game/PuzzleSimulation.h"
#include "economy/core/RewardLedger.h"
#include "player/UserData.h"
#include "ports/Ads.h"
#include "ports/Credit.h"
#include "ports/Wheel.h"
#include "sim/SimRunner.h"

namespace corvel::sim {

namespace {

// Counts the videos watched to the end and the interstitials the game asked for, and passes
// every call on to the simulation's own providers.
class CountingAds final : public RewardedVideoService, public RewardScreenHostService {
  public:
    int watched = 0, interstitials = 0;
    void Wrap() {
        videos_ = &RewardedVideoService::Current();
        host_ = &RewardScreenHostPort::Get();
        RewardedVideoService::Install(this);
        RewardScreenHostPort::Install(this);
    }
    void RequestRewardedVideo(RvFromType from, Handler onComplete, Handler onError) override {
        videos_->RequestRewardedVideo(
            from,
            [this, done = std::move(onComplete)](const std::string& name) {
                ++watched;
                done(name);
            },
            std::move(onError));
    }
    void CancelSelection() override { host_->CancelSelection(); }
    bool FlyBoxRewardPanelOpen() override { return host_->FlyBoxRewardPanelOpen(); }
    GameObject* Target(RewardTarget target) override { return host_->Target(target); }
    void RefreshToolButtons() override { host_->RefreshToolButtons(); }
    void OpenTiXian() override { host_->OpenTiXian(); }
    void OpenTiXianCoin() override { host_->OpenTiXianCoin(); }
    void TiXianTipAnim() override { host_->TiXianTipAnim(); }
    void Vibrate() override { host_->Vibrate(); }
    void ShowInterstitial(int ivFromType) override {
        ++interstitials;
        host_->ShowInterstitial(ivFromType);
    }
    void ShowPopBanner() override { host_->ShowPopBanner(); }
    void HidePopBanner() override { host_->HidePopBanner(); }

  private:
    RewardedVideoService* videos_ = nullptr;
    RewardScreenHostService* host_ = nullptr;
};

class FullRoundRunner final : public RoundRunner {
  public:
    bool Start(const RunnerOptions& o, std::string* error) override {
        FullSimOptions fo;
        fo.seed = o.seed;
        fo.strategy = o.strategy;
        fo.revive = o.revive;
        fo.area = ParseArea(o.area).value_or(Area::USD);
        fo.maxPlacements = o.maxPlacements;
        fo.rewardsOn = o.rewardsOn;
        if (!simulation_.Start(fo, error)) return false;
        ads_.Wrap();
        return true;
    }
    RoundRecord PlayRound(int index) override {
        const auto started = std::chrono::steady_clock::now();
        const auto carriers0 = RewardLedger::Tallies();
        RewardLedger::ResetDraws();
        const int watched0 = ads_.watched, interstitials0 = ads_.interstitials;
        const FullRoundFigures f = simulation_.PlayRound(index);
        RoundRecord r;
        static_cast<FullRoundFigures&>(r) = f;
        r.index = index;
        // The round's share of the run's tallies: what moved while it was played.
        for (const auto& [name, t] : RewardLedger::Tallies()) {
            if (IsBoardPayout(name)) continue;  // the board's own payouts are its figures
            CarrierTally d = t;
            if (const auto it = carriers0.find(name); it != carriers0.end()) {
                d.shown -= it->second.shown;
                d.payouts -= it->second.payouts;
                d.coins -= it->second.coins;
                d.money -= it->second.money;
                d.tools -= it->second.tools;
            }
            if (d.shown || d.payouts || d.coins || d.money || d.tools) r.carriers[name] = d;
        }
        // Draws are kept per round from zero, so a round's figures do not depend on what the
        // thread played before it.
        r.draws = RewardLedger::Draws();
        r.rewardedVideos = ads_.watched - watched0;
        r.interstitials = ads_.interstitials - interstitials0;
        r.moneyAfter = UserData::Money();
        r.coinsAfter = UserData::Coin();
        r.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        return r;
    }

  private:
    CountingAds ads_;  // outlives the simulation, whose reset takes the providers back
    PuzzleSimulation simulation_;
};

}  // namespace

std::unique_ptr<RoundRunner> MakeFullRoundRunner() {
    return std::make_unique<FullRoundRunner>();
}

}  // namespace corvel::sim
