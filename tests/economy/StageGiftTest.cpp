// Stage gifts: milestones passed by score gains, the wheel each opens, the bar and its marker.
#include "economy/CarrierFixture.h"
#include "economy/stagegift/StageGiftMgr.h"

namespace corvel::test {
namespace {

// Builds a small bar by hand in place of the game's own layout: a fill, a marker and five gift
// buttons, each with the image, button and pointer child that the tests inspect.
class StageGiftTest : public CarrierTest {
  protected:
    void SetUp() override {
        CarrierTest::SetUp();
        GameObject* root = Make("Carriers");
        mgr_ = root->addComponent<StageGiftMgr>();
        GameObject* bar = Make("StageGiftProgress", root, {800, 30});
        Fill(bar);
        marker_ = Make("Marker", bar, {40, 40});
        for (int i = 0; i < 5; ++i) {
            GameObject* b = Make("StageGift_" + std::to_string(i), bar, {80, 80});
            // Places the buttons at -240, -80, 80, 240 and 400 on a bar 800 wide with its centre
            // at 0, one every fifth of its length, the last on the right end.
            b->setAnchoredPosition({(i + 1) * 160.f - 400.f, 0});
            b->addComponent<Image>();
            b->addComponent<Button>();
            Make("Pointer", b)->setActive(false);
            b->addComponent<StageGiftButton>();
        }
        // The bar is handed over only after its children exist, and the game starts only after
        // that, so the manager starts with all five buttons.
        mgr_->SetProgressBar(bar);
        mgr_->StartGame();
    }
    StageGiftState State(int i) const { return mgr_->gifts[static_cast<std::size_t>(i)].state; }

