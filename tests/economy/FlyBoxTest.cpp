// The flying gift box, its kind cycle and the reward panel it (or a fragment block) opens.
#include <map>

#include "economy/CarrierFixture.h"
#include "economy/flybox/FlyBoxReward.h"
#include "economy/flybox/FlyBoxRigConfig.h"
#include "economy/flybox/FlyGiftBox.h"
#include "economy/giftblock/GiftBlock.h"
// Both kinds of rig record in one unit: a second definition of the kind-cycle step stops the build.
#include "shell/RigConfig.h"

namespace corvel::test {
namespace {

using K = FlyBoxType;

// Builds the play area by hand: four markers bounding the flight, the box with its button and kind
// cycle, and the reward panel under the same root. Tests drive time with Run and read the results
// from the box, the panel and the recorded wheel, video and tip calls.
class FlyBoxTest : public CarrierTest {
  protected:
    void SetUp() override {
        CarrierTest::SetUp();
        root_ = Make("Play", nullptr, {1080, 1920});
        // The bottom marker is where the box rests and where Stop returns it, at -1120. A
        // completed flight ends at 1005, five above the top marker.
        for (auto [name, y] : {std::pair{"FlyBoxTop", 1000.f}, {"FlyBoxBottom", -1120.f}})
            Make(name, root_)->setAnchoredPosition({0, y});
        Make("FlyBoxLeft", root_)->setAnchoredPosition({-330, 0});
        Make("FlyBoxRight", root_)->setAnchoredPosition({330, 0});
        GameObject* box = Make("FlyGiftBox", root_);
        GameObject* button = Make("Button", box, {150, 170});
        button->addComponent<Image>();
        button->addComponent<Button>();
        rig_ = box->addComponent<FlyBoxRigConfig>();
        // The order matters: tests count steps through this cycle, so from index 0 one step gives
        // Spin, two Coin, three Tools, and a fourth wraps round to Spin.
        rig_->dataConfigs = {{K::Spin, false, ""}, {K::Coin, false, ""}, {K::Tools, false, ""}};
        box_ = box->addComponent<FlyGiftBox>();
        reward_ = BuildPanel();
        // Lets the new components start before a test drives them.
        Run(0.05);
    }
    FlyBoxReward* BuildPanel() { return FlyBoxPanel(root_); }
    Button* PanelButton(const char* name) const {
        return reward_->gameObject().findDeep(name)->getComponent<Button>();
    }
    float BoxY() const { return box_->gameObject().anchoredPosition().y; }

