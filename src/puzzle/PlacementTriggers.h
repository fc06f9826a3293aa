#pragma once
// The board's gifts keyed on the placement count: the round's first placement (a gift box on its
// cells, the flying box's start, the daily gift's offer) and every seventh (a gift box). Each
// fires once per placement index of a round: taken back and placed again, an index fires again
// only when the undo took its gift box back unpaid.
#include <set>

#include "engine/Component.h"
#include "ports/RoundEvents.h"

namespace corvel {

class PlacementTriggers : public Component, public RoundListener {
  public:
    void awake() override;
    void onDestroy() override;

    void OnPlaced(const RoundPlaced& e) override;
    void OnUndone(const RoundUndone& e) override;
    void OnRoundStarted(const RoundStarted&) override { fired_.clear(); }

  private:
    std::set<int> fired_;
};

}  // namespace corvel