    StageGiftMgr* mgr_ = nullptr;
    GameObject* marker_ = nullptr;
};

TEST_F(StageGiftTest, OneGainPastThreeMilestonesOpensOneWheelAndReceivesAllThree) {
    // 90 is below the first milestone at 100, so no gift is reached yet.
    mgr_->AddScore(90);
    EXPECT_EQ(mgr_->giftIndex, 0);
    mgr_->AddScore(430);  // 520
    EXPECT_EQ(mgr_->giftIndex, 3);
    EXPECT_EQ(mgr_->preLvScore, 500);
    EXPECT_EQ(mgr_->nextLvScore, 1500);
    // While they shake they can be received: pointer on, pulsing, not yet grey.
    EXPECT_TRUE(wheel_.openings.empty()) << "the wheel opens after the shake";
    // 0.6 seconds is still within the shake; the further 0.5 seconds below takes the gifts past
    // its end.
    Run(0.6);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(State(i), StageGiftState::CAN_RECEIVE) << i;
        GameObject& b = mgr_->buttons[static_cast<std::size_t>(i)]->gameObject();
        EXPECT_TRUE(b.find("Pointer")->activeSelf()) << i;
        EXPECT_GT(b.localScale().x, 1.f) << i << ": the pulse";
        EXPECT_FALSE(b.getComponent<Image>()->grey) << i;
    }
    EXPECT_EQ(State(3), StageGiftState::UNCOMPLETE);
    Run(0.5);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(State(i), StageGiftState::RECEIVED) << i;
    // Three gifts became receivable together, but they share a single wheel.
    ASSERT_EQ(wheel_.openings.size(), 1u);
    EXPECT_EQ(wheel_.openings[0].from, TurnplateFrom::gameplay_top_stageGift);
    EXPECT_TRUE(wheel_.openings[0].fromStageGift);
    // The three received gifts turn grey and can no longer be pressed; the two ahead keep their
    // colour and stay pressable.
    for (int i = 0; i < 5; ++i) {
        auto* b = mgr_->buttons[static_cast<std::size_t>(i)];
        EXPECT_EQ(b->gameObject().getComponent<Button>()->interactable, i >= 3) << i;
        EXPECT_EQ(b->gameObject().getComponent<Image>()->grey, i < 3) << i;
    }
}

TEST_F(StageGiftTest, APressWhileTheGiftShakesDoesNotOpenASecondWheel) {
    // The wheel does not stay open, so an open wheel cannot be what holds back a second one.
    wheel_.staysOpen = false;
    mgr_->AddScore(100);
    mgr_->buttons[0]->OnClick();  // during the shake
    Run(1.1);
    EXPECT_EQ(wheel_.openings.size(), 1u);
    mgr_->buttons[0]->OnClick();  // received: a press does nothing
    Run(1.1);
    EXPECT_EQ(wheel_.openings.size(), 1u);
}

TEST_F(StageGiftTest, TheBarShowsTheWayToTheNextMilestone) {
    struct Case {
        int gain;
        float progress;
    } cases[] = {{0, 0.f}, {50, 0.1f}, {50, 0.2f}, {100, 0.3f}, {300, 0.6f}, {500, 0.7f}, {1500, 1.f}};
    // The gains add up to scores of 0, 50, 100, 200, 500, 1000 and 2500. Each milestone owns a
    // fifth of the bar, filled in proportion: 1000 is halfway from 500 to 1500, so 0.6 + 0.1 =
    // 0.7.
    for (const auto& c : cases) {
        mgr_->AddScore(c.gain);
        mgr_->UpdateData();
        EXPECT_FLOAT_EQ(mgr_->progress, c.progress) << "score " << mgr_->score;
    }
    // The progress value is set at once, but the fill and the marker take time to reach it. A full
    // bar puts the marker at 800 - 400 = 400.
    Run(1.05);
    EXPECT_FLOAT_EQ(mgr_->progressFill->fillAmount, 1.f);
    EXPECT_FLOAT_EQ(marker_->anchoredPosition().x, 400.f);
}

TEST_F(StageGiftTest, AfterTheLastMilestoneTheBarStaysFull) {
    mgr_->AddScore(2000);
    // The index is now one past the last gift, so it must not be used to look up a gift.
    EXPECT_EQ(mgr_->giftIndex, 5);
    const int index = mgr_->giftIndex;
    mgr_->AddScore(5000);
    mgr_->UpdateData();
    EXPECT_EQ(mgr_->giftIndex, index);
    EXPECT_FLOAT_EQ(mgr_->progress, 1.f);
    Run(1.1);  // the shakes
    for (int i = 0; i < 5; ++i) EXPECT_EQ(State(i), StageGiftState::RECEIVED);
}

TEST_F(StageGiftTest, ANewGameStartsTheMilestonesAfresh) {
    mgr_->AddScore(600);
    // The new game begins while three gifts are still shaking; their states must go back all the
    // same.
    mgr_->StartGame();
    EXPECT_EQ(mgr_->score, 0);
    EXPECT_EQ(mgr_->giftIndex, 0);
    EXPECT_EQ(mgr_->nextLvScore, 100);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(State(i), StageGiftState::UNCOMPLETE);
}

TEST(StageGiftDraw, CoinContentsOnlyInTheTwoLowerBands) {
    struct Case {
        // The upper limits belong to the lower band: 400000 is still band 0 and 400001 is band 1.
        int coins, band;
    } bands[] = {{0, 0}, {400000, 0}, {400001, 1}, {700000, 1}, {700001, 2}, {890000, 2}, {890001, 3}};
    for (const auto& c : bands) EXPECT_EQ(StageGiftMgr::CoinBand(c.coins), c.band) << c.coins;
    // A fixed seed makes the draws repeat, so the limits on the coin count cannot fail by chance.
    Platform::instance().rng().seed(5);
    int coinFirsts = 0;
    for (int n = 0; n < 200; ++n) {
        const StageGift low = StageGiftMgr::DrawGift(4, 1000);
        if (low.giftType1 == StageGiftType::COIN) {
            ++coinFirsts;
            EXPECT_GE(low.num1, 7500);
            EXPECT_LE(low.num1, 11000);
        } else {
            EXPECT_GE(low.num1, 1);
            EXPECT_LE(low.num1, 3);
        }
        EXPECT_NE(low.giftType2, StageGiftType::COIN);
        // 800000 coins fall into band 2, where the first content may not be coins either.
        const StageGift high = StageGiftMgr::DrawGift(4, 800000);
        EXPECT_NE(high.giftType1, StageGiftType::COIN);
    }
    // At 80 in 101, about 158 of 200 draws are expected to give coins; the limits leave wide room
    // on both sides.
    EXPECT_GT(coinFirsts, 120);  // 80 in 101
    EXPECT_LT(coinFirsts, 190);
}

}  // namespace
}  // namespace corvel::test
