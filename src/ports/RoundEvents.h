#pragma once
// What happens to the round, as the board tells it: a piece placed, lines cleared, a placement
// taken back, a round started or ended, a revive. Features that follow the round listen here
// instead of being called by the board or editing its counters. The wiring installs one hub per
// thread; until it does, listening is logged and nothing is heard.
#include <vector>

#include "ports/Port.h"

namespace corvel {

// `placement` is the round's placement index: 1 for the first piece placed in the round.
struct RoundPlaced {
    int placement = 0;
    std::vector<int> cells;  // ids of the cells the piece filled
    bool tutorial = false;   // placed in the tutorial's guided round
};
struct RoundCleared {
    int placement = 0;
    int lines = 0;  // rows and columns emptied together
    int cells = 0;
    int cash = 0;  // what the clear paid, in the market's cash units
};
// A placement taken back: the round's count is one less. `giftBoxesTakenBack` counts the board
// gift boxes that went with its cells unpaid.
struct RoundUndone {
    int placement = 0;
    int giftBoxesTakenBack = 0;
};
struct RoundStarted {};
struct RoundEnded {
    int placements = 0;
    int score = 0;
};
struct RoundRevived {
    int placement = 0;
};

class RoundListener {
  public:
    virtual ~RoundListener() = default;
    virtual void OnPlaced(const RoundPlaced&) {}
    virtual void OnCleared(const RoundCleared&) {}
    virtual void OnUndone(const RoundUndone&) {}
    virtual void OnRoundStarted(const RoundStarted&) {}
    virtual void OnRoundEnded(const RoundEnded&) {}
    virtual void OnRevived(const RoundRevived&) {}
};

class RoundEventsService {
  public:
    virtual ~RoundEventsService() = default;
    // Not owned; a listener leaves before it is destroyed.
    virtual void Listen(RoundListener& listener) = 0;
    virtual void Leave(RoundListener& listener) = 0;
    // The board's side.
    virtual void Publish(const RoundPlaced& e) = 0;
    virtual void Publish(const RoundCleared& e) = 0;
    virtual void Publish(const RoundUndone& e) = 0;
    virtual void Publish(const RoundStarted& e) = 0;
    virtual void Publish(const RoundEnded& e) = 0;
    virtual void Publish(const RoundRevived& e) = 0;
};

// Listeners in the order they came; one that leaves or joins while an event is told is skipped
// or waits for the next event.
class RoundEventHub final : public RoundEventsService {
  public:
    void Listen(RoundListener& listener) override;
    void Leave(RoundListener& listener) override;
    void Publish(const RoundPlaced& e) override { Tell(&RoundListener::OnPlaced, e); }
    void Publish(const RoundCleared& e) override { Tell(&RoundListener::OnCleared, e); }
    void Publish(const RoundUndone& e) override { Tell(&RoundListener::OnUndone, e); }
    void Publish(const RoundStarted& e) override { Tell(&RoundListener::OnRoundStarted, e); }
    void Publish(const RoundEnded& e) override { Tell(&RoundListener::OnRoundEnded, e); }
    void Publish(const RoundRevived& e) override { Tell(&RoundListener::OnRevived, e); }

  private:
    template <class E>
    void Tell(void (RoundListener::*call)(const E&), const E& e) {
        const std::vector<RoundListener*> now = listeners_;
        for (RoundListener* l : now)
            if (Listening(l)) (l->*call)(e);
    }
    bool Listening(const RoundListener* l) const;
    std::vector<RoundListener*> listeners_;
};

class NullRoundEventsService final : public RoundEventsService {
  public:
    void Listen(RoundListener&) override { detail::WarnUnwired("RoundEvents", "Listen"); }
    void Leave(RoundListener&) override {}
    void Publish(const RoundPlaced&) override {}
    void Publish(const RoundCleared&) override {}
    void Publish(const RoundUndone&) override {}
    void Publish(const RoundStarted&) override {}
    void Publish(const RoundEnded&) override {}
    void Publish(const RoundRevived&) override {}
};

using RoundEventsPort = Port<RoundEventsService, NullRoundEventsService>;

namespace ports {
inline RoundEventsService& RoundEvents() {
    return RoundEventsPort::Get();
}
}  // namespace ports

}  // namespace corvel
