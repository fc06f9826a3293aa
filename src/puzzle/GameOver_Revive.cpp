/*
 * Offers to continue a lost round in return for a rewarded video, against a countdown. Show files
 * a window request, and ShowNow either passes straight to the game-over screen through Cancel or
 * sets up the offer and starts the countdown. The offer ends in OnAdComplete, which revives the
 * round, or in Cancel, reached from the No button or when time runs out. The countdown runs only
 * while neither requestPending_ nor covered_ is set, and requestId_ ties each video answer to the
 * request that asked for it.
 */
#include "puzzle/GameOver_Revive.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "engine/Log.h"
#include "engine/Selectable.h"
#include "engine/Tweens.h"
#include "names/EventLogKey.h"
#include "player/LocalizationManager.h"
#include "player/UserData.h"
#include "ports/Ads.h"
#include "ports/Feedback.h"
#include "ports/RewardedVideo.h"
#include "ports/Rewards.h"
#include "ports/Shell.h"
#include "ports/Windows.h"
#include "puzzle/GameOver.h"
#include "puzzle/GamePlayer.h"
#include "puzzle/PuzzleRules.h"
#include "puzzle/QuadrelManager.h"
#include "puzzle/QuadrelTrayMgr.h"

namespace corvel {

namespace {
void Track(const nlohmann::json& props) {
    ports::Analytics().TrackEvent(EventLogKey::GameRevive, props);
}
void Cue(const char* cue) {
    ports::Sound().PlayAudio(cue);
}
}  // namespace

// Parts already assigned are kept; the others are found by name and may stay null.
void GameOver_Revive::awake() {
    GameObject& o = gameObject();
    auto button = [&](const char* name) -> Button* {
        GameObject* b = o.findDeep(name);
        return b ? b->getComponent<Button>() : nullptr;
    };
    auto text = [&](const char* name) -> Text* {
        GameObject* t = o.findDeep(name);
        return t ? t->getComponent<Text>() : nullptr;
    };
    if (!title) title = o.findDeep("Title");
    if (!tipText) tipText = text("TipText");
    if (!btnRevive) btnRevive = button("btn_revive");
    if (!btnNo) btnNo = button("btn_no");
    if (!countDown) countDown = o.findDeep("CountDown");
    if (!countNumber) countNumber = text("Number");
    if (!countFill)
        if (GameObject* f = o.findDeep("Fill")) countFill = f->getComponent<Image>();
    if (!countPointer) countPointer = o.findDeep("Pointer");
    if (!countLight) countLight = o.findDeep("Light");
    if (btnRevive) btnRevive->onClick.add([this] { OnReviveButton(); });
    if (btnNo) btnNo->onClick.add([this] { OnNoButton(); });
}

void GameOver_Revive::onDestroy() {
    // The countdown's callbacks capture this, so they must not outlive the component.
    StopCountdown();
}

float GameOver_Revive::Fill() const {
    return countFill ? countFill->fillAmount : 0.f;
}

void GameOver_Revive::Show(bool revived, GameMode m, int s, int best) {
    // Repeated calls are dropped while the offer is up or waiting for its turn.
    if (IsShown() || waiting_) return;
    waiting_ = true;
    WindowRequest request;
    request.name = "Revive";
    request.priority = WindowPriority::Round;
    request.window = &gameObject();
    request.open = [this, revived, m, s, best] {
        waiting_ = false;
        ShowNow(revived, m, s, best);
    };
    // As its "No, thanks" would, once that button is there to press.
    request.back = [this] {
        // The button is inactive for the first 3 s, so the back key does nothing during that time
        // either.
        if (btnNo && btnNo->gameObject().activeInHierarchy() && btnNo->interactable) OnNoButton();
    };
    request.covered = [this](bool c) { SetCovered(c); };
    ports::Windows().Open(std::move(request));
}

void GameOver_Revive::SetCovered(bool c) {
    // Remembered even when no countdown exists yet, because StartCountdown reads it to decide
    // whether to begin paused.
    covered_ = c;
    if (!countdown_) return;
    if (c)
        countdown_->pause();
    else if (!requestPending_)
        countdown_->play();
}

void GameOver_Revive::ShowNow(bool revived, GameMode m, int s, int best) {
    if (IsShown()) return;
    covered_ = false;
    // These must be set before the check below, since Cancel hands them to the game-over screen.
    mode = m;
    score = s;
    bestScore = best;
    // The decision uses the stored record, while the best passed in is only kept for the game-over
    // screen.
    const int recordBest = UserData::GetBestScoreByGameMode(GameModeName(m));
    if (!PuzzleRules::ReviveOffered(s, recordBest, revived)) {
        Cancel();
        return;
    }
    gameObject().setActive(true);
    if (tipText) {
        tipText->gameObject().setActive(s > 500);
        if (s > 500) {
            // One step per full 100 points above 500, held between 1 and 100: 1250 gives 750 / 100
            // = 7, 550 gives 0 and is raised to 1, and from 10500 on it stays at 100.
            const int n = std::clamp((s - 500) / 100, 1, 100);
            tipText->text = TrFormat("scoreRankDesc", {std::to_string(n)});
        }
    }
    // Equal to the number shown at full fill, so the first countdown update plays no cue.
    lastNumber_ = kCountdownSeconds;
    if (countNumber) countNumber->text = std::to_string(kCountdownSeconds);
    if (countFill) countFill->fillAmount = 1.f;
    if (title) ports::Shell().StartAttentionAnimation(*title);
    if (btnRevive) {
        btnRevive->interactable = true;
        ports::Shell().StartAttentionAnimation(btnRevive->gameObject());
    }
    if (countDown) {
        Tweens::kill(*countDown);
        countDown->setLocalScale(0.f);
        Tweens::scale(*countDown, 1.f, 0.5f)->setEase(Ease::OutBack);
    }
    if (countLight) {
        countLight->setActive(false);
        countLight->setLocalRotation(0.f);
    }
    if (countPointer) countPointer->setLocalRotation(0.f);
    if (countNumber) {
        GameObject& num = countNumber->gameObject();
        Tweens::kill(num);
        num.setLocalScale(0.f);
        // The clock starts only after the number has popped in: 0.2 s delay and 0.7 s growth, then
        // the 0.3 s delay of the countdown itself, about 1.2 s in all.
        Tweens::scale(num, 1.f, 0.7f)->setEase(Ease::OutBack).setDelay(0.2f).onComplete([this] {
            StartCountdown();
        });
    } else {
        StartCountdown();
    }
    // The close button comes a moment later, so the offer is seen first.
    if (btnNo) {
        GameObject* no = &btnNo->gameObject();
        no->setActive(false);
        btnNo->interactable = true;
        // Tied to the screen's object, so Hide cancels it and the button does not appear later by
        // itself.
        Tweens::delayedCall(3.f, [no] { no->setActive(true); })->setTarget(&gameObject());
    }
    ++count;
    Track({{"open", "open_revive"}, {"count", count}});
    if (GamePlayer::ins) GamePlayer::ins->ShowBanner();
}

void GameOver_Revive::StartCountdown() {
    // The fill image drives the clock; without it the offer has no time limit and waits for a
    // button.
    if (!countFill) return;
    if (countdown_) countdown_->kill();
    Image* fill = countFill;
    // A linear run from full to empty over the whole time makes the fill the share of time left,
    // which OnCountdownUpdate relies on.
    countdown_ = Tweens::fill(*fill, 0.f, static_cast<float>(kCountdownSeconds));
    countdown_->setEase(Ease::Linear)
        .setDelay(0.3f)
        .onStart([this] {
            if (countLight) countLight->setActive(true);
        })
        .onUpdate([this] { OnCountdownUpdate(); })
        .onComplete([this] {
            const GamePlayer* gp = GamePlayer::ins;
            // If the round is already in play again, running out must not bring up the game-over
            // screen.
            if (gp && gp->GetGameState() == GameState::Play) return;
            if (countLight) countLight->setActive(false);
            Cancel();
            Track({{"result", "countdownOver"}});
        });
    // The video may have been asked for, or the window covered, while the number was still popping
    // in; the clock then begins paused and is resumed by whichever handler clears the last hold.
    if (requestPending_ || covered_) countdown_->pause();
}

void GameOver_Revive::OnCountdownUpdate() {
    const float fill = countFill ? countFill->fillAmount : 0.f;
    // Rounds down, so with ten seconds a fill of 0.75 would show 7, and 0 stands during the whole
    // last second.
    const int number = static_cast<int>(fill * kCountdownSeconds);
    // Updates come far more often than the number changes; this keeps the cue to one per number.
    if (number != lastNumber_) {
        lastNumber_ = number;
        if (countNumber) countNumber->text = std::to_string(number);
        Cue("CountDown");
    }
    // Both ends of the run map to no rotation; in between, a fill of 0.25 gives 90 degrees.
    const float angle = (fill <= 0.f || fill >= 1.f) ? 0.f : fill * 360.f;
    if (countPointer) countPointer->setLocalRotation(angle);
    if (countLight) countLight->setLocalRotation(angle);
}

// Also kills the pop-in of the number, whose completion would otherwise start a new countdown
// after this one was stopped.
void GameOver_Revive::StopCountdown() {
    if (countdown_) countdown_->kill();
    countdown_.reset();
    if (countDown) Tweens::kill(*countDown);
    if (countNumber) Tweens::kill(countNumber->gameObject());
}

void GameOver_Revive::DisableFor3s(Button* button) {
    if (!button) return;
    button->interactable = false;
    // The timer belongs to the button's own object, not to the screen's, whose tweens Hide kills.
    Tweens::delayedCall(3.f, [button] { button->interactable = true; })->setTarget(&button->gameObject());
}

void GameOver_Revive::OnReviveButton() {
    // One request at a time: while an answer is awaited, further presses do nothing.
    if (!IsShown() || requestPending_) return;
    Cue("ButtonClick");
    DisableFor3s(btnRevive);
    // The video covers the game, as on a phone where the app pauses under it: the countdown
    // waits for the answer instead of running out behind the ad.
    requestPending_ = true;
    if (countdown_) countdown_->pause();
    // Each answer is compared with the newest id, so one that belongs to an earlier request or a
    // closed offer is ignored.
    const std::uint64_t id = ++requestId_;
    RewardedVideoService::Current().RequestRewardedVideo(
        RvFromType::RV_gameOverRevive_clickAdBtn,
        [this, id](const std::string&) {
            if (id == requestId_) OnAdComplete();
        },
        [this, id](const std::string&) {
            if (id == requestId_) OnAdError();
        },
        // A reward reported after an early close still revives while the offer stands.
        [this] { return IsShown(); },
        // Closed before its end: not an error, the offer simply goes on.
        [this, id] {
            if (id == requestId_) OnAdClosed();
        });
}

void GameOver_Revive::OnAdClosed() {
    // The id is left as it is, so a reward that arrives after the closing still matches and
    // reaches OnAdComplete, unless a new request was made meanwhile.
    requestPending_ = false;
    if (countdown_ && IsShown() && !covered_) countdown_->play();
}

void GameOver_Revive::OnAdComplete() {
    requestPending_ = false;
    if (!IsShown()) {
        Debug::LogWarning("revive video completed after the offer closed; ignored");
        return;
    }
    // Stopped before the revival, so the clock cannot run out and call Cancel on a round that goes
    // on.
    StopCountdown();
    Cue("Revive");
    if (QuadrelTrayMgr::ins) QuadrelTrayMgr::ins->Revive_Game();
    if (GamePlayer::ins) GamePlayer::ins->Revive_Game();
    // The revived round is in play again: a restart resumes it with its new hand.
    if (QuadrelManager::ins) QuadrelManager::ins->SaveRound();
    Hide();
    Track({{"result", "adComplete"}});
}

void GameOver_Revive::OnAdError() {
    requestPending_ = false;
    Track({{"result", "adError"}});
    // A failed video costs no time: the clock goes on from where it was paused, and the player may
    // try again once the button is enabled.
    if (countdown_ && IsShown() && !covered_) countdown_->play();
}

void GameOver_Revive::OnNoButton() {
    if (!IsShown()) return;
    DisableFor3s(btnNo);
    Cue("ButtonClick");
    Cancel();
}

// Ends the offer without a revival. The game-over screen is requested before this one hides, so
// its request is already filed when this window reports that it has closed.
void GameOver_Revive::Cancel() {
    StopCountdown();
    if (GameOver* screen = GamePlayer::ins ? GamePlayer::ins->gameOverScreen : nullptr)
        screen->Show(mode, score, bestScore);
    Hide();
}

void GameOver_Revive::Hide() {
    // Makes a repeated call harmless, and also covers Cancel being called from ShowNow before the
    // object was activated.
    if (!gameObject().activeSelf()) return;
    StopCountdown();
    Tweens::kill(gameObject());
    // Cleared for the next offer, which would otherwise refuse its button and start with the clock
    // paused.
    requestPending_ = false;
    ++requestId_;  // a late answer to an earlier request is dropped
    if (btnRevive) ports::Shell().StopAttentionAnimation(btnRevive->gameObject());
    gameObject().setActive(false);
    ports::Windows().Closed(gameObject());
    if (GamePlayer::ins) GamePlayer::ins->HidePopBanner();
}

}  // namespace corvel
