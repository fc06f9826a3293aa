/*
 * Keeps a stack of placement records and takes the newest one back on request. UndoGame pops a
 * record through PeekUndoData, deals the earlier hand into the tray, subtracts the points, refills
 * the cleared lines and then empties the placed cells. The instance registers itself in ins on
 * awake and gives it up on destroy. The round is saved near the end, when board, hand and score
 * agree again.
 */
#include "puzzle/UndoManager.h"

#include <charconv>

#include "engine/Graphic.h"
#include "engine/SharedInstance.h"
#include "engine/Tweens.h"
#include "player/RecordTransaction.h"
#include "player/UserData.h"
#include "ports/Ads.h"
#include "ports/Feedback.h"
#include "ports/Rewards.h"
#include "ports/Shell.h"
#include "puzzle/GamePlayer.h"
#include "puzzle/QuadrelManager.h"
#include "puzzle/QuadrelTrayMgr.h"

namespace corvel {

namespace {

// The whole text must be one decimal int: "12" gives 12, while "", "12a" and " 12" give -1.
int ParseIndex(const std::string& text) {
    int value = -1;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size()) return -1;
    return value;
}

}  // namespace

void UndoManager::awake() {
    ClaimSharedInstance(ins, this);
}

void UndoManager::onDestroy() {
    ReleaseSharedInstance(ins, this);
}

void UndoManager::AddUndoQuadrel(UndoData record) {
    stack_.push_back(std::move(record));
}

std::optional<UndoData> UndoManager::PeekUndoData() {
    if (stack_.empty()) return std::nullopt;
    UndoData top = std::move(stack_.back());
    stack_.pop_back();
    return top;
}

bool UndoManager::UndoGame() {
    auto record = PeekUndoData();
    QuadrelManager* board = QuadrelManager::ins;
    QuadrelTrayMgr* tray = QuadrelTrayMgr::ins;
    GamePlayer* gp = GamePlayer::ins;
    if (!record || !board || !tray || !gp) return false;
    RecordTransaction undo;  // the score taken back and the board before the move together

    tray->Clear_All_Quadrel();
    for (const auto& [slot, text] : record->nextBlockDic) {
        if (text.empty()) continue;
        tray->Refresh_Quadrel_2(slot, ParseIndex(text));  // -1 is rejected there with its message
    }
    // The placement itself counts 2 points a cell on top of its clears: 4 cells and 30 clear
    // points take back 38.
    gp->Update_Score(-(record->score + 2 * static_cast<int>(record->QuadrelPos.size())));
    for (const auto& line : record->DestroyData) {
        for (int id : line) {
            BlockData* cell = board->ById(id);
            // A cell where two cleared lines cross is listed twice; the second time it is already
            // filled and is skipped.
            if (!cell || cell->isFilled) continue;
            board->ShowOccupied(*cell);
            cell->isFilled = cell->isShadow = true;
            if (cell->huiMaoZhuaImg) {
                GameObject& tile = cell->huiMaoZhuaImg->gameObject();
                tile.setLocalScale(0.5f);
                Tweens::scale(tile, 1.f, 0.1f);
            }
        }
    }
    int giftBoxes = 0;
    // Must run after the refill: a placed cell that was part of a cleared line has just been
    // filled again and has to end up empty.
    for (int id : record->QuadrelPos) {
        BlockData* cell = board->ById(id);
        if (!cell) continue;
        if (cell->giftBox) {
            board->DestroyGiftBox(cell->giftBox.get());
            ++giftBoxes;
        }
        if (cell->lightSpot) board->DestroyItemForPool(cell->lightSpot.get(), 0);
        cell->giftBox = {};
        cell->lightSpot = {};
        cell->isGiftBox = cell->isLightSpot = false;
        cell->isFilled = cell->isShadow = false;
        board->ShowEmpty(*cell);
    }
    UserData::UndoTimes(UserData::UndoTimes() - 1);
    gp->placeTipControler.HidePlaceTip();
    gp->CheckForRestObjectPlacing(true);
    gp->PlacementTakenBack(giftBoxes);
    ports::StageGift().UpdateData();
    board->SaveRound();
    return true;
}

}  // namespace corvel
