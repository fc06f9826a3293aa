#pragma once
// The round controller of the play screen: touch handling, drag and preview, placement,
// line clearing and scoring, the life of a round (start, game over, revive, retry) and the
// rotate / refresh / undo tools.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Task.h"
#include "engine/TimerService.h"
#include "puzzle/BlockData.h"
#include "puzzle/GameState.h"
#include "puzzle/PlaceTipControler.h"
#include "puzzle/PuzzleRules.h"

namespace corvel {

class BlockCell;
class Button;
class GameOver;
class GameOver_Revive;
class Image;
class Quadrel;
class QuadrelContainer;
class ShakeCamera;
class SkeletonAnimation;
class Text;

struct EncouragingTips {
    std::string animName;  // banner animation
    std::string ac;        // sound cue played with it
};

enum class ToolsType { Rotate = 0, Refresh = 1 };

// What one clearing move did (tests and the simulator read it).
struct ClearingReport {
    int lines = 0;
    int points = 0;
    int cash = 0;
    bool shake = false;
    std::string banner;                   // encouraging banner shown, if any
    std::vector<std::vector<int>> waves;  // cell ids emptied, per line, in order
};

class GamePlayer : public ComponentOf<GamePlayer> {
  public:
    static constexpr const char* kTypeName = "GamePlayer";
    static constexpr float kScorePopupSeconds = 0.8f;  // how long "+N" stays before it fades
    static inline thread_local GamePlayer* ins = nullptr;
    static inline thread_local GameMode GamePlayMode = GameMode::classic;

    // ---- Drag state
    bool blockSelected = false;
    QuadrelContainer* selectContainer = nullptr;
    Quadrel* selectedBlock = nullptr;
    bool dragging = false;
    bool isMoveQuadrelDone = false;
    Vec2 DragPosOffset;
    BlockCell* LastCheckedBlock = nullptr;
    std::vector<std::pair<BlockData*, Image*>> hintColorBlocks;  // insertion order kept
    std::vector<BlockData*> chkBlocks;
    int placeCount = 0;
    int TotalMoves = 0;
    PlaceTipControler placeTipControler;

    // ---- Score
    int Score = 0;
    int BestScore = 0;
    bool isEliminating = false;
    bool isContinuityEliminateLine = false;
    int continuityEliminateLineTimes = -1;
    TimerService::Id startContinuityEliminateLineTimer = 0;
    int roundeliminateTimes_collectbox = 0;
    int roundOpenCollectboxTimes = 0;
    std::vector<EncouragingTips> continuityEliminateLine;
    std::vector<EncouragingTips> encouragingTips_2;
    std::vector<EncouragingTips> encouragingTips_3;

    // ---- Round
    bool revived = false;
    int currentGameTimes = 0;
    bool IsXShowBanner = false;

    // ---- Tools
    std::array<GameObject*, 3> rotateIcons{};

    // ---- Scene parts (found by name at awake when not set)
    ObjectRef btn_rotate, btn_refresh, btn_undo;
    Text* txtRotateCount = nullptr;
    Text* txtRefreshCount = nullptr;
    GameObject* rotateAdTips = nullptr;
    GameObject* refreshAdTips = nullptr;
    Text* txtScore = nullptr;
    Text* txtBestScore = nullptr;
    Text* txtMaxinumTip = nullptr;
    Text* txtScorePopup = nullptr;
    GameObject* header = nullptr;
    GameObject* toolRow = nullptr;
    GameObject* board = nullptr;
    std::array<GameObject*, 4> grayPanels{};  // left, right, top, bottom
    Image* darkMask = nullptr;
    SkeletonAnimation* encouragingTips = nullptr;
    ShakeCamera* shakeCamera = nullptr;
    GameOver_Revive* revivePanel = nullptr;
    GameOver* gameOverScreen = nullptr;
    GameObject* helpHand = nullptr;
    GameObject* spinHandTip = nullptr;

    // ---- Life cycle of the component
    void awake() override;
    void start() override;
    void onDestroy() override;
    bool wantsUpdate() const override { return true; }
    void update(float dt) override;

    // ---- Touch events of the play area
    bool handlesPointer() const override { return true; }
    bool handlesDrag() const override { return true; }
    void onBeginDrag(PointerEvent& e) override;
    void onDrag(PointerEvent& e) override;
    void onEndDrag(PointerEvent& e) override;
    void onPointerClick(PointerEvent& e) override;

    // ---- Fit, preview, placement (Part of the drag)
    bool CheckForEmptyBlocks(const Quadrel& piece, const BlockCell* cell) const;
    bool CheckBlockCanPlace(const Quadrel& piece) const;
    bool CheckLastBlockCanPlace(const Quadrel& piece);
    Task Place_Object(BlockCell* cell);
    void Cancel_Selected_Object();
    void Reset_Block_Color();
    void Check_For_Hint_Blocks(BlockCell* cell);
    void Drag_Check_For_Row_Column();

