#pragma once
// The dealing pool: one ticket per unit of weight, shuffled once; a draw takes a uniformly
// random ticket. It never changes during a run, so dealing ignores score, board and time.
#include <vector>

#include "engine/Random.h"
#include "puzzle/QuadrelCatalogue.h"

namespace corvel {

class DealingPool {
  public:
    // `Fill_Probability_Pool`.
    void Fill(const QuadrelCatalogue& catalogue, Rng& rng);
    // A catalogue index, or -1 when the pool is empty.
    int Draw(Rng& rng) const {
        if (tickets_.empty()) return -1;
        return tickets_[static_cast<std::size_t>(rng.rangeInt(0, static_cast<int>(tickets_.size()) - 1))];
    }

    bool Empty() const { return tickets_.empty(); }
    const std::vector<int>& Tickets() const { return tickets_; }

  private:
    std::vector<int> tickets_;
};

}  // namespace corvel
