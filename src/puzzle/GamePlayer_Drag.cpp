// GamePlayer: dragging a piece, the board preview, the placement step.
#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Tweens.h"
#include "names/EventNames.h"
#include "player/GameConfig.h"
#include "player/RecordTransaction.h"
#include "player/UserData.h"
#include "ports/Ads.h"
#include "ports/Feedback.h"
#include "ports/Rewards.h"
#include "ports/RoundEvents.h"
#include "ports/Shell.h"
#include "puzzle/BlockCell.h"
#include "puzzle/GamePlayer.h"
#include "puzzle/Quadrel.h"
#include "puzzle/QuadrelContainer.h"
#include "puzzle/QuadrelManager.h"
#include "puzzle/QuadrelTrayMgr.h"
#include "puzzle/Tutorial.h"
#include "puzzle/UndoManager.h"
#include "util/Math.h"

namespace corvel {

namespace {

// Carries a piece from the tray to the board. A drag picks a slot, moves its piece with the
// pointer and previews the cells and lines under it; the release either starts Place_Object or
// hands the piece back through Cancel_Selected_Object. blockSelected, selectContainer and
// selectedBlock describe the piece in hand and are set and cleared together. The preview lives in
// hintColorBlocks and the cells' isShadow flags. Place_Object is a coroutine that fills the cells,
// awaits the clearing, records the undo step and saves the round, with placing_ set from start to
// end.
QuadrelContainer* SlotOf(GameObject* hit) {
    for (GameObject* o = hit; o; o = o->parent())
        if (o->tag() == "BlockContainer") return o->getComponent<QuadrelContainer>();
    return nullptr;
}

bool GameOverState(GameState s) {
    return s == GameState::GameOverGrayscale || s == GameState::GameOver;
}

}  // namespace

// The cell is looked up from the piece's own reference point and not from the pointer, because the
// piece is drawn at an offset from it.
BlockCell* GamePlayer::CellUnder(const Quadrel& piece) const {
    const QuadrelManager* boardMgr = QuadrelManager::ins;
    return boardMgr ? boardMgr->CellAt(piece.ReferenceWorld()) : nullptr;
}

bool GamePlayer::CheckForEmptyBlocks(const Quadrel& piece, const BlockCell* cell) const {
    const QuadrelManager* boardMgr = QuadrelManager::ins;
    // The bounds are checked before CellId turns row and column into a board id.
    if (!boardMgr || !cell || !piece.shape || !board::InBoard(cell->row, cell->col)) return false;
    return PuzzleRules::Fits(*piece.shape, boardMgr->Occupancy(), board::CellId(cell->row, cell->col));
}

bool GamePlayer::CheckBlockCanPlace(const Quadrel& piece) const {
    const QuadrelManager* boardMgr = QuadrelManager::ins;
    return boardMgr && piece.shape && PuzzleRules::FitsAnywhere(*piece.shape, boardMgr->Occupancy());
}

// ---- Touch events

void GamePlayer::onBeginDrag(PointerEvent& e) {
    if (GameOverState(gameState_)) {
        Debug::Log("游戏结束，不能拖拽方块");
        return;
    }
    if (blockSelected) {
        Debug::Log("当前正在拖拽方块，不能再拖拽");
        return;
    }
    TimerService& timers = Engine::instance().timers();
    dragging = true;
    // The previous release may have left its half second timer running; it would set dragging to
    // false in the middle of this drag.
    if (dragEndTimer_) timers.Cancel(dragEndTimer_);
    dragEndTimer_ = 0;
    QuadrelContainer* slot = SlotOf(e.hit);
    // A touch on an empty or locked slot selects nothing, and the method then leaves at the check
    // further down.
    if (slot && slot->block && !slot->IsLocked()) {
        selectContainer = slot;
        selectedBlock = slot->block;
        blockSelected = true;
        // Moves the slot to the end of its siblings so that its piece is drawn over the other
        // slots.
        slot->gameObject().setAsLastSibling();
        slot->OnDrag();
        if (useRotate_ && QuadrelTrayMgr::ins) {
            bool otherTurned = false;
            for (QuadrelContainer* other : QuadrelTrayMgr::ins->nextBlockContainers)
                if (other && other != slot && other->block && other->IsRotate()) otherTurned = true;
            // Dragging one slot while a different one is turned gives the rotate charge back. If
            // only the dragged piece is turned the charge stays in use, and the placement consumes
            // it.
            if (otherTurned) EndRotateCharge(true);
        }
        if (gameState_ == GameState::Help && Tutorial::ins) {
            Tutorial::ins->ShowTutorialsHelpHand(false);
            Tutorial::ins->OnDragStarted();
        }
        // Reported at every drag with the flag's value; the analytics side keeps the first.
        const bool first = UserData::first_dragblock();
        ports::Analytics().SetUserPropertyOnce("first_dragblock", first);
        if (first) UserData::first_dragblock(false);
    }
    if (!blockSelected || !selectedBlock) return;
    // The piece starts at half the offset and takes the full one from the first move after 0.05
    // seconds: with an offset of 200 it appears 100 above the pointer, then 200. Until then onDrag
    // leaves it in place.
    selectedBlock->gameObject().setWorldPosition(e.world + DragPosOffset * 0.5f);
    if (moveDoneTimer_) timers.Cancel(moveDoneTimer_);
    moveDoneTimer_ = timers.Register(0.05, [this] {
        moveDoneTimer_ = 0;
        isMoveQuadrelDone = true;
    });
    RaycastCheck();
}

void GamePlayer::onDrag(PointerEvent& e) {
    if (GameOverState(gameState_)) {
        Debug::Log("游戏结束，不能拖拽方块");
        return;
    }
    if (!blockSelected || !selectedBlock) return;
    dragging = true;
    if (isMoveQuadrelDone) selectedBlock->gameObject().setWorldPosition(e.world + DragPosOffset);
    RaycastCheck();
}

void GamePlayer::onEndDrag(PointerEvent&) {
    TimerService& timers = Engine::instance().timers();
    // A very short drag can end before the 0.05 seconds are over. The timer would then set
    // isMoveQuadrelDone after the release, and the next drag would skip its half-offset start.
    if (moveDoneTimer_) timers.Cancel(moveDoneTimer_);
    moveDoneTimer_ = 0;
    isMoveQuadrelDone = false;
    if (dragEndTimer_) timers.Cancel(dragEndTimer_);
    // dragging stays true for half a second after the release, so code that reads the flag still
    // treats that moment as part of the drag.
    dragEndTimer_ = timers.Register(0.5, [this] {
        dragEndTimer_ = 0;
        dragging = false;
    });
    // The preview colours go first, while selectedBlock is still set, because Reset_Block_Color
    // needs it to hide the glows.
    Reset_Block_Color();
    LastCheckedBlock = nullptr;
    if (!blockSelected || !selectedBlock) return;
    BlockCell* cell = CellUnder(*selectedBlock);
    // The fit is tested again on the current occupancy instead of trusting the preview.
    if (cell && CheckForEmptyBlocks(*selectedBlock, cell)) {
        placementTask_ = Engine::instance().startCoroutine(&gameObject(), Place_Object(cell));
    } else {
        Cancel_Selected_Object();
    }
}

void GamePlayer::onPointerClick(PointerEvent& e) {
    OnTapPiece(e.hit);
}

// ---- Preview

void GamePlayer::RaycastCheck() {
    if (!selectedBlock) return;
    BlockCell* cell = CellUnder(*selectedBlock);
    if (cell) {
        // The preview depends only on the cell, so it is rebuilt when the piece reaches another
        // one and not at every pointer move.
        if (cell == LastCheckedBlock) return;
        LastCheckedBlock = cell;
        Check_For_Hint_Blocks(cell);
        return;
    }
    // The piece has just left the board: colours and shadows are removed once, and later moves
    // outside skip the work. Filled cells keep isShadow, which the line preview counts as
    // occupied.
    if (LastCheckedBlock || !hintColorBlocks.empty()) {
        Reset_Block_Color();
        if (QuadrelManager::ins)
            for (BlockData& d : QuadrelManager::ins->BlockList)
                if (!d.isFilled) d.isShadow = false;
    }
    LastCheckedBlock = nullptr;
}

void GamePlayer::Reset_Block_Color() {
    QuadrelManager* boardMgr = QuadrelManager::ins;
    // Without a board the default sprite name is used, so the piece's own images can still be
    // restored.
    const std::string placed = boardMgr ? boardMgr->huiMaoZhuaImg : PuzzleSprites::huiMaoZhuaImg;
    for (auto& [cell, img] : hintColorBlocks) {
        if (cell->filledImg) cell->filledImg->color = Color::white();
        if (img) img->sprite = placed;
    }
    if (selectedBlock) selectedBlock->HideGlows();
    hintColorBlocks.clear();
    if (!boardMgr) return;
    // The whole board is repainted, not just the cells under the piece, because the line preview
    // also lights filled cells along a completed row or column.
    for (BlockData& d : boardMgr->BlockList) {
        if (d.baiMaoZhuaImg) d.baiMaoZhuaImg->setActive(false);
        if (d.filledImg) d.filledImg->sprite = boardMgr->blockImg;
        if (d.huiMaoZhuaImg) d.huiMaoZhuaImg->sprite = boardMgr->huiMaoZhuaImg;
    }
}

// Builds the preview for the piece with its anchor on this cell. It is all or nothing: if one cell
// of the shape is off the board or filled, no cell is shown.
void GamePlayer::Check_For_Hint_Blocks(BlockCell* cell) {
    QuadrelManager* boardMgr = QuadrelManager::ins;
    if (!boardMgr || !selectedBlock || !selectedBlock->shape) return;
    Reset_Block_Color();
    // Drops the shadows of the previous position, and also those left on cells that a clear has
    // emptied, since ClearCell resets isFilled but not isShadow.
    for (BlockData& d : boardMgr->BlockList)
        if (!d.isFilled) d.isShadow = false;
    BlockData* anchor = boardMgr->ForCell(cell);
    if (!anchor || anchor->isFilled) return;
    const auto& offsets = selectedBlock->shape->cells;
    for (std::size_t k = 0; k < offsets.size(); ++k) {
        BlockData* target =
            boardMgr->At(anchor->rowId + offsets[k].rowID, anchor->columnId + offsets[k].columnId);
        if (!target || target->isFilled) {
            selectedBlock->HideGlows();
            for (Image* img : selectedBlock->cellImages) img->sprite = boardMgr->huiMaoZhuaImg;
            // Takes back the cells already marked in this pass. With a four-cell shape whose third
            // cell is blocked, two shadows are removed here. All of them were empty cells, so no
            // placed tile loses its flag.
            for (auto& [covered, img] : hintColorBlocks) covered->isShadow = false;
            hintColorBlocks.clear();
            return;
        }
        // The k-th offset belongs to the k-th cell image; the glow in Drag_Check_For_Row_Column
        // relies on the same order.
        Image* img = k < selectedBlock->cellImages.size() ? selectedBlock->cellImages[k] : nullptr;
        hintColorBlocks.emplace_back(target, img);
        target->isShadow = true;
    }
    for (auto& [covered, img] : hintColorBlocks) {
        if (!covered->filledImg) continue;
        covered->filledImg->sprite = boardMgr->hintBlockImg;
        covered->filledImg->color = Color::white().withAlpha(0.6f);
    }
    Drag_Check_For_Row_Column();
}

// Lights the lines that dropping the piece here would complete. It reads isShadow, which is set on
// placed cells and on those under the piece, so nine placed cells plus one hovered cell count as a
// full line.
void GamePlayer::Drag_Check_For_Row_Column() {
    QuadrelManager* boardMgr = QuadrelManager::ins;
    if (!boardMgr) return;
    BoardBits shadow = 0;
    for (const BlockData& d : boardMgr->BlockList)
        if (d.isShadow && board::InBoard(d.rowId, d.columnId))
            shadow |= board::Bit(board::CellId(d.rowId, d.columnId));
    const FullLines lines = PuzzleRules::FindFullLines(shadow, nullptr, 0);
    if (lines.count == 0) return;
    for (BlockData& d : boardMgr->BlockList) {
        if (!board::InBoard(d.rowId, d.columnId) ||
            !board::Test(lines.cells, board::CellId(d.rowId, d.columnId)))
            continue;
        // A placed cell lights its own tile. A cell under the piece lights the board image and the
        // matching image of the piece, found by its index in hintColorBlocks.
        if (d.isFilled) {
            if (d.baiMaoZhuaImg) d.baiMaoZhuaImg->setActive(true);
            if (d.huiMaoZhuaImg) d.huiMaoZhuaImg->sprite = boardMgr->lightImg;
            continue;
        }
        if (d.baiMaoZhuaImg) d.baiMaoZhuaImg->setActive(false);
        if (d.filledImg) d.filledImg->sprite = boardMgr->lightImg;
        for (std::size_t k = 0; k < hintColorBlocks.size(); ++k) {
            if (hintColorBlocks[k].first != &d) continue;
            if (Image* img = hintColorBlocks[k].second) img->sprite = boardMgr->lightImg;
            if (selectedBlock) selectedBlock->SetGlow(static_cast<int>(k), true);
        }
    }
}

void GamePlayer::Cancel_Selected_Object() {
    // A piece already going onto the board stays there: a window opened by this move (the full
    // butterfly gauge's wheel) must not also hand it back to the tray.
    if (!selectContainer || placing_) return;
    Reset_Block_Color();
    QuadrelContainer* slot = selectContainer;
    Quadrel* piece = selectedBlock;
    // The slot takes its piece back before the selection is cleared; the local copies keep both
    // usable for the hint below.
    slot->OnCancel();
    // A charge already in use counts as well as one in stock, as the player can turn the piece
    // with either.
    const bool charges = UserData::RotateTimes() > 0 || useRotate_;
    // The turn hint is for a piece that fits nowhere as it lies, may be rotated, and has a later
    // orientation that fits the present board. With a result below zero no turn would help, so no
    // hint is shown.
    if (piece && !piece->canPlace && piece->maxRotateCount > 0 && charges && QuadrelManager::ins &&
        QuadrelTrayMgr::ins &&
        PuzzleRules::LaterOrientationThatFits(QuadrelTrayMgr::ins->blockList, piece->blockIndex,
                                              QuadrelManager::ins->Occupancy()) >= 0)
        slot->TipRotateCanntPlace();
    blockSelected = false;
    selectContainer = nullptr;
    selectedBlock = nullptr;
    PlayCue("CancelSelectedObject");
    if (gameState_ == GameState::Help && Tutorial::ins) Tutorial::ins->SetHelpBlockShadow();
}

// ---- Placement

Task GamePlayer::Place_Object(BlockCell* cell) {
    // Stays set through all the waits below. Cancel_Selected_Object checks it, so nothing can send
    // the piece back to the tray meanwhile.
    placing_ = true;
    // Score, cash and the saved round of this move reach the record together at its end, so a
    // crash mid-move brings back the board before it with the balances before it.
    RecordTransaction move;
    QuadrelManager* boardMgr = QuadrelManager::ins;
    QuadrelTrayMgr* tray = QuadrelTrayMgr::ins;
    placeTipControler.HidePlaceTip();
    // Refilled below with the cells this move really fills; Check_For_Row_Column and the events at
    // the end work from this list.
    chkBlocks.clear();
    UndoData undo;
    if (tray) {
        // The hand is noted before the slot is emptied, so the undo step still contains the piece
        // being placed. A slot with a negative index is stored as an empty string.
        const HandIndices hand = tray->Hand();
        for (int s = 0; s < 3; ++s) {
            const int index = hand[static_cast<std::size_t>(s)];
            undo.nextBlockDic[s] = index >= 0 ? std::to_string(index) : std::string();
        }
    }

    BlockData* anchor = boardMgr ? boardMgr->ForCell(cell) : nullptr;
    Quadrel* piece = selectedBlock;
    if (anchor && !anchor->isFilled && piece && piece->shape) {
        GameObject& po = piece->gameObject();
        Tweens::kill(po);
        // Shifts the piece by the gap between its reference point and the anchor cell. With the
        // reference at (90, 40) and the cell at (96, 44), the whole piece moves by (6, 4).
        po.setWorldPosition(po.worldPosition() + (boardMgr->CellWorld(*anchor) - piece->ReferenceWorld()));
        for (const auto& off : piece->shape->cells) {
            BlockData* target = boardMgr->At(anchor->rowId + off.rowID, anchor->columnId + off.columnId);
            if (!target || target->isFilled) continue;
            target->isFilled = true;
            target->isShadow = true;
            chkBlocks.push_back(target);
            undo.QuadrelPos.push_back(target->blockId);
            if (Image* tile = target->huiMaoZhuaImg) {
                GameObject& t = tile->gameObject();
                // A shrink left from an earlier clear would otherwise go on scaling the new tile
                // and then turn it transparent.
                Tweens::kill(t);
                tile->sprite = boardMgr->huiMaoZhuaImg;
                tile->color = Color::white();
                t.setLocalScale(0.9f);
                Tweens::scale(t, 1.f, 0.1f)->setEase(Ease::InOutQuad);
            }
            boardMgr->PlayPlaceEffect(*target);
            if (target->cell) ports::RewardEffects().PlayCellSmoke(target->cell->gameObject());
        }
    }
    // The points depend on the cells filled; line points are added separately by
    // Check_For_Row_Column.
    const int points = PuzzleRules::PlacePoints(static_cast<int>(chkBlocks.size()));
    ShowScorePopup(points);
    Update_Score(points);
    ports::ButterflyMeter().UpdateProgress();
    if (!InTutorial()) ports::StageGift().UpdateData();
    PlayCue("BlockPlace");
    // The piece is down, so a rotate charge in use is spent, with no refund.
    EndRotateCharge(false);

    QuadrelContainer* slot = selectContainer;
    // The selection is released before the wait below, so it does not point at a piece whose slot
    // has been cleared.
    blockSelected = false;
    if (slot) slot->ClearBlock();
    selectContainer = nullptr;
    selectedBlock = nullptr;

    // The rest needs the finished clear: the waves, points and cash in building_ are complete only
    // after this wait.
    co_await Check_For_Row_Column();
    // Holds the line points only; the placement points went into Score above and are not part of
    // building_.
    undo.score = building_.points;
    undo.DestroyData = building_.waves;

    // A move that filled no cell is not counted, reported or offered for undo.
    if (!chkBlocks.empty()) {
        ++placeCount;
        // The placement-count gifts listen (PlacementTriggers), so an undo cannot fire them twice.
        RoundPlaced placed{placeCount, {}, InTutorial()};
        for (const BlockData* d : chkBlocks) placed.cells.push_back(d->blockId);
        ports::RoundEvents().Publish(placed);
        if (building_.lines > 0) {
            int cleared = 0;
            // Adds up the ids of all waves, so two waves of ten give 20.
            for (const auto& wave : building_.waves) cleared += static_cast<int>(wave.size());
            ports::RoundEvents().Publish(RoundCleared{placeCount, building_.lines, cleared, building_.cash});
        }
        const int totalGames = UserData::play_game_times();
        ports::Analytics().TrackEvent(EventName::BlockPlace,
                                      nlohmann::json{{"event_scene", "gamePlay"},
                                                     {"event_id", "PlaceBlock"},
                                                     {"blockPlaceCount", placeCount},
                                                     {"game_count_total", totalGames},
                                                     {"game_count_current", currentGameTimes}});
        // In the first game ever, placements 1 to 5 send this extra event; the fifth also ends the
        // first-game state, so it is not sent again.
        if (placeCount <= 5 && UserData::IsFirstPlayGame()) {
            ports::Analytics().TrackEvent(EventName::NewUserBlockPlace,
                                          nlohmann::json{{"event_scene", "gamePlay"},
                                                         {"event_id", "firstPlaceFiveBlock"},
                                                         {"blockPlaceCount", placeCount},
                                                         {"event_dateTime", AnalyticsNow()}});
            if (placeCount == 5) UserData::IsFirstPlayGame(false);
        }
        // undo is moved away here and must not be read after this line.
        if (UndoManager::ins) UndoManager::ins->AddUndoQuadrel(std::move(undo));
    }
    // The tray is told before the check for remaining moves, so the check looks at the hand as it
    // stands after this placement.
    if (tray) tray->On_Placing_Quadrel();
    // The check comes first in the condition and therefore runs in every state, but only normal
    // play can end the round; the tutorial goes on.
    if (!CheckForRestObjectPlacing(true) && gameState_ == GameState::Play) EndRound();
    ++TotalMoves;
    // The save has to come before Commit, so that the board and the balances of this move enter
    // the record together.
    if (boardMgr) boardMgr->SaveRound();
    move.Commit();
    placing_ = false;
}

}  // namespace corvel
