#pragma once
// The tray: three slots under the board, the piece catalogue and its dealing pool, refills,
// turning pieces back, and the saved hand.
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/GameContext.h"
#include "puzzle/DealingPool.h"
#include "puzzle/HandDealer.h"
#include "puzzle/QuadrelCatalogue.h"

namespace corvel {

class Quadrel;
class QuadrelContainer;

class QuadrelTrayMgr : public ComponentOf<QuadrelTrayMgr> {
  public:
    static constexpr const char* kTypeName = "QuadrelTrayMgr";
    static inline GameValue<QuadrelTrayMgr*> ins;

    std::array<QuadrelContainer*, 3> nextBlockContainers{};
    QuadrelCatalogue blockList;
    DealingPool ProbabilityPool;
    float blockTransitionTime = 0.5f;
    QuadrelRefreshMode refreshMode = QuadrelRefreshMode::WaitAllEmpty;

    // The catalogue is given by the scene builder (which refuses to build without one).
    void SetCatalogue(QuadrelCatalogue catalogue);
    bool HasCatalogue() const { return blockList.Count() > 0; }

    void awake() override;
    void onDestroy() override;

    void Init();
    void Refresh_Quadrel();
    void Refresh_Quadrel_2(int slot, int catalogueIndex);
    void On_Placing_Quadrel();
    void Revive_Game();
    void Reset_Game();
    void Clear_All_Quadrel();
    void Lock_Quadrel_Drag(int slot, bool locked);
    void Lock_All_Quadrel(bool locked);
    void TipRotate();
    void ResetOtherRotate(int slot);
    void SaveGame();
    void ResumeGame();
    Quadrel* createBlock(int catalogueIndex);
    void DestroyBlock(Quadrel* piece);

    HandIndices Hand() const;
    bool AllEmpty() const;
    // A refill is scheduled (the 0.5 s after a reset).
    bool RefillPending() const { return pendingRefill_ != 0; }

  private:
    void Fill(const HandIndices& hand);
    void RegisterPools();
    bool poolsReady_ = false;
    std::uint64_t pendingRefill_ = 0;
};

}  // namespace corvel
