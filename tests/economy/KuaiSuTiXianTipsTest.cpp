// The quick cash-out hint and its triggers, and the header's cash-out buttons.
#include <gtest/gtest.h>

#include "CashOutFixture.h"
#include "economy/cashout/CashOutHints.h"
#include "economy/core/CurrencyHeader.h"

namespace corvel::test {
namespace {

using Mgr = TiXianConfigMgr;

// Drives the cash-out hint and the header's cash-out buttons in a small scene and checks how they
// act on each other. SetUp fills two tiers for USD and PHP, builds the counter header, the buttons
// and the hint, then runs two frames before a test touches them. The tests set balances and spin
// counts through UserData, show the hint or click a button, and advance the clock where an
// animation matters. Results are read from the scene objects and from the calls recorded in
// services. The hint borrows a counter from the header while it is open, so several tests also
// check that the counter goes back.
class HintTest : public CashOutTest {
  protected:
    void SetUp() override {
        CashOutTest::SetUp();
        Mgr::Instance().SetTable(Area::USD, {{10000, 20, 10, {}}, {20000, 30, 15, {}}});
        Mgr::Instance().SetTable(Area::PHP, {{10000, 20, 10, {}}, {20000, 30, 15, {}}});
        Scene& scene = e().scene();
        header_ = scene.createObject("CurrencyHeader", &scene.root());
        header_->addComponent<CurrencyHeader>();
        GameObject* play = scene.createObject("Header", &scene.root());
        buttons_ = play->addComponent<TiXianHeaderButtons>();
        tips_ = TiXianLayout::BuildKuaiSuTiXianTips(scene.root());
        e().runFrames(2);
    }
    GameObject* header_ = nullptr;
    TiXianHeaderButtons* buttons_ = nullptr;
    KuaiSuTiXianTips* tips_ = nullptr;
};

TEST_F(HintTest, BigWinCountsThatShowTheAutoHidingHint) {
    for (int count : {0, 1, 3, 4, 6, 11, 13}) {
        // The counts that must stay quiet run first, while no hint has been shown yet, so a hint
        // left over from another count cannot blur the result.
        CashOutHints::OnTodayCloseBigWinTimes(count);
        EXPECT_FALSE(tips_->IsShown()) << count;
    }
    for (int count : {2, 5, 12}) {
        CashOutHints::OnTodayCloseBigWinTimes(count);
        EXPECT_TRUE(tips_->IsShown()) << count;
        EXPECT_FALSE(tips_->IsCoinVariant());
        e().advance(3.1);  // 2.5 s, then 0.5 s shrinking
        EXPECT_FALSE(tips_->IsShown()) << count << ": hides on its own";
    }
}

// The wheel's closing asks for the hint without auto-hide (its markets' spin counts are the
// wheel's tests'); it stays until tapped.
TEST_F(HintTest, WithoutAutoHideTheHintStaysUntilTapped) {
    tips_->ShowPeiPaiAo(false);
    // Five seconds is well past the 3 seconds after which an auto-hiding hint would be gone, so
    // still being shown proves that false switched the timer off.
    e().advance(5.0);
    EXPECT_TRUE(tips_->IsShown());
    tips_->OnBackground();
    EXPECT_FALSE(tips_->IsShown());
    EXPECT_EQ(services.cashScreenOpens, 1);
}

TEST_F(HintTest, HintTellsWhatIsMissingAndPointsAtTheCounter) {
    UserData::Money(37);
    tips_->ShowPeiPaiAo(false);
    EXPECT_EQ(services.cancelledSelections, 1);
    // Tiers are stored in hundredths of the balance's unit: the first tier of 10000 stands for
    // 100, and 100 - 37 leaves 63 to collect.
    EXPECT_EQ(tips_->txtCollectMore->getComponent<Text>()->text, "Collect $63 more to cash out!");
    EXPECT_EQ(tips_->txtCollectMore->anchoredPosition().y, 215.f);
    ASSERT_EQ(services.once.size(), 1u);
    EXPECT_EQ(services.once[0], (std::pair<std::string, bool>{"first_show_daTiXian_tip", true}));
    // The recorded entry carries true while the stored flag already reads false, so the flag means
    // that the first showing is still to come.
    EXPECT_FALSE(UserData::first_show_daTiXian_tip());
    GameObject* counter = CurrencyHeader::ins->txtMoney.get();
    EXPECT_EQ(counter->parent(), &tips_->gameObject()) << "the counter shows above the backdrop";
    EXPECT_NE(buttons_->tiXianBtnAni, nullptr) << "the cash-out button pulses meanwhile";

    // The hand goes round: onto the counter and back, again and again.
    GameObject* hand = tips_->hand.get();
    const Vec2 start = hand->anchoredPosition();
    e().advance(0.85);
    // The counter and the hand have different parents, so the counter's world centre is converted
    // into the space of the hand's parent before the two are compared.
    const Vec2 onCounter = hand->parent()->worldToLocal(counter->worldCenter());
    EXPECT_NEAR(hand->localPosition().x, onCounter.x, 1.f);
    // This brings the total to 2.35 seconds, by which time the hand is back where it started,
    // within one unit.
    e().advance(1.5);
    EXPECT_NEAR(hand->anchoredPosition().x, start.x, 1.f);

    // Tapping the backdrop closes it and presses the cash-out button.
    tips_->bg->getComponent<Button>()->click();
    EXPECT_FALSE(tips_->IsShown());
    EXPECT_EQ(counter->parent(), header_) << "back in its place";
    EXPECT_EQ(services.cashScreenOpens, 1);
    // Closing has to end the pulse and also put the scale back to 1, or the button would stay at
    // whatever size the animation had reached.
    EXPECT_EQ(buttons_->tiXianBtnAni, nullptr);
    EXPECT_EQ(buttons_->btn_openTiXian->localScale().x, 1.f);

    // Rupiah: the text sits below the card's picture and its title, clear of both.
    I18NManager::area = Area::ID;
    // SetUp fills no Rupiah tiers, so this area gets its own table before the hint is shown.
    Mgr::Instance().SetTable(Area::ID, {{10000, 20, 10, {}}});
    tips_->ShowPeiPaiAo(true);
    EXPECT_EQ(tips_->txtCollectMore->anchoredPosition().y, -232.f);
    EXPECT_EQ(tips_->txtCollectMore->getComponent<Text>()->text, "Collect Rp915273 more to cash out!");
}

TEST_F(HintTest, EveryTierRequestedCountsTowardTheLastOne) {
    UserData::Money(500);
    ASSERT_TRUE(Mgr::Instance().SubmitRequest(0, 100, At("2026-03-01T10:00:00")));
    ASSERT_TRUE(Mgr::Instance().SubmitRequest(1, 200, At("2026-03-01T10:00:00")));
    // With both tiers requested there is no next one, so the threshold stays at the last tier
    // instead of running past the table. The requests took 100 and 200 from the 500, and the 200
    // left just covers 20000 hundredths; at 199 one is missing.
    EXPECT_EQ(CashOutHints::NextCashOutThreshold(), 20000);
    EXPECT_EQ(KuaiSuTiXianTips::MissingMoney(), 0) << "200 left, the last tier is 200";
    UserData::Money(199);
    EXPECT_EQ(KuaiSuTiXianTips::MissingMoney(), 1);
    // Records made at 0 spins: the first still short of its target is the first tier (20).
    UserData::UseTurnplateTimes(15);
    EXPECT_EQ(CashOutHints::SpinTargetProgress(), (std::optional<std::pair<int, int>>{{15, 20}}));
    // At 25 spins the first request has met its 20, so progress moves on to the second, whose
    // target is 30. Reaching a target exactly counts as met, which is why 30 spins leave nothing
    // to report.
    UserData::UseTurnplateTimes(25);
    EXPECT_EQ(CashOutHints::SpinTargetProgress(), (std::optional<std::pair<int, int>>{{25, 30}}));
    UserData::UseTurnplateTimes(30);
    EXPECT_EQ(CashOutHints::SpinTargetProgress(), std::nullopt);
}

TEST_F(HintTest, CoinVariantPointsAtTheCoinsAndPressesTheCoinButton) {
    tips_->ShowCoinHelp(false);
    EXPECT_TRUE(tips_->IsCoinVariant());
    EXPECT_FALSE(tips_->card->activeSelf());
    EXPECT_TRUE(tips_->coinImg->activeSelf());
    EXPECT_EQ(CurrencyHeader::ins->txtCoin->parent(), &tips_->gameObject());
    // Ten coins are far below the 1,000,000 that the coin button asks for once rewards are closed.
    // This test leaves rewardClosed alone, so the press opens the coin screen anyway.
    UserData::Coin(10);
    tips_->OnBackground();
    EXPECT_EQ(services.coinScreenOpens, 1);
    EXPECT_EQ(CurrencyHeader::ins->txtCoin->parent(), header_);
}

TEST_F(HintTest, HeaderButtonsFollowThePlayStateAndTheRewardGate) {
    buttons_->btn_openTiXian->getComponent<Button>()->click();
    EXPECT_EQ(services.cashScreenOpens, 1);
    EXPECT_EQ(services.once.back(), (std::pair<std::string, bool>{"first_click_openTiXian_btn", true}));
    EXPECT_FALSE(UserData::first_click_openTiXian_btn());
    services.inPlay = false;
    buttons_->cashTipBtn->getComponent<Button>()->click();
    EXPECT_EQ(services.cashScreenOpens, 1) << "only while the round is in play";
    services.inPlay = true;
    buttons_->cashTipBtn->getComponent<Button>()->click();
    EXPECT_EQ(services.cashScreenOpens, 2) << "the tip button presses the cash-out button";

    // With rewards closed the coin button needs 1,000,000 coins: 999,999 opens nothing, one more
    // does. The second press goes through the tip button, yet the tracked id is the coin button's,
    // because the tip forwards its press.
    services.rewardClosed = true;
    UserData::Coin(999999);
    buttons_->btnOpenTiXianCoin->getComponent<Button>()->click();
    EXPECT_EQ(services.coinScreenOpens, 0);
    UserData::Coin(1000000);
    buttons_->cashCoinTipBtn->getComponent<Button>()->click();
    EXPECT_EQ(services.coinScreenOpens, 1);
    EXPECT_EQ(services.tracked.back().second["button_id"], "openTiXianCoin");

    // After four spins the hands point at the cash-outs not yet opened.
    UserData::TixianCoinOpened(true);
    UserData::TixianMoneyOpened(false);
    UserData::UseTurnplateTimes(3);
    buttons_->CheckRewardSDKState(true);
    EXPECT_FALSE(buttons_->transMoneyHand->activeSelf());
    UserData::UseTurnplateTimes(4);
    buttons_->CheckRewardSDKState(true);
    EXPECT_TRUE(buttons_->transMoneyHand->activeSelf());
    EXPECT_FALSE(buttons_->transCoinHand->activeSelf());
    e().advance(0.6);
    EXPECT_GT(buttons_->transMoneyHand->localScale().x, 1.f);
    // The screen here is a recorded call that leaves TixianMoneyOpened false. The hand therefore
    // hides at once but returns on the next state check, and stays away after the flag is set.
    buttons_->OpenTiXian(true);
    EXPECT_FALSE(buttons_->transMoneyHand->activeSelf()) << "opening the screen hides the hand";
    buttons_->CheckRewardSDKState(true);
    EXPECT_TRUE(buttons_->transMoneyHand->activeSelf()) << "the screen was not opened for real";
    UserData::TixianMoneyOpened(true);
    buttons_->TiXianTipAnim();
    EXPECT_FALSE(buttons_->transMoneyHand->activeSelf());
}

TEST_F(HintTest, TheRewardStateShowsTheCashOutButtonsAndHidesTheHands) {
    // Ten spins are past the four the hands need, so from here on they follow the reward state.
    UserData::UseTurnplateTimes(10);
    // The second true checks that switching rewards off leaves nothing stuck hidden.
    for (bool on : {true, false, true}) {
        buttons_->CheckRewardSDKState(on);
        EXPECT_EQ(buttons_->btn_openTiXian->activeSelf(), on) << on;
        EXPECT_EQ(buttons_->cashTipBtn->activeSelf(), on) << on;
        EXPECT_EQ(buttons_->cashCoinTipBtn->activeSelf(), on) << on;
        // The coin button stays: with rewards off it still opens from 1,000,000 coins.
        EXPECT_TRUE(buttons_->btnOpenTiXianCoin->activeSelf()) << on;
        EXPECT_EQ(buttons_->transMoneyHand->activeSelf(), on) << on;
        EXPECT_EQ(buttons_->transCoinHand->activeSelf(), on) << on;
    }
}

}  // namespace
}  // namespace corvel::test
