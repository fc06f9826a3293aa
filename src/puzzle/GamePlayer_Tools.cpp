// GamePlayer: the rotate, refresh and undo tools and their charges.
#include <algorithm>

#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "engine/Log.h"
#include "engine/Selectable.h"
#include "engine/Tweens.h"
#include "player/GameConfig.h"
#include "player/RecordTransaction.h"
#include "player/StoredRanges.h"
#include "player/UserData.h"
#include "ports/Ads.h"
#include "ports/Credit.h"
#include "ports/Feedback.h"
#include "ports/RewardedVideo.h"
#include "ports/Rewards.h"
#include "ports/Shell.h"
#include "puzzle/GamePlayer.h"
#include "puzzle/Quadrel.h"
#include "puzzle/QuadrelContainer.h"
#include "puzzle/QuadrelManager.h"
#include "puzzle/QuadrelTrayMgr.h"
#include "puzzle/Tutorial.h"

namespace corvel {

namespace {

// A video's tools: the charges topped up to `to`, through the credit path.
void GrantTools(int Payout::*charges, int to, int have) {
    RewardGrant video{"Tools"};
    // Only the shortfall is paid, not the full amount: with `to` at 5 and 3 in hand the payout is
    // 2, and with 7 in hand the clamp makes it 0 instead of a negative payout.
    video.payout.*charges = std::max(0, to - have);
    video.counterDelay = -1.f;
    ports::Credit().Grant(video);
}

}  // namespace

// While useRotate_ is true a charge has already been paid, and OnTapPiece turns pieces without
// spending another. This method sets the flag and tidies the button; changing the stored charges
// is left to the caller.
void GamePlayer::UseRotate(bool inUse) {
    useRotate_ = inUse;
    if (GameObject* b = btn_rotate.get()) {
        // An animation stopped midway would leave the button at whatever scale it had reached, so
        // both kinds are stopped before the scale goes back to 1.
        Tweens::kill(*b);
        ports::Shell().StopAttentionAnimation(*b);
        b->setLocalScale(1.f);
    }
    Update_Tools_UI();
}

void GamePlayer::EndRotateCharge(bool refund) {
    // With no paid rotation open the refund request is ignored, otherwise the player would gain a
    // charge that was never spent. The button and counts are still brought up to date.
    if (!useRotate_) {
        UseRotate(false);
        return;
    }
    if (refund) {
        UserData::RotateTimes(SaturatingAdd(UserData::RotateTimes(), 1));
        // The selected slot is named as the one to leave out; -1 stands for no selection.
        if (QuadrelTrayMgr::ins)
            QuadrelTrayMgr::ins->ResetOtherRotate(selectContainer ? selectContainer->index_ : -1);
    }
    // Comes after the refund because UseRotate redraws the counts, which must already include the
    // returned charge.
    UseRotate(false);
}

void GamePlayer::HideRotateIcons() {
    for (GameObject* icon : rotateIcons)
        if (icon) icon->setActive(false);
}

// The ad badge and the count take turns: showing one hides the other. A null pointer for either is
// skipped.
void GamePlayer::ShowToolsAdTips(ToolsType tool, bool shown) {
    GameObject* badge = tool == ToolsType::Rotate ? rotateAdTips : refreshAdTips;
    Text* count = tool == ToolsType::Rotate ? txtRotateCount : txtRefreshCount;
    if (badge) badge->setActive(shown);
    if (count) count->gameObject().setActive(!shown);
}

void GamePlayer::Update_Tools_UI() {
    const std::pair<ToolsType, int> tools[2] = {{ToolsType::Refresh, UserData::RefreshTimes()},
                                                {ToolsType::Rotate, UserData::RotateTimes()}};
    for (const auto& [tool, charges] : tools) {
        if (charges <= 0) {
            ShowToolsAdTips(tool, true);
            continue;
        }
        ShowToolsAdTips(tool, false);
        // The display stops at 99, so 99 and 150 charges both read "99" while the stored number
        // stays as it is.
        if (Text* count = tool == ToolsType::Rotate ? txtRotateCount : txtRefreshCount)
            count->text = charges >= 100 ? "99" : std::to_string(charges);
    }
}

// ---- Refresh

void GamePlayer::OnRefreshButton() {
    if (gameState_ == GameState::Help) {
        // In the tutorial the button answers at step 2 only. This path spends a charge and moves
        // the step on to 3 before Tutorial is told, but it does not deal a new hand.
        if (UserData::HelpStep() != 2) return;
        UserData::RefreshTimes(UserData::RefreshTimes() - 1);
        Update_Tools_UI();
        UserData::HelpStep(SaturatingAdd(UserData::HelpStep(), 1));
        if (Tutorial::ins) Tutorial::ins->HelpNextStep();
        return;
    }
    if (gameState_ != GameState::Play) return;
    PlayCue("ButtonClick");
    if (UserData::RefreshTimes() > 0) {
        // The placement tip and a held piece belong to the old hand, so both are cleared before
        // the tray is refilled.
        placeTipControler.HidePlaceTip();
        if (blockSelected) Cancel_Selected_Object();
        // The object lives to the end of this branch, so the usage count and the saved round fall
        // within its scope as well.
        RecordTransaction refresh;  // the charge and the new hand together
        UserData::RefreshTimes(UserData::RefreshTimes() - 1);
        UserData::UseRefreshTimes(SaturatingAdd(UserData::UseRefreshTimes(), 1));
        if (QuadrelTrayMgr::ins) QuadrelTrayMgr::ins->Refresh_Quadrel();
        if (QuadrelManager::ins) QuadrelManager::ins->SaveRound();
        // A rotation paid for on the old hand is closed without a refund, since the piece it was
        // spent on has been replaced.
        EndRotateCharge(false);
        HideRotateIcons();
        Update_Tools_UI();
        return;
    }
    // Reached only with no charges left. The hand does not change when the video completes:
    // Ad_Complete_Refresh tops up the charges, and the player presses again to use one.
    Debug::Log("获取刷新道具，调用激励视频");
    RewardedVideoService::Current().RequestRewardedVideo(
        RvFromType::RV_gamePlay_clickRefreshAdBtn,
        [this](const std::string& from) { Ad_Complete_Refresh(from); },
        [this](const std::string& from) { Ad_Error_Refresh(from); });
}

void GamePlayer::Ad_Complete_Refresh(const std::string&) {
    GrantTools(&Payout::refresh, GameConfig::AdComplete_RefreshTimes, UserData::RefreshTimes());
    Update_Tools_UI();
}

void GamePlayer::Ad_Error_Refresh(const std::string&) {}

// ---- Rotate

void GamePlayer::OnRotateButton() {
    if (gameState_ != GameState::Play) return;
    PlayCue("ButtonClick");
    if (UserData::RotateTimes() > 0) {
        // The button itself spends nothing. It only prompts the player; the charge is taken in
        // OnTapPiece when a piece is turned.
        if (QuadrelTrayMgr::ins) QuadrelTrayMgr::ins->TipRotate();
        return;
    }
    RewardedVideoService::Current().RequestRewardedVideo(
        RvFromType::RV_gamePlay_clickRotateAdBtn,
        [this](const std::string& from) { Ad_Complete_Rotate(from); },
        [this](const std::string& from) { Ad_Error_Rotate(from); });
}

void GamePlayer::Ad_Complete_Rotate(const std::string&) {
    GrantTools(&Payout::rotate, GameConfig::AdComplete_RotateTimes, UserData::RotateTimes());
    Update_Tools_UI();
}

void GamePlayer::Ad_Error_Rotate(const std::string&) {}

void GamePlayer::Ad_Complete_Undo(const std::string&) {
    GrantTools(&Payout::undo, 3, UserData::UndoTimes());
    Update_Tools_UI();
}

void GamePlayer::Ad_Error_Undo(const std::string&) {}

// Undo is kept topped up but is not a move in play: cleared lines pay cash, and handing the
// lines back would let the same cash be paid again.
void GamePlayer::OnUndoButton() {
    PlayCue("ButtonClick");
}

void GamePlayer::ShowNoToolsHint() {
    // A tap during a running hint does not restart it; the callback at the end of the sequence
    // clears the flag.
    if (noToolsHintPlaying_ || !helpHand) return;
    GameObject* rotate = btn_rotate.get();
    if (!rotate) return;
    noToolsHintPlaying_ = true;
    GameObject* hand = helpHand;
    GameObject* spin = spinHandTip;
    Tweens::kill(*hand);
    hand->setActive(true);
    hand->setWorldPosition(rotate->worldCenter());
    hand->setLocalScale(1.f);
    if (Image* img = hand->getComponent<Image>()) img->color = Color::white();
    if (spin) {
        spin->setActive(true);
        spin->setWorldPosition(rotate->worldCenter());
    }
    auto seq = Tweens::sequence();
    // Three pulses, each 0.3 s growing, 0.2 s holding and 0.2 s shrinking, so the hint stays up
    // for about 2.1 s.
    for (int i = 0; i < 3; ++i) {
        seq->append(Tweens::scale(*hand, 1.2f, 0.3f)->setEase(Ease::InSine));
        seq->appendInterval(0.2f);
        seq->append(Tweens::scale(*hand, 1.f, 0.2f)->setEase(Ease::OutSine));
    }
    seq->appendCallback([this, hand, spin] {
        hand->setActive(false);
        if (spin) spin->setActive(false);
        noToolsHintPlaying_ = false;
    });
    seq->setTarget(hand);
}

// Turns the tapped tray piece. The first turn costs a charge and opens a paid rotation; further
// taps are free until UseRotate(false) closes it. The tutorial allows this at step 4 only.
void GamePlayer::OnTapPiece(GameObject* tapped) {
    if (gameState_ == GameState::GameOverGrayscale || gameState_ == GameState::GameOver) {
        Debug::Log("游戏结束，不能旋转方块");
        return;
    }
    if (gameState_ == GameState::Help && UserData::HelpStep() != 4) {
        Debug::Log("游戏引导中，不能旋转方块");
        return;
    }
    if (dragging || blockSelected || !tapped) return;
    if (tapped->name().find("objcontainer") == std::string::npos) return;
    QuadrelContainer* slot = tapped->getComponent<QuadrelContainer>();
    // The order of the tests matters: the slot must be known to hold a piece before its block is
    // read. A slot still turning is refused, so two turns cannot overlap.
    if (!slot || slot->IsEmpty() || slot->IsTurning() || !slot->block->shape ||
        slot->block->nextRotateQuadrel < 0)
        return;
    // An open rotation counts even at zero charges: the first tap may take the last one, 1 to 0,
    // and later taps must still turn the piece.
    if (UserData::RotateTimes() <= 0 && !useRotate_) {
        PlayCue("NoToolsButtonClick");
        ShowNoToolsHint();
        return;
    }
    PlayCue("ButtonClick");
    if (QuadrelTrayMgr::ins) QuadrelTrayMgr::ins->ResetOtherRotate(slot->index_);
    if (!useRotate_) {
        UserData::RotateTimes(UserData::RotateTimes() - 1);
        UserData::UseRotateTimes(SaturatingAdd(UserData::UseRotateTimes(), 1));
    }
    UseRotate(true);
    slot->RotateBlock([this, slot] {
        // A turn count of zero gives the charge back and closes the rotation: 3 charges fall to 2
        // on the first tap and return to 3 here.
        if (slot->rotateCount == 0) {
            UserData::RotateTimes(SaturatingAdd(UserData::RotateTimes(), 1));
            UseRotate(false);
            Quadrel* piece = slot->block;
            // The hint is for a piece that does not fit as it now stands but would in a later
            // orientation; a negative result means no such orientation was found.
            if (piece && !piece->canPlace && QuadrelManager::ins && QuadrelTrayMgr::ins &&
                PuzzleRules::LaterOrientationThatFits(QuadrelTrayMgr::ins->blockList, piece->blockIndex,
                                                      QuadrelManager::ins->Occupancy()) >= 0)
                slot->TipRotateCanntPlace();
        }
        Update_Tools_UI();
        if (QuadrelManager::ins) QuadrelManager::ins->SaveRound();  // the turned piece
        if (gameState_ == GameState::Help && UserData::HelpStep() == 4) {
            UserData::HelpStep(5);
            if (Tutorial::ins) Tutorial::ins->HelpNextStep();
        }
    });
}

}  // namespace corvel