    // ---- Clearing and scoring
    Task Check_For_Row_Column();
    void Update_Score(int delta);
    // "+N" beside the score for a moment; HideScorePopup takes it away at once.
    void ShowScorePopup(int points);
    void HideScorePopup();
    void UpdateScoreData();
    void Show_Encouraging_Tips(int lines);
    // A banner's word in the player's language: "good" is the term "Good!", "combo2" is
    // "Combo x{0}" with 3.
    static std::string BannerCaption(const std::string& animName);
    void Start_Continuity_Eliminate_Line();

    // ---- Round life
    void Restart_Game();
    GameState GetGameState() const { return gameState_; }
    void SetGameState(GameState state);
    bool CheckForRestObjectPlacing(bool allowTurns);
    Task Load_Game_Over_Ami(std::string reason);
    // No piece fits: the game-over sequence, once the windows and reward icons the last move
    // brought have been dealt with (and only if nothing fits then).
    void EndRound();
    bool RoundEndWaiting() const { return endWaiting_; }
    void Revive_Game();
    // An undo took the round's last placement back (and this many unpaid gift boxes with it).
    void PlacementTakenBack(int giftBoxes);
    void On_GameOver_Reset_Mask();
    void ShowGameBanner();
    void ShowBanner();
    void HidePopBanner();
    void HideGameBanner();

    // ---- Tools
    bool UseRotate() const { return useRotate_; }
    void UseRotate(bool inUse);
    void Update_Tools_UI();
    void ShowToolsAdTips(ToolsType tool, bool shown);
    void OnRefreshButton();
    void OnRotateButton();
    void OnUndoButton();
    void OnTapPiece(GameObject* tapped);
    void Ad_Complete_Refresh(const std::string& from);
    void Ad_Error_Refresh(const std::string& from);
    void Ad_Complete_Rotate(const std::string& from);
    void Ad_Error_Rotate(const std::string& from);
    void Ad_Complete_Undo(const std::string& from);
    void Ad_Error_Undo(const std::string& from);
    void HideRotateIcons();
    // Ends the use of a rotate charge: consumed (placement, refresh, revive, round start) or
    // given back with the other slots turned back (a drag on another slot).
    void EndRotateCharge(bool refund);

    // ---- Queries for automation, the simulator and tests
    // A placement or its clearing is still running.
    bool IsPlacing() const { return placing_; }
    bool IsGameOverSequenceRunning() const { return gameOverRunning_; }
    bool IsNoToolsHintPlaying() const { return noToolsHintPlaying_; }
    const ClearingReport& LastClearing() const { return lastClearing_; }
    // Cells of the lines the running clear is emptying (none outside a clear).
    BoardBits ClearingCells() const { return clearingCells_; }
    int ShownMaxinumGap() const { return shownGap_; }
    static float WorldUnit();  // canvas units per camera world unit

  private:
    float headerRestY_ = 0.f;  // the header's place in the layout, before the tall-screen lift
    Task StartUp();
    Task EndRoundAfterRewards();
    bool RewardsPending() const;
    Task ClearLine(const FullLine& line, int totalLines, Vec2 firstPlacedWorld, std::vector<int>& wave);
    void ClearCell(BlockData& cell, float& runningDelay, bool tutorial);
    void ClearLightSpot(BlockData& cell);
    void ClearSpecialCoin(BlockData& cell);
    void LaunchSpark(GameObject* spark, Vec2 fromWorld, float radius, Vec2 targetWorld,
                     std::function<void()> onArrive);
    void RaycastCheck();
    BlockCell* CellUnder(const Quadrel& piece) const;
    void ShowTurnMePulse(const MoveTestResult& result);
    void ApplyMoveTest(const MoveTestResult& result, bool markOnlyPlacement);
    void ShowNoToolsHint();
    void StartGreyOut();
    void PlayCue(const std::string& cue) const;
    bool InTutorial() const { return gameState_ == GameState::Help; }
    Vec2 WorldOfObject(const char* name, Vec2 fallback) const;

    GameState gameState_ = GameState::Play;
    bool useRotate_ = false;
    bool placing_ = false;
    bool gameOverRunning_ = false;
    bool endWaiting_ = false;
    int wheelsComing_ = 0;  // cleared gift boxes whose wheel is still on its way
    bool noToolsHintPlaying_ = false;
    bool rotating_ = false;
    TimerService::Id moveDoneTimer_ = 0;
    TimerService::Id dragEndTimer_ = 0;
    TaskHandle placementTask_;
    int shownGap_ = -1;
    int gapTarget_ = -1;
    ClearingReport lastClearing_;
    BoardBits clearingCells_ = 0;
    ClearingReport building_;
    std::string bannerShown_;
    int spcCoinNum_ = 0;
    float spcCoinDt_ = 0;
};

}  // namespace corvel
