// The scratch-card screen on the virtual clock: scratching by pointer drags reveals the card
// above the threshold and pays every cell; leaving early pays at once; videos and the daily
// allowance; the play screen's badge.
#include <gtest/gtest.h>

#include "economy/effects/CurrencyParitcle.h"
#include "economy/EconomyFixture.h"
#include "economy/scratch/ScrapingCardSystem.h"
#include "economy/scratch/Scratchers.h"
#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "engine/PixelTexture.h"
#include "engine/RenderList.h"
#include "engine/Selectable.h"
#include "ports/RewardedVideo.h"
#include "ports/Wheel.h"
#include "support/TestServices.h"

namespace corvel {
namespace {

// Calls the first handler inside RequestRewardedVideo itself, so a granted video takes no frames
// of the virtual clock. The second handler is left unnamed and is never called.
struct Videos final : RewardedVideoService {
    int asked = 0;
    void RequestRewardedVideo(RvFromType from, Handler done, Handler) override {
        // Each request must name the scratch card's video button as its origin; a request from any
        // other place fails the test that caused it.
        EXPECT_EQ(from, RvFromType::RV_ScartchCard_clickAdBtn);
        ++asked;
        done("");
    }
};

// The play screen beside the scratch-card screen: its counters and the cash-out screens.
struct Host final : RewardScreenHostService {
    // Plain pointers to objects that the scene owns. SetUp fills them after Engine::reset, because
    // objects made before it would belong to the old scene.
    GameObject* coins = nullptr;
    GameObject* money = nullptr;
    int cashOuts = 0, coinCashOuts = 0;
    void CancelSelection() override {}
    bool FlyBoxRewardPanelOpen() override { return false; }
    // Gives the objects for the coin and money counters and null for any other target.
    GameObject* Target(RewardTarget t) override {
        return t == RewardTarget::CoinCounter ? coins : t == RewardTarget::MoneyCounter ? money : nullptr;
    }
    void RefreshToolButtons() override {}
    void OpenTiXian() override { ++cashOuts; }
    void OpenTiXianCoin() override { ++coinCashOuts; }
    void TiXianTipAnim() override {}
    void Vibrate() override {}
    void ShowInterstitial(int) override {}
    void ShowPopBanner() override {}
    void HidePopBanner() override {}
};

class ScrapingCardSystemTest : public test::EconomyTest {
  protected:
    // The order matters: the engine is reset first, then the services, the video provider and the
    // host are installed, and the screen is built last, so it finds them all in place.
    void SetUp() override {
        EconomyTest::SetUp();
        Engine::reset();
        Engine::instance().scene().setScreenSize({540, 960});
        services_ = std::make_unique<testing::TestServices>();
        // False means that cash rewards are on. MoneyAndCashButtonsOpenTheCashOutScreen replaces
        // this function to switch them off.
        services_->rewardClosed = [] { return false; };
        // Both ways of showing a tip write to one list, so a test can check the latest tip without
        // caring which way it came.
        services_->showTip = [this](const std::string& t, float) { tips_.push_back(t); };
        services_->showTipTerm = [this](const std::string& t, float) { tips_.push_back(t); };
        // Events are kept in the order they were tracked, which lets a test read the newest one,
        // with its parameters, from the back of the list.
        services_->trackEvent = [this](const std::string& n, const nlohmann::json& p) {
            events_.emplace_back(n, p);
        };
        RewardedVideoService::Install(&videos_);
        Scene& scene = Engine::instance().scene();
        host_.coins = scene.createObject("CoinCounter");
        host_.money = scene.createObject("MoneyCounter");
        host_.money->setWorldPosition({200, 900});
        RewardScreenHostPort::Install(&host_);
        screen_ = ScrapingCardSystem::Build(scene.root());
    }
    void TearDown() override {
        // The ports hold bare pointers to host_ and videos_, which are members of this fixture.
        // Both must be taken out before the fixture is destroyed, or the ports would point at dead
        // objects.
        RewardScreenHostPort::Uninstall(&host_);
        services_.reset();
        RewardedVideoService::Install(nullptr);
        Engine::reset();
        EconomyTest::TearDown();
    }
    // Screen pixel of a point of the scratch layer (0..1 from its lower-left corner).
    Vec2 LayerPixel(float u, float v) {
        // Takes the point from the layer's own rectangle through its world matrix and then the
        // screen transform; the product applies the right-hand matrix first. Everything is read
        // anew on each call, so the pixel follows the layer if it moves. For example, u = v = 0.5
        // gives the pixel of the layer's centre.
        GameObject& layer = screen_->scratchers->gameObject();
        const Rect r = layer.localRect();
        const Affine xf = RenderList::screenTransform(layer.scene()) * layer.worldMatrix();
        return xf.apply({r.x + r.w * u, r.y + r.h * v});
    }
    // Mouse strokes across the layer, row by row, a frame per point.
    void ScratchRows(int rows, float fromV = 0.02f, float toV = 0.98f) {
        // One row is a press at the left edge, twelve moves and a release at the right edge: 14
        // frames in all. Seventeen rows therefore advance the game by 238 frames.
        auto& input = Engine::instance().input();
        for (int row = 0; row < rows; ++row) {
            // Spreads the rows evenly from fromV to toV, both included. Three rows lie at 0.02,
            // 0.5 and 0.98. With a single row the divisor would be zero, so max makes it 1 and the
            // row lies at fromV.
            const float v =
                fromV + (toV - fromV) * static_cast<float>(row) / static_cast<float>(std::max(1, rows - 1));
            input.pushPress(LayerPixel(0.0f, v));
            Engine::instance().runFrames(1);
            for (int i = 1; i <= 12; ++i) {
                input.pushMove(LayerPixel(static_cast<float>(i) / 12.f, v));
                Engine::instance().runFrames(1);
            }
            input.pushRelease(LayerPixel(1.f, v));
            Engine::instance().runFrames(1);
        }
    }
    // Counts from the start of the test, since the list is never cleared in between.
    int EventCount(const std::string& name) const {
        return static_cast<int>(
            std::count_if(events_.begin(), events_.end(), [&](const auto& e) { return e.first == name; }));
    }