    GameObject* root_ = nullptr;
    FlyBoxRigConfig* rig_ = nullptr;
    FlyGiftBox* box_ = nullptr;
    FlyBoxReward* reward_ = nullptr;
};

// The limit lies between the last two cases: at 889,999 coins Coin still takes its turn, while at
// 895,000 each step that would land on it moves on to Tools.
TEST_F(FlyBoxTest, TheKindCycleSkipsCoinsWhileNoCoinAmountCanBeDrawn) {
    struct Case {
        int coins;
        std::vector<K> kinds;
    } cases[] = {{0, {K::Spin, K::Coin, K::Tools, K::Spin}},
                 {889999, {K::Spin, K::Coin, K::Tools}},
                 {895000, {K::Spin, K::Tools, K::Spin, K::Tools}}};
    for (const auto& c : cases) {
        UserData::Coin(c.coins);
        // Each case starts from the first entry, whatever the case before it left behind.
        rig_->index = 0;
        for (std::size_t i = 0; i < c.kinds.size(); ++i) {
            rig_->InitRigConfig(0, true);
            EXPECT_EQ(rig_->type, c.kinds[i]) << c.coins << " coins, step " << i;
        }
    }
    // isNext false takes the current entry again.
    UserData::Coin(0);
    rig_->index = 0;
    rig_->InitRigConfig(0, true);
    rig_->InitRigConfig(0, true);
    // Two steps have reached Coin. Repeating the entry gives Coin again and uses up no turn, so
    // the next step is Tools rather than Spin.
    rig_->InitRigConfig(0, false);
    EXPECT_EQ(rig_->type, K::Coin);
    rig_->InitRigConfig(0, true);
    EXPECT_EQ(rig_->type, K::Tools);
    // Stepping back from the first entry takes the first entry, and the cycle goes on from there.
    rig_->index = 0;
    // At index 0 there is no earlier entry to repeat, so the first one is taken and counts as
    // taken: the next step gives Coin, not Spin again.
    rig_->InitRigConfig(0, false);
    EXPECT_EQ(rig_->type, K::Spin);
    rig_->InitRigConfig(0, true);
    EXPECT_EQ(rig_->type, K::Coin);
}

// With nothing but Coin entries at 950,000 coins, no entry can be accepted and the search would go
// round for ever. The loop counter stops it one past its maximum, and the type is left at Coin, so
// whoever reads it must cope with a coin kind that has no amount to draw.
TEST_F(FlyBoxTest, AnAllCoinCycleAtTheCapEndsAfterItsLoopLimit) {
    UserData::Coin(950000);
    rig_->dataConfigs = {{K::Coin, false, ""}};
    rig_->InitRigConfig(0, true);
    EXPECT_EQ(rig_->type, K::Coin);
    EXPECT_EQ(rig_->loopCount, rig_->maxLoopCount + 1);
}

TEST_F(FlyBoxTest, WithCashRewardsOffTheBoxNeverRises) {
    rewardClosed_ = true;
    const float bottom = BoxY();
    box_->Fly(6.f);
    // Fifty seconds outlasts the 6 s wait, the 30 s rise and the 10 s pause, so neither a first
    // nor a second flight can have been missed.
    Run(50);
    EXPECT_FALSE(box_->isFly);
    EXPECT_FALSE(box_->flightPending());
    EXPECT_EQ(box_->flights, 0);
    EXPECT_FLOAT_EQ(BoxY(), bottom);
    EXPECT_EQ(std::count(cues_.begin(), cues_.end(), "ShowFlyGiftBox"), 0);
}

// The clock is read just past each change: the flight starts at 6 s, is checked under way at about
// 21 s, has ended by 36.1 s, and the second has begun by 46.15 s. The extra 0.05 s in the waits
// steps over the exact moment of change.
TEST_F(FlyBoxTest, ItRisesForThirtySecondsThenFliesAgainTenSecondsLater) {
    box_->Fly(6.f);
    Run(6.05);
    ASSERT_TRUE(box_->isFly);
    EXPECT_EQ(box_->flights, 1);
    Run(15);
    EXPECT_GT(BoxY(), -1120.f);
    EXPECT_LT(BoxY(), 1005.f);
    Run(15.05);
    EXPECT_FALSE(box_->isFly);
    EXPECT_NEAR(BoxY(), 1005.f, 0.01f);
    EXPECT_TRUE(box_->flightPending());
    Run(10.05);
    EXPECT_TRUE(box_->isFly);
    EXPECT_EQ(box_->flights, 2);
    // Stopping in the middle of a flight puts the box back at the bottom marker at once and leaves
    // no next flight scheduled, unlike a flight that runs to its end.
    box_->Stop();
    EXPECT_FLOAT_EQ(BoxY(), -1120.f);
    EXPECT_FALSE(box_->flightPending());
}

// Only USD opens the panel, and only for Coin and Tools. Spin opens the wheel there, and the PHP
// and ID cases open the wheel although their kinds are Coin and Tools. panelKind is not checked in
// the wheel cases.
TEST_F(FlyBoxTest, ATapOpensTheWheelOrThePanelOfItsKind) {
    struct Case {
        Area area;
        int steps;  // kind-cycle steps before the tap: Spin, Coin, Tools
        bool wheel;
        K panelKind;
    } cases[] = {{Area::USD, 1, true, K::Spin},
                 {Area::USD, 2, false, K::Coin},
                 {Area::USD, 3, false, K::Tools},
                 {Area::PHP, 2, true, K::Spin},
                 {Area::ID, 3, true, K::Spin}};
    for (const auto& c : cases) {
        I18NManager::area = c.area;
        // Forgets the openings of the case before, so the count below belongs to this tap alone.
        wheel_ = {};
        rig_->index = 0;
        // One step fewer than asked, because the flight itself takes the last one while isNext is
        // set. For 3 steps, two calls here reach Coin and Fly_2 moves on to Tools.
        for (int i = 0; i < c.steps - 1; ++i) rig_->InitRigConfig(0, true);
        box_->isNext = true;
        box_->Fly_2();
        box_->OnClick();
        EXPECT_FALSE(box_->isFly);
        EXPECT_TRUE(box_->flightPending()) << "the next flight is scheduled";
        EXPECT_EQ(wheel_.openings.size(), c.wheel ? 1u : 0u) << AreaName(c.area) << " " << c.steps;
        if (c.wheel) {
            EXPECT_EQ(wheel_.openings[0].from, TurnplateFrom::gameplay_FlyGiftBox);
        }
        EXPECT_EQ(reward_->IsOpen(), !c.wheel);
        if (!c.wheel) {
            EXPECT_EQ(reward_->flyBoxType, c.panelKind);
        }
        // Hidden again, or the next case would find the panel open without its tap having done it.
        reward_->gameObject().setActive(false);
    }
}

// The refusal button stays hidden for the first 3 s. Using it closes the panel without requesting
// a video, and leaves both coins and rotate uses as they were.
TEST_F(FlyBoxTest, RefusingTheVideoPaysNothing) {
    UserData::Coin(1000);
    const int rotate = UserData::RotateTimes();
    reward_->Show(K::Coin);
    ASSERT_TRUE(reward_->IsOpen());
    EXPECT_GE(reward_->rewardCount, 7500);
    EXPECT_FALSE(PanelButton("btn_nothanks")->gameObject().activeSelf()) << "after 3 s";
    Run(3.05);
    ASSERT_TRUE(PanelButton("btn_nothanks")->gameObject().activeSelf());
    PanelButton("btn_nothanks")->click();
    // The panel takes a moment to close, so its object is checked only after 0.6 s.
    Run(0.6);
    EXPECT_FALSE(reward_->gameObject().activeSelf());
    EXPECT_EQ(UserData::Coin(), 1000);
    EXPECT_EQ(UserData::RotateTimes(), rotate);
    EXPECT_TRUE(videos_.requests.empty());
}

TEST_F(FlyBoxTest, AFailedVideoPaysNothingAndSaysSo) {
    // No video can be served, so the request is made but must end in the tip, with the panel still
    // open and nothing paid.
    videos_.fill = false;
    reward_->Show(K::Tools);
    const int rotate = UserData::RotateTimes();
    PanelButton("btn_video")->click();
    ASSERT_EQ(videos_.requests.size(), 1u);
    EXPECT_EQ(videos_.requests[0], "RV_flyBoxReward_adBtn");
    EXPECT_EQ(UserData::RotateTimes(), rotate);
    EXPECT_TRUE(reward_->IsOpen());
    ASSERT_FALSE(tips_.empty());
    EXPECT_EQ(tips_.back(), "Ads loading failed, Please try again later.");
}

// A coin kind pays coins only while an amount can be drawn. 890,000 is the first balance at which
// none can, one above the 889,999 at which the kind cycle still offers Coin; there the panel acts
// like Tools and adds 3 to 6 rotate uses.
TEST_F(FlyBoxTest, AWatchedVideoPaysTheRewardAndCloses) {
    struct Case {
        K kind;
        int coins;
    } cases[] = {{K::Tools, 1000}, {K::Coin, 1000}, {K::Coin, 890000}};
    for (const auto& c : cases) {
        UserData::Coin(c.coins);
        UserData::RotateTimes(3);
        reward_->Show(c.kind);
        // The amount is settled when the panel is shown, so it is read before the tap and must be
        // exactly what is paid: a count of 7,500 on 1,000 coins leaves 8,500.
        const int count = reward_->rewardCount;
        PanelButton("btn_video")->click();
        Run(0.6);
        EXPECT_FALSE(reward_->gameObject().activeSelf());
        // At 890,000 coins no coin amount can be drawn: the panel pays rotate uses instead.
        if (c.kind == K::Coin && c.coins < 890000) {
            EXPECT_EQ(UserData::Coin(), c.coins + count);
            EXPECT_EQ(UserData::RotateTimes(), 3);
        } else {
            EXPECT_GE(count, 3);
            EXPECT_LE(count, 6);
            EXPECT_EQ(UserData::RotateTimes(), 3 + count);
            EXPECT_EQ(UserData::Coin(), c.coins);
        }
    }
}

TEST_F(FlyBoxTest, AFragmentBlockOpensItsKindAndLeavesTheBoard) {
    GameObject* block = Make("GiftBox", root_);
    block->addComponent<Image>();
    block->addComponent<Button>();
    auto* rig = block->addComponent<FlyBoxRigConfig>();
    rig->dataConfigs = {{K::Tools, false, ""}, {K::Spin, false, ""}};
    auto* fragment = block->addComponent<FragmentBlock>();
    Run(0.05);  // one frame after showing, its cycle steps
    EXPECT_EQ(rig->type, K::Tools);
    // A tap during a wheel run must change nothing: the panel stays shut and the block is not
    // handed back to the board, so the same block can still be tapped afterwards.
    wheel_.running = true;
    fragment->OnClick();
    EXPECT_FALSE(reward_->IsOpen()) << "ignored while the wheel runs";
    EXPECT_TRUE(host_.returned.empty());
    wheel_.running = false;
    fragment->OnClick();
    EXPECT_TRUE(reward_->IsOpen());
    EXPECT_EQ(reward_->flyBoxType, K::Tools);
    ASSERT_EQ(host_.returned.size(), 1u);
    EXPECT_EQ(host_.returned[0], block);
    // A spin fragment opens the empty panel, never the wheel, and its video pays nothing.
    reward_->gameObject().setActive(false);
    // Steps the cycle by hand from Tools to Spin. The block was handed back but not destroyed, so
    // the same object can be tapped a second time.
    rig->InitRigConfig(0, true);
    ASSERT_EQ(rig->type, K::Spin);
    const int coins = UserData::Coin(), rotate = UserData::RotateTimes();
    fragment->OnClick();
    EXPECT_TRUE(reward_->IsOpen());
    EXPECT_EQ(reward_->flyBoxType, K::Spin);
    EXPECT_EQ(reward_->rewardCount, 0);
    EXPECT_TRUE(wheel_.openings.empty());
    // The video button still closes this empty panel, but with a count of 0 neither balance moves.
    PanelButton("btn_video")->click();
    Run(0.6);
    EXPECT_FALSE(reward_->IsOpen());
    EXPECT_EQ(UserData::Coin(), coins);
    EXPECT_EQ(UserData::RotateTimes(), rotate);
}

// Unlike a fragment, a gift block has no kind cycle: a tap goes straight to the wheel, marked with
// its own source and not as a stage gift, and the block is handed back once.
TEST_F(FlyBoxTest, AGiftBlockOpensTheWheel) {
    GameObject* block = Make("GiftBox", root_);
    block->addComponent<Image>();
    block->addComponent<Button>();
    auto* gift = block->addComponent<GiftBlock>();
    gift->OnClick();
    ASSERT_EQ(wheel_.openings.size(), 1u);
    EXPECT_EQ(wheel_.openings[0].from, TurnplateFrom::gameplay_GiftBlock);
    EXPECT_FALSE(wheel_.openings[0].fromStageGift);
    ASSERT_EQ(host_.returned.size(), 1u);
}

// Every flight and every gift block reports its first-time flag with the flag's value.
TEST_F(FlyBoxTest, EveryFlightAndGiftBlockReportsItsFirstTimeFlagWithItsValue) {
    // Keeps every value in the order reported, so repeats show up as well as the first report.
    std::map<std::string, std::vector<nlohmann::json>> reported;
    services_.setUserPropertyOnce = [&](const std::string& name, const nlohmann::json& v) {
        reported[name].push_back(v);
    };
    for (int n = 0; n < 3; ++n) {
        // Fly_2 starts a flight at once, without the wait that Fly takes, so three flights are
        // reported with no need for each to land.
        box_->Fly_2();
        GameObject* block = Make("GiftBox", root_);
        block->addComponent<Image>();
        block->addComponent<Button>();
        block->addComponent<GiftBlock>();
        Run(0.05);
    }
    // The first report carries true and the later two false: the flag is cleared after its first
    // use, yet it is still sent each time.
    const std::vector<nlohmann::json> once{true, false, false};
    EXPECT_EQ(reported["first_creat_flygiftbox"], once);
    EXPECT_EQ(reported["first_creat_blockgiftbox"], once);
    EXPECT_FALSE(UserData::first_creat_flygiftbox());
    EXPECT_FALSE(UserData::first_creat_blockgiftbox());
}

// In PHP a gift block grows from nothing to half its resting size, then wobbles about its rest
// (1.1 wide and 0.9 high first) while the round is in play; elsewhere it keeps its rest.
TEST_F(FlyBoxTest, AGiftBlockInPhpGrowsToHalfItsRestThenWobblesAboutItsRest) {
    // All sizes follow from a rest of 0.8: half of it is 0.4, the widest pose is 0.8 x 1.1 = 0.88
    // and its height 0.8 x 0.9 = 0.72. Outside PHP the three numbers are simply the rest.
    struct Case {
        Area area;
        float grown, widest, flattest;
    } cases[] = {{Area::PHP, 0.4f, 0.88f, 0.72f}, {Area::USD, 0.8f, 0.8f, 0.8f}, {Area::ID, 0.8f, 0.8f, 0.8f}};
    for (const auto& c : cases) {
        I18NManager::area = c.area;
        // Out of play the wobble does not run, so the size after growing can be read while it
        // stands still.
        host_.inPlay = false;
        GameObject* block = Make("GiftBox", root_);
        block->setLocalScale(0.8f);
        block->addComponent<Image>();
        block->addComponent<Button>();
        block->addComponent<GiftBlock>();
        Run(1.0);
        EXPECT_NEAR(block->localScale().x, c.grown, 1e-4f) << AreaName(c.area);
        EXPECT_NEAR(block->localScale().y, c.grown, 1e-4f) << AreaName(c.area);
        host_.inPlay = true;
        // The widest pose of the next wobble, and how high the block is in it.
        float widest = 0.f, flattest = 0.f;
        // Samples four seconds frame by frame. The height is taken in the same frame as a new
        // greatest width, so the pair describes one pose; an equal width later does not replace
        // it. A block that never moves gives its rest from the first frame.
        for (int frame = 0; frame < 4 * 60; ++frame) {
            Run(1.0 / 60.0);
            if (block->localScale().x > widest) {
                widest = block->localScale().x;
                flattest = block->localScale().y;
            }
        }
        EXPECT_NEAR(widest, c.widest, 1e-4f) << AreaName(c.area);
        EXPECT_NEAR(flattest, c.flattest, 1e-4f) << AreaName(c.area);
        Engine::instance().scene().destroy(block);
    }
}

// The round's start and end land the box, told by the board's round events.
class FlyBoxRoundTest : public CarrierTest {
  protected:
    void SetUp() override {
        CarrierTest::SetUp();
        // The hub is in place before the box is made, so the box has round events to listen to
        // from its start.
        RoundEventsPort::Install(&hub_);
        GameObject* root = Make("Play", nullptr, {1080, 1920});
        for (auto [name, y] : {std::pair{"FlyBoxTop", 1000.f}, std::pair{"FlyBoxBottom", -1000.f}})
            Make(name, root)->setAnchoredPosition({0, y});
        // No button, kind cycle or reward panel is added: flying and landing are tested here
        // without them.
        box_ = Make("FlyGiftBox", root)->addComponent<FlyGiftBox>();
    }
    RoundEventHub hub_;
    FlyGiftBox* box_ = nullptr;
};

// A round event differs from a tap: a tap ends the flight and schedules the next, while a round
// starting or ending leaves nothing scheduled. The first pass publishes a start, the second an
// end.
TEST_F(FlyBoxRoundTest, ARoundStartingOrEndingLandsTheBoxWithNoFlightPending) {
    for (int ending = 0; ending < 2; ++ending) {
        box_->Fly_2();
        ASSERT_TRUE(box_->isFly);
        Run(1.0);
        if (ending)
            hub_.Publish(RoundEnded{12, 340});
        else
            hub_.Publish(RoundStarted{});
        EXPECT_FALSE(box_->isFly) << ending;
        EXPECT_FALSE(box_->flightPending());
    }
    // This flight is still inside its 5 s wait when the round starts, so there is no box in the
    // air to land, only a timer to cancel.
    box_->Fly(5.f);
    hub_.Publish(RoundStarted{});
    EXPECT_FALSE(box_->flightPending()) << "a flight waiting for its time is called off";
}

}  // namespace
}  // namespace corvel::test
