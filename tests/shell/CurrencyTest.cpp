/*
 * Checks how balances become text, how the header counters follow them, and how flying icons and
 * shakes report a reward. The text tests call the formatter and the parser directly, while the
 * effect tests build a screen with a board, start an effect and advance the engine's clock to
 * moments just before and after a landing. The balances in UserData, the market in
 * I18NManager::area and the current CurrencyHeader are shared state that tests set or read
 * directly. Order matters: the screen is built and one frame run before the header is used, and
 * the market is set before the launch or update that reads it.
 */
#include <gtest/gtest.h>

#include <string>

#include "ShellFixture.h"
#include "util/CurrencyDisplay.h"
#include "economy/core/CurrencyHeader.h"
#include "economy/effects/CurrencyParitcle.h"
#include "economy/effects/UIParticleMove.h"
#include "engine/Graphic.h"
#include "engine/Tweens.h"
#include "ports/Credit.h"
#include "util/M_EventManager.h"

using namespace corvel;
using corvel::test::ShellTest;

namespace {

// One row of the format table. The text is computed while the table is built, so every formatter
// call has run before the first comparison.
struct DisplayCase {
    const char* what;
    std::string got;
    const char* want;
};

// Gives null both for an empty reference and for an object without a Text. Several tests use the
// result unchecked, so they rely on the header having bound its counters.
Text* TextOf(const ObjectRef& r) {
    return r.get() ? r->getComponent<Text>() : nullptr;
}

}  // namespace

