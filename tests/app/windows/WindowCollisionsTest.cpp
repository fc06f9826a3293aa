// Windows that met on the screen, through the assembled game: the hub with its window stack, the
// play screen, its carriers and the reward screens. One window takes input at a time; the rest
// wait their turn, the round's first; a covered countdown holds; the back key closes the top
// window; an app that is away holds its clock.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "app/game/CashOutScene.h"
#include "app/game/GameAssembly.h"
#include "app/game/RewardScreenProviders.h"
#include "app/game/ShellScene.h"
#include "economy/butterfly/ButterflyGift.h"
#include "economy/cashout/KuaiSuTiXianTips.h"
#include "economy/core/CarrierPorts.h"
#include "economy/dailygift/DailyGiftMgr.h"
#include "economy/wheel/RewardEffectManager.h"
#include "economy/dailygift/DailyGiftUI.h"
#include "economy/piggybank/PiggyBankUI.h"
#include "economy/wheel/TurnplateSystem.h"
#include "engine/Graphic.h"
#include "engine/RenderList.h"
#include "engine/Selectable.h"
#include "online/BarrageUI.h"
#include "player/LocalizationManager.h"
#include "ports/Wheel.h"
#include "ports/Windows.h"
#include "puzzle/GameController.h"
#include "puzzle/GameOver.h"
#include "puzzle/GameOver_Revive.h"
#include "puzzle/GuideLayer.h"
#include "support/AssembledFixture.h"
#include "shell/LoadingUI.h"
#include "shell/TipLayer.h"
#include "shell/TipMgr.h"
#include "shell/UIManager.h"
#include "shell/WindowStack.h"

