// The play screen's reward buttons: which the reward state and the area show, the swings, the
// scratch-card badge and the windows they open.
#include <climits>

#include "economy/CarrierFixture.h"
#include "economy/dailygift/DailyGiftMgr.h"
#include "economy/piggybank/PiggyBankMgr.h"
#include "economy/buttons/RewardButtons.h"
#include "economy/dailygift/DailyGiftUI.h"
#include "economy/piggybank/PiggyBankUI.h"
#include "economy/scratch/ScrapingCardSystem.h"

namespace corvel::test {
namespace {

// Builds a play screen by hand, with named buttons, a scratch-card badge, the two managers and a
// daily gift window, and checks what the reward buttons do with it. The tests change the area, the
// reward state or the stored records, call one entry point, and then read which named objects are
// active, what a label says or whether the window is open. RewardButtons is added after the
// objects it works with exist, and is then handed the window it opens. Visibility is looked up by
// object name, so the names made in SetUp must match those the tests ask for.
class RewardButtonsTest : public CarrierTest {
  protected:
    void SetUp() override {
        CarrierTest::SetUp();
        root_ = Make("GamePlayer", nullptr, {1080, 1920});
        for (const char* name : {"btn_piggyBank", "btn_dailyGift", "scrapingCardBtn", "offerwallBtn",
                                 "StageGiftProgress", "ButterflyGift", "btn_collectBox"}) {
            GameObject* o = Make(name, root_);
            o->addComponent<Image>();
            o->addComponent<Button>();
        }
        GameObject* card = root_->find("scrapingCardBtn");
        Make("scrapingRedTips", card)->addComponent<Image>();
        Make("handScrapingCard", card);
        Make("scrapingRemainingTxt", card)->addComponent<Text>();
        managers_ = Make("Managers");
        managers_->addComponent<DailyGiftMgr>();
        managers_->addComponent<PiggyBankMgr>();
        daily_ = Window<DailyGiftUI>("DailyGiftUI");
        buttons_ = root_->addComponent<RewardButtons>();
        buttons_->dailyGiftUI = &daily_->gameObject();
    }
    // Builds the Panel and Content tree with its buttons and day label before adding the window
    // component, so the component finds its parts in place. The object is switched off last, which
    // makes the window start closed.
    template <class W>
    W* Window(const char* name) {
        GameObject* w = Make(name);
        GameObject* content = Make("Content", Make("Panel", w));
        for (const char* part : {"btn_receive", "btn_tomorrow", "btn_close"}) {
            GameObject* b = Make(part, content);
            b->addComponent<Image>();
            b->addComponent<Button>();
        }
        Make("DayText", content)->addComponent<Text>();
        auto* ui = w->addComponent<W>();
        w->setActive(false);
        return ui;
    }
    // Reads the object's own active flag, whatever its parents are set to. The name must exist
    // below the root, since the result of the search is used without a check.
    bool Shown(const char* name) const { return root_->findDeep(name)->activeSelf(); }

