/*
 * Lets a test drive the economy code against an engine without a display and then read what it
 * asked of its surroundings. SetUp opens a new store in an empty folder, fixes the date and the
 * random seed, and installs the recording objects behind the service ports. Code under test
 * reaches those objects through the ports, and they answer at once from plain flags the test sets
 * and append what they were asked to vectors the test reads. Time moves when the test calls Run or
 * SetNow. TearDown resets the game and closes the store before it deletes the folder.
 */
#pragma once
// The reward carriers on the headless engine: a fresh data folder and record, a wheel that
// records its openings, and the shared services watched by the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/game/GameReset.h"
#include "economy/core/CarrierPorts.h"
#include "economy/flybox/FlyBoxReward.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Graphic.h"
#include "engine/Platform.h"
#include "engine/Selectable.h"
#include "player/I18NManager.h"
#include "player/UserData.h"
#include "ports/RewardScreens.h"
#include "ports/RewardedVideo.h"
#include "ports/Rewards.h"
#include "ports/ServerClock.h"
#include "ports/Shell.h"
#include "ports/Wheel.h"
#include "services/KeyValueStore.h"
#include "support/TestFolders.h"
#include "support/TestServices.h"

namespace corvel::test {

// Opens once and stays open until closed, as the real wheel does: a second opening is refused.
struct RecordingWheel final : WheelService, RewardScreensService {
    struct Opening {
        TurnplateFrom from;
        Vec2 at;
        bool fromStageGift;
    };
    // Accepted openings in order; a call refused because the wheel was running leaves no entry.
    std::vector<Opening> openings;
    bool running = false;
    bool staysOpen = true;  // false: closes at once, so every opening is seen
    // With staysOpen true, the first call sets running and later calls return at once. Nothing in
    // this struct clears running, so a test that wants a second opening must set it to false
    // itself. With staysOpen false, running stays false and repeated calls are all recorded.
    void Show(TurnplateFrom from, Vec2 at, bool fromStageGift) override {
        if (running) return;
        running = staysOpen;
        openings.push_back({from, at, fromStageGift});
    }
    void ReloadTexts() override {}
    bool WheelRunning() override { return running; }
    bool ScratchCardOpen() override { return false; }
    bool QuickCashOutTipShown() override { return false; }
};

// The play screen as the carriers see it: the pop-up banner's balance, tool-button refreshes,
// board items handed back.
struct RecordingHost final : CarrierHost, PlayScreenService, RewardScreenHostService {
    int toolRefreshes = 0;
    // Shows minus hides: 0 after a matched pair, 1 while a banner is still owed a hide, and -1
    // when a hide came without a show.
    int popBanners = 0;
    // Pointers to scene objects this struct does not own, so compare them only while those objects
    // still exist.
    std::vector<GameObject*> returned;
    bool inPlay = true;
    bool network = true;
    // CarrierHost
    bool NetworkReachable() const override { return network; }
    bool GameInPlay() const override { return inPlay; }
    void ReturnBoardItem(GameObject& item) override { returned.push_back(&item); }
    void ShowSpotlight(GameObject&, Done) override {}
    bool OfferwallAvailable() const override { return false; }
    void OpenOfferwall() override {}
    // PlayScreenService
    bool Exists() override { return true; }
    void CheckRewardSDKState(bool) override {}
    void SelectGameMode(const std::string&) override {}
    void ShowPopBanner() override { ++popBanners; }
    void HidePopBanner() override { --popBanners; }
    void ShowGameBanner() override {}
    void HideGameBanner() override {}
    // RewardScreenHostService
    void CancelSelection() override {}
    bool FlyBoxRewardPanelOpen() override { return false; }
    GameObject* Target(RewardTarget) override { return nullptr; }
    void RefreshToolButtons() override { ++toolRefreshes; }
    void OpenTiXian() override {}
    void OpenTiXianCoin() override {}
    void TiXianTipAnim() override {}
    void Vibrate() override {}
    void ShowInterstitial(int) override {}
};

// The time service: known from the start unless a test holds its first answer back.
struct ScriptedClock final : ServerClockService {
    // A test that wants to hold the answer back sets this to false before the code under test
    // calls WhenKnown.
    bool known = true;
    std::vector<std::function<void()>> waiting;
    bool Known() override { return known; }
    // Reads the platform clock even while known is false, so SetNow moves this service and the
    // local date together.
    std::int64_t NowMs() override { return Platform::instance().clock().nowMs(); }
    void Refresh() override {}
    // When the time is known, the callback runs inside this call, before the caller's next line.
    // Otherwise it is queued and runs in the order of asking once Answer is called.
    void WhenKnown(std::function<void()> fn) override {
        if (known)
            fn();
        else
            waiting.push_back(std::move(fn));
    }
    void Answer() {
        // Set before the callbacks run, so one that calls WhenKnown again is served at once
        // instead of being queued. The exchange empties the list first, so the loop walks a
        // separate vector that later additions cannot disturb.
        known = true;
        for (auto& fn : std::exchange(waiting, {})) fn();
    }
};

// Rewarded videos answered as the test says.
struct ScriptedVideos final : RewardedVideoService {
    bool fill = true;
    std::vector<std::string> requests;
    // The answer arrives before this call returns. The request is recorded first, so a handler
    // that looks at requests already finds its own entry, and both handlers receive the name of
    // the source.
    void RequestRewardedVideo(RvFromType from, Handler onComplete, Handler onError) override {
        const std::string name(RvFromTypeName(from));
        requests.push_back(name);
        if (fill)
            onComplete(name);
        else
            onError(name);
    }
};

// The recording objects are members installed by address, so tests change their flags directly and
// the installed services see the change on the next call.
class CarrierTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = testing::FreshFolder("carriers");
        ResetGameState();
        Platform::instance().setDataDir(dir_);
        Platform::instance().setCountry("US");
        // A fixed seed makes the draws taken from the platform's generator repeat from run to run.
        Platform::instance().rng().seed(99);
        SetNow("2026-03-02T10:00:00");  // a Monday
        KeyValueStore::open(dir_ / KeyValueStore::kDefaultFileName);
        I18NManager::area = Area::USD;
        WheelPort::Install(&wheel_);
        RewardScreensPort::Install(&wheel_);
        CarrierHostPort::Install(&host_);
        PlayScreenPort::Install(&host_);
        RewardScreenHostPort::Install(&host_);
        ServerClockPort::Install(&clock_);
        RewardedVideoService::Install(&videos_);
        services_.InstallAll();
        // The lambda reads the member on each call, so a test can flip rewardClosed_ halfway
        // through and the next query sees the new value.
        services_.rewardClosed = [this] { return rewardClosed_; };
        services_.playAudio = [this](const std::string& cue) { cues_.push_back(cue); };
        services_.trackEvent = [this](const std::string& name, const nlohmann::json& p) {
            events_.push_back({name, p});
        };
        services_.showTip = [this](const std::string& text, float) { tips_.push_back(text); };
    }
    void TearDown() override {
        ResetGameState();
        KeyValueStore::closeShared();
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // The text must parse as a date and time, because the result is dereferenced without a check.
    static void SetNow(const char* text) { Platform::instance().clock().setNow(*LocalDateTime::parse(text)); }
    static LocalDateTime Now() { return Platform::instance().clock().now(); }
    // Rounds to the nearest whole frame at 60 per second: 0.6 gives 36 frames, and 0.005 gives
    // 0.8, cut to none.
    static void Run(double seconds) {
        for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5); i < n; ++i)
            Engine::instance().frame(1.0 / 60.0);
    }
    static GameObject* Make(const std::string& name, GameObject* parent = nullptr, Vec2 size = {100, 100}) {
        GameObject* o = Engine::instance().scene().createObject(name, parent);
        o->setSize(size);
        return o;
    }
    // The gift-box reward panel with the parts it binds, hidden as the game builds it.
    static FlyBoxReward* FlyBoxPanel(GameObject* parent) {
        GameObject* panel = Make("FlyBoxReward", parent);
        GameObject* content = Make("Content", panel);
        Make("PrizeIcon", content)->addComponent<Image>();
        Make("CountText", content)->addComponent<Text>();
        Make("Progress", content);
        for (const char* name : {"btn_video", "btn_nothanks", "btn_close", "btn_redeem"}) {
            GameObject* b = Make(name, content);
            b->addComponent<Image>();
            b->addComponent<Button>();
        }
        // Added after the children, so the parts it binds already exist. The panel is switched off
        // last, and the caller gets the component of a hidden panel that it still has to Show.
        auto* reward = panel->addComponent<FlyBoxReward>();
        panel->setActive(false);
        return reward;
    }
    static Image* Fill(GameObject* parent) {
        auto* img = Make("Fill", parent)->addComponent<Image>();
        img->type = ImageType::Filled;
        img->fillAmount = 0.f;
        return img;
    }
    // Searches from the newest entry backwards. The pointer leads into events_, so a further
    // tracked event may invalidate it; null means no event of that name was recorded.
    const nlohmann::json* LastEvent(const std::string& name) const {
        for (auto it = events_.rbegin(); it != events_.rend(); ++it)
            if (it->first == name) return &it->second;
        return nullptr;
    }

    std::filesystem::path dir_;
    RecordingWheel wheel_;
    RecordingHost host_;
    ScriptedClock clock_;
    ScriptedVideos videos_;
    testing::TestServices services_;
    bool rewardClosed_ = false;
    std::vector<std::string> cues_;
    std::vector<std::pair<std::string, nlohmann::json>> events_;
    std::vector<std::string> tips_;
};

}  // namespace corvel::test
