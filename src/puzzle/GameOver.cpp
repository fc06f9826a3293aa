/*
 * Presents the result of a finished round and starts the next one. Show only files a request with
 * the window service; ShowNow does the work when the service opens it. ShowNow writes the scores,
 * stores a new best, and then either plays the trophy sequence or goes straight to Reveal, which
 * brings in the title, the retry group and the score texts. Both buttons and the back key lead to
 * OnRetryButtonPressed, which hides the screen before it resets the tray and the game.
 */
#include "puzzle/GameOver.h"

#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "engine/Particles.h"
#include "engine/Selectable.h"
#include "engine/Tweens.h"
#include "names/EventLogKey.h"
#include "player/I18NManager.h"
#include "player/LocalizationManager.h"
#include "player/UserData.h"
#include "ports/Ads.h"
#include "ports/Feedback.h"
#include "ports/Rewards.h"
#include "ports/Shell.h"
#include "ports/Windows.h"
#include "puzzle/GamePlayer.h"
#include "puzzle/QuadrelTrayMgr.h"

namespace corvel {
namespace {

// The same form as the header's best line.
std::string BestLine(int best) {
    return Tr("Best : ") + std::to_string(best);
}

}  // namespace

// Looks up by name only those parts that are not set yet, so anything assigned beforehand is kept.
// A part that is not found stays null, and the later code checks for that.
void GameOver::awake() {
    GameObject& o = gameObject();
    auto text = [&](const char* name) -> Text* {
        GameObject* t = o.findDeep(name);
        return t ? t->getComponent<Text>() : nullptr;
    };
    auto button = [&](const char* name) -> Button* {
        GameObject* b = o.findDeep(name);
        return b ? b->getComponent<Button>() : nullptr;
    };
    if (!txtScore) txtScore = text("ScoreText");
    if (!txtBest) txtBest = text("BestText");
    if (!title) title = o.findDeep("Title");
    if (!trophy)
        if (GameObject* t = o.findDeep("Trophy")) trophy = t->getComponent<SkeletonAnimation>();
    if (!newScorePart) newScorePart = o.findDeep("NewScore");
    if (!txtNewScore) txtNewScore = text("NewScoreText");
    if (!retryGroup) retryGroup = o.findDeep("RetryGroup");
    if (!btnRetry) btnRetry = button("btn_retry");
    if (!btnNo) btnNo = button("btn_no");
    // Names are tried from 0 upward until one is not found, so the numbering must have no gap:
    // with 0, 1 and 3 present only the first two are collected.
    if (confetti.empty())
        for (int i = 0;; ++i) {
            GameObject* c = o.findDeep("Confetti_" + std::to_string(i));
            if (!c) break;
            confetti.push_back(c);
        }
    if (btnRetry) btnRetry->onClick.add([this] { OnRetryButtonPressed(); });
    if (btnNo) btnNo->onClick.add([this] { OnRetryButtonPressed(); });
}

// Calls made while the screen is up or still waiting its turn are dropped, so a round's result is
// queued once.
void GameOver::Show(GameMode m, int score, int best) {
    if (IsShown() || waiting_) return;
    waiting_ = true;
    WindowRequest request;
    request.name = "GameOver";
    request.priority = WindowPriority::Round;
    request.window = &gameObject();
    // The values are copied into the request, so the screen shows the round as it stood when Show
    // was called, even if it opens later.
    request.open = [this, m, score, best] {
        waiting_ = false;
        ShowNow(m, score, best);
    };
    // Its "No, thanks" starts the next round, as retry does.
    request.back = [this] { OnRetryButtonPressed(); };
    ports::Windows().Open(std::move(request));
}

void GameOver::ShowNow(GameMode m, int score, int best) {
    if (IsShown()) return;
    mode = m;
    gameObject().setActive(true);
    newBest_ = false;
    revealed_ = false;
    // An earlier showing may have been closed in the middle of an animation, so its track and
    // callback are cleared before anything new is set.
    if (trophy) {
        trophy->clearTrack(0);
        trophy->onComplete = nullptr;
    }
    if (txtScore) txtScore->text = std::to_string(score);
    if (txtBest) {
        txtBest->text = BestLine(best);
        txtBest->fontSize = I18NManager::area == Area::PHP ? 16 : 20;
    }
    // Starts at the old best, from which the trophy sequence counts up to the new score.
    if (txtNewScore) txtNewScore->text = std::to_string(best);
    for (GameObject* c : confetti) c->setActive(true);

    // Only a higher score is a new best; with a best of 1200, a score of 1200 takes the other
    // branch.
    if (score > best) {
        newBest_ = true;
        if (txtBest) txtBest->text = BestLine(score);
        ports::Sound().PlayAudio("NewScore");
        ports::Sound().PlayAudio("Fireworks");
        // Stored before any animation runs, so closing the screen early does not lose the record.
        UserData::SetBestScoreByGameMode(GameModeName(m), score);
        for (GameObject* c : confetti) c->setActive(false);
    } else {
        ports::Sound().PlayAudio("GameOver");
    }

    if (newScorePart) newScorePart->setActive(false);
    if (txtNewScore) txtNewScore->color = txtNewScore->color.withAlpha(0.f);
    for (GameObject* g : {retryGroup, txtScore ? &txtScore->gameObject() : nullptr,
                          txtBest ? &txtBest->gameObject() : nullptr}) {
        if (!g) continue;
        // A scale tween left from an earlier Reveal would otherwise go on enlarging a part that is
        // meant to start at nothing.
        Tweens::kill(*g);
        g->setLocalScale(0.f);
    }
    if (title) title->setActive(false);

    if (newBest_ && trophy) {
        if (newScorePart) newScorePart->setActive(true);
        if (txtNewScore) Tweens::fade(*txtNewScore, 1.f, 0.1f);
        trophy->gameObject().setLocalScale(1.f);
        trophy->setAnimation(0, "pojilu_appear", false);
        // Reveal is held back until the count is over. With best 1200 and score 1500 the number
        // climbs from 1200 to 1500 in 1 s, stays 1 s and fades in 0.1 s, so the rest appears about
        // 2.1 s after the appear pass ends.
        trophy->onComplete = [this, best, score](int, const std::string& anim) {
            if (anim != "pojilu_appear") return;
            // Only the appear pass acts; the slot is cleared by the next Show or Hide.
            trophy->setAnimation(0, "pojilu_loop", true);
            // Without the counter text there is nothing to wait for.
            if (!txtNewScore) {
                Reveal();
                return;
            }
            Text* t = txtNewScore;
            auto seq = Tweens::sequence();
            seq->append(Tweens::counter(t->gameObject(), best, score, 1.f, [t](int v) {
                            t->text = std::to_string(v);
                        })->setEase(Ease::Linear));
            seq->appendInterval(1.f);
            seq->append(Tweens::fade(*t, 0.f, 0.1f));
            seq->appendCallback([this, t] {
                // The ribbon keeps its words once the count is over: it says what the number was.
                t->text = Tr("New Best!");
                t->color = t->color.withAlpha(1.f);
                trophy->setAnimation(0, "pojilu_disappear", false);
                trophy->addAnimation(0, "pojilu_loop2", true);
                Reveal();
            });
            // Tied to the screen's object so that the kill in Hide stops it; otherwise its last
            // callback could reveal a screen already closed.
            seq->setTarget(&gameObject());
        };
    } else {
        // Without a new best the trophy merely pops up, and Reveal does not wait for it.
        if (trophy) {
            GameObject& tg = trophy->gameObject();
            tg.setLocalScale(0.f);
            Tweens::scale(tg, 1.f, 0.3f)->setEase(Ease::OutBack);
        }
        Reveal();
    }
    ports::Analytics().TrackEvent(EventLogKey::LevelStart, nlohmann::json::object());
    if (GamePlayer::ins) GamePlayer::ins->ShowBanner();
}

void GameOver::Reveal() {
    revealed_ = true;
    if (title) {
        title->setActive(true);
        ports::Shell().StartAttentionAnimation(*title);
    }
    if (retryGroup) {
        // ShowNow left the group at scale 0, so it gets its full size before the attention
        // animation begins.
        retryGroup->setLocalScale(1.f);
        ports::Shell().StartAttentionAnimation(*retryGroup);
    }
    for (Text* t : {txtScore, txtBest}) {
        if (!t) continue;
        // The texts grow from the 0 set in ShowNow, slightly after the title and the retry group.
        Tweens::scale(t->gameObject(), 1.f, 0.3f)->setEase(Ease::OutBack).setDelay(0.15f);
    }
}

void GameOver::OnRetryButtonPressed() {
    if (!IsShown()) return;
    InputSystem& input = Engine::instance().input();
    // Presses are ignored while input is locked, and the lock set next keeps a double tap from
    // reaching the new round.
    if (!input.isEnabledNow()) return;
    input.disableFor(0.5, Engine::instance().time().unscaledTime());
    Hide();
    ports::Sound().PlayAudio("ButtonClick");
    if (QuadrelTrayMgr::ins) QuadrelTrayMgr::ins->Reset_Game();
    if (GamePlayer::ins) GamePlayer::ins->Restart_Game();
}

void GameOver::Hide() {
    // A second call does nothing, so the window service is told of each closing once.
    if (!gameObject().activeSelf()) return;
    if (retryGroup) ports::Shell().StopAttentionAnimation(*retryGroup);
    ports::Sound().StopChannel("NewScore");
    ports::Sound().StopChannel("GameOver");
    Tweens::kill(gameObject());
    // The appear pass may be cut short here; without its callback it cannot start the count for a
    // closed screen.
    if (trophy) trophy->onComplete = nullptr;
    gameObject().setActive(false);
    ports::Windows().Closed(gameObject());
    if (GamePlayer::ins) GamePlayer::ins->HidePopBanner();
}

}  // namespace corvel