    GameObject* root_ = nullptr;
    GameObject* managers_ = nullptr;
    DailyGiftUI* daily_ = nullptr;
    RewardButtons* buttons_ = nullptr;
};

TEST_F(RewardButtonsTest, TheRewardStateAndTheAreaChooseWhatShows) {
    // The piggy bank needs rewards on in both kinds of area. Scratch card and butterfly belong to
    // USD and ID, stage gift and box to PHP, and the box alone stays visible when rewards are off.
    struct Case {
        Area area;
        bool on, piggy, card, stage, box, butterfly;
    } cases[] = {
        {Area::USD, true, true, true, false, false, true},
        {Area::ID, true, true, true, false, false, true},
        {Area::PHP, true, true, false, true, true, false},
        {Area::PHP, false, false, false, false, true, false},
        {Area::USD, false, false, false, false, false, false},
    };
    // The rows share one set of buttons, so a call must hide what an earlier row showed as well as
    // show its own. Going from PHP on to PHP off, for instance, hides the piggy bank and the stage
    // gift but keeps the box.
    for (const auto& c : cases) {
        I18NManager::area = c.area;
        buttons_->CheckRewardSDKState(c.on);
        const std::string what = std::string(AreaName(c.area)) + (c.on ? " on" : " off");
        EXPECT_EQ(Shown("btn_piggyBank"), c.piggy) << what;
        EXPECT_EQ(Shown("scrapingCardBtn"), c.card) << what;
        EXPECT_EQ(Shown("StageGiftProgress"), c.stage) << what;
        EXPECT_EQ(Shown("btn_collectBox"), c.box) << what;
        EXPECT_EQ(Shown("ButterflyGift"), c.butterfly) << what;
    }
}

TEST_F(RewardButtonsTest, TheScratchCardBadgeCountsTodaysCardsLeft) {
    // Despite its name this record holds the day's allowance, and the badge shows it minus the
    // cards used: 5 - 4 gives 1. Seven used would give -2, so the count stops at 0, where the dot
    // and the hand go away too.
    UserData::TodayRemainingScrapingCardTimes(5);
    struct Case {
        int used;
        bool dot;
        const char* left;
    } cases[] = {{0, true, "5"}, {4, true, "1"}, {5, false, "0"}, {7, false, "0"}};
    for (const auto& c : cases) {
        ScrapingCardSystem::ScrapingTips(c.used);
        EXPECT_EQ(Shown("scrapingRedTips"), c.dot) << c.used;
        EXPECT_EQ(Shown("handScrapingCard"), c.dot) << c.used;
        EXPECT_EQ(root_->findDeep("scrapingRemainingTxt")->getComponent<Text>()->text, c.left) << c.used;
    }
}

TEST_F(RewardButtonsTest, APressStopsTheSwingAndOpensTheDailyGift) {
    GameObject& daily = *root_->find("btn_dailyGift");
    buttons_->SetYoyoAnim(daily);
    Run(0.6);
    EXPECT_TRUE(buttons_->IsSwinging(daily));
    EXPECT_NE(daily.localScale().x, 1.f);
    // No time runs between the press and the checks, so the swing must stop and the scale return
    // to 1 within the call itself.
    buttons_->OnBtnDailyGift();
    EXPECT_FALSE(buttons_->IsSwinging(daily));
    EXPECT_FLOAT_EQ(daily.localScale().x, 1.f);
    EXPECT_TRUE(daily_->IsOpen());
    const nlohmann::json* click = LastEvent("button_click");
    // The event is looked up by name and may be absent, so the test stops here rather than read
    // through a null pointer.
    ASSERT_NE(click, nullptr);
    EXPECT_EQ((*click)["button_id"], "btnDailyGift");
    EXPECT_EQ((*click)["button_scene"], "gamePlay");
    EXPECT_EQ(host_.popBanners, 1) << "the pop-up banner shows while it is open";
}

// The window's day is the stored index plus one, at the top of int too (an edited record).
TEST_F(RewardButtonsTest, TheDailyGiftWindowCountsItsDayFromTheStoredIndex) {
    const auto day = [this] { return daily_->gameObject().findDeep("DayText")->getComponent<Text>()->text; };
    // INT_MAX plus one does not fit an int, so the sum has to be made in a wider type to show
    // 2147483648.
    for (const auto& [index, shown] :
         {std::pair<int, const char*>{0, "1"}, {6, "7"}, {INT_MAX, "2147483648"}}) {
        UserData::DailyGiftIndex(index);
        daily_->UpdateData();
        EXPECT_EQ(day(), shown) << index;
    }
}

TEST_F(RewardButtonsTest, TheFirstPlacementOpensTheDailyGiftOnlyWhenItCanBeTaken) {
    Run(0.05);  // the managers evaluate: a first launch can take today's gift
    ASSERT_TRUE(DailyGiftMgr::CanReceive());
    buttons_->OpenDailyGiftIfReceivable();
    EXPECT_TRUE(daily_->IsOpen());
    daily_->OnReceive();
    EXPECT_FALSE(daily_->IsOpen());
    EXPECT_EQ(UserData::Coin(), 5000);
    // The gift has just been taken, so the same call that opened the window before now leaves it
    // closed.
    buttons_->OpenDailyGiftIfReceivable();
    EXPECT_FALSE(daily_->IsOpen());
}

}  // namespace
}  // namespace corvel::test
