/*
 * Builds the list of shots the gallery plays, pairing a step that may write the record before the
 * game starts with one that drives a running stage to a single screen. The show steps tap the
 * game's buttons or call its windows directly, then advance the stage's clock so the window can
 * settle before it is pictured. On a missing object they stop and hand back a reason. Game objects
 * are looked up when a shot runs, not when the list is built, and the stored functions capture
 * values only, so the same list can be played on one stage after another.
 */
#include "gallery/GalleryShots.h"

#include "economy/flybox/FlyBoxReward.h"
#include "economy/cashout/KuaiSuTiXianTips.h"
#include "economy/scratch/ScrapingCardSystem.h"
#include "economy/cashout/TiXianCoinUI.h"
#include "economy/cashout/TiXianSystem.h"
#include "economy/wheel/TurnplateSystem.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Platform.h"
#include "engine/Selectable.h"
#include "online/AdController.h"
#include "online/Appraise.h"
#include "online/BarrageUI.h"
#include "online/NotificationAlertUI.h"
#include "player/DateTools.h"
#include "player/UserData.h"
#include "ports/RewardedVideo.h"
#include "ports/ServerClock.h"
#include "puzzle/GameController.h"
#include "puzzle/GamePlayer.h"
#include "puzzle/GuideLayer.h"
#include "puzzle/Tutorial.h"
#include "sdk/AdMediation.h"
#include "shell/LoadingUI.h"
#include "shell/TipMgr.h"
#include "shell/UIManager.h"

