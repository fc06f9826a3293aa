// The collect box of area PHP on the real play screen: clears fill it, a full box opens by
// itself once no clear is running and puts butterflies on the board.
#include "app/game/CarrierScene.h"
#include "player/GameConfig.h"
#include "engine/Graphic.h"
#include "engine/Particles.h"
#include "puzzle/CollectBox.h"
#include "puzzle/PlayFixture.h"

namespace corvel::test {
namespace {

// Runs the collect box inside a built puzzle scene with rewards open. The tests write the clear
// counter and the clearing flag straight onto the player, or place a real piece, then advance the
// clock and read the box, the board and the cues. A counter that reaches CollectBox::Needed()
// makes the box open; the opening resets the counter, raises the round's opening count and so
// raises the next need. SetUp chooses area, country and rewards before it builds the scene, and
// takes box_ from CollectBox::ins, which the fixture does not own.
class CollectBoxTest : public PlayTest {
  protected:
    void SetUp() override {
        PlayTest::SetUp();
        I18NManager::area = Area::PHP;
        Platform::instance().setCountry("PH");
        RewardGiftSDK::Instance().isRewardOpen = true;
        UserData::DailyGiftNextReceiveTime("2099-01-01");  // no daily gift window in the way
        std::string error;
        ASSERT_TRUE(BuildPuzzleScene(&error)) << error;
        BuildRewardCarriers(*Engine::instance().scene().find("GamePlayer"));
        driver_.RunFrames(3);
        ASSERT_NE(CollectBox::ins, nullptr);
        box_ = CollectBox::ins;
    }
    int SpotsOnBoard() const {
        int n = 0;
        for (const BlockData& d : Board().BlockList) n += d.isLightSpot;
        return n;
    }
    CollectBox* box_ = nullptr;
};

TEST_F(CollectBoxTest, LaterOpeningsOfARoundNeedMoreClears) {
    // The expected values follow min(openings + 2, 7): 0 gives 2, 3 gives 5, 5 gives 7, and 20
    // still gives 7.
    struct Case {
        int openingsSoFar, needed;
    } cases[] = {{0, 2}, {1, 3}, {2, 4}, {3, 5}, {5, 7}, {6, 7}, {20, 7}};
    for (const auto& c : cases) {
        Player().roundOpenCollectboxTimes = c.openingsSoFar;
        EXPECT_EQ(CollectBox::Needed(), c.needed) << "opening " << c.openingsSoFar + 1;
    }
}

TEST_F(CollectBoxTest, ABoxFilledDuringAClearOpensAfterIt) {
    SetBoard({"##########", "##########", "#####.....", "", "", "", "", "", "", ""});
    Player().isEliminating = true;
    Player().roundeliminateTimes_collectbox = CollectBox::Needed();
    box_->Update_Collect_box();
    driver_.Advance(2.0);
    EXPECT_EQ(box_->openings, 0) << "waits for the clear";
    EXPECT_EQ(SpotsOnBoard(), 0);
    Player().isEliminating = false;
    driver_.Advance(1.0);
    EXPECT_EQ(box_->openings, 1);
    EXPECT_EQ(Player().roundOpenCollectboxTimes, 1);
    EXPECT_EQ(Player().roundeliminateTimes_collectbox, 0);
    const LightPort& tier = GameConfig::GetLightSpotTier(UserData::Money());
    // The board holds 10 + 10 + 5 = 25 filled cells, so a tier whose minimum is higher is held to
    // 25.
    EXPECT_GE(SpotsOnBoard(), std::min(tier.create_count.first, 25));
    EXPECT_LE(SpotsOnBoard(), tier.create_count.second);
    EXPECT_GE(CueCount("CollectBox_open"), 1);
    driver_.Advance(1.0);
    EXPECT_TRUE(box_->IsIdle()) << "back to idle after the opening";
}

TEST_F(CollectBoxTest, ABoxNotYetFullStaysShut) {
    // With no opening yet the need is 2, so the counter stands at 1 and the fill at 1/2. Neither
    // the update nor a press may open the box in that state.
    Player().roundeliminateTimes_collectbox = CollectBox::Needed() - 1;
    box_->Update_Collect_box();
    box_->OnPress();
    driver_.Advance(2.0);
    EXPECT_EQ(box_->openings, 0);
    EXPECT_NEAR(box_->fill->fillAmount, 0.5f, 1e-4f);
}

// A cleared line adds to the box a second later, but only while the chest is idle: a clear
// made while it opens is not counted.
TEST_F(CollectBoxTest, EachClearedLineAddsToTheBoxASecondLaterWhileTheChestIsIdle) {
    struct Case {
        bool opening;
        int counted;
    } cases[] = {{false, 1}, {true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opening ? "chest opening" : "chest idle");
        // Both passes run on one scene, so the counter and the cues of the first must be wiped
        // before the second.
        Player().roundeliminateTimes_collectbox = 0;
        cues_.clear();
        ASSERT_NE(box_->collectboxSG, nullptr);
        // The looping animation holds the chest in the wanted state past the moment the line is
        // counted, without a real opening that would reset the counter.
        box_->collectboxSG->setAnimation(0, c.opening ? CollectBox::kOpen : CollectBox::kIdle, true);
        SetBoard({"", "", "", "", "", "", "", "", "", "#########."});
        Deal(0, -1, -1);
        ASSERT_TRUE(driver_.Place(0, 9, 9));
        EXPECT_EQ(Player().LastClearing().lines, 1);
        driver_.Advance(1.2);
        EXPECT_EQ(Player().roundeliminateTimes_collectbox, c.counted);
        EXPECT_EQ(CueCount("CollectBox_collect"), c.counted);
    }
}

}  // namespace
}  // namespace corvel::test
