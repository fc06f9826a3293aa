/*
 * Turns placement events into gifts: the component listens to round events while it lives, and a
 * set of placement indexes already used keeps a replayed index from paying twice.
 */
#include "puzzle/PlacementTriggers.h"

#include <vector>

#include "names/EventLogKey.h"
#include "player/GameConfig.h"
#include "ports/Feedback.h"
#include "ports/Rewards.h"
#include "puzzle/QuadrelManager.h"

namespace corvel {

void PlacementTriggers::awake() {
    ports::RoundEvents().Listen(*this);
}

void PlacementTriggers::onDestroy() {
    ports::RoundEvents().Leave(*this);
}

void PlacementTriggers::OnPlaced(const RoundPlaced& e) {
    QuadrelManager* board = QuadrelManager::ins;
    if (!board) return;
    std::vector<BlockData*> free;
    for (int id : e.cells)
        if (BlockData* d = board->ById(id); d && d->IsNoItem()) free.push_back(d);
    // Leaving before the index is recorded means a placement with no item-free cells does not use
    // it up.
    if (free.empty()) return;
    const bool every = e.placement % GameConfig::CreateGiftBoxByPlaceCount == 0;
    const bool first = e.placement == 1 && !e.tutorial;
    if (!every && !first) return;
    // Inserting and testing in one step; it comes after the every/first check, so only gift
    // placements are stored.
    if (!fired_.insert(e.placement).second) return;  // this index already gave its gifts
    if (every) board->CreateGiftForQuadrel(free);
    if (first) {
        board->CreateGiftForQuadrel(free);
        ports::FlyingGiftBox().StartIn(static_cast<float>(GameConfig::FirstShowFlyGiftBox));
        ports::DailyGift().OpenIfReceivable();
        ports::Analytics().TimeEvent(EventLogKey::LevelStart);
    }
}

void PlacementTriggers::OnUndone(const RoundUndone& e) {
    // With no box taken back the index stays recorded, so placing it again gives nothing.
    if (e.giftBoxesTakenBack > 0) fired_.erase(e.placement);
}

}  // namespace corvel
