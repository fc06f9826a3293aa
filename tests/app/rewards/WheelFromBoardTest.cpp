// The lucky wheel in the assembled game: a gift box cleared on the board opens it half a second
// later, a spin pays, and the header's counter and the record show the prize.
#include <gtest/gtest.h>

#include "app/game/CashOutScene.h"
#include "app/game/RewardScreenProviders.h"
#include "economy/core/CurrencyHeader.h"
#include "economy/cashout/KuaiSuTiXianTips.h"
#include "economy/wheel/RewardEffectManager.h"
#include "economy/cashout/TiXianHeaderButtons.h"
#include "economy/cashout/TiXianLayout.h"
#include "economy/wheel/TurnplateSystem.h"
#include "engine/Graphic.h"
#include "engine/Selectable.h"
#include "puzzle/PlayFixture.h"

namespace corvel {
namespace {

class WheelFromBoardTest : public test::PlayTest {
  protected:
    // The play screen, the header counters and the reward screens as the game builds them
    // (without the hub's loading screen, which waits for the operations client).
    void StartAssembled() {
        StartGame();
        GameObject* header = Engine::instance().scene().createObject("CurrencyHeader");
        header->stretchToParent();
        header->addComponent<CurrencyHeader>();
        BuildRewardScreens();
        driver_.Advance(1.0);
    }
};

TEST_F(WheelFromBoardTest, AClearedGiftBoxOpensTheWheelHalfASecondLaterAndASpinPays) {
    RewardGiftSDK::Instance().isRewardOpen = true;
    StartAssembled();
    TurnplateSystem* wheel = TurnplateSystem::ins;
    ASSERT_NE(wheel, nullptr);
    std::vector<std::string> rows(10, "..........");
    rows[9] = "#########.";
    SetBoard(rows);
    Board().CreateGiftForQuadrel({Board().At(9, 0)});
    GameObject* box = Board().At(9, 0)->giftBox.get();
    ASSERT_NE(box, nullptr);
    Deal(0, 0, 0);
    std::string error;
    ASSERT_TRUE(driver_.Place(0, 9, 9, &error)) << error;
    // From the frame the gift box leaves the board to the frame the wheel is up.
    double cleared = -1, opened = -1;
    for (int frame = 0; frame < 240 && opened < 0; ++frame) {
        driver_.RunFrames(1);
        const double now = Engine::instance().time().time();
        if (cleared < 0 && !box->activeInHierarchy()) cleared = now;
        if (wheel->isRunning) opened = now;
    }
    ASSERT_GE(cleared, 0);
    ASSERT_GE(opened, 0);
    // Within two frames: the delay counts the frame it starts in.
    EXPECT_NEAR(opened - cleared, 0.5, 2.5 / 60.0);
    EXPECT_EQ(wheel->from, TurnplateFrom::gamePlay_clear_blockGiftBox);
    EXPECT_EQ(wheel->currentTurnpalte, TurnplateType::Free);

    const int before = UserData::Money();  // the line itself paid some
    // The first spin in the dollar market pays slot 1, a money prize, through the popup.
    wheel->btnFree->getComponent<Button>()->click();
    ASSERT_TRUE(Engine::instance().runUntil([&] { return !wheel->spinning(); }, 10.0));
    ASSERT_EQ(wheel->currentReward.ID, 1);
    ASSERT_EQ(wheel->currentReward.Type, RewardType::Money);
    const int prize = wheel->currentReward.Count;
    ASSERT_TRUE(wheel->rewardEffect->open());
    driver_.Advance(3.0);
    EXPECT_EQ(UserData::Money(), before + prize);
    EXPECT_EQ(UserData::UseTurnplateTimes(), 1);
    wheel->rewardEffect->btnClaim->getComponent<Button>()->click();
    driver_.Advance(4.0);
    EXPECT_FALSE(wheel->isRunning);
    ASSERT_NE(CurrencyHeader::ins, nullptr);
    EXPECT_EQ(CurrencyHeader::ins->txtMoney->getComponent<Text>()->text, std::to_string(before + prize));
    ASSERT_NE(LastEvent("cashsystem_turnplate"), nullptr);
    EXPECT_EQ((*LastEvent("cashsystem_turnplate"))["form"], "gamePlay_clear_blockGiftBox");
    EXPECT_EQ((*LastEvent("cashsystem_turnplate"))["use_count"], 0);
}

// The first spin in the dollar market: closing the wheel shows the quick cash-out hint until it is
// tapped, points the hand at the cash-out button not yet opened and pulses that button.
TEST_F(WheelFromBoardTest, ClosingAfterTheFirstSpinShowsTheQuickCashOutHintAndTheHands) {
    RewardGiftSDK::Instance().isRewardOpen = true;
    UserData::FirstOpenMoneyTiXian(true);
    UserData::TixianMoneyOpened(false);
    StartAssembled();
    BuildCashOut(Engine::instance().scene().root());
    KuaiSuTiXianTips* tips = TiXianLayout::BuildKuaiSuTiXianTips(Engine::instance().scene().root());
    driver_.Advance(0.1);
    TiXianHeaderButtons* buttons = TiXianHeaderButtons::ins;
    ASSERT_NE(buttons, nullptr);
    TurnplateSystem* wheel = TurnplateSystem::ins;
    ASSERT_NE(wheel, nullptr);
    ports::Wheel().Show(TurnplateFrom::gameplay_FlyGiftBox, {0, 0}, false);
    driver_.Advance(1.0);
    ASSERT_TRUE(wheel->isRunning);
    wheel->btnFree->getComponent<Button>()->click();
    ASSERT_TRUE(Engine::instance().runUntil([&] { return !wheel->spinning(); }, 10.0));
    driver_.Advance(3.0);
    EXPECT_FALSE(tips->IsShown()) << "not before the wheel closes";
    wheel->rewardEffect->btnClaim->getComponent<Button>()->click();
    driver_.Advance(4.0);
    ASSERT_FALSE(wheel->isRunning);
    EXPECT_TRUE(tips->IsShown());
    EXPECT_FALSE(UserData::FirstOpenMoneyTiXian());
    EXPECT_TRUE(buttons->transMoneyHand->activeSelf());
    EXPECT_NE(buttons->tiXianBtnAni, nullptr) << "the cash-out button pulses under the hint";
    driver_.Advance(5.0);
    EXPECT_TRUE(tips->IsShown()) << "stays until tapped";
    tips->Close();
    EXPECT_EQ(buttons->tiXianBtnAni, nullptr);
}

}  // namespace
}  // namespace corvel
