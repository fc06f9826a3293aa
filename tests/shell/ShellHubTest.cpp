#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShellFixture.h"
#include "app/game/ShellAutomation.h"
#include "engine/Automation.h"
#include "engine/Graphic.h"
#include "engine/Selectable.h"
#include "engine/Tweens.h"
#include "shell/LoadingUI.h"
#include "shell/SystemTipsUI.h"
#include "shell/TipLayer.h"
#include "shell/TipMgr.h"

using namespace corvel;
using corvel::test::ShellTest;
using Step = UIManager::StartupStep;

namespace {

// Gives null for an empty reference. Callers here read the loading screen's texts directly and so
// count on those references being set.
Text* TextOf(const ObjectRef& r) {
    return r.get() ? r->getComponent<Text>() : nullptr;
}

// The opacity an object is drawn with: the product of the canvas groups above it.
float DrawnAlpha(const GameObject* o) {
    float a = 1.f;
    // Starts at the object itself, and objects without a group count as 1. Two nested groups at
    // 0.5 give 0.25, so one group at 0 hides everything below it.
    for (; o; o = o->parent())
        if (auto* g = o->getComponent<CanvasGroup>()) a *= g->alpha;
    return a;
}

}  // namespace

TEST_F(ShellTest, StartupWaitsForBoardOperationsGateAndLoadingInOrder) {
    std::vector<bool> told;
    // Records each notice to the rewards service, so both the values and their number can be
    // compared at each step.
    services_.checkRewardSDKState = [&](bool on) { told.push_back(on); };
    boardExists = false;
    operationsExists = false;
    rewardClosed = true;
    UIManager& hub = BuildWithBoard(false);
    // Several frames pass to show that the hub stays at the first step and tells the rewards
    // service nothing before a board exists.
    e().runFrames(3);
    EXPECT_EQ(hub.startupStep(), Step::WaitBoard);
    EXPECT_TRUE(told.empty());
    boardExists = true;
    e().runFrames(1);
    EXPECT_EQ(hub.startupStep(), Step::WaitOperations);
    // The first notice goes out as soon as the board exists, before the operations client is
    // there. It says false because rewards are closed; the second one, true, comes only when the
    // gate opens.
    EXPECT_EQ(told, std::vector<bool>{false});
    operationsExists = true;
    e().runFrames(1);
    EXPECT_EQ(hub.startupStep(), Step::WaitRewardGate);
    // Rewards switched off: the hub waits as long as they stay off.
    e().advance(1.0);
    EXPECT_EQ(hub.startupStep(), Step::WaitRewardGate);
    rewardClosed = false;
    e().runFrames(1);
    EXPECT_EQ(told, (std::vector<bool>{false, true}));
    EXPECT_EQ(hub.startupStep(), Step::WaitLoadingClosed);
    EXPECT_TRUE(e().runUntil([&] { return hub.startupStep() == Step::Done; }, 3.0));
    EXPECT_FALSE(hub.loadingUI->IsShown());
}

TEST_F(ShellTest, LoadingRunsTwoSecondsThenFadesAndClosesOnce) {
    std::vector<std::string> modes;
    services_.selectGameMode = [&](const std::string& m) { modes.push_back(m); };
    UIManager& hub = BuildWithBoard();
    GameObject* panel = scene().createObject("GamePanel");
    // Parked far below the screen. When loading ends, the panel has to be moved to the origin,
    // which is checked below.
    panel->setAnchoredPosition({0, -2000});
    LoadingUI* loading = hub.loadingUI;
    loading->gamePlay = panel;
    e().runFrames(1);
    ASSERT_TRUE(loading->IsShown());
    // A second call while shown must not start the progress again; otherwise the mode would be
    // chosen later than the 2 s tested below.
    loading->Show();  // shown already: nothing restarts
    EXPECT_EQ(TextOf(loading->version)->text, "V" + Platform::instance().app().version);
    const std::string statement = TextOf(loading->statement)->text;
    EXPECT_NE(statement.find(Platform::instance().app().productName), std::string::npos);
    EXPECT_NE(statement.find("Google"), std::string::npos);
    // Any bracket left in the text would be a placeholder that was not filled in.
    EXPECT_EQ(statement.find('['), std::string::npos);
    // Multi-touch is off while the loading screen covers the game.
    EXPECT_FALSE(e().input().multiTouchEnabled());
    EXPECT_FALSE(UIManager::LoadingClosed());

    e().advance(1.9);
    EXPECT_TRUE(modes.empty());
    EXPECT_GT(loading->GetProgress(), 0.5f);
    // The total is now 2.1 s, just past the 2 s run. The game mode is selected at this moment,
    // while the screen has yet to fade, so the game is ready beneath it.
    e().advance(0.2);
    EXPECT_EQ(modes, std::vector<std::string>{"classic"});
    EXPECT_EQ(panel->anchoredPosition(), (Vec2{0, 0}));
    // Not shown and closed are two states: IsShown turns false when hiding begins, but the object
    // stays active until the fade is over, and only then is isClose set.
    EXPECT_FALSE(loading->IsShown());
    // Fade-out: 0.2 s wait, 2 s fade, 0.1 s wait.
    e().advance(2.1);
    EXPECT_FALSE(loading->isClose);
    EXPECT_TRUE(loading->gameObject().activeSelf());
    // Hiding began at about 2.0 s and takes 0.2 + 2 + 0.1 = 2.3 s. The check before this fell at
    // 4.2 s and the next falls at 4.5 s, on either side of the end at 4.3 s.
    e().advance(0.3);
    EXPECT_TRUE(loading->isClose);
    EXPECT_FALSE(loading->gameObject().activeSelf());
    EXPECT_TRUE(UIManager::LoadingClosed());
    EXPECT_TRUE(ports::Shell().LoadingClosed());
    EXPECT_EQ(modes.size(), 1u);
}

