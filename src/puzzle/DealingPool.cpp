/*
 * Expands catalogue weights into repeated block indices, then shuffles them; weights 2 and 1 give
 * two tickets and one.
 */
#include "puzzle/DealingPool.h"

#include <utility>

namespace corvel {

void DealingPool::Fill(const QuadrelCatalogue& catalogue, Rng& rng) {
    tickets_.clear();
    tickets_.reserve(static_cast<std::size_t>(catalogue.TotalWeight()));
    for (const auto& t : catalogue.Entries())
        for (int n = 0; n < t.quadrelProbability; ++n) tickets_.push_back(t.blockIndex);
    // Fisher-Yates from the last position down to 1.
    for (int i = static_cast<int>(tickets_.size()) - 1; i >= 1; --i) {
        // The range includes i, so a ticket may stay where it is.
        const int j = rng.rangeInt(0, i);
        std::swap(tickets_[static_cast<std::size_t>(i)], tickets_[static_cast<std::size_t>(j)]);
    }
}

}  // namespace corvel
