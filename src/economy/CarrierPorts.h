#pragma once
// What the reward carriers (stage gifts, daily gift, piggy bank, flying box, gift blocks,
// butterfly gauge, header buttons) need from features beside them: the lucky wheel, the
// server-corrected clock, and the shell / ads / analytics outlets. The app installs the real
// ones in its wiring file; until then each answers as an absent feature would and logs one
// warning the first time it is used.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/DeviceClock.h"
#include "engine/Math2D.h"

namespace corvel {

class GameObject;

// Openers of the lucky wheel, numbered as the wheel logs them.
enum class TurnplateFrom {
    gamePlay_clear_blockGiftBox = 0,
    gameplay_destroy_giftBlock_autoOpen = 1,
    gameplay_top_stageGift = 2,
    gameplay_FlyGiftBox = 3,
    gameplay_GiftBlock = 4,
    gameplay_top_butterfly = 5,
};

const char* TurnplateFromName(TurnplateFrom from);

class TurnplateEntry {
  public:
    virtual ~TurnplateEntry() = default;
    // Opens the wheel at startWorld; isFromStageGift pays its coin prizes into the piggy bank.
    // False when the wheel refuses (already running, rewards off, the gift-box panel open).
    virtual bool Show(TurnplateFrom from, Vec2 startWorld, bool isFromStageGift) = 0;
    virtual bool IsRunning() const = 0;

    static TurnplateEntry& Current();
    static void Install(TurnplateEntry* entry);  // not owned; nullptr restores the absent one
};

// The server-corrected clock as the day-based rewards read it.
class RewardClock {
  public:
    virtual ~RewardClock() = default;
    // The time server has answered at least once this run.
    virtual bool IsTimeKnown() const = 0;
    virtual LocalDateTime Now() const = 0;
    // Runs fn once the first answer is in (at once when it already is).
    virtual void WhenTimeKnown(std::function<void()> fn) = 0;

    static RewardClock& Current();
    static void Install(RewardClock* clock);
};

class CarrierOutlets {
  public:
    using Done = std::function<void()>;
    virtual ~CarrierOutlets() = default;
    // The operations server's reward gate: cash and item rewards switched off.
    virtual bool RewardClosed() const = 0;
    virtual void PlayCue(const std::string& cue) = 0;
    virtual void Track(const std::string& event, const nlohmann::json& properties) = 0;
    virtual void SetUserPropertyOnce(const std::string& name, const nlohmann::json& value) = 0;
    virtual void ShowTip(const std::string& text, float seconds) = 0;
    // The localised text of a term, {0}, {1} ... filled from args.
    virtual std::string Term(const std::string& term, const std::vector<std::string>& args = {}) const = 0;
    // A rewarded video for the named placement; exactly one of the two runs.
    virtual void RequestRewardedVideo(const std::string& placement, Done onComplete, Done onError) = 0;
    virtual void ShowPopBanner() = 0;
    virtual void HidePopBanner() = 0;
    virtual bool NetworkReachable() const = 0;
    // The play screen's tool buttons show the record's counts again.
    virtual void RefreshToolButtons() = 0;
    // The round is in its play state (not the tutorial, not over).
    virtual bool GameInPlay() const = 0;
    // A tapped board item goes back to the board's pool and leaves its cell.
    virtual void ReturnBoardItem(GameObject& item) = 0;
    // The scratch-card screen, and the ad network's offerwall (placement "Coin").
    virtual void OpenScratchCard() = 0;
    virtual bool OfferwallAvailable() const = 0;
    virtual void OpenOfferwall() = 0;
    // The spotlight over a control; onOpen runs when the player presses through it.
    virtual void ShowSpotlight(GameObject& target, Done onOpen) = 0;

    static CarrierOutlets& Current();
    static void Install(CarrierOutlets* outlets);
};

}  // namespace corvel