// While the loading screen fades, the game comes through beneath it: the bar and the texts,
// which sit over the tray and the tool buttons, are gone first; only the background and the
// logo cross-fade. A second showing brings them back.
TEST_F(ShellTest, LoadingFadeLeavesNoBarOrTextOverTheGame) {
    UIManager& hub = BuildWithBoard();
    LoadingUI* loading = hub.loadingUI;
    e().runFrames(1);
    ASSERT_TRUE(loading->IsShown());
    // The same three objects are checked before, during and after the fade, so the second showing
    // has to bring these back and not build others.
    const GameObject* parts[] = {loading->nodeProgress.get(), loading->statement.get(),
                                 loading->version.get()};
    e().advance(1.9);
    for (const GameObject* p : parts) EXPECT_FLOAT_EQ(DrawnAlpha(p), 1.f) << p->name();
    e().advance(0.2 + 0.25);  // hiding began; the screen itself has barely started its fade
    ASSERT_FALSE(loading->IsShown());
    // At 2.35 s the 0.2 s wait is over and only about 0.15 s of the 2 s fade has run, so the
    // screen is still nearly opaque while the parts must already be at 0.
    EXPECT_GT(DrawnAlpha(&loading->gameObject()), 0.75f);
    for (const GameObject* p : parts) EXPECT_EQ(DrawnAlpha(p), 0.f) << p->name();
    e().advance(3.0);
    ASSERT_TRUE(loading->isClose);
    loading->Show();
    e().runFrames(1);
    for (const GameObject* p : parts) EXPECT_FLOAT_EQ(DrawnAlpha(p), 1.f) << p->name();
}

TEST_F(ShellTest, TwoTipsPlayAtOnceFromThePoolAndTheAutomationListsThem) {
    BuildWithBoard();
    RegisterShellAutomation();
    e().runFrames(1);
    ASSERT_NE(TipMgr::Ins, nullptr);
    // The times below rest on the layer's own 2 s and not on the 3 passed here.
    TipMgr::Ins->Show("first", 3);
    e().advance(0.5);
    TipMgr::ShowTutorialError();
    auto tips = TipMgr::Ins->VisibleTips();
    // Has to stop the test on failure, because both entries are indexed from here on.
    ASSERT_EQ(tips.size(), 2u);
    EXPECT_NE(tips[0], tips[1]);
    EXPECT_EQ(e().pool().liveCount(TipLayer::kPoolKey), 2u);
    const Json reply = AutomationRegistry::instance().handle(Json{{"op", "tips"}});
    EXPECT_EQ(reply, (Json{{"ok", true}, {"tips", {"first", "Please follow the tutorial."}}}));
    // Each plays its own 2 s: the first goes, the second stays.
    e().advance(1.6);
    // At 2.1 s the first tip has ended, while the second, started at 0.5 s, has played only 1.6 s.
    // At 2.6 s that one is over too.
    ASSERT_EQ(TipMgr::Ins->VisibleTexts(), std::vector<std::string>{"Please follow the tutorial."});
    EXPECT_NEAR(tips[1]->gameObject().localPosition().y, 0.f, 30.f);  // risen from -500
    e().advance(0.5);
    EXPECT_TRUE(TipMgr::Ins->VisibleTips().empty());
    EXPECT_EQ(e().pool().idleCount(TipLayer::kPoolKey), 2u);
    // A third reuses a pooled layer.
    TipMgr::Ins->Show("third", 3);
    // Two layers were idle and one is taken out again, which leaves one. A newly made layer would
    // have left two.
    EXPECT_EQ(e().pool().idleCount(TipLayer::kPoolKey), 1u);
}

