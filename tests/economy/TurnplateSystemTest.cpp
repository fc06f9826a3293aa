// The lucky wheel's screen driven on the virtual clock: which kind opens, free and video
// spins, the refusals and their interstitials, payments and the closing triggers.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <set>
#include <vector>

#include "economy/EconomyFixture.h"
#include "economy/wheel/RewardEffectManager.h"
#include "economy/effects/RewardUi.h"
#include "economy/wheel/TurnplateSystem.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/ObjectPool.h"
#include "engine/Particles.h"
#include "engine/Selectable.h"
#include "ports/RewardedVideo.h"
#include "ports/Wheel.h"
#include "support/TestServices.h"

namespace corvel {
namespace {

// Stands in for the game screen behind the wheel. It keeps what the tests ask about, the
// interstitials and the fly targets, and ignores the rest. flyBoxOpen is the one answer a test can
// change, to block an opening.
struct Host final : RewardScreenHostService {
    std::vector<int> interstitials;
    std::vector<RewardTarget> targets;
    int hints = 0;
    void CancelSelection() override {}
    bool FlyBoxRewardPanelOpen() override { return flyBoxOpen; }
    // The comma notes the request and then returns null, so the icons fly without a real target
    // object. The tests check which target was asked for, not where the icons end up.
    GameObject* Target(RewardTarget t) override { return targets.push_back(t), nullptr; }
    void RefreshToolButtons() override {}
    void OpenTiXian() override {}
    void OpenTiXianCoin() override {}
    void TiXianTipAnim() override { ++hints; }
    void Vibrate() override {}
    void ShowInterstitial(int iv) override { interstitials.push_back(iv); }
    void ShowPopBanner() override {}
    void HidePopBanner() override {}
    bool flyBoxOpen = false;
};

// Answers each video request at once, inside the call, so a test can check the outcome straight
// after the click. Exactly one of the two handlers runs, chosen by fill.
struct Videos final : RewardedVideoService {
    bool fill = true;
    std::vector<RvFromType> asked;
    void RequestRewardedVideo(RvFromType from, Handler done, Handler failed) override {
        asked.push_back(from);
        fill ? done("") : failed("");
    }
};

// Keeps the autoHide argument of every call, so the vector's size says how often the hint was
// shown and its values say how.
struct Hint final : QuickCashOutHintService {
    std::vector<bool> shown;
    void ShowPeiPaiAo(bool autoHide) override { shown.push_back(autoHide); }
};

// Builds the real wheel in a fresh engine with fakes behind its ports. Time moves only when a test
// advances the engine, so the waits below are virtual seconds and must cover the animation they
// are meant to pass.
class TurnplateSystemTest : public test::EconomyTest {
  protected:
    void SetUp() override {
        EconomyTest::SetUp();
        // The engine is reset before the wheel is built, because Build() places the wheel in the
        // engine's scene and a later reset would take that scene away.
        Engine::reset();
        RewardConfigMgr::Instance().Reload();
        services_ = std::make_unique<testing::TestServices>();
        // False means cash rewards are on. Tests that need them off replace this function.
        services_->rewardClosed = [] { return false; };
        services_->piggyCollectCoin = [this](int c) { piggy_.push_back(c); };
        services_->showTipTerm = [this](const std::string& t, float) { tips_.push_back(t); };
        // The ports are given addresses of members of this fixture, so TearDown has to take them
        // out again before the fixture goes.
        RewardScreenHostPort::Install(&host_);
        QuickCashOutHintPort::Install(&hint_);
        RewardedVideoService::Install(&videos_);
        wheel_ = TurnplateSystem::Build(Engine::instance().scene().root());
        // Shortens the spin so that the ten seconds allowed in Spin() are ample.
        wheel_->spinBaseSeconds = 1.f;
    }
    void TearDown() override {
        // The services go first, since their functions capture this fixture and test locals; then
        // the ports, then the engine with the wheel in it, and the base class last, in the reverse
        // order of SetUp.
        services_.reset();
        RewardedVideoService::Install(nullptr);
        RewardScreenHostPort::Uninstall(&host_);
        QuickCashOutHintPort::Uninstall(&hint_);
        Engine::reset();
        EconomyTest::TearDown();
    }
    // Waits long enough for the opening to finish. It does not check that the wheel opened, so a
    // test that depends on this asserts isRunning itself.
    void Open(TurnplateFrom from = TurnplateFrom::gamePlay_clear_blockGiftBox, bool stage = false) {
        wheel_->Show(from, {}, stage);
        Engine::instance().advance(0.6);
    }
    // Spins with whichever button the kind offers and waits for the wheel to stop.
    void Spin() {
        if (wheel_->currentTurnpalte == TurnplateType::Free)
            wheel_->btnFree->getComponent<Button>()->click();
        else
            wheel_->btnAd->getComponent<Button>()->click();
        // The limit of ten seconds ends the wait if the wheel never stops, so the test fails on
        // its checks instead of hanging.
        Engine::instance().runUntil([this] { return !wheel_->spinning(); }, 10.0);
        Engine::instance().advance(0.1);
    }
    // Waits for the prize popup (when there is one) and claims.
    void Claim() {
        // Coins and empty prizes open no popup, so a test can call this after any spin.
        if (!wheel_->rewardEffect->open()) return;
        Engine::instance().advance(3.0);
        wheel_->rewardEffect->OnClaim(false);
        Engine::instance().advance(3.0);
    }

