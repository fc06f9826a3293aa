// The butterfly gauge: fills with score, opens the wheel once when full and empties.
#include <algorithm>
#include <climits>

#include "economy/butterfly/ButterflyGift.h"
#include "economy/CarrierFixture.h"

namespace corvel::test {
namespace {

// Builds the gauge by hand, with its bar, text and butterfly in place before the component is
// added, then lets a moment pass. Wheel openings and tips are recorded by the base fixture instead
// of being shown.
class ButterflyGiftTest : public CarrierTest {
  protected:
    void SetUp() override {
        CarrierTest::SetUp();
        GameObject* gauge = Make("ButterflyGift", nullptr, {640, 36});
        fill_ = Fill(gauge);
        Make("ProgressText", gauge)->addComponent<Text>();
        GameObject* fly = Make("Butterfly", gauge);
        fly->addComponent<Image>();
        fly->addComponent<Button>();
        gift_ = gauge->addComponent<ButterflyGift>();
        Run(0.05);
    }
    std::string ProgressText() const {
        return gift_->gameObject().findDeep("ProgressText")->getComponent<Text>()->text;
    }
    Image* fill_ = nullptr;
    ButterflyGift* gift_ = nullptr;
};

// The target is 500: 480 fills the bar to 480 / 500 = 0.96, and 50 more makes 530.
TEST_F(ButterflyGiftTest, From480To530OpensTheWheelOnceAndEmpties) {
    gift_->SetProgress(480);
    EXPECT_FLOAT_EQ(fill_->fillAmount, 0.96f);
    gift_->AddScore(50);
    EXPECT_EQ(UserData::GetButterflyScore(), 530);
    gift_->UpdateProgress();
    gift_->UpdateProgress();  // the clear's update after the placement's
    Run(1.05);
    ASSERT_EQ(wheel_.openings.size(), 1u);
    EXPECT_EQ(wheel_.openings[0].from, TurnplateFrom::gameplay_top_butterfly);
    EXPECT_TRUE(wheel_.openings[0].fromStageGift) << "its coin prizes go to the piggy bank";
    EXPECT_EQ(gift_->score, 0) << "the 30 extra points are dropped";
    EXPECT_EQ(UserData::GetButterflyScore(), 0);
    EXPECT_EQ(gift_->count, 1);
    // The bar takes its second to run back too, so the fill and the text are checked only after
    // another wait.
    Run(1.05);
    EXPECT_FLOAT_EQ(fill_->fillAmount, 0.f);
    EXPECT_EQ(ProgressText(), "0/500");
    // With the wheel marked as closed, nothing but the emptied score keeps a further update from
    // opening it again.
    wheel_.running = false;
    gift_->UpdateProgress();
    Run(1.05);
    EXPECT_EQ(wheel_.openings.size(), 1u);
}

// A score at the top of int (an edited record) is held there, and the full gauge still opens
// the wheel once and empties.
TEST_F(ButterflyGiftTest, AScoreAtTheTopOfIntIsHeldThere) {
    // Adding 50 here would pass INT_MAX by 40, and signed overflow is undefined in C++, so the sum
    // has to be capped before it is stored.
    gift_->SetProgress(INT_MAX - 10);
    gift_->AddScore(50);
    EXPECT_EQ(gift_->score, INT_MAX);
    gift_->UpdateProgress();
    Run(1.05);
    ASSERT_EQ(wheel_.openings.size(), 1u);
    EXPECT_EQ(gift_->score, 0);
}

TEST_F(ButterflyGiftTest, BelowTheTargetItOnlyFills) {
    gift_->AddScore(120);
    gift_->UpdateProgress();
    Run(1.05);
    EXPECT_FLOAT_EQ(fill_->fillAmount, 0.24f);
    EXPECT_TRUE(wheel_.openings.empty());
    EXPECT_EQ(ProgressText(), "120/500");
}

TEST_F(ButterflyGiftTest, ARestartOnTheWayEmptiesTheBar) {
    gift_->AddScore(300);
    gift_->UpdateProgress();
    // Stops halfway through the 1 s fill. Restart has to cancel that run, or the bar would go on
    // to 300 / 500 = 0.6 after the score was cleared.
    Run(0.5);
    gift_->Restart();
    Run(1.0);
    EXPECT_TRUE(wheel_.openings.empty());
    EXPECT_EQ(UserData::GetButterflyScore(), 0);
    EXPECT_FLOAT_EQ(fill_->fillAmount, 0.f);
}

// Moves faster than the bar's 1 s fill: the wheel opens from the score the moment it is full,
// once, and the gauge never runs past its target.
TEST_F(ButterflyGiftTest, FastMovesOpenTheWheelFromTheScoreNotFromTheFill) {
    // Five moves give 485, just short; the sixth makes 582, opens the wheel and drops the score to
    // 0. Eight moves therefore open one wheel and leave 2 x 97 = 194, and twelve open two and
    // leave 0.
    struct Case {
        float secondsBetween;
        int movesOf97;
        std::size_t wheels;
        int scoreAfter;
    } cases[] = {{0.3f, 8, 1, 194}, {0.1f, 12, 2, 0}, {0.05f, 5, 0, 485}};
    // The wheel does not stay running here, since the twelve-move case needs a second opening.
    wheel_.staysOpen = false;
    for (const Case& c : cases) {
        // The cases share one gauge and one wheel, so both are cleared before each.
        wheel_.openings.clear();
        gift_->Restart();
        int highest = 0;
        for (int i = 0; i < c.movesOf97; ++i) {
            gift_->AddScore(97);
            gift_->UpdateProgress();
            // Taken after the update, so the 582 that stands between AddScore and UpdateProgress
            // is not counted.
            highest = std::max(highest, gift_->score);
            Run(c.secondsBetween);
        }
        EXPECT_EQ(wheel_.openings.size(), c.wheels) << c.secondsBetween;
        EXPECT_EQ(gift_->score, c.scoreAfter) << c.secondsBetween;
        EXPECT_LT(highest, 500) << "never past full";
    }
}

TEST_F(ButterflyGiftTest, TheScoreSurvivesInTheRecord) {
    gift_->AddScore(75);
    // The first gauge is gone before the second is made, so 75 can only come from the stored
    // record. It is read with no frame run in between, so the score has to be loaded while the
    // component is being added.
    Engine::instance().scene().destroy(&gift_->gameObject());
    Run(0.05);
    GameObject* again = Make("ButterflyGift");
    Fill(again);
    EXPECT_EQ(again->addComponent<ButterflyGift>()->score, 75);
}

TEST_F(ButterflyGiftTest, TappingTheButterflyExplainsTheTarget) {
    gift_->OnButterflyClick();
    ASSERT_EQ(tips_.size(), 1u);
    EXPECT_NE(tips_[0].find("500"), std::string::npos) << tips_[0];
}

}  // namespace
}  // namespace corvel::test