TEST_F(ShellTest, TipSettlesWithAWobbleOfSixTenthsOfASecond) {
    BuildWithBoard();
    e().runFrames(1);
    TipMgr::Ins->Show("wobble", 3);
    GameObject& tip = TipMgr::Ins->VisibleTips().front()->gameObject();
    // The rise starts 0.1 s in; its elastic settle crosses the rest line 0.15 s and 0.45 s later
    // and overshoots most (about 88 units) halfway between.
    constexpr double kStep = 1.0 / 200.0;
    // Small steps are needed because the layer passes the rest line fast: a swing of 88 units with
    // a 0.6 s period moves at roughly 900 units a second, which is about 15 units in a frame of
    // 1/60 s and well outside the tolerance of 5.
    e().advance(0.25, kStep);
    EXPECT_NEAR(tip.localPosition().y, 0.f, 5.f);
    // Now at 0.4 s, which is 0.3 s into the rise and halfway between the crossings at 0.15 s and
    // 0.45 s. Crossings 0.3 s apart are half a swing, hence the full period of 0.6 s.
    e().advance(0.15, kStep);
    EXPECT_NEAR(tip.localPosition().y, 88.f, 5.f);
    e().advance(0.15, kStep);
    EXPECT_NEAR(tip.localPosition().y, 0.f, 5.f);
}

// A tip's timeline: it fades in over 0.6 s (sine in), holds 1.2 s, fades out over 0.2 s; it rises
// from (0, -500) to (0, 0) from 0.1 s to 1.3 s, rests, and rises to (0, 50) over the fade-out.
TEST_F(ShellTest, ATipFadesInHoldsAndRisesOnItsTimeline) {
    BuildWithBoard();
    e().runFrames(1);
    TipMgr::Ins->Show("timeline", 3);
    TipLayer* tip = TipMgr::Ins->VisibleTips().front();
    GameObject& o = tip->gameObject();
    auto* group = o.getComponent<CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_FLOAT_EQ(group->alpha, 0.f);
    EXPECT_FLOAT_EQ(o.localPosition().y, -500.f);
    struct Sample {
        double at;
        float alpha, y;
    } samples[] = {
        {0.3, 0.2929f, -9999.f},  // sine in: 1 - cos(pi / 4)
        {0.6, 1.f, -9999.f},   {1.3, 1.f, 0.f},      {1.75, 1.f, 0.f},
        {1.8, 1.f, 0.f},       {1.9, 0.5f, 35.36f},  // sine out: 50 sin(pi / 4)
        {1.95, 0.25f, 46.19f},
    };
    constexpr double kStep = 1.0 / 200.0;
    double now = 0;
    for (const Sample& s : samples) {
        e().advance(s.at - now, kStep);
        now = s.at;
        EXPECT_NEAR(group->alpha, s.alpha, 0.02f) << s.at << " s";
        if (s.y > -9000.f) {
            EXPECT_NEAR(o.localPosition().y, s.y, 1.f) << s.at << " s";
        }
        EXPECT_FLOAT_EQ(o.localPosition().x, 0.f);
    }
    e().advance(0.1, kStep);
    EXPECT_TRUE(TipMgr::Ins->VisibleTips().empty()) << "gone after 2 s";
}

TEST_F(ShellTest, TappingATipFadesItOutEarly) {
    BuildWithBoard();
    e().runFrames(1);
    TipMgr::Ins->Show("tap me", 3);
    TipLayer* tip = TipMgr::Ins->VisibleTips().front();
    e().advance(0.7);
    tip->btnClose->getComponent<Button>()->click();
    // The tap comes at 0.7 s. The tip is still there at 0.9 s and gone at 1.05 s, so it fades
    // instead of vanishing, yet ends long before its normal 2 s.
    e().advance(0.2);
    EXPECT_EQ(TipMgr::Ins->VisibleTips().size(), 1u);
    e().advance(0.15);
    EXPECT_TRUE(TipMgr::Ins->VisibleTips().empty());
}

