/*
 * Plays the puzzle as a finger would, by queuing pointer events and running engine frames, and
 * reads the outcome from the managers' shared instances. World positions are converted to screen
 * positions just before they are queued. A placement is a Lift, which drags the piece over its
 * cell and remembers the finger position and the move count, followed by a Drop, which releases it
 * there and compares the count. Waits are bounded in time and do not report running out.
 */
#include "app/game/PuzzleDriver.h"

#include "engine/Engine.h"
#include "engine/Input.h"
#include "player/UserData.h"
#include "puzzle/GameOver.h"
#include "puzzle/GameOver_Revive.h"
#include "puzzle/GamePlayer.h"
#include "puzzle/PuzzleLayout.h"
#include "puzzle/Quadrel.h"
#include "puzzle/QuadrelContainer.h"
#include "puzzle/QuadrelManager.h"
#include "puzzle/QuadrelTrayMgr.h"

namespace corvel {

namespace {

Vec2 ToScreen(Vec2 world) {
    return Engine::instance().scene().worldToScreen(world);
}

}  // namespace

void PuzzleDriver::RunFrames(int frames) {
    Engine::instance().runFrames(frames, step_);
}

void PuzzleDriver::Advance(double seconds) {
    Engine::instance().advance(seconds, step_);
}

bool PuzzleDriver::RunUntil(const std::function<bool()>& pred, double maxSeconds) {
    return Engine::instance().runUntil(pred, maxSeconds, step_);
}

// One frame follows each pointer event here and in Move and Release, so the game sees every step
// separately and not several in a single frame.
void PuzzleDriver::Press(Vec2 world) {
    Engine::instance().input().pushPress(ToScreen(world));
    RunFrames(1);
}

void PuzzleDriver::Move(Vec2 world) {
    Engine::instance().input().pushMove(ToScreen(world));
    RunFrames(1);
}

void PuzzleDriver::Release(Vec2 world) {
    Engine::instance().input().pushRelease(ToScreen(world));
    RunFrames(1);
}

void PuzzleDriver::WaitInputOpen(double maxSeconds) {
    RunUntil([] { return Engine::instance().input().isEnabledNow(); }, maxSeconds);
}

void PuzzleDriver::WaitPlacementDone(double maxSeconds) {
    RunUntil(
        [] {
            const GamePlayer* gp = GamePlayer::ins;
            // A missing player counts as done, so the wait ends at once when there is no round.
            return !gp || (!gp->IsPlacing() && !gp->isEliminating);
        },
        maxSeconds);
}

bool PuzzleDriver::Tap(GameObject* object) {
    if (!object) return false;
    WaitInputOpen();
    // Taken after the wait, because the object may have moved while input was closed.
    const Vec2 at = object->worldCenter();
    Press(at);
    Release(at);
    return true;
}

// True means the tap was sent, not that the piece turned. It returns once the turn has ended or a
// second has passed, so the next step normally meets a piece at rest.
bool PuzzleDriver::TapSlot(int slot) {
    QuadrelTrayMgr* tray = QuadrelTrayMgr::ins;
    if (!tray || slot < 0 || slot > 2 || !tray->nextBlockContainers[static_cast<std::size_t>(slot)])
        return false;
    QuadrelContainer* c = tray->nextBlockContainers[static_cast<std::size_t>(slot)];
    // A tap right after a drag is not a turn (the drag flag holds for 0.5 s).
    RunUntil([] { return !GamePlayer::ins || !GamePlayer::ins->dragging; }, 2.0);
    Tap(&c->gameObject());
    RunUntil([c] { return !c->IsTurning(); }, 1.0);
    return true;
}

bool PuzzleDriver::Place(int slot, int row, int col, std::string* error) {
    if (!Lift(slot, row, col, error)) return false;
    return Drop();
}

// Works only after a successful Lift, and once for each: the flag is cleared first, so a second
// Drop returns false without touching the input. Success is judged by TotalMoves having changed
// since the Lift.
bool PuzzleDriver::Drop() {
    if (!lifted_) return false;
    lifted_ = false;
    Release(finger_);
    WaitPlacementDone();
    const GamePlayer* gp = GamePlayer::ins;
    return gp && gp->TotalMoves != movesBefore_;
}

// Leaves the piece held over the cell, so a caller can look at the preview before Drop. All checks
// come before any input, so a failure leaves no finger down; error is written only on failure.
bool PuzzleDriver::Lift(int slot, int row, int col, std::string* error) {
    auto fail = [error](const char* message) {
        if (error) *error = message;
        return false;
    };
    QuadrelTrayMgr* tray = QuadrelTrayMgr::ins;
    QuadrelManager* boardMgr = QuadrelManager::ins;
    GamePlayer* gp = GamePlayer::ins;
    if (!tray || !boardMgr || !gp) return fail("no play screen");
    if (slot < 0 || slot > 2) return fail("slot must be 0..2");
    if (!board::InBoard(row, col)) return fail("row and col must be 0..9");
    QuadrelContainer* container = tray->nextBlockContainers[static_cast<std::size_t>(slot)];
    if (!container) return fail("no such slot");
    BlockData* target = boardMgr->At(row, col);
    if (!target) return fail("no such cell");

    // Both waits come before the move count and the start position are read; otherwise an earlier
    // placement still finishing could be counted as this one.
    WaitPlacementDone();
    WaitInputOpen();
    movesBefore_ = gp->TotalMoves;
    const Vec2 start = container->gameObject().worldCenter();
    // Where the finger must end so the lifted piece's reference cell sits over the cell centre.
    Vec2 refLocal{};
    if (container->block && container->block->ObjectDetails.ColliderObject)
        refLocal = container->block->ObjectDetails.ColliderObject->anchoredPosition();
    // Solved backwards from the cell: with its centre at (100, 300), a drag offset of (0, 120) and
    // a scaled reference cell at (40, 0), the finger must end at (60, 180). Without a reference
    // object refLocal stays zero and the piece's own origin is aimed at the cell.
    const Vec2 finger =
        boardMgr->CellWorld(*target) - gp->DragPosOffset - refLocal * PuzzleLayout::kOnDragScale;

    Press(start);
    Move(start + Vec2{0, 30});  // past the drag threshold: the drag begins
    constexpr int kSteps = 4;
    // t runs 0.25, 0.5, 0.75, 1, so the last step lands on the target. The cast keeps the division
    // from being a whole-number one, which would give 0 until the last step.
    for (int i = 1; i <= kSteps; ++i) {
        const float t = static_cast<float>(i) / kSteps;
        Move(start + (finger - start) * t);
    }
    // Hold until the piece has grown to its dragged size, then one last move for the preview.
    Advance(0.35);
    Move(finger);
    finger_ = finger;
    lifted_ = true;
    return true;
}

// One character for each cell, placed by its cell id, with dots for empty cells or a missing
// board. The first matching mark wins: a filled cell that is both a gift box and a coin shows as
// G.
std::string PuzzleDriver::BoardText() {
    std::string text(board::kCells, '.');
    const QuadrelManager* boardMgr = QuadrelManager::ins;
    if (!boardMgr) return text;
    for (const BlockData& d : boardMgr->BlockList) {
        if (!d.isFilled || !board::InBoard(d.rowId, d.columnId)) continue;
        char c = '#';
        if (d.isGiftBox)
            c = 'G';
        else if (d.isLightSpot)
            c = 'L';
        else if (d.isSpeCoin)
            c = 'S';
        text[static_cast<std::size_t>(board::CellId(d.rowId, d.columnId))] = c;
    }
    return text;
}

nlohmann::json PuzzleDriver::State() {
    using nlohmann::json;
    const GamePlayer* gp = GamePlayer::ins;
    const QuadrelTrayMgr* tray = QuadrelTrayMgr::ins;
    json tray3 = json::array(), turns = json::array();
    for (int s = 0; s < 3; ++s) {
        const QuadrelContainer* c = tray ? tray->nextBlockContainers[static_cast<std::size_t>(s)] : nullptr;
        // An empty slot is pushed as null, not skipped, so the index in the list is still the slot
        // number: pieces 5 and 7 in the outer slots give [5, null, 7].
        if (c && c->block)
            tray3.push_back(c->block->blockIndex);
        else
            tray3.push_back(nullptr);
        turns.push_back(c ? c->rotateCount : 0);
    }
    // Every field has a fallback, so the reply keeps the same keys with no round running: state
    // "none", zero counts and false flags.
    json state = {{"state", gp ? std::string(GameStateName(gp->GetGameState())) : std::string("none")},
                  {"score", gp ? gp->Score : 0},
                  {"best", gp ? gp->BestScore : 0},
                  {"board", BoardText()},
                  {"tray", tray3},
                  {"rotateCount", turns},
                  {"placeCount", gp ? gp->placeCount : 0},
                  {"revived", gp && gp->revived},
                  {"eliminating", gp && gp->isEliminating}};
    // What is on top of the board, for scripts that play whole rounds.
    state["reviveOffer"] = gp && gp->revivePanel && gp->revivePanel->IsShown();
    state["gameOverScreen"] = gp && gp->gameOverScreen && gp->gameOverScreen->IsShown();
    state["rotateTimes"] = UserData::RotateTimes();
    state["refreshTimes"] = UserData::RefreshTimes();
    return state;
}

}  // namespace corvel
