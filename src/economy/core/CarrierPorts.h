#pragma once
// What the reward carriers (stage gifts, daily gift, piggy bank, flying box, gift blocks,
// butterfly gauge, reward buttons) need of the play screen beyond the shared ports (sound,
// analytics, tips, the reward gate, rewarded videos, the wheel, the server clock). The app's
// wiring installs it; until then the null provider answers as an absent play screen would and
// says so once in the log.
#include <functional>

#include "engine/DeviceClock.h"
#include "ports/Port.h"

namespace corvel {

class GameObject;

class CarrierHost {
  public:
    using Done = std::function<void()>;
    virtual ~CarrierHost() = default;
    virtual bool NetworkReachable() const = 0;
    // The round is in its play state (not the tutorial, not over).
    virtual bool GameInPlay() const = 0;
    // A tapped board item goes back to the board's pool and leaves its cell.
    virtual void ReturnBoardItem(GameObject& item) = 0;
    // The spotlight over a control; onOpen runs when the player presses through it.
    virtual void ShowSpotlight(GameObject& target, Done onOpen) = 0;
    // The ad network's offerwall (placement "Coin"; a tip when it is not there).
    virtual bool OfferwallAvailable() const = 0;
    virtual void OpenOfferwall() = 0;
};

class NullCarrierHost final : public CarrierHost {
  public:
    bool NetworkReachable() const override { return true; }
    bool GameInPlay() const override { return true; }
    void ReturnBoardItem(GameObject&) override { warn("ReturnBoardItem"); }
    void ShowSpotlight(GameObject&, Done) override { warn("ShowSpotlight"); }
    bool OfferwallAvailable() const override { return false; }
    void OpenOfferwall() override { warn("OpenOfferwall"); }

  private:
    static void warn(const char* call) { detail::WarnUnwired("CarrierHost", call); }
};

using CarrierHostPort = Port<CarrierHost, NullCarrierHost>;

namespace ports {
inline CarrierHost& Carriers() {
    return CarrierHostPort::Get();
}
// The time service has its first answer of the run.
bool ServerTimeKnown();
// The server-corrected local time the day-based rewards read.
LocalDateTime ServerNow();
// Runs fn once the time service has its first answer (at once when it has).
void WhenServerTimeKnown(std::function<void()> fn);
}  // namespace ports

}  // namespace corvel