TEST_F(ShellTest, FixedTipsAndTheSystemTipSpeakThePlayersLanguage) {
    Platform::instance().setCountry("ID");
    BuildWithBoard();
    e().runFrames(1);
    TipMgr::ShowAdError();
    EXPECT_EQ(TipMgr::Ins->VisibleTexts(),
              std::vector<std::string>{Tr("Ads loading failed, Please try again later.")});
    // Compared with the literal text as well. If the term had no translation and came back
    // unchanged, the check against Tr would pass all the same.
    EXPECT_EQ(TipMgr::Ins->VisibleTexts().front(), "Iklan gagal dimuat. Silakan coba lagi nanti.");
    // The round's tip hook takes a term, or a text it looked up itself (shown as it is).
    ports::Shell().ShowTip("Please don't play too fast.", 3.f);
    // Already translated, so it is no known term and has to pass through unchanged.
    ports::Shell().ShowTip("Silakan ikuti tutorialnya.", 3.f);
    EXPECT_EQ(TipMgr::Ins->VisibleTexts(),
              (std::vector<std::string>{"Iklan gagal dimuat. Silakan coba lagi nanti.",
                                        "Jangan bermain terlalu cepat.", "Silakan ikuti tutorialnya."}));
    SystemTipsUI* sys = SystemTipsUI::Find();
    ASSERT_NE(sys, nullptr);
    sys->Show("one", 1.f);
    e().advance(0.8);
    // Comes 0.8 s into a tip of 1 s. The check 0.5 s later lies at 1.3 s, when the first tip's
    // hide would have closed the second one too early.
    sys->ShowAdError();  // the earlier hide is cancelled
    e().advance(0.5);
    EXPECT_TRUE(sys->IsShowing());
    EXPECT_EQ(sys->CurrentText(), "Iklan gagal dimuat. Silakan coba lagi nanti.");
    e().advance(2.6);
    EXPECT_FALSE(sys->IsShowing());
}

TEST_F(ShellTest, AdButtonPulsesUntilCancelled) {
    UIManager& hub = BuildWithBoard();
    GameObject* button = scene().createObject("btnRevive");
    hub.SetAdBtnAni(*button);
    // The scale drops to 0 inside the call, before any frame, so the button cannot flash at full
    // size before it pops in.
    EXPECT_FLOAT_EQ(button->localScale().x, 0.f);
    e().advance(0.3);
    EXPECT_NEAR(button->localScale().x, 1.f, 0.02f);
    e().advance(0.3);
    EXPECT_NEAR(button->localScale().x, 1.05f, 0.02f);
    EXPECT_NEAR(button->localScale().y, 0.95f, 0.02f);
    // 0.3 + 1.5 + 0.3 + 2.5 s per pass; the next pass squeezes again.
    e().advance(4.3);
    // The pop-in took 0.3 s and one pass takes 4.6 s, so at 4.9 s the button is back at its normal
    // size and the second pass is about to squeeze it.
    EXPECT_NEAR(button->localScale().x, 1.f, 0.02f);
    e().advance(0.3);
    EXPECT_NEAR(button->localScale().x, 1.05f, 0.02f);
    hub.SetAdBtnAni(*button);  // replaces the running pulse
    // One entry for each button: a second pulse left running on the same object would fight over
    // its scale.
    EXPECT_EQ(hub.adBtnAniSeqList.size(), 1u);
    e().advance(0.1);
    hub.CancelAdBtnAni(*button);
    // Cancelled during the pop-in, so the scale has to be set back to 1 explicitly or the button
    // would stay small. The wait below shows that no leftover animation changes it again.
    EXPECT_EQ(button->localScale(), (Vec3{1, 1, 1}));
    EXPECT_TRUE(hub.adBtnAniSeqList.empty());
    e().advance(1.0);
    EXPECT_EQ(button->localScale(), (Vec3{1, 1, 1}));
}

TEST_F(ShellTest, PopInsOfTitlesAndLateCloseButtons) {
    UIManager& hub = BuildWithBoard();
    GameObject* title = scene().createObject("Title");
    // With this child present the call plays the title's pop-in on the child. No pulse is started,
    // which the empty list below confirms.
    GameObject* tiao = scene().createObject("tiao", title);
    title->setActive(false);
    GameObject* close = scene().createObject("btnClose");
    close->setActive(false);
    ports::Shell().StartAttentionAnimation(*title);  // titles pop in, buttons pulse
    hub.DelayShowClose(*close, 3.f);
    EXPECT_TRUE(title->activeSelf());
    // The close button is active from the start but scaled to 0, so the delay is in the scale and
    // not in the active state.
    EXPECT_TRUE(close->activeSelf());
    EXPECT_FLOAT_EQ(tiao->localScale().x, 0.f);
    e().advance(0.6);
    EXPECT_NEAR(tiao->localScale().x, 1.f, 1e-4);
    EXPECT_TRUE(hub.adBtnAniSeqList.empty());
    // 2.95 s after the call the 3 s delay is still running; 0.2 s later the button has to be at
    // full size.
    e().advance(2.35);
    EXPECT_FLOAT_EQ(close->localScale().x, 0.f);
    e().advance(0.2);
    EXPECT_NEAR(close->localScale().x, 1.f, 1e-4);
}
