#include "economy/CarrierPorts.h"

#include "engine/Log.h"
#include "engine/Platform.h"

namespace corvel {
namespace {

std::string FillArgs(std::string text, const std::vector<std::string>& args) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string key = "{" + std::to_string(i) + "}";
        for (std::size_t at = text.find(key); at != std::string::npos;
             at = text.find(key, at + args[i].size()))
            text.replace(at, key.size(), args[i]);
    }
    return text;
}

void WarnOnce(bool& warned, const char* what) {
    if (warned) return;
    warned = true;
    Debug::LogWarning(std::string(what) + " is not wired; the call does nothing");
}

class AbsentTurnplate final : public TurnplateEntry {
  public:
    bool Show(TurnplateFrom, Vec2, bool) override {
        WarnOnce(warned_, "the lucky wheel");
        return false;
    }
    bool IsRunning() const override { return false; }

  private:
    bool warned_ = false;
};

// Until the time server's client is wired, the device's own clock stands in and counts as
// known from the start, so the day-based rewards still roll over once per calendar day.
class DeviceRewardClock final : public RewardClock {
  public:
    bool IsTimeKnown() const override { return true; }
    LocalDateTime Now() const override { return Platform::instance().clock().now(); }
    void WhenTimeKnown(std::function<void()> fn) override {
        if (fn) fn();
    }
};

class AbsentOutlets final : public CarrierOutlets {
  public:
    bool RewardClosed() const override { return false; }
    void PlayCue(const std::string&) override {}
    void Track(const std::string&, const nlohmann::json&) override {}
    void SetUserPropertyOnce(const std::string&, const nlohmann::json&) override {}
    void ShowTip(const std::string& text, float) override { Debug::Log("tip: " + text); }
    std::string Term(const std::string& term, const std::vector<std::string>& args) const override {
        return FillArgs(term, args);
    }
    void RequestRewardedVideo(const std::string&, Done, Done onError) override {
        WarnOnce(warned_, "the rewarded video");
        if (onError) onError();
    }
    void ShowPopBanner() override {}
    void HidePopBanner() override {}
    bool NetworkReachable() const override { return true; }
    void RefreshToolButtons() override {}
    bool GameInPlay() const override { return true; }
    void ReturnBoardItem(GameObject&) override { WarnOnce(boardWarned_, "the board's item pool"); }
    void ShowSpotlight(GameObject&, Done) override {}
    void OpenScratchCard() override { WarnOnce(cardWarned_, "the scratch-card screen"); }
    bool OfferwallAvailable() const override { return false; }
    void OpenOfferwall() override {}

  private:
    bool warned_ = false;
    bool boardWarned_ = false;
    bool cardWarned_ = false;
};

// Per thread, as the engine is: simulations on several threads each wire their own.
thread_local TurnplateEntry* gTurnplate = nullptr;
thread_local RewardClock* gClock = nullptr;
thread_local CarrierOutlets* gOutlets = nullptr;

}  // namespace

const char* TurnplateFromName(TurnplateFrom from) {
    switch (from) {
        case TurnplateFrom::gamePlay_clear_blockGiftBox:
            return "gamePlay_clear_blockGiftBox";
        case TurnplateFrom::gameplay_destroy_giftBlock_autoOpen:
            return "gameplay_destroy_giftBlock_autoOpen";
        case TurnplateFrom::gameplay_top_stageGift:
            return "gameplay_top_stageGift";
        case TurnplateFrom::gameplay_FlyGiftBox:
            return "gameplay_FlyGiftBox";
        case TurnplateFrom::gameplay_GiftBlock:
            return "gameplay_GiftBlock";
        case TurnplateFrom::gameplay_top_butterfly:
            return "gameplay_top_butterfly";
    }
    return "unknown";
}

TurnplateEntry& TurnplateEntry::Current() {
    thread_local AbsentTurnplate absent;
    return gTurnplate ? *gTurnplate : absent;
}
void TurnplateEntry::Install(TurnplateEntry* entry) {
    gTurnplate = entry;
}

RewardClock& RewardClock::Current() {
    thread_local DeviceRewardClock device;
    return gClock ? *gClock : device;
}
void RewardClock::Install(RewardClock* clock) {
    gClock = clock;
}

CarrierOutlets& CarrierOutlets::Current() {
    thread_local AbsentOutlets absent;
    return gOutlets ? *gOutlets : absent;
}
void CarrierOutlets::Install(CarrierOutlets* outlets) {
    gOutlets = outlets;
}

}  // namespace corvel