// The expected values follow from one unit being 48.72 in PHP, 14,528.15 in ID and 1 in USD, and
// from 200 coins being one unit. So 5000 coins are 25 units: $25.00, or 25 * 48.72 = Php1,218.
TEST(CurrencyDisplayTest, FormsInEveryMarket) {
    // Rounding and layout depend on the form. Balances drop the fraction, while USD coin values
    // round to cents. Cash tips drop trailing zeros, so 5000 hundredths give +50 and -50 give
    // -0.5. Prize texts are not grouped, as Rp116225 shows, while tier texts are.
    const DisplayCase cases[] = {
        {"balance PHP", CurrencyDisplay::BalanceText(12345, Area::PHP), "Php601,448"},  // 601,448.4 truncated
        {"balance USD", CurrencyDisplay::BalanceText(25, Area::USD), "$25"},
        {"balance ID", CurrencyDisplay::BalanceText(3, Area::ID), "Rp43,584"},  // 43,584.45
        {"top bar", CurrencyDisplay::BalanceNumber(12345, Area::PHP), "601,448"},
        // A balance whose display passes 32 bits keeps every digit.
        {"huge ID", CurrencyDisplay::BalanceText(2000000000, Area::ID), "Rp29,056,300,000,000"},
        {"coins USD", CurrencyDisplay::CoinValueText(5000, Area::USD), "$25.00"},
        {"coins ID", CurrencyDisplay::CoinValueText(5000, Area::ID), "Rp363,203"},  // 363,203.75
        {"coins PHP", CurrencyDisplay::CoinValueText(5000, Area::PHP), "Php1,218"},
        {"coins OTHER", CurrencyDisplay::CoinValueText(5000, Area::OTHER), "$25"},
        {"coins USD cents", CurrencyDisplay::CoinValueText(333, Area::USD), "$1.67"},  // 1.665 rounds up
        {"coin tip", CurrencyDisplay::CoinTip(1500), "+1,500"},
        {"coin tip down", CurrencyDisplay::CoinTip(-20), "-20"},
        {"cash tip", CurrencyDisplay::CashTipHundredths(4872), "+48.72"},
        {"cash tip whole", CurrencyDisplay::CashTipHundredths(5000), "+50"},
        {"cash tip tenth", CurrencyDisplay::CashTipHundredths(-50), "-0.5"},
        {"cash tip cents", CurrencyDisplay::CashTipHundredths(5), "+0.05"},
        // Grouped as the counter beside it is.
        {"cash tip float", CurrencyDisplay::CashTip(14528.15), "+14,528.15"},
        {"cash tip ID", CurrencyDisplay::CashTip(1, Area::ID), "+14,528.15"},
        {"cash tip USD", CurrencyDisplay::CashTip(1, Area::USD), "+1"},
        {"board gain PHP", CurrencyDisplay::GainText(1, Area::PHP), "+Php48"},
        {"board gain ID", CurrencyDisplay::GainText(3, Area::ID), "+Rp43,584"},
        {"board gain USD", CurrencyDisplay::GainText(2, Area::USD), "+$2"},
        {"wheel", CurrencyDisplay::PlainAmount(3, Area::PHP), "146"},
        {"wheel slot USD", CurrencyDisplay::PrizeText(8, Area::USD), "$8"},
        {"wheel slot ID", CurrencyDisplay::PrizeText(8, Area::ID), "Rp116225"},
        {"tier PHP", CurrencyDisplay::TierAmountText(150, Area::PHP), "7,308"},
        {"tier text USD", CurrencyDisplay::TierText(100, Area::USD), "$100"},
        {"tier text ID", CurrencyDisplay::TierText(100, Area::ID), "Rp1,452,815"},
        {"tier ID half", CurrencyDisplay::TierAmountText(0.5, Area::ID), "7,264"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

// Grouping commas and a leading currency name are skipped and a minus sign counts. Text with
// decimals or without digits gives an empty result rather than 0, which lets the header tell an
// unreadable counter from a zero balance.
TEST(CurrencyDisplayTest, CounterTextsParseOnlyWholeNumbers) {
    EXPECT_EQ(CurrencyHeader::ParseCounter("601,448"), 601448);
    EXPECT_EQ(CurrencyHeader::ParseCounter("Php1,218"), 1218);
    EXPECT_EQ(CurrencyHeader::ParseCounter("-20"), -20);
    EXPECT_FALSE(CurrencyHeader::ParseCounter("abc"));
    EXPECT_FALSE(CurrencyHeader::ParseCounter(""));
    EXPECT_FALSE(CurrencyHeader::ParseCounter("12.50"));
    EXPECT_FALSE(CurrencyHeader::ParseCounter("--"));
}

class CurrencyEffectsTest : public ShellTest {
  protected:
    // The base set-up comes first because the board is built on it. The header is looked up only
    // after a frame has run, and if it is missing the fatal check keeps the test body from running
    // on a null pointer.
    void SetUp() override {
        ShellTest::SetUp();
        hub = &BuildWithBoard();
        e().runFrames(1);  // starts: header bound and built, counters filled
        header = CurrencyHeader::ins;
        ASSERT_NE(header, nullptr);
        particle = hub->currencyParitcle;
        move = hub->uiParticleMove;
    }
    // Borrowed pointers, filled by SetUp for each test; the fixture deletes none of them.
    UIManager* hub = nullptr;
    CurrencyHeader* header = nullptr;
    CurrencyParitcle* particle = nullptr;
    UIParticleMove* move = nullptr;
};

TEST_F(CurrencyEffectsTest, LaunchFliesOneToFifteenIconsAndReturnsThemAll) {
    // The icon count is held between 1 and 15: 0 still flies one and 40 flies 15. Doubling is not
    // times two, since 2 becomes 10.
    struct Case {
        int num;
        bool doubleGet;
        int icons;
    } cases[] = {{0, false, 1}, {40, false, 15}, {2, true, 10}, {3, false, 3}};
    for (const auto& c : cases) {
        int done = 0;
        particle->Launch(c.num, {0, 0}, {300, 800}, c.doubleGet, false, [&] { ++done; });
        EXPECT_EQ(particle->flying(), c.icons) << c.num;
        // The slowest icon lands about 1.05 s after launch, so 1.6 s covers the whole flight
        // before the next case starts.
        e().advance(1.6);
        EXPECT_EQ(particle->flying(), 0) << c.num;
        EXPECT_EQ(done, 1) << c.num;
    }
    // Every icon went back: the pool holds as many as the largest launch needed, and no more.
    EXPECT_EQ(e().pool().idleCount(CurrencyParitcle::kPoolKey), 15u);
    // The launches fly 1, 15, 10 and 3 icons, 29 in all, yet 15 objects are enough because each
    // launch reuses those the previous one gave back.
    EXPECT_EQ(e().pool().liveCount(CurrencyParitcle::kPoolKey), 0u);
}

// Listeners of the event bus hear which balance landed, once per effect, when its first icon lands.
TEST_F(CurrencyEffectsTest, LandingIconsTellTheEventBusWhichBalanceChanged) {
    std::vector<M_EventID> heard;
    auto& bus = M_EventManager::Instance();
    // The test object is the key under which both listeners are registered, and the removal at the
    // end needs the same key.
    for (M_EventID id : {M_EventID::ChangeCoin, M_EventID::ChangeMoney})
        bus.AddEventListener(id, this, [&heard](const M_Event& e) { heard.push_back(e.m_eventID); });
    particle->Launch(3, {0, 0}, {300, 800}, false, /*money=*/true);
    e().advance(0.5);
    // An icon needs at least 0.05 + 0.1 + 0.7 = 0.85 s to land, so at 0.5 s an event would mean it
    // was sent at launch.
    EXPECT_TRUE(heard.empty());  // nothing has landed yet
    e().advance(1.5);
    // Three icons landed but there is one event, and it names the balance chosen by the money
    // flag.
    EXPECT_EQ(heard, std::vector<M_EventID>{M_EventID::ChangeMoney});
    particle->Launch(3, {0, 0}, {300, 800}, false, /*money=*/false);
    e().advance(2.0);
    EXPECT_EQ(heard, (std::vector<M_EventID>{M_EventID::ChangeMoney, M_EventID::ChangeCoin}));
    heard.clear();
    ASSERT_NE(UIManager::ins, nullptr);
    // The burst effect tells the bus too, even though it is given an empty callback.
    UIManager::ins->uiParticleMove->BoombToCollectCurrency(5, RewardType::Money, {});
    e().advance(3.0);
    EXPECT_EQ(heard, std::vector<M_EventID>{M_EventID::ChangeMoney});
    // The listeners hold a reference to the local list and the bus outlives this test, so they
    // must be gone before the list is.
    for (M_EventID id : {M_EventID::ChangeCoin, M_EventID::ChangeMoney}) bus.RemoveEventListener(id, this);
}

TEST_F(CurrencyEffectsTest, LaunchWithASpriteUsesItOnceAndArrivalsShakeTheirBalance) {
    GameObject* coin = header->transCoinIcon.get();
    GameObject* cash = header->transMoneyIcon.get();
    const Vec2 coinRest = coin->localPosition();
    // The sprite is wrapped in std::string on purpose: a bare literal would convert to bool first
    // and be taken for the doubleGet flag of the other form.
    particle->Launch(1, {0, 0}, {0, 500}, std::string("icon_power"));
    GameObject* icon = nullptr;
    // Pooled icons stay as inactive children between flights, so the active child is the one in
    // the air.
    for (auto& ch : particle->gameObject().children())
        if (ch->activeSelf()) icon = ch.get();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->find("Icon")->getComponent<Image>()->sprite, "icon_power");
    // Arrival after t + 0.05 + 0.1 + 0.7 s, t up to 0.2: the coin icon shakes, the cash icon does not.
    e().advance(1.1);
    // The icon landed between 0.85 and 1.05 s, so at 1.1 s its shake has just begun.
    EXPECT_TRUE(Tweens::manager().isTweening(coin));
    EXPECT_FALSE(Tweens::manager().isTweening(cash));
    e().advance(1.2);
    EXPECT_EQ(coin->localPosition(), coinRest);

    // The forced sprite was for that launch only: money icons follow the market.
    I18NManager::area = Area::PHP;
    // This launch reuses the pooled icon that carried the forced sprite, so the sprite has to be
    // set afresh for each flight.
    particle->Launch(1, {0, 0}, {0, 500}, false, true);
    for (auto& ch : particle->gameObject().children())
        if (ch->activeSelf()) {
            EXPECT_EQ(ch->find("Icon")->getComponent<Image>()->sprite, "icon_cash_php");
        }
    e().advance(1.1);
    EXPECT_TRUE(Tweens::manager().isTweening(cash));
}

TEST_F(CurrencyEffectsTest, ItemBurstCreditsOnceWhenTheFirstIconLands) {
    GameObject* target = header->transCoinIcon.get();
    int credits = 0;
    particle->ItemFlyEffect(CurrencyParitcleType::ItemRotate, {0, -300}, 6, target, nullptr,
                            [&] { ++credits; });
    EXPECT_EQ(particle->flying(), 6);
    e().advance(1.0);  // still popping out
    EXPECT_EQ(credits, 0);
    // All six icons have landed by now, and the reward was credited by the first of them alone.
    e().advance(3.0);
    EXPECT_EQ(credits, 1);
    EXPECT_EQ(particle->flying(), 0);

    // Nothing that can fly (a kind without an icon, no count): the reward still pays, at once.
    struct Case {
        CurrencyParitcleType type;
        int count;
    } silent[] = {{CurrencyParitcleType::MaxCount, 3}, {CurrencyParitcleType::ItemRotate, 0}};
    // With no icon there is no landing to wait for, so the callback has to run inside the call
    // itself or the reward would be lost. The later advance checks that it is not paid a second
    // time.
    for (const auto& c : silent) {
        credits = 0;
        particle->ItemFlyEffect(c.type, {0, -300}, c.count, target, nullptr, [&] { ++credits; });
        EXPECT_EQ(credits, 1) << static_cast<int>(c.type);
        EXPECT_EQ(particle->flying(), 0);
        e().advance(3.0);
        EXPECT_EQ(credits, 1) << static_cast<int>(c.type);
    }
}

TEST_F(CurrencyEffectsTest, ClearPayingFiveUnitsBurstsHundredIconsCreditsOnceAndShakesOnFirstArrival) {
    Text* counter = TextOf(header->txtMoney);
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->text, "0");
    GameObject* cash = header->transMoneyIcon.get();
    int arrivals = 0;
    // What the clearing sequence does: credit the cash, then burst 20 icons per unit.
    RewardGrant lines{"LineCash"};
    lines.payout.money = 5;
    // The grant alone moves the balance; the burst is display. If the burst credited as well, the
    // balance checked at the end would not be 5.
    ASSERT_TRUE(ports::Credit().Grant(lines));
    ASSERT_TRUE(RewardEffectsPort::Installed());
    ports::RewardEffects().MoneyBurst({0, 0}, 5 * 20, [&] {
        ++arrivals;
        ports::Header().CurrencyShake("money");
    });
    e().runFrames(2);  // icons are shown from the frame after the burst starts
    EXPECT_EQ(move->lastCount(), 100);
    EXPECT_EQ(move->flying(), 100);
    // The call names no target: the burst finds the cash icon itself, in world coordinates.
    EXPECT_EQ(move->endPoint(), cash->worldPosition());
    EXPECT_FALSE(Tweens::manager().isTweening(cash));
    // The counter counts after its 0.8 s delay with a "+5" fly-up.
    e().advance(0.85);
    // By 0.85 s the counter's delay is over and its tip is up, while the balance itself changed at
    // the grant.
    EXPECT_TRUE(header->txtMoney_addTips->activeSelf());
    EXPECT_EQ(TextOf(header->txtMoney_addTips)->text, "+5");
    // The first icon to land (index 0) shakes the counter; no other arrival does.
    ASSERT_TRUE(e().runUntil([&] { return arrivals == 1; }, move->FlyTime()));
    EXPECT_TRUE(Tweens::manager().isTweening(cash));
    e().advance(move->FlyTime());
    // The other 99 icons have landed too, and the callback still ran just once.
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(move->flying(), 0);
    EXPECT_EQ(UserData::Money(), 5);
    EXPECT_EQ(counter->text, "5");
    // A lower bound: the 100 icons that flew together are kept for reuse, and the pool may hold
    // more.
    EXPECT_GE(move->idleIcons(), 100u);
}

// Unlike ItemFlyEffect with nothing to fly, this burst drops its callback when there is no
// template. A caller must therefore not make a credit depend on that callback.
TEST_F(CurrencyEffectsTest, BurstWithoutAnIconTemplateDoesNothing) {
    move->ResPath.clear();
    move->BoombToCollectCurrency(40, RewardType::Money, [] { FAIL(); });
    e().advance(3.0);
    EXPECT_EQ(move->flying(), 0);
}

TEST_F(CurrencyEffectsTest, CountersCountUpAndReplaceTextsThatAreNoNumber) {
    Text* coins = TextOf(header->txtCoin);
    Text* cash = TextOf(header->txtMoney);
    UserData::Coin(1500);
    // The count starts from the number in the text, so 1,000 with a balance of 1500 gives a count
    // of 500 and the tip +500.
    coins->text = "1,000";
    cash->text = "Loading";
    header->Update_CoinAndMoney(0.5f);
    // Not a number: the exact value at once, no count and no fly-up.
    EXPECT_EQ(cash->text, "0");
    EXPECT_FALSE(header->txtMoney_addTips->activeSelf());
    // The count waits out the 0.5 s passed in, so the old text still stands.
    EXPECT_EQ(coins->text, "1,000");
    e().advance(0.5 + 0.15);
    const auto mid = CurrencyHeader::ParseCounter(coins->text);
    ASSERT_TRUE(mid);
    EXPECT_GT(*mid, 1000);
    EXPECT_LT(*mid, 1500);
    // The tip shows the whole difference from the start, while the counter is still on its way.
    EXPECT_EQ(TextOf(header->txtCoin_addTips)->text, "+500");
    // This is 0.35 s after the delay ended, by which time the count has reached the exact balance.
    e().advance(0.2);
    EXPECT_EQ(coins->text, "1,500");
    e().advance(1.0);
    EXPECT_FALSE(header->txtCoin_addTips->activeSelf());  // the fly-up is over
}

TEST_F(CurrencyEffectsTest, CashTipCarriesTheCentsOfTheMarket) {
    I18NManager::area = Area::PHP;
    UserData::Money(10);
    // Text that is no number makes the next update write the balance at once, which gives the test
    // a known start.
    TextOf(header->txtMoney)->text = "x";
    header->Update_CoinAndMoney(0.f);
    EXPECT_EQ(TextOf(header->txtMoney)->text, "487");  // 487.2
    UserData::Money(11);
    header->Update_CoinAndMoney(0.f);
    e().advance(0.4);
    // The shown numbers differ by 535 - 487 = 48, but the tip says 48.72. It therefore comes from
    // the balances, not from the rounded texts.
    EXPECT_EQ(TextOf(header->txtMoney_addTips)->text, "+48.72");
    EXPECT_EQ(TextOf(header->txtMoney)->text, "535");  // 535.92
    // Nothing changed: no count and no tip, though the counter hides the cents.
    header->txtMoney_addTips->setActive(false);
    // The counter reads 535 for a balance worth 535.92. Comparing those two would find a change of
    // 0.92 here and raise a false tip.
    header->Update_CoinAndMoney(0.f);
    e().advance(0.4);
    EXPECT_FALSE(header->txtMoney_addTips->activeSelf());
}

TEST_F(CurrencyEffectsTest, ShakeRestartedMidwayEndsAtTheRestPosition) {
    GameObject* icon = header->transMoneyIcon.get();
    const Vec2 rest = icon->localPosition();
    header->HeadCurrencyShake(true);
    e().advance(0.3);
    EXPECT_NE(icon->localPosition(), rest);
    // The restart happens while the icon is off its place. A shake that took the current position
    // as its rest would leave the icon displaced, a little more with each restart.
    header->HeadCurrencyShake(true);
    e().advance(0.5);
    header->HeadCurrencyShake(true);
    e().advance(1.1);
    EXPECT_EQ(icon->localPosition(), rest);
}

TEST_F(CurrencyEffectsTest, GiftCardTipsShowOutsideThePhilippines) {
    header->ShowAmazonOrSephore(2, RewardType::AmazonCard);
    EXPECT_TRUE(header->txtAmazon_addTips->activeSelf());
    EXPECT_EQ(TextOf(header->txtAmazon_addTips)->text, "+2");
    // The market changes only after the first tip has had time to finish. The second call uses the
    // other card's tip, which has not been shown before in this test.
    e().advance(1.2);
    I18NManager::area = Area::PHP;
    header->ShowAmazonOrSephore(2, RewardType::SephoraCard);
    EXPECT_FALSE(header->txtSephore_addTips->activeSelf());
}

// Other screens have texts named like the counters (the scratch cards' and the coin cash-out's
// copies); the header takes the ones beside its icons, or makes them there.
TEST_F(ShellTest, HeaderCountersAreThoseBesideItsIconsNotOtherScreensTexts) {
    // This test sets up the scene itself because the effects fixture would already have bound a
    // header. The decoys are created first, so a search of the whole scene by name could find them
    // before the real counters.
    GameObject* other = scene().createObject("ScrapingCardSystem", &scene().root());
    for (const char* name : {"txtCoin", "txtMoney"})
        scene().createObject(name, other)->addComponent<Text>()->text = "other";
    // The bar gets icons but no counter texts, so the header has to create both texts beside them.
    GameObject* bar = scene().createObject("Header", &scene().root());
    for (const char* name : {"CoinIcon", "MoneyIcon"}) scene().createObject(name, bar)->addComponent<Image>();
    BuildWithBoard();
    // Set before the first frame, since that is when the header fills its counters.
    UserData::Coin(1200);
    e().runFrames(1);
    CurrencyHeader* header = CurrencyHeader::ins;
    ASSERT_NE(header, nullptr);
    for (const ObjectRef* counter : {&header->txtCoin, &header->txtMoney}) {
        ASSERT_NE(counter->get(), nullptr);
        EXPECT_EQ((*counter)->parent(), bar);
    }
    EXPECT_EQ(TextOf(header->txtCoin)->text, "1,200");
    // The text of the same name on the other screen must keep its content when the header writes.
    EXPECT_EQ(other->find("txtCoin")->getComponent<Text>()->text, "other");
}
