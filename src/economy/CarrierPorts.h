#pragma once
// What the reward carriers (stage gifts, daily gift, piggy bank, flying box, gift blocks,
// butterfly gauge, reward buttons) need beyond the shared ports (sound, analytics, tips, the
// reward gate, rewarded videos): the lucky wheel's opening, the server-corrected clock and a few
// things of the play screen. The app's wiring installs them; until then each null provider
// answers as an absent feature would and says so once in the log.
#include <functional>
#include <string>

#include "engine/DeviceClock.h"
#include "engine/Math2D.h"
#include "ports/Port.h"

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
};

// What the carriers need of the play screen and the ad controller.
class CarrierHost {
  public:
    using Done = std::function<void()>;
    virtual ~CarrierHost() = default;
    virtual void ShowPopBanner() = 0;
    virtual void HidePopBanner() = 0;
    virtual bool NetworkReachable() const = 0;
    // The tool buttons show the record's counts again.
    virtual void RefreshToolButtons() = 0;
    // The round is in its play state (not the tutorial, not over).
    virtual bool GameInPlay() const = 0;
    // A tapped board item goes back to the board's pool and leaves its cell.
    virtual void ReturnBoardItem(GameObject& item) = 0;
    // The spotlight over a control; onOpen runs when the player presses through it.
    virtual void ShowSpotlight(GameObject& target, Done onOpen) = 0;
    // The scratch-card screen, and the ad network's offerwall (placement "Coin"; a tip when it
    // is not there).
    virtual void OpenScratchCard() = 0;
    virtual bool OfferwallAvailable() const = 0;
    virtual void OpenOfferwall() = 0;
};

class NullTurnplateEntry final : public TurnplateEntry {
  public:
    bool Show(TurnplateFrom, Vec2, bool) override {
        detail::WarnUnwired("Turnplate", "Show");
        return false;
    }
    bool IsRunning() const override { return false; }
};

// Until the time server's client is wired, the device's own clock stands in and counts as known
// from the start, so the day-based rewards still roll over once per calendar day.
class DeviceRewardClock final : public RewardClock {
  public:
    bool IsTimeKnown() const override { return true; }
    LocalDateTime Now() const override;
    void WhenTimeKnown(std::function<void()> fn) override {
        if (fn) fn();
    }
};

class NullCarrierHost final : public CarrierHost {
  public:
    void ShowPopBanner() override {}
    void HidePopBanner() override {}
    bool NetworkReachable() const override { return true; }
    void RefreshToolButtons() override { warn("RefreshToolButtons"); }
    bool GameInPlay() const override { return true; }
    void ReturnBoardItem(GameObject&) override { warn("ReturnBoardItem"); }
    void ShowSpotlight(GameObject&, Done) override { warn("ShowSpotlight"); }
    void OpenScratchCard() override { warn("OpenScratchCard"); }
    bool OfferwallAvailable() const override { return false; }
    void OpenOfferwall() override { warn("OpenOfferwall"); }

  private:
    static void warn(const char* call) { detail::WarnUnwired("CarrierHost", call); }
};

using TurnplatePort = Port<TurnplateEntry, NullTurnplateEntry>;
using RewardClockPort = Port<RewardClock, DeviceRewardClock>;
using CarrierHostPort = Port<CarrierHost, NullCarrierHost>;

namespace ports {
inline TurnplateEntry& Turnplate() {
    return TurnplatePort::Get();
}
inline RewardClock& Clock() {
    return RewardClockPort::Get();
}
inline CarrierHost& Carriers() {
    return CarrierHostPort::Get();
}
}  // namespace ports

}  // namespace corvel