namespace corvel::gallery {
namespace {

// Returns false so a guard can give its reason and leave in one statement. In `ok || Fail(why,
// ...)` the reason is written only when the left side is false.
bool Fail(std::string& why, const std::string& what) {
    why = what;
    return false;
}

// Taps the named buttons in turn, letting each window settle.
bool TapAll(Stage& s, std::string& why, std::initializer_list<const char*> names, double settle = 1.0) {
    // A name is looked up only when its turn comes, after the window before it has settled, so a
    // later name may be a button inside the window an earlier tap opened. The first one that
    // cannot be tapped ends the run and is named in the reason.
    for (const char* name : names) {
        if (!s.Tap(name)) return Fail(why, std::string("no ") + name + " to tap");
        s.Advance(settle);
    }
    return true;
}

// The day text of today plus `days` on the game's clock.
std::string Day(int days) {
    // Day(0) is today and Day(1) tomorrow. It reads the clock, so it belongs inside a prepare or
    // show step, after the stage has set the time, and not in code that runs while the list is
    // built. The LL keeps the product in 64 bits; 25 days of milliseconds would already overflow
    // 32.
    return DateTools::ToDayString(LocalDateTime::fromMs(Platform::instance().clock().nowMs() + days * 86400000LL));
}

// Passed as a prepare step, so the balances are on record before the game is built and its screens
// first read them.
void Rich() {
    UserData::Money(125);
    UserData::Coin(48500);
    UserData::Gold(12);
}

// Both counts are written before Show so the wheel opens with them in place. The shots below use
// three pairs: 0 and 0 for the free spin, 5 and 0 for the spin by video, 5 and 3 for the advanced
// wheel.
bool OpenWheel(Stage& s, std::string& why, int spins, int refusals) {
    TurnplateSystem* w = TurnplateSystem::ins;
    if (!w) return Fail(why, "no wheel");
    UserData::UseTurnplateTimes(spins);
    w->clickNothanksTimes = refusals;
    w->Show(TurnplateFrom::gamePlay_clear_blockGiftBox, {}, false);
    s.Advance(1.5);
    return w->isRunning || Fail(why, "the wheel did not open");
}

// Has the signature of a show step, so the plain tier shot uses it as it stands. A true result
// promises that TiXianSystem::ins is set, which the callers rely on when they dereference it.
bool OpenCashOut(Stage& s, std::string& why) {
    if (!UIManager::ins) return Fail(why, "no hub");
    UIManager::ins->ShowTiXianSystem();
    s.Advance(1.0);
    return TiXianSystem::ins || Fail(why, "no cash-out screen");
}

// A request for the first tier, made the player's way.
bool RequestFirstTier(Stage& s, std::string& why) {
    // Taps the first tier, opens the form, fills in the account and submits; the first step that
    // fails gives the reason. True means the submit button took the tap, not that the request was
    // accepted. Only the tap's own two frames have run by then, so callers advance the stage
    // themselves.
    if (!OpenCashOut(s, why)) return false;
    TiXianSystem& t = *TiXianSystem::ins;
    if (t.paypalList.empty() || !t.paypalList[0].button) return Fail(why, "no tier rows");
    if (!s.Tap(t.paypalList[0].button.get())) return Fail(why, "first tier not tappable");
    s.Advance(0.5);
    if (!t.btn_tiXian || !s.Tap(t.btn_tiXian.get())) return Fail(why, "no open-form button");
    s.Advance(0.8);
    // The PayPal field is used when it is there and showing, the e-mail field otherwise.
    GameObject* field = t.payPalField && t.payPalField->activeInHierarchy() ? t.payPalField.get()
                                                                              : t.emailField.get();
    if (!field) return Fail(why, "no account field");
    // The text is set on the component directly, with no keyboard events.
    if (auto* input = field->getComponent<InputField>()) input->setText("player@example.com");
    return s.Tap(t.cashOutBtn.get()) || Fail(why, "no submit button");
}

std::vector<Shot> Build() {
    std::vector<Shot> shots;
    // Takes its arguments by value and moves them into the list, whose order is the order of these
    // calls. The capture by reference is sound because add is gone when Build returns and is not
    // stored in a shot.
    auto add = [&](std::string name, std::string caption, std::function<void()> prepare,
                   std::function<bool(Stage&, std::string&)> show) {
        shots.push_back({std::move(name), std::move(caption), std::move(prepare), std::move(show)});
    };

    add("splash", "Loading screen at launch", nullptr, [](Stage& s, std::string& why) {
        // Stage::Start returns only after the loading screen has closed, so it has to be shown
        // again here.
        if (!UIManager::ins || !UIManager::ins->loadingUI) return Fail(why, "no loading screen");
        UIManager::ins->loadingUI->Show();
        s.Advance(0.8);
        return true;
    });
    add("play", "Play screen: header, reward buttons, carriers", Rich, [](Stage& s, std::string&) {
        // Nothing to open: the play screen is what a started stage already shows.
        s.Advance(2.0);
        return true;
    });
    // HelpStep(0) undoes the finished tutorial that Stage::Start writes just before the prepare
    // step. The step number is captured by value because the loop variable no longer exists when
    // the shot runs.
    for (int step = 1; step <= 4; ++step)
        add("tutorial_" + std::to_string(step), "Tutorial, step " + std::to_string(step),
            [] { UserData::HelpStep(0); },
            [step](Stage& s, std::string& why) {
                if (!Tutorial::ins) return Fail(why, "no tutorial");
                // Step 1 needs no move, so the loop runs step - 1 times: step 3 moves on twice, 3
                // seconds in all, and then waits the last second below.
                for (int i = 1; i < step; ++i) {
                    Tutorial::ins->HelpNextStep();
                    s.Advance(1.5);
                }
                s.Advance(1.0);
                return true;
            });

    // With no prepare step the record is the fresh one of Stage::Start, with nothing on it about a
    // gift taken.
    add("daily_gift", "Daily gift, ready", nullptr,
        [](Stage& s, std::string& why) { return TapAll(s, why, {"btn_dailyGift"}); });
    // A next receive day of tomorrow stands for a gift already taken today.
    add("daily_gift_tomorrow", "Daily gift, taken today", [] { UserData::DailyGiftNextReceiveTime(Day(1)); },
        [](Stage& s, std::string& why) { return TapAll(s, why, {"btn_dailyGift"}); });
    add("daily_gift_late", "Daily gift, past the schedule",
        [] {
            // The receive day is today, unlike in the shot above, so what sets this state apart is
            // the index.
            UserData::DailyGiftIndex(15);
            UserData::DailyGiftNextReceiveTime(Day(0));
        },
        [](Stage& s, std::string& why) { return TapAll(s, why, {"btn_dailyGift"}); });

    add("piggy", "Piggy bank, collecting", [] { UserData::PiggyCollectCoin(3200); },
        [](Stage& s, std::string& why) { return TapAll(s, why, {"btn_piggyBank"}); });
    add("piggy_ready", "Piggy bank, ready to take out",
        [] {
            // The four values belong together: coins to take out, a receive day of today, a clear
            // day of tomorrow, and the flag that they may be received. On the stage's clock that
            // puts the present between the two days.
            UserData::PiggyReceiveCoin(12400);
            UserData::PiggyReceiveTime(Day(0));
            UserData::PiggyClearTime(Day(1));
            UserData::PiggyCanReceive(true);
        },
        [](Stage& s, std::string& why) { return TapAll(s, why, {"btn_piggyBank"}); });
    // btn_help is tapped second, once the piggy bank has had its second to open.
    add("piggy_help", "Piggy bank, help", nullptr,
        [](Stage& s, std::string& why) { return TapAll(s, why, {"btn_piggyBank", "btn_help"}); });

    const std::pair<FlyBoxType, const char*> boxes[] = {{FlyBoxType::Coin, "coins"}, {FlyBoxType::Tools, "tools"}};
    // `kind = kind` makes a copy for the shot: a structured binding cannot be captured by its
    // plain name before C++20, and what it refers to is local to Build.
    for (const auto& [kind, word] : boxes)
        add(std::string("gift_box_") + word, std::string("Gift-box reward panel, ") + word, Rich,
            [kind = kind](Stage& s, std::string& why) {
                if (!FlyBoxReward::ins) return Fail(why, "no reward panel");
                FlyBoxReward::ins->Show(kind);
                s.Advance(1.0);
                return true;
            });
    add("gift_card", "Gift cards", Rich, [](Stage& s, std::string& why) {
        // Stage::Find sees active objects only and so misses a closed panel. The scene's own find,
        // called without that limit, is tried next, and the panel is then switched on directly,
        // not through a button.
        GameObject* card = s.Find("GiftCard");
        if (!card) card = Engine::instance().scene().find("GiftCard");
        if (!card) return Fail(why, "no gift-card panel");
        card->setActive(true);
        s.Advance(0.5);
        return true;
    });

    add("wheel_free", "Lucky wheel, free spin", Rich,
        [](Stage& s, std::string& why) { return OpenWheel(s, why, 0, 0); });
    add("wheel_ordinary", "Lucky wheel, spin by video", Rich,
        [](Stage& s, std::string& why) { return OpenWheel(s, why, 5, 0); });
    add("wheel_advanced", "Lucky wheel, advanced", Rich,
        [](Stage& s, std::string& why) { return OpenWheel(s, why, 5, 3); });
    add("wheel_prize", "Lucky wheel, the prize", Rich, [](Stage& s, std::string& why) {
        // The prize comes from a real free spin, so the wheel is opened with both counts at 0.
        if (!OpenWheel(s, why, 0, 0)) return false;
        TurnplateSystem& w = *TurnplateSystem::ins;
        if (!s.Tap(w.btnFree.get())) return Fail(why, "no free-spin button");
        // Tap has already run two frames, so the first look at spinning() comes after the press
        // has had time to act. The wait ends when the wheel stops, or after 20 seconds of stage
        // time, and 2.5 more follow for the prize.
        s.RunUntil([&w] { return !w.spinning(); }, 20.0);
        s.Advance(2.5);
        return true;
    });

    add("scratch", "Scratch card", Rich, [](Stage& s, std::string& why) {
        if (!ScrapingCardSystem::ins) return Fail(why, "no scratch card");
        ScrapingCardSystem::ins->Show();
        s.Advance(1.0);
        return true;
    });

    add("cashout", "Cash-out tiers", Rich, OpenCashOut);
    add("cashout_form", "Cash-out account form", Rich, [](Stage& s, std::string& why) {
        // The same first taps as RequestFirstTier, but it stops at the open form, with no account
        // entered and nothing submitted.
        if (!OpenCashOut(s, why)) return false;
        TiXianSystem& t = *TiXianSystem::ins;
        if (t.paypalList.empty() || !s.Tap(t.paypalList[0].button.get())) return Fail(why, "no first tier");
        s.Advance(0.5);
        if (!s.Tap(t.btn_tiXian.get())) return Fail(why, "no open-form button");
        s.Advance(0.8);
        return true;
    });
    add("cashout_success", "Cash-out request sent", Rich, [](Stage& s, std::string& why) {
        // Stops on the window that follows the submit; the next shot goes on from the same point.
        if (!RequestFirstTier(s, why)) return false;
        s.Advance(1.0);
        return true;
    });
    add("cashout_requested", "Cash-out tiers with a request in process", Rich, [](Stage& s, std::string& why) {
        if (!RequestFirstTier(s, why)) return false;
        s.Advance(0.5);
        // The list has a first row here, because RequestFirstTier fails when it is empty.
        TiXianSystem& t = *TiXianSystem::ins;
        if (!s.Tap(t.okBtn.get())) return Fail(why, "no OK on the success window");
        s.Advance(1.0);
        // The requested tier, tapped again.
        s.Tap(t.paypalList[0].button.get());
        s.Advance(0.5);
        return true;
    });
    add("cashout_about", "Cash-out, about", Rich, [](Stage& s, std::string& why) {
        // The about button is tapped only if the screen opened, so the reason comes from whichever
        // part failed.
        return OpenCashOut(s, why) && TapAll(s, why, {"btn_about"});
    });
    add("cashout_list", "Cash-out, simple tier list", Rich, [](Stage& s, std::string& why) {
        if (!UIManager::ins) return Fail(why, "no hub");
        UIManager::ins->ShowTiXianRecord();
        s.Advance(1.0);
        return true;
    });
    add("cashout_coin", "Coin redeem", Rich, [](Stage& s, std::string& why) {
        if (!UIManager::ins) return Fail(why, "no hub");
        UIManager::ins->ShowTiXianCoin();
        s.Advance(1.0);
        // Looked up after the hub call and the wait, so the reason tells a missing screen from a
        // missing hub.
        return TiXianCoinUI::ins || Fail(why, "no coin screen");
    });
    add("cashout_coin_tip", "Coin redeem, a card tapped", Rich, [](Stage& s, std::string& why) {
        if (!UIManager::ins) return Fail(why, "no hub");
        UIManager::ins->ShowTiXianCoin();
        s.Advance(1.0);
        // Half the usual settling time, so the tip is pictured 0.5 seconds after the tap.
        return TapAll(s, why, {"card_0"}, 0.5);
    });
    add("cashout_hint", "Quick cash-out hint", Rich, [](Stage& s, std::string& why) {
        if (!KuaiSuTiXianTips::ins) return Fail(why, "no quick hint");
        KuaiSuTiXianTips::ins->ShowPeiPaiAo(false);
        s.Advance(1.0);
        return true;
    });
    add("cashout_hint_coin", "Quick coin-redeem hint", Rich, [](Stage& s, std::string& why) {
        if (!KuaiSuTiXianTips::ins) return Fail(why, "no quick hint");
        KuaiSuTiXianTips::ins->ShowCoinHelp(false);
        s.Advance(1.0);
        return true;
    });

    add("revive", "Revive offer", nullptr, [](Stage& s, std::string& why) {
        GamePlayer* gp = GamePlayer::ins;
        if (!gp) return Fail(why, "no play screen");
        // 320 against a best of 400 is no new record, which keeps this picture to the revive
        // offer.
        gp->Score = 320;
        gp->BestScore = 400;
        // The game-over sequence is a coroutine tied to the play screen's object; it moves only as
        // the stage advances, hence the 3 seconds.
        Engine::instance().startCoroutine(&gp->gameObject(), gp->Load_Game_Over_Ami("gallery"));
        s.Advance(3.0);
        return true;
    });
    add("game_over", "Game over, a new best", nullptr, [](Stage& s, std::string& why) {
        GamePlayer* gp = GamePlayer::ins;
        if (!gp) return Fail(why, "no play screen");
        // Marks the revive as spent before the sequence starts, and 486 against 300 makes a new
        // best.
        gp->revived = true;
        gp->Score = 486;
        gp->BestScore = 300;
        Engine::instance().startCoroutine(&gp->gameObject(), gp->Load_Game_Over_Ami("gallery"));
        s.Advance(3.0);
        // Should the revive offer come up all the same, it is declined. findDeep may return a
        // hidden button, so it is tapped only when showing. The second wait runs either way.
        if (GameObject* no = s.Find("GameOver_Revive")) {
            if (GameObject* skip = no->findDeep("btn_no"); skip && skip->activeInHierarchy()) s.Tap(skip);
        }
        s.Advance(3.0);
        return true;
    });

    add("spotlight", "Spotlight over a control, with its line and close", nullptr, [](Stage& s, std::string& why) {
        // The button must be active: Find returns null for a hidden one, and the shot then fails
        // with its reason.
        GameObject* target = s.Find("btn_refresh");
        if (!GuideLayer::Ins || !target) return Fail(why, "no spotlight or no control to light");
        GuideLayer::Ins->Open(target);
        s.Advance(1.0);
        return true;
    });
    add("settings", "Settings", nullptr,
        [](Stage& s, std::string& why) { return TapAll(s, why, {"btn_settings"}); });
    add("rating", "Rating prompt", nullptr, [](Stage& s, std::string& why) {
        if (!Appraise::ins) return Fail(why, "no rating prompt");
        Appraise::ins->Show("gallery");
        s.Advance(1.5);
        return true;
    });
    add("notifications", "Notification permission", nullptr, [](Stage& s, std::string& why) {
        // Found by its type from the scene's root, as this window is not reached through a static
        // pointer here.
        NotificationAlertUI* n = Engine::instance().scene().root().getComponentInChildren<NotificationAlertUI>(true);
        if (!n) return Fail(why, "no notification window");
        n->Show();
        s.Advance(1.0);
        return true;
    });
    add("ticker", "Winners ticker", Rich, [](Stage& s, std::string& why) {
        if (!BarrageUI::ins) return Fail(why, "no ticker");
        // The one entry is stamped an hour before the server's time: 3600000 ms is 60 minutes.
        BarrageUI::ins->ShowBarrage("", 200, {ServerClockPort::Get().NowMs() - 3600000}, {});
        s.Advance(1.6);
        return true;
    });
    add("ticker_self", "Winners ticker, the player's own request", Rich, [](Stage& s, std::string& why) {
        if (!BarrageUI::ins) return Fail(why, "no ticker");
        BarrageUI::ins->ShowBarrage_SelfWidthdraw(100);
        s.Advance(1.6);
        return true;
    });
    add("ad_video", "A rewarded video playing", nullptr, [](Stage& s, std::string& why) {
        // Stage::Start resets the ad networks, so no video is left over from an earlier shot.
        // Loading gets up to 30 seconds of stage time.
        if (!s.RunUntil([] { return AdMediation::instance().isRewardedVideoAvailable(); }, 30.0))
            return Fail(why, "no rewarded video loaded");
        // Both callbacks do nothing: the picture is taken 2 seconds after the request, and the
        // outcome does not matter to the shot.
        RewardedVideoService::Current().RequestRewardedVideo(
            RvFromType::RV_gamePlay_clickRefreshAdBtn, [](const std::string&) {}, [](const std::string&) {});
        s.Advance(2.0);
        return true;
    });
    add("ad_interstitial", "An interstitial", nullptr, [](Stage& s, std::string& why) {
        if (!AdController::Instance) return Fail(why, "no ad controller");
        // An interstitial has its own readiness, so waiting for a video would not do here.
        if (!s.RunUntil([] { return AdMediation::instance().isInterstitialReady(); }, 30.0))
            return Fail(why, "no interstitial loaded");
        AdController::Instance->ShowIv(IvFromType::IV_click_restart);
        s.Advance(2.0);
        return true;
    });
    add("quit_confirm", "Leaving the game", nullptr, [](Stage& s, std::string& why) {
        if (!GameController::ins) return Fail(why, "no game controller");
        // Goes in by the same handler as the back button, so the game decides what to show.
        GameController::ins->OnBackButtonPressed();
        s.Advance(1.0);
        return true;
    });
    add("tip", "A tip", nullptr, [](Stage& s, std::string& why) {
        if (!TipMgr::Ins) return Fail(why, "no tips");
        TipMgr::Ins->ShowTerm("Ads loading failed, Please try again later.");
        s.Advance(0.6);
        return true;
    });
    return shots;
}

}  // namespace

const std::vector<Shot>& Shots() {
    // Built on the first call and kept until the program ends, so references to shots stay good.
    // Building touches no game object and may happen before any stage has started.
    static const std::vector<Shot> shots = Build();
    return shots;
}

}  // namespace corvel::gallery