    std::unique_ptr<testing::TestServices> services_;
    Videos videos_;
    Host host_;
    // Belongs to the scene, like all objects built under its root, so the fixture does not delete
    // it.
    ScrapingCardSystem* screen_ = nullptr;
    std::vector<std::string> tips_;
    std::vector<std::pair<std::string, nlohmann::json>> events_;
};

TEST_F(ScrapingCardSystemTest, ScratchingPastTheThresholdRevealsAndPaysEveryCell) {
    screen_->Show();
    EXPECT_EQ(EventCount("open_scrapingCardSystem"), 1);
    // A freshly dealt card can be used; the flag falls with the first strokes, well before the
    // card is revealed.
    ASSERT_TRUE(screen_->isCanUse);
    // A copy taken before any stroke, so the expected totals do not depend on what the screen does
    // with its own card while paying.
    const ScrapingCard card = screen_->rewardDic;
    const int money = ScrapingDeal::Total(card, RewardType::Money);
    const int coins = ScrapingDeal::Total(card, RewardType::DiamondOrCoin);
    // The mask is half the layer's size (the default 8x over 16).
    EXPECT_EQ(screen_->scratchers->mask()->width(), 400);
    ScratchRows(3);
    EXPECT_FALSE(screen_->revealed()) << "a few strokes are not enough";
    // The card already counts as begun, yet nothing has been paid. Between these two states,
    // leaving the screen has to pay, as the next test checks.
    EXPECT_FALSE(screen_->isCanUse);
    EXPECT_EQ(UserData::Money(), 0);
    // Fourteen rows lie about 0.074 apart (0.96 / 13), close enough together to bring the progress
    // over the threshold.
    ScratchRows(14);
    ASSERT_TRUE(screen_->revealed());
    EXPECT_GT(screen_->scratchers->Progress(), 0.65f);
    // The reveal hides what is left of the cover by setting its alpha to zero.
    EXPECT_EQ(screen_->scratchers->gameObject().getComponent<RawImage>()->color.a, 0.f);
    // Both balances are checked before the clock is advanced for the fly-up text, so the payment
    // must not wait for that animation.
    EXPECT_EQ(UserData::Money(), money);
    EXPECT_EQ(UserData::Coin(), coins);
    // The single card in hand is spent, while the day's count and the overall count each go up by
    // one.
    EXPECT_EQ(UserData::RemainingScrapingCardTimes(), 0);
    EXPECT_EQ(UserData::TodayUsedScrapingCardTimes(), 1);
    EXPECT_EQ(UserData::UsedScrapingCardTimes(), 1);
    ASSERT_EQ(EventCount("scrapingCard_finish"), 1);
    // The event carries the count after this card was added, 1 and not 0. Reading it from the back
    // also requires that no other event follows the finish.
    EXPECT_EQ(events_.back().second["UsedScrapingCardTimes"], 1);
    Engine::instance().advance(1.1);
    // The fly-up's form: whole dollars without a tail.
    EXPECT_EQ(screen_->txtMoneyAdd->getComponent<Text>()->text, "+" + std::to_string(money));
    // More strokes on a revealed card pay nothing more.
    ScratchRows(2);
    EXPECT_EQ(UserData::Money(), money);
    EXPECT_EQ(UserData::UsedScrapingCardTimes(), 1);
}

TEST_F(ScrapingCardSystemTest, LeavingAfterAFewStrokesPaysAtOnceWithoutThePlusTexts) {
    screen_->Show();
    // Read before the strokes, for the same reason as the copied card above: the expected sum must
    // come from the card as it was dealt.
    const int money = ScrapingDeal::Total(screen_->rewardDic, RewardType::Money);
    ScratchRows(2);
    ASSERT_FALSE(screen_->revealed());
    // No frame runs between this click and the checks below, so the reveal, the payment and the
    // closing must all happen within the click.
    screen_->btnBack->getComponent<Button>()->click();
    EXPECT_TRUE(screen_->revealed());
    EXPECT_EQ(UserData::Money(), money);
    // Its icons fly on over the play screen, to the play screen's cash counter.
    EXPECT_FALSE(screen_->gameObject().activeSelf());
    // An object is active in the hierarchy only if all its parents are. The screen is inactive
    // here, so the effect layer must hang outside it, or the flying icons would vanish with the
    // screen.
    ASSERT_TRUE(screen_->effectLayer->activeInHierarchy());
    auto* icons = screen_->effectLayer->getComponent<CurrencyParitcle>();
    EXPECT_GT(icons->flying(), 0);
    Engine::instance().advance(3.0);
    EXPECT_EQ(icons->flying(), 0) << "all landed";
    // The icons have landed but the plus text is still empty, unlike after a normal reveal, where
    // it shows the sum won.
    EXPECT_EQ(screen_->txtMoneyAdd->getComponent<Text>()->text, "");
    EXPECT_EQ(EventCount("close_scrapingCardSystem"), 1);

    // Leaving an untouched card keeps it for later.
    UserData::RemainingScrapingCardTimes(1);
    screen_->Show();
    Engine::instance().advance(1.5);  // the old card flies off and a new one is dealt
    EXPECT_FALSE(screen_->revealed());
    // No stroke was made on this card, so Hide must neither reveal nor pay it. The count of used
    // cards below stays at 1, from the first card.
    screen_->Hide();
    EXPECT_FALSE(screen_->revealed());
    EXPECT_EQ(UserData::UsedScrapingCardTimes(), 1);
}

// The money and cash buttons both open the cash-out screen; money only while cash rewards are on.
TEST_F(ScrapingCardSystemTest, MoneyAndCashButtonsOpenTheCashOutScreen) {
    // The same screen is shown twice with the setting changed in between, so Show has to read the
    // setting again instead of keeping what it found at build time.
    for (bool closed : {false, true}) {
        services_->rewardClosed = [closed] { return closed; };
        screen_->Show();
        EXPECT_EQ(screen_->btnMoney->activeInHierarchy(), !closed) << closed;
        ASSERT_TRUE(screen_->btnCash->activeInHierarchy()) << closed;
        // The host's counter runs on across both passes, so each pass compares with its own
        // starting value: two openings with cash rewards on, then one with them off.
        const int before = host_.cashOuts;
        if (!closed) screen_->btnMoney->getComponent<Button>()->click();
        screen_->btnCash->getComponent<Button>()->click();
        EXPECT_EQ(host_.cashOuts - before, closed ? 1 : 2);
        screen_->btnCoin->getComponent<Button>()->click();
        screen_->Hide();
    }
    // The coin button opens its own cash-out screen once in each pass, whether cash rewards are on
    // or off.
    EXPECT_EQ(host_.coinCashOuts, 2);
}

TEST_F(ScrapingCardSystemTest, VideosDealNewCardsUntilTheAllowanceIsUsedThenTomorrow) {
    screen_->Show();
    // The first card is already in hand, so only cards 2 to 5 need a video.
    for (int card = 1; card <= 5; ++card) {
        if (card > 1) {
            // The video group is shown once the card is revealed and hidden again while a covered
            // card waits; both sides are checked in every round.
            ASSERT_TRUE(screen_->videoGroup->activeSelf());
            screen_->btnVideo->getComponent<Button>()->click();
            Engine::instance().advance(1.2);  // the revealed card flies off, a new one comes
            ASSERT_FALSE(screen_->revealed()) << card;
        }
        EXPECT_FALSE(screen_->videoGroup->activeSelf());
        // Seventeen rows lie 0.06 apart, enough to reveal a card in one go.
        ScratchRows(17);
        ASSERT_TRUE(screen_->revealed()) << card;
    }
    // Five cards less the free first one makes four videos.
    EXPECT_EQ(videos_.asked, 4);
    EXPECT_EQ(UserData::TodayUsedScrapingCardTimes(), 5);
    // With the allowance used up the button stays but its label changes, and the count reads cards
    // left over cards allowed.
    EXPECT_EQ(screen_->videoLabel->getComponent<Image>()->sprite, "scratch_tomorrow");
    EXPECT_EQ(screen_->videoCount->getComponent<Text>()->text, "0/5");
    // A press now gives only the tip: the number of requests must stay at four.
    screen_->btnVideo->getComponent<Button>()->click();
    EXPECT_EQ(videos_.asked, 4);
    ASSERT_FALSE(tips_.empty());
    EXPECT_EQ(tips_.back(), "You've used all 5 scratch cards for today. Come back tomorrow!");
}

TEST_F(ScrapingCardSystemTest, TappingTheCoveredCardWithNoneInHandPointsAtTheVideo) {
    // Set before Show, so that the screen opens with a covered card that cannot be scratched.
    UserData::RemainingScrapingCardTimes(0);
    screen_->Show();
    EXPECT_FALSE(screen_->scratchers->isCanScrapeCard);
    GameObject* point = screen_->btnVideo->find("guaka_anniu_texiao");
    ASSERT_NE(point, nullptr);
    EXPECT_FALSE(point->activeSelf());
    screen_->OnClickCard();
    // The whole list is compared, so exactly one tip may appear. It holds the term's key and not a
    // translated text, since the key is what the service receives.
    EXPECT_EQ(tips_, std::vector<std::string>{"scrapingTips_Watch"});
    EXPECT_TRUE(point->activeSelf()) << "the hand points at the video button";
    Engine::instance().advance(3.1);
    EXPECT_FALSE(point->activeSelf()) << "and goes after its pokes";
    EXPECT_EQ(screen_->videoLabel->getComponent<Image>()->sprite, "scratch_watch");
    I18NManager::area = Area::ID;
    // The label's sprite depends on the market and is chosen again by Refresh after the area has
    // changed.
    screen_->Refresh();
    EXPECT_EQ(screen_->videoLabel->getComponent<Image>()->sprite, "scratch_watch_id");
}

TEST_F(ScrapingCardSystemTest, ANewDayWithTwoCardsInHandAllowsSeven) {
    UserData::UsedScrapingCardTimes(3);
    // Two cards are still in hand when the day ends. The reset adds them to the five of the new
    // day: 5 + 2 = 7.
    UserData::RemainingScrapingCardTimes(2);
    UserData::TodayUsedScrapingCardTimes(5);
    UserData::DailyReset();
    EXPECT_EQ(UserData::TodayRemainingScrapingCardTimes(), 7);
    EXPECT_EQ(UserData::TodayUsedScrapingCardTimes(), 0);
    screen_->Show();
    screen_->Refresh();
    // Both numbers include the cards carried over, so the text is not 7/5.
    EXPECT_EQ(screen_->videoCount->getComponent<Text>()->text, "7/7");
}

TEST_F(ScrapingCardSystemTest, TheHeaderBadgeCountsTheCardsLeftToday) {
    GameObject* header = Engine::instance().scene().createObject("GamePlayer");
    GameObject* btn = ScrapingCardSystem::BuildHeaderButton(*header);
    ASSERT_TRUE(btn->activeSelf());
    struct Case {
        int used;
        bool dot;
        std::string left;
    };
    // The number shown is five less the cards used: 0 gives 5, 4 gives 1, 5 gives 0. The dot and
    // the hand are shown as long as at least one card is left.
    for (const Case& c : {Case{0, true, "5"}, Case{4, true, "1"}, Case{5, false, "0"}}) {
        // Only the count is passed, so the class must itself keep track of the button built above.
        ScrapingCardSystem::ScrapingTips(c.used);
        EXPECT_EQ(btn->find("scrapingRedTips")->activeSelf(), c.dot) << c.used;
        EXPECT_EQ(btn->find("handScrapingCard")->activeSelf(), c.dot) << c.used;
        EXPECT_EQ(btn->find("scrapingRemainingTxt")->getComponent<Text>()->text, c.left);
    }
    // The button was given no screen; its click has to find the one built in SetUp.
    btn->getComponent<Button>()->click();
    EXPECT_TRUE(screen_->gameObject().activeSelf());
    // Not offered in the Philippine market.
    I18NManager::area = Area::PHP;
    GameObject* other = Engine::instance().scene().createObject("Other");
    // The button is still created and returned in this market, only inactive, so callers get an
    // object in either case.
    EXPECT_FALSE(ScrapingCardSystem::BuildHeaderButton(*other)->activeSelf());
}

TEST_F(ScrapingCardSystemTest, MoneyCellsShowTheMarketsBanknoteAndItsCashOutForm) {
    struct Case {
        ScrapingReward cell;
        Area area;
        const char* text;
    };
    // Money counts are whole dollars, converted before they are written: at 48.72 pesos, 2 gives
    // 97.44 and shows 97, and 150 gives 7,308. Coins are grouped but not converted, tools get an
    // x, and an empty cell has no text.
    const Case cases[] = {
        // The amount as every other money text writes it: symbol and grouped whole number.
        {{RewardType::Money, 2}, Area::USD, "$2"},
        {{RewardType::Money, 2}, Area::PHP, "Php97"},
        {{RewardType::Money, 150}, Area::PHP, "Php7,308"},
        {{RewardType::Money, 2}, Area::ID, "Rp29,056"},
        {{RewardType::DiamondOrCoin, 7500}, Area::ID, "7,500"},
        {{RewardType::RefreshTools, 2}, Area::PHP, "x2"},
        {{RewardType::Empty, 0}, Area::USD, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScrapingCardSystem::CellText(c.cell, c.area), c.text)
            << RewardTypeName(c.cell.type) << " " << c.cell.count << " in " << AreaName(c.area);

    // The dealt card's cells use them, with the market's banknote, as does the balance they fly to.
    I18NManager::area = Area::PHP;
    screen_->Show();
    EXPECT_EQ(screen_->moneyIcon->getComponent<Image>()->sprite, "cash_php");
    int moneyCells = 0;
    for (std::size_t p = 0; p < screen_->rewardDic.size(); ++p) {
        const ScrapingReward& r = screen_->rewardDic[p];
        // Cells are matched by position: child p of the cells object must show entry p of the
        // card.
        GameObject& cell = *screen_->cells->children()[p];
        EXPECT_EQ(cell.find("count")->getComponent<Text>()->text, ScrapingCardSystem::CellText(r, Area::PHP));
        if (r.type != RewardType::Money) continue;
        ++moneyCells;
        EXPECT_EQ(cell.find("icon")->getComponent<Image>()->sprite, "cash_php");
    }
    // Keeps the loop from passing without having checked a banknote: every dealt card holds at
    // least two money cells.
    EXPECT_GE(moneyCells, 2);
}

}  // namespace
}  // namespace corvel