    std::unique_ptr<testing::TestServices> services_;
    Host host_;
    Hint hint_;
    Videos videos_;
    // Not owned here: the wheel stands in the engine's scene and must not be used after the reset
    // in TearDown.
    TurnplateSystem* wheel_ = nullptr;
    std::vector<int> piggy_;
    std::vector<std::string> tips_;
};

TEST_F(TurnplateSystemTest, FreeWhileTheMarketsFirstSpinsLastAndAFreeWheelOffersNoRefusal) {
    struct Case {
        Area area;
        int freeSpins;  // spins free before the video ones
    };
    for (const Case c : {Case{Area::PHP, 4}, Case{Area::USD, 2}, Case{Area::ID, 2}}) {
        I18NManager::area = c.area;
        UserData::UseTurnplateTimes(0);
        // Six spins pass the end of the free ones in every market: PHP has four, the others two.
        for (int spin = 0; spin < 6; ++spin) {
            Open();
            const bool free = spin < c.freeSpins;
            EXPECT_EQ(wheel_->currentTurnpalte, free ? TurnplateType::Free : TurnplateType::Ordinary)
                << AreaName(c.area) << " spin " << spin + 1;
            // The refusal button comes late, so both buttons are looked at only after its delay.
            Engine::instance().advance(2.1);
            EXPECT_EQ(wheel_->btnNoThanks->activeSelf(), !free);
            EXPECT_EQ(wheel_->btnAd->activeSelf(), !free);
            Spin();
            Claim();
            // A paid prize closes the wheel by itself, but a prize with nothing to pay leaves it
            // open. The draw is random after the steered spins, so both have to be handled.
            if (wheel_->isRunning) wheel_->Close();
        }
        // Free and video spins count alike.
        EXPECT_EQ(UserData::UseTurnplateTimes(), 6);
    }
}

TEST_F(TurnplateSystemTest, SetUpTitlesByOpenerDressesByKindPointsTheNewPlayerAndLogsTheOpening) {
    struct Case {
        TurnplateFrom from;
        int spins, refusals;
        const char *title, *kind, *veil;
        bool ordinaryDecor, advancedDecor, hand;
    };
    // The title follows the opener and the look follows the kind. The kind comes from the
    // counters: no spins yet gives Free, 2 spins in USD is past the free ones and gives Ordinary,
    // and 3 refusals give Advanced.
    const Case cases[] = {
        {TurnplateFrom::gameplay_FlyGiftBox, 0, 0, "Gift Box Spin", "Free", "", false, false, true},
        {TurnplateFrom::gameplay_top_stageGift, 2, 0, "Stage Reward Spin", "Ordinary", "wheel_bg_ordinary",
         true, false, false},
        {TurnplateFrom::gameplay_top_butterfly, 5, 3, "Lucky Spin", "Advanced", "wheel_bg_advanced", false,
         true, false},
    };
    std::vector<nlohmann::json> opened;
    services_->trackEvent = [&](const std::string& name, const nlohmann::json& p) {
        if (name == "cashsystem_turnplate") opened.push_back(p);
    };
    for (const Case& c : cases) {
        UserData::UseTurnplateTimes(c.spins);
        wheel_->clickNothanksTimes = c.refusals;
        // Drops the event of the previous row, so the check below can demand exactly one for this
        // opening.
        opened.clear();
        Open(c.from);
        EXPECT_EQ(wheel_->title->getComponent<Text>()->text, c.title);
        EXPECT_EQ(std::string(TurnplateTypeName(wheel_->currentTurnpalte)), c.kind);
        const Image& veil = *wheel_->bg->getComponent<Image>();
        EXPECT_EQ(veil.sprite, c.veil) << c.kind;
        // *c.veil is the first character of the name, so it is false for an empty one. The free
        // wheel has no picture behind it and uses black at 0.7 opacity; the others must be white
        // so as not to tint theirs.
        EXPECT_EQ(veil.color, *c.veil ? Color::white() : (Color{0, 0, 0, 0.7f})) << c.kind;
        EXPECT_EQ(wheel_->ordinaryDecor->activeSelf(), c.ordinaryDecor) << c.kind;
        EXPECT_EQ(wheel_->advancedDecor->activeSelf(), c.advancedDecor) << c.kind;
        EXPECT_EQ(wheel_->hand->activeSelf(), c.hand) << c.kind;
        if (c.hand) {
            // The hand is placed relative to the free button, so moving the button in the layout
            // moves the hand with it.
            EXPECT_EQ(wheel_->hand->anchoredPosition(),
                      (wheel_->btnFree->anchoredPosition() + Vec2{185, -45}));
        }
        ASSERT_EQ(opened.size(), 1u) << c.kind;
        EXPECT_EQ(opened[0]["form"], std::string(TurnplateFromName(c.from)));
        EXPECT_EQ(opened[0]["turnplate_type"], c.kind);
        // The count is the number of spins made before this opening; opening alone does not add
        // one.
        EXPECT_EQ(opened[0]["use_count"], c.spins);
        wheel_->Close();
    }
}

TEST_F(TurnplateSystemTest, RefusalsShowAnInterstitialOnEveryEvenPressAndThreeMakeTheNextWheelAdvanced) {
    // Five spins are past the free ones, so the wheel is a video wheel with a refusal button.
    UserData::UseTurnplateTimes(5);
    std::vector<int> pressesWithAd;
    for (int press = 1; press <= 8; ++press) {
        Open();
        Engine::instance().advance(2.1);
        ASSERT_TRUE(wheel_->btnNoThanks->activeSelf());
        // Comparing the size before and after ties each interstitial to the press that caused it;
        // the total alone would not show on which presses they came.
        const auto before = host_.interstitials.size();
        wheel_->btnNoThanks->getComponent<Button>()->click();
        if (host_.interstitials.size() > before) pressesWithAd.push_back(press);
        EXPECT_FALSE(wheel_->isRunning);
        // After the third refusal in a row the next opening is the advanced wheel.
        if (press == 3) {
            // This extra opening is closed without pressing the refusal, and the even presses 4, 6
            // and 8 still show an interstitial, so Close() does not count as a press.
            Open();
            EXPECT_EQ(wheel_->currentTurnpalte, TurnplateType::Advanced);
            wheel_->Close();
        }
    }
    EXPECT_EQ(pressesWithAd, (std::vector<int>{2, 4, 6, 8}));
    // Parentheses, not braces: four entries of 7, the value passed with each interstitial. Braces
    // would make a vector of the two numbers 4 and 7.
    EXPECT_EQ(host_.interstitials, (std::vector<int>(4, 7)));
}

TEST_F(TurnplateSystemTest, UsdPaysTheFirstTwoSpinsFromSlotOneAndIndonesiaFollowsItsOrder) {
    struct Case {
        Area area;
        std::vector<int> ids;
    };
    for (const Case& c : {Case{Area::USD, {1, 1}}, Case{Area::ID, {1, 6, 2, 1}}}) {
        I18NManager::area = c.area;
        // The tables are reloaded after the market has changed, so the slots belong to the new
        // one.
        RewardConfigMgr::Instance().Reload();
        UserData::UseTurnplateTimes(0);
        std::vector<int> paid;
        for (std::size_t i = 0; i < c.ids.size(); ++i) {
            Open();
            Spin();
            // Read before claiming, while the wheel still stands on the prize.
            paid.push_back(wheel_->currentReward.ID);
            // The wheel stopped on the slot it paid.
            const int n = static_cast<int>(wheel_->slots.size());
            // Looks for the first slot with the paid ID, which is where the wheel is expected to
            // stop if an ID appears more than once.
            int slot = -1;
            for (int k = 0; k < n; ++k)
                if (wheel_->currentRewardConfigs[static_cast<std::size_t>(k)].ID ==
                    wheel_->currentReward.ID) {
                    slot = k;
                    break;
                }
            ASSERT_GE(slot, 0);
            // Each of eight slots takes 45 degrees, and 5760 is sixteen full turns. Slot 2 ends at
            // 90 - 5760 = -5670.
            EXPECT_FLOAT_EQ(wheel_->wheelFront->localRotation(),
                            360.f / static_cast<float>(n) * static_cast<float>(slot) - 5760.f);
            Claim();
            if (wheel_->isRunning) wheel_->Close();
        }
        EXPECT_EQ(paid, c.ids) << AreaName(c.area);
    }
}

TEST_F(TurnplateSystemTest, AStageGiftsCoinPrizeGoesIntoThePiggyBank) {
    UserData::UseTurnplateTimes(10);
    const CurrentRewardConfig coins{2, RewardType::DiamondOrCoin, RewardRange::Small, 10.f, 4321};
    // The last argument fixes the prize, which leaves the random draw out; the third says that a
    // stage gift opened the wheel and sends coins to the piggy bank.
    wheel_->Show(TurnplateFrom::gameplay_top_stageGift, {}, true, {}, coins);
    Engine::instance().advance(0.6);
    Spin();
    // Coins have no popup to claim. They are paid while their icons fly, after the wheel has
    // stopped, so time has to pass before the balances are read.
    Engine::instance().advance(6.0);
    EXPECT_EQ(UserData::PiggyCollectCoin(), 4321);
    EXPECT_EQ(UserData::Coin(), 0);
    // The stage mark must not outlive its own opening, or the next wheel's coins would go into the
    // piggy bank too.
    EXPECT_FALSE(wheel_->isFormStageGift);

    // The same prize from a gift box lands on the coin balance.
    wheel_->Show(TurnplateFrom::gamePlay_clear_blockGiftBox, {}, false, {}, coins);
    Engine::instance().advance(0.6);
    Spin();
    Engine::instance().advance(6.0);
    EXPECT_EQ(UserData::Coin(), 4321);
    // Unchanged since the first prize: coins go to one place or the other, not to both.
    EXPECT_EQ(UserData::PiggyCollectCoin(), 4321);
}

TEST_F(TurnplateSystemTest, EveryPrizeKindIsPaidUndoToolsIncluded) {
    struct Case {
        RewardType type;
        int count;
        std::function<int()> balance;
        int before;
    };
    // The tools start at 3 and the other balances at 0. Each row reads its own balance through a
    // function, so one loop can check kinds that are stored in different places.
    const Case cases[] = {
        {RewardType::UndoTools, 2, [] { return UserData::UndoTimes(); }, 3},
        {RewardType::RefreshTools, 1, [] { return UserData::RefreshTimes(); }, 3},
        {RewardType::RotateTools, 2, [] { return UserData::RotateTimes(); }, 3},
        {RewardType::Gold, 2, [] { return UserData::Gold(); }, 0},
        {RewardType::Money, 3, [] { return UserData::Money(); }, 0},
        {RewardType::AmazonCard, 20, [] { return UserData::Amazon(); }, 0},
    };
    UserData::UseTurnplateTimes(10);
    for (const Case& c : cases) {
        // Checks the starting balance first, so an earlier prize paid into the wrong place stops
        // the test here instead of upsetting a later sum.
        ASSERT_EQ(c.balance(), c.before) << RewardTypeName(c.type);
        wheel_->Show(TurnplateFrom::gameplay_FlyGiftBox, {}, false, {},
                     CurrentRewardConfig{9, c.type, RewardRange::Small, 1.f, c.count});
        Engine::instance().advance(0.6);
        Spin();
        Claim();
        Engine::instance().advance(6.0);
        // The exact sum also rules out a second payment, once by the popup and once by the wheel.
        EXPECT_EQ(c.balance(), c.before + c.count) << RewardTypeName(c.type);
        EXPECT_FALSE(wheel_->isRunning) << RewardTypeName(c.type);
    }
}

// A prize with nothing to pay (an empty slot, or no candidate left) keeps the wheel on it with
// the OK button, which closes it without counting a refusal.
TEST_F(TurnplateSystemTest, APrizeWithNothingToPayWaitsForOk) {
    UserData::UseTurnplateTimes(10);
    // There are two ways to have nothing to pay: a slot of type Empty, even with a count of 1, and
    // the draw's own answer when no slot is left, ID 0 with a count of 0. The second has type
    // DiamondOrCoin, so the type alone does not tell.
    for (const CurrentRewardConfig& prize : {CurrentRewardConfig{9, RewardType::Empty, RewardRange::Small, 1.f, 1},
                                             CurrentRewardConfig{0, RewardType::DiamondOrCoin, RewardRange::Small, 0.f, 0}}) {
        const int coins = UserData::Coin();
        wheel_->Show(TurnplateFrom::gameplay_FlyGiftBox, {}, false, {}, prize);
        Engine::instance().advance(0.6);
        EXPECT_FALSE(wheel_->btnOk->activeSelf()) << "hidden until the wheel stops";
        Spin();
        EXPECT_TRUE(wheel_->isRunning) << RewardTypeName(prize.Type);
        ASSERT_TRUE(wheel_->btnOk->activeInHierarchy()) << RewardTypeName(prize.Type);
        // The number of refusals decides when the advanced wheel comes, so leaving by OK must not
        // change it.
        const int refusals = wheel_->clickNothanksTimes;
        wheel_->btnOk->getComponent<Button>()->click();
        EXPECT_FALSE(wheel_->isRunning);
        EXPECT_EQ(wheel_->clickNothanksTimes, refusals);
        EXPECT_TRUE(host_.interstitials.empty());
        EXPECT_EQ(UserData::Coin(), coins);
    }
}

TEST_F(TurnplateSystemTest, OpeningIsRefusedWhileRunningWithCashOffOrUnderTheFlyBoxPanel) {
    // Cash rewards switched off. Each obstacle is lifted again before the next is tried, so each
    // refusal has a single cause.
    services_->rewardClosed = [] { return true; };
    wheel_->Show(TurnplateFrom::gamePlay_clear_blockGiftBox, {}, false);
    EXPECT_FALSE(wheel_->isRunning);
    services_->rewardClosed = [] { return false; };
    host_.flyBoxOpen = true;
    wheel_->Show(TurnplateFrom::gamePlay_clear_blockGiftBox, {}, false);
    EXPECT_FALSE(wheel_->isRunning);
    host_.flyBoxOpen = false;
    Open();
    ASSERT_TRUE(wheel_->isRunning);
    const auto slots = wheel_->currentRewardList;
    // The stage argument differs from the first opening on purpose: if the call got past the
    // running check, isFormStageGift would show it.
    wheel_->Show(TurnplateFrom::gameplay_GiftBlock, {}, true);
    EXPECT_EQ(wheel_->currentRewardList, slots) << "a second opening changes nothing";
    EXPECT_FALSE(wheel_->isFormStageGift);
}

TEST_F(TurnplateSystemTest, AFailedVideoKeepsTheWheelOpenWithATip) {
    UserData::UseTurnplateTimes(5);
    videos_.fill = false;
    Open();
    wheel_->btnAd->getComponent<Button>()->click();
    EXPECT_TRUE(wheel_->isRunning);
    EXPECT_FALSE(wheel_->spinning());
    // A spin counts only once the video has been watched, so a failed request costs the player
    // nothing.
    EXPECT_EQ(UserData::UseTurnplateTimes(), 5);
    EXPECT_EQ(tips_, std::vector<std::string>{"Ads loading failed, Please try again later."});
    videos_.fill = true;
    Spin();
    // Two requests, the failed one and the repeat, both under the same name. Only the repeat adds
    // to the day's count.
    EXPECT_EQ(videos_.asked, std::vector<RvFromType>(2, RvFromType::RV_TurnplateSystem_clickAdBtn));
    EXPECT_EQ(UserData::TodayUsedTurnplateCount(), 1);
}

TEST_F(TurnplateSystemTest, ClosingAfterTheMarketsHintSpinShowsTheQuickCashOutHintOnce) {
    struct Case {
        Area area;
        int spins;
        bool hint;
    };
    // The spin at which the hint comes depends on the market: the first in USD, the fourth in PHP
    // and OTHER. Four spins in USD and one in ID must leave it out.
    const Case cases[] = {{Area::USD, 1, true},
                          {Area::USD, 4, false},
                          {Area::PHP, 4, true},
                          {Area::OTHER, 4, true},
                          {Area::ID, 1, false}};
    for (const Case& c : cases) {
        I18NManager::area = c.area;
        // True means that the hint is still due. It is set again for every row, because a row that
        // shows the hint clears it.
        UserData::FirstOpenMoneyTiXian(true);
        UserData::UseTurnplateTimes(c.spins);
        hint_.shown.clear();
        Open();
        wheel_->Close();
        // The entry false is the autoHide argument: the hint is shown once and stays until it is
        // dismissed. An empty vector means it was not shown.
        EXPECT_EQ(hint_.shown, c.hint ? std::vector<bool>{false} : std::vector<bool>{}) << AreaName(c.area);
        // The flag is used up only when the hint appears, so a close at the wrong spin does not
        // lose it.
        EXPECT_EQ(UserData::FirstOpenMoneyTiXian(), !c.hint);
        Open();
        wheel_->Close();
        EXPECT_LE(hint_.shown.size(), 1u) << "the flag makes it once only";
    }
}

TEST_F(TurnplateSystemTest, TheFifthVideoSpinOfTheDayAsksForARatingOnClose) {
    std::vector<std::string> asked;
    services_->InstallRatingPrompt([&](const std::string& from) { asked.push_back(from); });
    // The day's count is set directly, which avoids playing five video spins. Four is one short
    // and must not ask.
    UserData::TodayUsedTurnplateCount(4);
    Open();
    wheel_->Close();
    EXPECT_TRUE(asked.empty());
    UserData::TodayUsedTurnplateCount(5);
    Open();
    wheel_->Close();
    EXPECT_EQ(asked, std::vector<std::string>{"Turnplate"});
    // Once the day's rating has been opened, the count of 5 no longer leads to another request.
    UserData::TodayAppraiseOpened(true);
    Open();
    wheel_->Close();
    EXPECT_EQ(asked.size(), 1u);
}

// The banknote emitter of an effect, when the effect is on screen and playing.
const ParticleSystem* PlayingBanknotes(const ObjectRef& effect) {
    // activeInHierarchy is also false when a parent is hidden, so an effect left active under a
    // closed wheel does not count as playing.
    if (!effect || !effect->activeInHierarchy()) return nullptr;
    GameObject* notes = effect->find("banknotes");
    const auto* ps = notes ? notes->getComponent<ParticleSystem>() : nullptr;
    return ps && ps->isPlaying() ? ps : nullptr;
}

TEST_F(TurnplateSystemTest, EachMarketShowsItsOwnEffectWithItsBanknotesAndOnlyThatOne) {
    struct Case {
        Area area;
        // A pointer to member lets each row name one of the wheel's effect fields; wheel_->*fx
        // then reads that field from the wheel.
        ObjectRef TurnplateSystem::*effect;
        const char* banknote;
    };
    // Changing market between openings: the previous market's effect must go.
    const Case cases[] = {{Area::PHP, &TurnplateSystem::phpEffect, "cash_php"},
                          {Area::USD, &TurnplateSystem::usdEffect, "cash_usd"},
                          {Area::ID, &TurnplateSystem::idEffect, "cash_id"},
                          {Area::OTHER, &TurnplateSystem::usdEffect, "cash_usd"}};
    for (const Case& c : cases) {
        I18NManager::area = c.area;
        Open();
        using Effect = ObjectRef TurnplateSystem::*;
        // All three effects are looked at in each market, so one left playing from the previous
        // market fails the check as surely as a missing one. USD and OTHER share an effect.
        for (Effect fx :
             {&TurnplateSystem::usdEffect, &TurnplateSystem::idEffect, &TurnplateSystem::phpEffect}) {
            const ParticleSystem* notes = PlayingBanknotes(wheel_->*fx);
            EXPECT_EQ(notes != nullptr, fx == c.effect) << AreaName(c.area);
            if (notes) {
                EXPECT_EQ(notes->sprite, c.banknote) << AreaName(c.area);
            }
        }
        wheel_->Close();
    }
}

TEST_F(TurnplateSystemTest, ThePrizePopupsExtraEffectShowsOutsideUsdWhileSwitchedOn) {
    struct Case {
        Area area;
        bool enabled;
        bool shown;
    };
    const Case cases[] = {{Area::PHP, true, true},
                          {Area::USD, true, false},
                          {Area::ID, true, true},
                          {Area::OTHER, true, true},
                          {Area::PHP, false, false}};
    UserData::UseTurnplateTimes(10);
    for (const Case& c : cases) {
        I18NManager::area = c.area;
        // The switch is set before the wheel opens, so that it is in place when the popup builds
        // its look.
        wheel_->rewardEffect->isShowExtraEffect = c.enabled;
        wheel_->Show(TurnplateFrom::gameplay_FlyGiftBox, {}, false, {},
                     CurrentRewardConfig{1, RewardType::Money, RewardRange::Big, 1.f, 2});
        Engine::instance().advance(0.6);
        Spin();
        ASSERT_TRUE(wheel_->rewardEffect->open()) << AreaName(c.area);
        const ObjectRef& fx = wheel_->rewardEffect->extraEffect;
        EXPECT_EQ(fx->activeInHierarchy(), c.shown) << AreaName(c.area) << " enabled " << c.enabled;
        if (c.shown) {
            const auto* notes = fx->find("banknotes")->getComponent<ParticleSystem>();
            EXPECT_TRUE(notes->isAlive());
            EXPECT_EQ(notes->sprite, rewardui::Banknote(c.area));
        }
        Claim();
        // Also checked in the rows where the effect never showed, so it is off for the next one in
        // any case.
        EXPECT_FALSE(fx->activeSelf()) << "claiming puts the effect away";
    }
}

TEST_F(TurnplateSystemTest, ThePrizePopupShowsTheTargetPaysAndFillsTowardTheNextCashOut) {
    // Worked in PHP: the first tier of 102.63 units counts as 102, and 102 x 48.72 = 4,969.44
    // pesos. After a prize of 2 the rest is 100 x 48.72 = 4,872.00 and the bar stands at 2/102.
    // Starting from 101 the prize passes the target, so the rest is held at 0 and the bar at 1.
    // The cash-out button then appears in PHP, while in USD it shows at 2 of 100 already.
    struct Case {
        Area area;
        const char* language;
        RewardType type;
        int count, before;
        bool cashOffMeanwhile;
        const char *target, *tipBefore, *tipAfter, *prize;
        float fill;
        bool cashOut;
    };
    // First tiers: $100, 102.63 units in PHP (target 102), 100 in ID; cards aim at 1000.
    const Case cases[] = {
        {Area::USD, "English", RewardType::Money, 2, 0, false, "$100",
         "Collect more <color=#00DA06>$100.00</color> to cash out.",
         "Collect more <color=#00DA06>$98.00</color> to cash out.", "$2", 0.02f, true},
        {Area::USD, "English", RewardType::Money, 2, 0, true, "$100",
         "Collect more <color=#00DA06>$100.00</color> to cash out.",
         "Collect more <color=#00DA06>$98.00</color> to cash out.", "$2", 0.02f, false},
        {Area::PHP, "Tagalog", RewardType::Money, 2, 0, false, "Php4969",
         "Kolektahin ang higit pa sa <color=#00DA06>Php4,969.44</color> na ma-cash out.",
         "Kolektahin ang higit pa sa <color=#00DA06>Php4,872.00</color> na ma-cash out.", "Php97",
         2.f / 102.f, false},
        {Area::PHP, "Tagalog", RewardType::Money, 2, 101, false, "Php4969",
         "Kolektahin ang higit pa sa <color=#00DA06>Php48.72</color> na ma-cash out.",
         "Kolektahin ang higit pa sa <color=#00DA06>Php0.00</color> na ma-cash out.", "Php97", 1.f, true},
        {Area::ID, "Indonesian", RewardType::AmazonCard, 20, 0, false, "Rp14528150",
         "Kumpulkan <color=#00DA06>Rp14,528,150.00</color> lagi untuk penarikan.",
         "Kumpulkan <color=#00DA06>Rp14,237,587.00</color> lagi untuk penarikan.", "290563", 0.02f, false},
    };
    UserData::UseTurnplateTimes(10);
    for (const Case& c : cases) {
        I18NManager::area = c.area;
        LocalizationManager::Instance().SetLanguage(c.language);
        // Drops the previous market's tiers, so the target is worked out from this one's.
        TiXianConfigMgr::Instance().Reset();
        // The balance that the row does not use is set to 0, so nothing is carried over from an
        // earlier row.
        UserData::Money(c.type == RewardType::Money ? c.before : 0);
        UserData::Amazon(c.type == RewardType::AmazonCard ? c.before : 0);
        // The second row switches cash rewards off halfway, and with them off the next wheel would
        // not open.
        services_->rewardClosed = [] { return false; };
        wheel_->Show(TurnplateFrom::gameplay_FlyGiftBox, {}, false, {},
                     CurrentRewardConfig{1, c.type, RewardRange::Big, 1.f, c.count});
        Engine::instance().advance(0.6);
        Spin();
        RewardEffectManager& pop = *wheel_->rewardEffect;
        ASSERT_TRUE(pop.open());
        const auto text = [](const ObjectRef& o) { return o->getComponent<Text>()->text; };
        const std::string at = std::string(AreaName(c.area)) + " " + std::string(RewardTypeName(c.type));
        // Spin() ends just after the popup has opened, before the prize is counted in, so these
        // are the texts from before the payment.
        EXPECT_EQ(text(pop.progressText), c.target) << at;
        EXPECT_EQ(text(pop.tipText), c.tipBefore) << at;
        EXPECT_FALSE(pop.btnCashOut->activeSelf()) << at;
        // Switched off between opening and payment: the popup has to ask again when it decides on
        // the cash-out button, not keep the answer it had on opening.
        if (c.cashOffMeanwhile) services_->rewardClosed = [] { return true; };
        Engine::instance().advance(2.0);
        EXPECT_EQ(text(pop.tipText), c.tipAfter) << at;
        EXPECT_EQ(text(pop.prizeText), c.prize) << at;
        EXPECT_NEAR(pop.progressBar->getComponent<Image>()->fillAmount, c.fill, 1e-3f) << at;
        EXPECT_EQ(pop.btnCashOut->activeSelf(), c.cashOut) << at;
        EXPECT_TRUE(pop.btnClaim->activeSelf()) << at;
        // The balance has already grown before OnClaim is called, so the popup pays the prize
        // itself and claiming must not be relied on for that.
        EXPECT_EQ(c.type == RewardType::Money ? UserData::Money() : UserData::Amazon(), c.before + c.count)
            << at;
        pop.OnClaim(false);
        Engine::instance().advance(6.0);
        EXPECT_FALSE(wheel_->isRunning) << at;
    }
}

// Balances at the ends of int (an edited record, a long deduction): the popup's sums are held at
// the ends instead of overflowing (a sanitizer build stopped the game there).
TEST_F(TurnplateSystemTest, ThePrizePopupAtTheEndsOfIntHoldsItsSums) {
    const struct {
        RewardType type;
        int before;
        int after;  // the card balance after the prize (money goes through its own cap)
    } cases[] = {
        {RewardType::Money, INT_MIN, 0},
        {RewardType::Money, INT_MAX - 1, 0},
        {RewardType::AmazonCard, INT_MAX - 5, INT_MAX},
        {RewardType::SephoraCard, INT_MAX, INT_MAX},
    };
    UserData::UseTurnplateTimes(10);
    services_->rewardClosed = [] { return false; };
    for (const auto& c : cases) {
        UserData::Money(c.type == RewardType::Money ? c.before : 0);
        UserData::Amazon(c.type == RewardType::AmazonCard ? c.before : 0);
        UserData::Sephora(c.type == RewardType::SephoraCard ? c.before : 0);
        wheel_->Show(TurnplateFrom::gameplay_FlyGiftBox, {}, false, {},
                     CurrentRewardConfig{1, c.type, RewardRange::Big, 1.f, 20});
        Engine::instance().advance(0.6);
        Spin();
        RewardEffectManager& pop = *wheel_->rewardEffect;
        ASSERT_TRUE(pop.open()) << RewardTypeName(c.type);
        Engine::instance().advance(2.0);
        // Only the card balances are compared; the money rows are there for the popup's sums and
        // for the wheel closing afterwards.
        if (c.type == RewardType::AmazonCard) {
            EXPECT_EQ(UserData::Amazon(), c.after);
        }
        if (c.type == RewardType::SephoraCard) {
            EXPECT_EQ(UserData::Sephora(), c.after);
        }
        pop.OnClaim(false);
        Engine::instance().advance(6.0);
        EXPECT_FALSE(wheel_->isRunning);
    }
}

TEST_F(TurnplateSystemTest, ThePopupsFlyingIconsComeFromThePoolOfTheirPrizeAndGoBack) {
    struct Case {
        RewardType type;
        std::size_t icons;
        const char* sprite;
    };
    UserData::UseTurnplateTimes(10);
    ObjectPool& pool = Engine::instance().pool();
    std::map<RewardType, std::set<const GameObject*>> seen;
    // The order matters: money comes twice, with another kind in between, so the second round
    // shows whether the icons really came back to their own pool.
    for (const Case c :
         {Case{RewardType::Money, 15, "cash_usd"}, Case{RewardType::AmazonCard, 3, "wheel_amazon"},
          Case{RewardType::Money, 15, "cash_usd"}}) {
        const std::string key = RewardEffectManager::IconPoolKey(c.type);
        wheel_->Show(TurnplateFrom::gameplay_FlyGiftBox, {}, false, {},
                     CurrentRewardConfig{1, c.type, RewardRange::Big, 1.f, 20});
        Engine::instance().advance(0.6);
        Spin();
        Engine::instance().advance(0.7);  // the pop-in has launched the icons
        std::set<const GameObject*> flying;
        // The layer may also hold idle icons that wait for reuse, so only the active ones are
        // taken as flying.
        for (const auto& icon : wheel_->rewardEffect->iconLayer->children())
            if (icon->activeSelf()) flying.insert(icon.get());
        ASSERT_EQ(flying.size(), c.icons) << RewardTypeName(c.type);
        EXPECT_EQ(pool.liveCount(key), c.icons);
        for (const GameObject* icon : flying) EXPECT_EQ(icon->getComponent<Image>()->sprite, c.sprite);
        // The second money popup flies the first one's icons again: none is made anew.
        if (seen.count(c.type)) {
            // The objects are compared by address. The pool keeps them between flights, so the
            // same set means that the same icons were taken again.
            EXPECT_EQ(flying, seen[c.type]);
        }
        seen[c.type] = flying;
        Claim();
        EXPECT_EQ(pool.liveCount(key), 0u) << RewardTypeName(c.type);
        // The number stays at 15 after the second money popup too, so the pool does not grow with
        // each prize.
        EXPECT_EQ(pool.idleCount(key), c.icons);
    }
}

TEST_F(TurnplateSystemTest, PrizeIconsFlyToTheirBalanceAndCashShownAsCoinsToTheCoinCounter) {
    struct Case {
        RewardType type;
        bool stage;
        bool cashOff;
        RewardTarget target;
    };
    const Case cases[] = {
        {RewardType::DiamondOrCoin, false, false, RewardTarget::CoinCounter},
        {RewardType::DiamondOrCoin, true, false, RewardTarget::PiggyButton},
        {RewardType::Money, false, false, RewardTarget::MoneyCounter},
        {RewardType::RefreshTools, false, false, RewardTarget::RefreshButton},
        {RewardType::RotateTools, false, false, RewardTarget::RotateButton},
        {RewardType::UndoTools, false, false, RewardTarget::UndoButton},
        {RewardType::Gold, false, false, RewardTarget::MoneyText},
        {RewardType::AmazonCard, false, false, RewardTarget::MoneyCounter},
        {RewardType::SephoraCard, false, false, RewardTarget::MoneyCounter},
        // With cash rewards off cash prizes fly as coins, to the coin counter even from a stage gift.
        {RewardType::Money, true, true, RewardTarget::CoinCounter},
        {RewardType::AmazonCard, false, true, RewardTarget::CoinCounter},
    };
    for (const Case& c : cases) {
        services_->rewardClosed = [&c] { return c.cashOff; };
        // IconFly is called without opening the wheel, so the mark that Show() would set is set by
        // hand.
        wheel_->isFormStageGift = c.stage;
        host_.targets.clear();
        wheel_->IconFly(CurrentRewardConfig{9, c.type, RewardRange::Small, 1.f, 2}, {});
        // A single entry: the target is asked for once for the whole flight, not once for each
        // icon.
        EXPECT_EQ(host_.targets, std::vector<RewardTarget>{c.target})
            << RewardTypeName(c.type) << (c.stage ? " stage" : "") << (c.cashOff ? " cash off" : "");
        // Lets the icons land before the next row flies its own.
        Engine::instance().advance(3.0);
    }
}

TEST_F(TurnplateSystemTest, APrizesIconsStayInSightWhileTheyFlyAfterTheWheelHasClosed) {
    UserData::UseTurnplateTimes(10);
    wheel_->Show(TurnplateFrom::gamePlay_clear_blockGiftBox, {}, false, {},
                 CurrentRewardConfig{2, RewardType::DiamondOrCoin, RewardRange::Small, 1.f, 500});
    Engine::instance().advance(0.6);
    Spin();
    ASSERT_FALSE(wheel_->isRunning);
    ASSERT_FALSE(wheel_->gameObject().activeInHierarchy());
    int shown = 0;
    // The wheel's own object is inactive by now, so these icons can be active in the hierarchy
    // only if their layer is not below it. Moving the layer under the wheel would make them vanish
    // in mid-flight.
    for (const auto& icon : wheel_->effectLayer->children()) shown += icon->activeInHierarchy() ? 1 : 0;
    EXPECT_GE(shown, 15) << "a small coin prize flies 15 to 25 icons";
    EXPECT_LE(shown, 25);
    // The coins are not on the balance when the wheel closes, so code that runs on closing must
    // not expect them yet.
    EXPECT_EQ(UserData::Coin(), 0) << "paid when the first icon lands";
    Engine::instance().advance(6.0);
    EXPECT_EQ(UserData::Coin(), 500);
}

TEST_F(TurnplateSystemTest, AKindWithoutItsLookLeavesTheWheelClosedWithItsSlotsAndTheBoardFree) {
    UserData::UseTurnplateTimes(5);
    // A normal opening first, so the wheel has a slot list that the failed opening could spoil.
    Open();
    const auto slots = wheel_->currentRewardList;
    wheel_->Close();
    std::erase_if(wheel_->configs,
                  [](const TurnplateUIConfig& c) { return c.turnplateType == TurnplateType::Advanced; });
    wheel_->clickNothanksTimes = 3;  // the next opening would be advanced
    // Remembers the place in the log, so only lines written by the failed opening are searched.
    const std::size_t mark = Logger::instance().nextIndex();
    // The stage mark is passed as true, so the check below can tell whether the failed opening
    // left it behind.
    wheel_->Show(TurnplateFrom::gameplay_top_stageGift, {}, true);
    EXPECT_FALSE(wheel_->isRunning);
    EXPECT_FALSE(wheel_->gameObject().activeSelf()) << "its veil would cover the board";
    EXPECT_FALSE(wheel_->isFormStageGift);
    // The look has to be found before the slots are drawn or any state is changed, or the old list
    // would not survive a refusal.
    EXPECT_EQ(wheel_->currentRewardList, slots);
    bool logged = false;
    for (const auto& e : Logger::instance().since(mark)) logged = logged || e.text == "找不到大转盘配置：2";
    EXPECT_TRUE(logged);
    // A kind that has its look still opens.
    wheel_->clickNothanksTimes = 0;
    Open();
    EXPECT_TRUE(wheel_->isRunning);
    EXPECT_EQ(wheel_->currentTurnpalte, TurnplateType::Ordinary);
}

}  // namespace
}  // namespace corvel
