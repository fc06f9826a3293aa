/*
 * Keeps three tray slots supplied with pooled pieces. A hand is three catalogue indices, with -1
 * for an empty slot: Hand() reads it off the slots and Fill() turns it back into pieces, so
 * dealing, saving and resuming work on plain numbers. Pieces come from the engine pool through
 * createBlock, which depends on the factories RegisterPools installs once a catalogue is present.
 * A placement refills through On_Placing_Quadrel; Reset_Game schedules that same call on a timer,
 * whose handle is held in pendingRefill_.
 */
#include "puzzle/QuadrelTrayMgr.h"

#include "engine/Engine.h"

#include "engine/SharedInstance.h"
#include "engine/Graphic.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Tweens.h"
#include "player/UserData.h"
#include "ports/Ads.h"
#include "ports/Feedback.h"
#include "ports/Rewards.h"
#include "ports/Shell.h"
#include "puzzle/GamePlayer.h"
#include "puzzle/Quadrel.h"
#include "puzzle/QuadrelContainer.h"
#include "puzzle/QuadrelManager.h"
#include "puzzle/SavedRound.h"
#include "puzzle/UndoManager.h"

namespace corvel {

namespace {
std::string PoolKey(int index) {
    return "BlockPool_" + std::to_string(index);
}
}  // namespace

void QuadrelTrayMgr::awake() {
    ClaimSharedInstance(ins, this);
    for (int s = 0; s < 3; ++s) {
        // Slots assigned before awake are kept; the rest are looked up as objcontainer_0 to
        // objcontainer_2. One that is not found stays null, which is why the loops below test each
        // slot.
        if (nextBlockContainers[static_cast<std::size_t>(s)]) continue;
        if (GameObject* o = gameObject().find("objcontainer_" + std::to_string(s)))
            nextBlockContainers[static_cast<std::size_t>(s)] = o->getComponent<QuadrelContainer>();
    }
    for (int s = 0; s < 3; ++s)
        if (auto* c = nextBlockContainers[static_cast<std::size_t>(s)]) c->index_ = s;
    RegisterPools();
}

void QuadrelTrayMgr::onDestroy() {
    ReleaseSharedInstance(ins, this);
    // The timer callback captures this, so it must not outlive the component.
    if (pendingRefill_) Engine::instance().timers().Cancel(pendingRefill_);
}

void QuadrelTrayMgr::SetCatalogue(QuadrelCatalogue catalogue) {
    blockList = std::move(catalogue);
    // The factories point at entries of the old catalogue, so they have to be registered again for
    // the new one.
    poolsReady_ = false;
    RegisterPools();
}

void QuadrelTrayMgr::RegisterPools() {
    if (poolsReady_ || !HasCatalogue()) return;
    ObjectPool& pool = Engine::instance().pool();
    for (const auto& entry : blockList.Entries()) {
        // The factory holds a pointer to the entry, not a copy, so the entry must stay in place
        // for as long as the pool may build from it.
        const QuadrelTemplate* t = &entry;
        pool.registerFactory(PoolKey(entry.blockIndex),
                             [t](GameObject* parent) { return Quadrel::Build(*t, parent); });
    }
    poolsReady_ = true;
}

void QuadrelTrayMgr::Init() {
    // Draws on blockList, so the catalogue has to be set before this call.
    ProbabilityPool.Fill(blockList, Platform::instance().rng());
}

Quadrel* QuadrelTrayMgr::createBlock(int catalogueIndex) {
    if (!blockList.Contains(catalogueIndex)) return nullptr;
    GameObject* o = Engine::instance().pool().get(PoolKey(catalogueIndex), &gameObject());
    if (!o) return nullptr;
    Quadrel* q = o->getComponent<Quadrel>();
    if (q) q->Init();
    return q;
}

void QuadrelTrayMgr::DestroyBlock(Quadrel* piece) {
    if (!piece) return;
    GameObject& o = piece->gameObject();
    // Tweens on the piece and its cells are stopped before scale and rotation are reset; one still
    // running could overwrite the reset or go on animating the object after the pool hands it out
    // again.
    Tweens::kill(o);
    for (Image* img : piece->cellImages) Tweens::kill(img->gameObject());
    o.setLocalScale(1.f);
    o.setLocalRotation(0.f);
    Engine::instance().pool().release(&o);
}

HandIndices QuadrelTrayMgr::Hand() const {
    HandIndices hand{-1, -1, -1};
    for (int s = 0; s < 3; ++s) {
        const QuadrelContainer* c = nextBlockContainers[static_cast<std::size_t>(s)];
        if (c && c->block) hand[static_cast<std::size_t>(s)] = c->block->blockIndex;
    }
    return hand;
}

bool QuadrelTrayMgr::AllEmpty() const {
    return HandDealer::AllEmpty(Hand());
}

void QuadrelTrayMgr::Fill(const HandIndices& hand) {
    for (int s = 0; s < 3; ++s) {
        QuadrelContainer* c = nextBlockContainers[static_cast<std::size_t>(s)];
        const int index = hand[static_cast<std::size_t>(s)];
        // Occupied slots are skipped, so a whole hand can be passed in. If slot 0 holds piece 4
        // and the hand is {4, 7, 2}, just 7 and 2 are created.
        if (!c || index < 0 || !c->IsEmpty()) continue;
        if (Quadrel* q = createBlock(index)) c->InitBlock(q);
    }
}

void QuadrelTrayMgr::Clear_All_Quadrel() {
    for (auto* c : nextBlockContainers)
        if (c) c->ClearBlock();
}

void QuadrelTrayMgr::Refresh_Quadrel() {
    Clear_All_Quadrel();
    const BoardBits occupied = QuadrelManager::ins ? QuadrelManager::ins->Occupancy() : 0;
    Fill(HandDealer::FreshHand(blockList, ProbabilityPool, occupied, Platform::instance().rng()).hand);
}

void QuadrelTrayMgr::Refresh_Quadrel_2(int slot, int catalogueIndex) {
    if (slot < 0 || slot > 2) {
        Debug::Log("刷新底部方块出错【指定刷新位置超出可刷新位置】");
        return;
    }
    if (catalogueIndex < 0 || catalogueIndex >= blockList.Count()) {
        Debug::Log("刷新底部方块出错【指定刷新为什么方块超出方块列表】");
        return;
    }
    QuadrelContainer* c = nextBlockContainers[static_cast<std::size_t>(slot)];
    if (!c) return;
    // Both range checks come before this, so a bad request leaves the slot's present piece alone.
    c->ClearBlock();
    if (Quadrel* q = createBlock(catalogueIndex)) c->InitBlock(q);
}

void QuadrelTrayMgr::On_Placing_Quadrel() {
    HandIndices hand = Hand();
    const BoardBits occupied = QuadrelManager::ins ? QuadrelManager::ins->Occupancy() : 0;
    // Refill edits the local copy of the hand; the tray changes only when it reports true.
    if (!HandDealer::Refill(refreshMode, hand, blockList, ProbabilityPool, occupied,
                            Platform::instance().rng()))
        return;
    Fill(hand);
}

void QuadrelTrayMgr::Revive_Game() {
    Clear_All_Quadrel();
    // All three slots get catalogue entry 0, the same hand RulesRound deals on a revive.
    Fill({0, 0, 0});
}

void QuadrelTrayMgr::Reset_Game() {
    if (QuadrelManager::ins) QuadrelManager::ins->ReInitializeQuadrel();
    Clear_All_Quadrel();
    if (GamePlayer* gp = GamePlayer::ins) {
        gp->Score = 0;
        gp->TotalMoves = 0;
        if (gp->txtScore) gp->txtScore->text = "0";
    }
    ports::ButterflyMeter().Restart();
    // Two resets in quick succession leave one refill pending, not two.
    if (pendingRefill_) Engine::instance().timers().Cancel(pendingRefill_);
    pendingRefill_ = Engine::instance().timers().Register(blockTransitionTime, [this] {
        // Zeroed first, so RefillPending() is already false while the refill runs and a later
        // cancel does not use a spent handle.
        pendingRefill_ = 0;
        On_Placing_Quadrel();
    });
    UserData::GameData("");
    if (UndoManager::ins) UndoManager::ins->ClearUndo();
}

void QuadrelTrayMgr::Lock_Quadrel_Drag(int slot, bool locked) {
    if (slot < 0 || slot > 2) return;
    if (auto* c = nextBlockContainers[static_cast<std::size_t>(slot)]) c->Lock(locked);
}

void QuadrelTrayMgr::Lock_All_Quadrel(bool locked) {
    for (int s = 0; s < 3; ++s) Lock_Quadrel_Drag(s, locked);
}

void QuadrelTrayMgr::TipRotate() {
    for (auto* c : nextBlockContainers)
        if (c) c->TipRotate();
}

void QuadrelTrayMgr::ResetOtherRotate(int slot) {
    for (auto* c : nextBlockContainers)
        if (c && c->index_ != slot) c->ResetRotate();
}

void QuadrelTrayMgr::SaveGame() {
    UserData::NextBlocks(SavedRound::EncodeNextBlocks(Hand()));
}

void QuadrelTrayMgr::ResumeGame() {
    const auto hand = SavedRound::DecodeNextBlocks(UserData::NextBlocks(), blockList.Count());
    if (!hand) {
        Refresh_Quadrel();
        return;
    }
    Clear_All_Quadrel();
    for (int s = 0; s < 3; ++s) {
        const int index = (*hand)[static_cast<std::size_t>(s)];
        // Empty slots of the saved hand stay empty; the next refill follows refreshMode.
        if (index >= 0) Refresh_Quadrel_2(s, index);
    }
}

}  // namespace corvel