namespace corvel::test {
namespace {

using WindowCollisions = AssembledGameTest;

// The wheel of a gift box cleared by the round's last move comes first: the revive offer waits,
// its countdown has not begun, and the game-over screen never opens under the wheel.
TEST_F(WindowCollisions, TheLastMovesGiftBoxWheelComesBeforeTheReviveOffer) {
    StartAssembled(Area::ID);
    LastMoveClearsAGiftBox();
    TurnplateSystem* wheel = TurnplateSystem::ins;
    ASSERT_TRUE(driver_.RunUntil([&] { return wheel->isRunning; }, 2.0));
    driver_.Advance(8.0);  // longer than the grey-out and the whole countdown
    EXPECT_EQ(Open(), Names{"Wheel"});
    EXPECT_FALSE(Revive().IsShown());
    EXPECT_FALSE(Screen().IsShown());
    EXPECT_EQ(Player().GetGameState(), GameState::Play) << "the round's end waits for its rewards";

    Click(wheel->btnFree.get());
    ASSERT_TRUE(driver_.RunUntil([&] { return !wheel->spinning(); }, 10.0));
    if (wheel->rewardEffect->open()) {
        GameObject* claim = wheel->rewardEffect->btnClaim.get();
        ASSERT_TRUE(driver_.RunUntil([&] { return claim->activeInHierarchy() && claim->localScale().x > 0.99f; }, 5.0));
        Click(claim);
    }
    ASSERT_TRUE(driver_.RunUntil([&] { return !wheel->isRunning; }, 5.0));
    // The first spin's quick cash-out hint comes with the wheel's closing: answered too, the
    // round's end follows.
    CloseQuickHintIfUp();
    EXPECT_EQ(Player().GetGameState(), GameState::Play);
    ASSERT_TRUE(driver_.RunUntil([&] { return Revive().IsShown(); }, 5.0));
    EXPECT_EQ(Open(), Names{"Revive"});
    EXPECT_TRUE(Revive().CountdownRunning() || driver_.RunUntil([&] { return Revive().CountdownRunning(); }, 2.0));
    EXPECT_FALSE(Screen().IsShown());
}

// A round-ending first move of the day: the day's gift opens first, and its rotate charges save
// the round (the domino left fits once turned).
TEST_F(WindowCollisions, TheDaysGiftOnARoundEndingFirstMoveComesFirstAndItsChargesSaveTheRound) {
    StartAssembled(Area::ID);
    // Free: one cell a row and a column, (r, 3r mod 10), none side by side; the upright pair
    // (0,0)-(1,0); and (2,0), where the single cell goes. No line is full after it.
    std::vector<std::string> rows(10, std::string(10, '#'));
    for (int r = 0; r < 10; ++r) rows[static_cast<std::size_t>(r)][static_cast<std::size_t>((3 * r) % 10)] = '.';
    rows[1][0] = rows[2][0] = '.';
    SetBoard(rows);
    UserData::RotateTimes(0);
    UserData::FirstOpenFragmentGuide(false);
    UserData::DailyGiftIndex(0);
    UserData::DailyGiftCanReceive = true;
    Deal(0, 1, 1);  // a single cell and two flat dominoes
    std::string error;
    ASSERT_TRUE(driver_.Place(0, 2, 0, &error)) << error;
    driver_.Advance(3.0);
    ASSERT_EQ(Open(), Names{"DailyGift"});
    EXPECT_FALSE(Revive().IsShown());
    EXPECT_EQ(Player().GetGameState(), GameState::Play);
    EXPECT_TRUE(Player().RoundEndWaiting()) << "nothing fits before the gift";

    GameObject* daily = Engine::instance().scene().find("DailyGiftUI");
    Click(daily->findDeep("btn_receive"));
    EXPECT_EQ(UserData::RotateTimes(), DailyGiftMgr::GetItemNumBy(0));
    driver_.Advance(4.0);
    EXPECT_TRUE(Open().empty());
    EXPECT_EQ(Player().GetGameState(), GameState::Play) << "a turned domino fits";
    EXPECT_FALSE(Revive().IsShown());
    EXPECT_FALSE(Player().RoundEndWaiting());
    EXPECT_TRUE(Player().CheckForRestObjectPlacing(true));
}

// The spotlight a fragment block asks for while the wheel is up waits for it; the wheel's free
// spin works meanwhile, and the spotlight comes with its line and its close button afterwards.
TEST_F(WindowCollisions, TheSpotlightWaitsForTheWheelWhoseSpinStillWorks) {
    StartAssembled(Area::USD);
    TurnplateSystem* wheel = TurnplateSystem::ins;
    ports::Wheel().Show(TurnplateFrom::gamePlay_clear_blockGiftBox);
    GameObject* target = Engine::instance().scene().find("btn_rotate");
    ports::Carriers().ShowSpotlight(*target, [] {});
    driver_.Advance(1.0);
    EXPECT_EQ(Open(), Names{"Wheel"});
    EXPECT_EQ(Waiting(), Names{"Spotlight"});
    Click(wheel->btnFree.get());
    EXPECT_TRUE(wheel->spinning()) << "the free spin took the tap";
    ASSERT_TRUE(driver_.RunUntil([&] { return !wheel->spinning(); }, 10.0));
    if (wheel->rewardEffect->open()) {
        GameObject* claim = wheel->rewardEffect->btnClaim.get();
        ASSERT_TRUE(driver_.RunUntil([&] { return claim->activeInHierarchy() && claim->localScale().x > 0.99f; }, 5.0));
        Click(claim);
    }
    ASSERT_TRUE(driver_.RunUntil([] { return GuideLayer::Ins->gameObject().activeInHierarchy(); }, 5.0));
    EXPECT_EQ(Open().back(), "Spotlight");
    // One line saying what to do, and a close drawn over the shade, on the screen.
    GameObject& layer = GuideLayer::Ins->gameObject();
    GameObject* line = layer.findDeep("Tip");
    ASSERT_TRUE(line && line->activeInHierarchy());
    EXPECT_EQ(line->findDeep("Text")->getComponent<Text>()->text, Tr(GuideLayer::kTipTerm));
    GameObject* close = layer.find("CancelButton");
    ASSERT_TRUE(close && close->activeInHierarchy());
    EXPECT_GT(DrawRange(*close).first, DrawRange(*layer.find("Mask")).second);
    const Vec2 at = close->worldCenter();
    EXPECT_TRUE(at.x > -540 && at.x < 540 && at.y > -960 && at.y < 960);
    Click(close);
    for (const std::string& name : Open()) EXPECT_NE(name, "Spotlight");
}

// The quick cash-out hint has a close of its own: it goes without opening the cash-out screen.
TEST_F(WindowCollisions, TheQuickCashOutHintCanBeClosed) {
    StartAssembled(Area::USD);
    BuildCashOut(Engine::instance().scene().root());
    ports::QuickCashOutHint().ShowPeiPaiAo(false);
    driver_.Advance(0.6);
    ASSERT_EQ(Open(), Names{"QuickCashOutHint"});
    GameObject* hint = Engine::instance().scene().find("KuaiSuTiXianTips");
    Click(hint->find("btn_close"));
    driver_.Advance(0.5);
    EXPECT_FALSE(hint->activeInHierarchy());
    EXPECT_TRUE(Open().empty()) << "no cash-out screen behind the close";
}

// The tutorial's line stays until the first drag; no other hand points meanwhile, and the skip
// button is drawn over the fox.
TEST_F(WindowCollisions, TheTutorialsLineStaysUntilTheFirstDragWithNoSecondHand) {
    UserData::HelpStep(0);
    StartAssembled(Area::USD);
    Scene& scene = Engine::instance().scene();
    GameObject* line = scene.find("TutorialInstruction", true);
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(driver_.RunUntil([&] { return line->activeInHierarchy(); }, 5.0));
    driver_.Advance(6.0);  // long past the tip's own 2 s
    EXPECT_TRUE(line->activeInHierarchy());
    EXPECT_FALSE(line->findDeep("Text")->getComponent<Text>()->text.empty());
    GameObject* scratchHand = scene.find("handScrapingCard", true);
    if (scratchHand) {
        EXPECT_FALSE(scratchHand->activeInHierarchy()) << "a second hand beside the tutorial's";
    }
    GameObject* skip = scene.find("TutorialsSkip", true);
    GameObject* fox = scene.find("Fox", true);
    ASSERT_TRUE(skip && fox);
    EXPECT_GT(DrawRange(*skip).first, DrawRange(*fox).second) << "the fox covers the skip button";
    int slot = 0;
    while (slot < 3 && (!Slot(slot).block || Slot(slot).IsLocked())) ++slot;
    ASSERT_LT(slot, 3);
    driver_.Place(slot, 0, 0);  // right or wrong, the piece was taken
    EXPECT_FALSE(line->activeInHierarchy());
}

// Tips and fly-ins draw over every window, the cash-out screen among them.
TEST_F(WindowCollisions, ATipShowsOverTheCashOutScreen) {
    StartAssembled(Area::USD);
    UIManager::ins->ShowTiXianSystem();
    driver_.Advance(0.5);
    GameObject* screen = UIManager::ins->tiXianSystem.get();
    ASSERT_TRUE(screen && screen->activeInHierarchy());
    ASSERT_EQ(Open(), Names{"CashOut"});
    TipMgr::Ins->Show("Insufficient Money!");
    driver_.Advance(0.8);
    ASSERT_EQ(TipMgr::Ins->VisibleTips().size(), 1u);
    const auto cashOut = DrawRange(*screen);
    const auto tip = DrawRange(TipMgr::Ins->VisibleTips().front()->gameObject());
    ASSERT_GE(tip.first, 0);
    EXPECT_GT(tip.first, cashOut.second) << "the tip is drawn after the whole screen";
}

// The fox, the flying box, the gauge and the ticker are drawn under the revive offer's dim.
TEST_F(WindowCollisions, BoardDecorationsDrawUnderTheReviveOffer) {
    StartAssembled(Area::USD);
    Revive().Show(false, GameMode::classic, 100, 0);
    driver_.Advance(1.0);
    ASSERT_EQ(Open(), Names{"Revive"});
    Scene& scene = Engine::instance().scene();
    GameObject* ticker = scene.find(BarrageUI::kObjectName, true);
    ASSERT_NE(ticker, nullptr);
    if (GameObject* strip = ticker->find("barragePanel")) strip->setActive(true);
    ticker->setActive(true);
    const int dim = DrawRange(Revive().gameObject()).first;
    ASSERT_GE(dim, 0);
    // The ticker's strip keeps off the board.
    const GameObject* strip = ticker->find("barragePanel");
    const GameObject* board = scene.find("QuadrelManager");
    const Vec2 s = strip->worldCenter(), b = board->worldCenter();
    EXPECT_GE(std::abs(s.y - b.y), (strip->size().y + board->size().y) / 2) << "the ticker covers board rows";
    for (const char* name : {"FoxStage", "FlyGiftBox", "ButterflyGift", BarrageUI::kObjectName}) {
        GameObject* o = scene.find(name, true);
        ASSERT_NE(o, nullptr) << name;
        const auto range = DrawRange(*o);
        if (range.second >= 0) {
            EXPECT_LT(range.second, dim) << name << " draws over the dim";
        }
    }
}

// The back key closes the top window as its close button would; the quit question comes only
// when no window is open, and the back key closes it too.
TEST_F(WindowCollisions, TheBackKeyClosesTheTopWindowAndAsksToQuitOnlyOverThePlayScreen) {
    StartAssembled(Area::USD);
    auto back = [this] {
        Engine::instance().input().pushBack();
        driver_.RunFrames(2);
        driver_.Advance(0.6);  // the back key holds touches for half a second
    };
    GameObject* daily = Engine::instance().scene().find("DailyGiftUI", true);
    daily->getComponent<DailyGiftUI>()->Request("DailyGift", true);
    driver_.Advance(0.5);
    ASSERT_EQ(Open(), Names{"DailyGift"});
    back();
    EXPECT_FALSE(daily->activeInHierarchy());
    EXPECT_TRUE(Open().empty()) << "no quit question over a pop-up";
    back();
    EXPECT_EQ(Open(), Names{"QuitConfirm"});
    back();
    driver_.Advance(0.6);
    EXPECT_TRUE(Open().empty());
    EXPECT_FALSE(Engine::instance().quitRequested());
}

// The revive offer's countdown holds while the app is away and while a window covers it; the
// game clock holds with it.
TEST_F(WindowCollisions, TheReviveCountdownHoldsWhileAwayOrCovered) {
    StartAssembled(Area::USD);
    Revive().Show(false, GameMode::classic, 100, 0);
    ASSERT_TRUE(driver_.RunUntil([&] { return Revive().CountdownRunning(); }, 3.0));
    driver_.Advance(1.0);
    const float fill = Revive().Fill();
    ASSERT_LT(fill, 1.f);
    // Away: no frame moves the clock.
    Engine::instance().setFocus(false);
    Engine::instance().setHeld(true);
    const double clock = Engine::instance().time().time();
    driver_.Advance(10.0);
    EXPECT_EQ(Engine::instance().time().time(), clock);
    EXPECT_TRUE(Revive().IsShown());
    EXPECT_FLOAT_EQ(Revive().Fill(), fill);
    Engine::instance().setFocus(true);
    Engine::instance().setHeld(false);
    driver_.Advance(0.5);
    EXPECT_LT(Revive().Fill(), fill) << "runs on when the app is back";

    // Covered: a window asked for over the offer.
    const float covered = Revive().Fill();
    GameObject* settings = Engine::instance().scene().find("Settings", true);
    ASSERT_NE(settings, nullptr);
    WindowRequest request;
    request.name = "Over";
    request.window = settings;
    request.asked = true;
    request.open = [settings] { settings->setActive(true); };
    ports::Windows().Open(std::move(request));
    EXPECT_TRUE(Revive().Covered());
    driver_.Advance(3.0);
    EXPECT_FLOAT_EQ(Revive().Fill(), covered);
    settings->setActive(false);
    driver_.Advance(0.5);
    EXPECT_FALSE(Revive().Covered());
    EXPECT_LT(Revive().Fill(), covered);
}

// Moves faster than the gauge's fill: the wheel opens from the score the move that fills it.
TEST_F(WindowCollisions, TheGaugeOpensItsWheelFromItsScoreAtFastMoves) {
    StartAssembled(Area::USD);
    ButterflyGift* gauge = ButterflyGift::ins;
    ASSERT_NE(gauge, nullptr);
    gauge->SetProgress(494);
    UserData::FirstOpenFragmentGuide(false);
    UserData::DailyGiftCanReceive = false;
    SetBoard({});
    Deal(2, 2, 2);  // upright dominoes, 4 points each: 498, then 502
    std::string error;
    ASSERT_TRUE(driver_.Place(0, 0, 0, &error)) << error;
    driver_.Advance(0.3);
    EXPECT_FALSE(TurnplateSystem::ins->isRunning);
    ASSERT_TRUE(driver_.Place(1, 0, 2, &error)) << error;
    driver_.Advance(0.3);
    EXPECT_TRUE(TurnplateSystem::ins->isRunning);
    EXPECT_EQ(TurnplateSystem::ins->from, TurnplateFrom::gameplay_top_butterfly);
    EXPECT_EQ(gauge->score, 0);
    EXPECT_EQ(gauge->count, 1);
}

}  // namespace
}  // namespace corvel::test
