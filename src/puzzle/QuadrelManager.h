#pragma once
// The board: cell views and records, the items that sit on occupied cells and their pools,
// and saving the board when the app leaves and restoring it at the next start.
#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameContext.h"
#include "engine/GameObject.h"
#include "puzzle/Bitboard.h"
#include "puzzle/BlockData.h"
#include "puzzle/PuzzleLayout.h"

namespace corvel {

class BlockCell;
class Task;

enum class PoolType { GiftBox = 0, LightSpot = 1, DesBlock = 2 };

class QuadrelManager : public ComponentOf<QuadrelManager> {
  public:
    static constexpr const char* kTypeName = "QuadrelManager";
    static inline GameValue<QuadrelManager*> ins;

    // Pool kinds of the gift items (the gift features put their own looks on these).
    static constexpr const char* kPoolGiftBox = "Board.GiftBox";
    static constexpr const char* kPoolGiftBoxPHP = "Board.GiftBoxPHP";

    static constexpr int TotalRows = 10;
    static constexpr int TotalColumns = 10;

    std::vector<BlockCell*> blockCells;
    std::vector<BlockData> BlockList;

    std::string blockImg = PuzzleSprites::blockImg;
    std::string hintBlockImg = PuzzleSprites::hintBlockImg;
    std::string huiMaoZhuaImg = PuzzleSprites::huiMaoZhuaImg;
    std::string lightImg = PuzzleSprites::lightImg;
    std::string tip = PuzzleSprites::tip;

    bool hasBox = false;
    int reqBoxCount = 0;
    int savedRefreshCount = 0;
    int savedRotateCount = 0;
    int saveScore = 0;
    int savedButterflyScore = 0;

    // Layers the item visuals are put under (set by the scene; the board itself otherwise).
    ObjectRef giftBoxLayer;
    ObjectRef spotLayer;

    void awake() override;
    void onDestroy() override;
    void onApplicationFocus(bool focused) override;

    void InitializeQuadrel();
    void ReInitializeQuadrel();
    void ResetBlockGrid();
    std::vector<BlockData*> NoItemBlocks();

    void SaveGame();
    // The board, hand and round state into the record (no analytics); a no-op outside Play.
    // Called with the score and cash of the same move, inside one record transaction.
    void SaveRound();
    // At a round start in Play: waits for the end of the frame, then restores.
    void ResumeGame();
    // Restores the saved board; false (and "GameData" cleared) when it is unusable.
    bool resumeGame();

    GameObject* CreateGiftBox();
    void CreateGiftForQuadrel(const std::vector<BlockData*>& cells);
    void CreateLightSpotForQuadrel(int count);
    void CreateSpeCoinForBlock(Vec2 startWorld, int count);
    void DestroyGiftBox(GameObject* visual);
    // A gift item tapped on the board leaves its cell and goes back to the pool.
    void ReturnGiftItem(GameObject* visual);
    void DestroyItemForPool(GameObject* visual, float delay);
    void CreateSmallLightSpotForCollect(Vec2 startWorld, std::function<void()> onArrive);
    GameObject* CreateCoinLightSpot();
    GameObject* CreateMoneyLightSpot();
    // Landing burst on a cell, returned to its pool after 1.5 s.
    void PlayPlaceEffect(const BlockData& cell);

    // Occupancy of the records as bits (the rules core's view of the board).
    BoardBits Occupancy() const;
    BlockData* At(int row, int column);
    BlockData* ById(int blockId);
    BlockData* ForCell(const BlockCell* cell);
    // The cell whose touch area is topmost under a world point, or null: what the scene's
    // collider query answers for the board (its cells are the only touch areas).
    BlockCell* CellAt(Vec2 world) const;
    Vec2 CellWorld(const BlockData& cell) const;
    // Visual states of a cell record.
    void ShowEmpty(BlockData& cell);
    // The paw overlay faded out and the highlight hidden.
    void ResetOverlays(BlockData& cell);
    void ShowOccupied(BlockData& cell);
    // Live item visuals (for tests and the automation's board view).
    std::size_t LiveSpotCount() const;

  private:
    Task ResumeAtEndOfFrame();
    Task EndIfNoMove();
    GameObject* TakeSpot(const std::string& kind);
    void ReleaseSpot(GameObject* visual);
    void RegisterPools();
    void RebuildRecords(bool createChildren);
    GameObject* ItemParent(const ObjectRef& layer);
    static bool RewardClosed();
    void Forget(std::vector<ObjectRef>& list, const GameObject* visual);

    std::vector<ObjectRef> liveGiftBoxes_;
    std::vector<ObjectRef> liveSpots_;
    std::vector<ObjectRef> liveDesBlocks_;
    bool poolsReady_ = false;
};

}  // namespace corvel
