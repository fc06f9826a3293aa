// The cash-out screen as the player uses it: choosing a tier, the account form, submitting.
#include <gtest/gtest.h>

#include "CashOutFixture.h"
#include "economy/cashout/TiXianCoinUI.h"
#include "services/KeyValueStore.h"

namespace corvel::test {
namespace {

using Mgr = TiXianConfigMgr;

// The rows sit on both sides of each limit. PHP takes four characters and refuses three, and "ñañ"
// is five bytes, so a byte count would let it through. USD takes seven characters and refuses six.
// Blanks alone fail even when there are seven of them, yet "  a@b   " passes in ID: it is eight
// characters with its blanks and three without, so the outer blanks count toward the length.
TEST(TiXianAccountTest, AccountRulesPerMarket) {
    struct Case {
        Area area;
        const char* text;
        bool ok;
    };
    const Case cases[] = {
        {Area::PHP, "0917", true},         {Area::PHP, "091", false},    {Area::PHP, "", false},
        {Area::PHP, "ñañá", true},         {Area::PHP, "ñañ", false},  // characters, not bytes
        {Area::USD, "a@b.com", true},      {Area::USD, "a@b.co", false}, {Area::USD, "       ", false},
        {Area::USD, "\t \n \t \n", false}, {Area::ID, "  a@b   ", true}, {Area::OTHER, "abcdef", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TiXianSystem::AccountAccepted(c.text, c.area), c.ok)
            << AreaName(c.area) << " '" << c.text << "'";
}

TEST_F(CashOutTest, SubmittingATierDeductsWholeUnitsAndRecordsIt) {
    // Tiers are given in hundredths, so 50050 is 500.5 units. The table has five entries to match
    // the screen's five rows; with another count the rows are left unfilled.
    Mgr::Instance().SetTable(Area::USD, Tiers({10000, 20000, 30000, 50050, 80000}));
    // With an argument UserData::Money sets the balance, without one it reads it. The balance is
    // an int of whole units, which is why a tier with a fraction needs a rounding rule at all.
    UserData::Money(600);
    UserData::UseTurnplateTimes(37);
    TiXianSystem& s = OpenScreen();
    EXPECT_EQ(services.bannerHides, 1);
    EXPECT_EQ(Shown(s.txtBalance), "$600");
    ASSERT_EQ(s.paypalList.size(), 5u);
    // The button's name carries the exact amount, while the label beside it drops the fraction
    // ("$500"). The click reads the amount back from this name, so the name must not be shortened
    // to match the label.
    EXPECT_EQ(s.paypalList[3].button->name(), "500.5");
    // The parent's name counts from 1 and cashOutBtnID counts from 0: parent "4" becomes index 3
    // in the checks after the click.
    EXPECT_EQ(s.paypalList[3].button->parent()->name(), "4");
    EXPECT_EQ(Shown(s.paypalList[3].reward), "$500");

    s.paypalList[3].button->getComponent<Button>()->click();
    EXPECT_EQ(s.currentSelectCashOut, 50050);
    EXPECT_EQ(s.cashOutBtnID, 3);
    EXPECT_TRUE(Active(s.cashOutWin));
    EXPECT_EQ(Shown(s.txtFormAmount), "$500");
    EXPECT_TRUE(s.btn_tiXian->getComponent<Button>()->interactable);

    Type(s, "player@example.com");
    s.cashOutBtn->getComponent<Button>()->click();
    EXPECT_EQ(UserData::Money(), 100) << "500.5 deducts 500";
    // The stored record is searched as raw JSON text. Its ID is the index counted from 0, and the
    // spin count is the one held when the request was made.
    EXPECT_NE(UserData::TiXianProgress().find("\"ID\":3"), std::string::npos);
    EXPECT_NE(UserData::TiXianProgress().find("\"UseTurnplateTimes\":37"), std::string::npos);
    EXPECT_TRUE(Active(s.successWin));
    // The label follows the deduction at once, without reopening the screen: 600 - 500 = 100. The
    // submit button is off again, so a new request needs a new choice.
    EXPECT_EQ(Shown(s.txtBalance), "$100");
    EXPECT_FALSE(s.btn_tiXian->getComponent<Button>()->interactable);
    EXPECT_TRUE(s.AccountField()->text().empty()) << "the account is not kept";
    // The finish event is expected next to last, so exactly one event may be noted after it. With
    // fewer than two events the unsigned index wraps round to a huge value and at() throws instead
    // of reading outside the vector.
    const auto& finish = services.noted.at(services.noted.size() - 2);
    EXPECT_EQ(finish.first, "cashOut_Finish");
    // The event reports the tier's exact amount, not the 500 that was deducted.
    EXPECT_EQ(finish.second["cashMoney"], "500.5");

    // The row now runs its countdown and shows its spin stage.
    e().runFrames(1);
    EXPECT_EQ(Shown(s.paypalList[3].condition), "Reach 60 lucky wheel spins (37/60)");
    EXPECT_EQ(Shown(s.paypalList[3].tixian_progress), "37 / 60");
    // rfind(prefix, 0) == 0 means "starts with". The countdown begins at seven days, 168 hours,
    // and a little time has already run, so the last digit of the seconds is left open.
    EXPECT_EQ(Shown(s.paypalList[3].tiXianZhong).rfind("In process <color=yellow>167:59:5", 0), 0u);
    EXPECT_FALSE(Active(s.paypalList[3].reward));
    EXPECT_FALSE(s.paypalList[3].button->getComponent<Image>()->enabled());

    s.okBtn->getComponent<Button>()->click();
    EXPECT_FALSE(Active(s.successWin));
    EXPECT_FALSE(Active(s.cashOutWin));
    s.btn_close->getComponent<Button>()->click();
    EXPECT_EQ(services.bannerRestores, 1);
}

TEST_F(CashOutTest, ATierThatCannotBeChosenSaysWhy) {
    Mgr::Instance().SetTable(Area::USD, Tiers({10000, 20000, 30000, 50000, 80000}));
    UserData::Money(900);
    // This request goes straight to the manager and takes 200, leaving 700. Tier 1 costs 200 and
    // is still affordable, so its refusal can only come from the earlier request; tier 4 costs 800
    // and is refused for the money.
    ASSERT_TRUE(Mgr::Instance().SubmitRequest(1, 200, At("2026-03-01T10:00:00")));
    TiXianSystem& s = OpenScreen();
    struct Case {
        std::size_t tier;
        const char* tip;
        const char* why;
    };
    for (const Case& c : {Case{1, "Please complete the withdrawal conditions first", "already requested, money enough"},
                          Case{4, "Insufficient Money!", "more than the balance"}}) {
        // Tips pile up in the service. Clearing them lets the comparison demand exactly one tip
        // from this click.
        services.tips.clear();
        s.paypalList[c.tier].button->getComponent<Button>()->click();
        EXPECT_EQ(services.tips, std::vector<std::string>{c.tip}) << c.why;
        EXPECT_FALSE(Active(s.cashOutWin)) << c.why;
        EXPECT_FALSE(s.btn_tiXian->getComponent<Button>()->interactable) << c.why;
        EXPECT_TRUE(s.btn_tiXian->getComponent<Image>()->grey) << c.why;
    }
    // Still 700 after both taps: only the request made at the start was paid for.
    EXPECT_EQ(UserData::Money(), 700);
}

// Every row not yet requested says what it needs first, the balance to reach, in every market;
// a requested row shows its spin stage (PHP: its countdown alone).
TEST_F(CashOutTest, RowsNotYetRequestedShowTheBalanceToReach) {
    for (Area area : {Area::USD, Area::ID, Area::PHP}) {
        SCOPED_TRACE(AreaName(area));
        I18NManager::area = area;
        const auto tiers = Tiers({10000, 20000, 30000, 50000, 80000});
        Mgr::Instance().SetTable(area, tiers);
        // The record lives both in memory and as stored text. Both are dropped so that each market
        // starts without the previous market's request for tier 1.
        Mgr::Instance().TiXianProgresses.reset();
        UserData::TiXianProgress("");
        UserData::Money(150);
        // The deduction is 0, so the balance stays at the 150 that the expected texts below are
        // computed with.
        ASSERT_TRUE(Mgr::Instance().SubmitRequest(1, 0, At("2026-03-01T10:00:00")));
        TiXianSystem& s = OpenScreen();
        e().runFrames(1);
        // Row 1 is the requested one. Of the other two, row 0 (100) is already covered by the
        // balance of 150 and row 2 (300) is not, so both forms of the text appear.
        for (std::size_t tier : {0u, 2u}) {
            EXPECT_TRUE(Active(s.paypalList[tier].condition)) << tier;
            EXPECT_TRUE(Active(s.paypalList[tier].reward)) << tier << ": the amount stays beside it";
            // The expected text comes from the same Condition function, with a null progress for
            // "not requested", which lets one check serve every market. The USD literals further
            // down pin the wording itself.
            EXPECT_EQ(Shown(s.paypalList[tier].condition),
                      Mgr::Condition(tiers[tier], nullptr, 150, 0, 0, area).text)
                << tier;
        }
        if (area == Area::USD) {
            // The reached part is held at the target: a balance of 150 against 100 reads 100 /
            // 100, in colour.
            EXPECT_EQ(Shown(s.paypalList[0].condition), "Cash balance reaches 100\t<color=#00DA06>(100 / 100)</color>");
            EXPECT_EQ(Shown(s.paypalList[2].condition), "Cash balance reaches 300\t(150 / 300)");
            EXPECT_EQ(Shown(s.paypalList[2].tixian_progress), "150 / 300");
        }
        EXPECT_EQ(Active(s.paypalList[1].condition), area != Area::PHP);
        EXPECT_FALSE(Active(s.paypalList[1].reward));
        // The old screen is removed, and a frame run, before the next market builds its own, so
        // two screens never answer side by side.
        s.gameObject().scene().destroy(&s.gameObject());
        e().runFrames(1);
    }
}

TEST_F(CashOutTest, ABadAccountIsRefusedInEveryMarket) {
    for (Area area : {Area::PHP, Area::USD}) {
        SCOPED_TRACE(AreaName(area));
        I18NManager::area = area;
        Mgr::Instance().SetTable(area, Tiers({10000, 20000, 30000, 50000, 80000}));
        UserData::Money(150);
        TiXianSystem& s = OpenScreen();
        s.paypalList[0].button->getComponent<Button>()->click();
        // Each text breaks its market's rule in a different way: "091" is one character short,
        // while the seven blanks are long enough but hold nothing else.
        Type(s, area == Area::PHP ? "091" : "       ");
        services.tips.clear();
        s.cashOutBtn->getComponent<Button>()->click();
        // The tip has the same wording in PHP, although the field there asks for a number.
        EXPECT_EQ(services.tips, std::vector<std::string>{"Please input correct email."});
        EXPECT_EQ(UserData::Money(), 150);
        EXPECT_EQ(UserData::TiXianProgress(), "");
        EXPECT_FALSE(Active(s.successWin));
        // PHP asks for the GCash number, the others for the e-mail.
        EXPECT_EQ(Active(s.payPalField), area == Area::PHP);
        EXPECT_EQ(Active(s.emailField), area != Area::PHP);
        s.gameObject().scene().destroy(&s.gameObject());
        e().runFrames(1);
    }
}

// The balance can fall while the form is open (or a second press can follow the first): the
// request must not put the balance in the red or pay a tier twice.
TEST_F(CashOutTest, SubmitChecksTheBalanceAndTheTierAgain) {
    Mgr::Instance().SetTable(Area::USD, Tiers({10000, 20000, 30000, 50000, 80000}));
    UserData::Money(600);
    TiXianSystem& s = OpenScreen();
    s.paypalList[3].button->getComponent<Button>()->click();
    ASSERT_TRUE(Active(s.cashOutWin));
    // The form was opened for 500 with 600 in hand; lowering the balance now means that only a
    // check made at submission can refuse it.
    UserData::Money(100);
    Type(s, "player@example.com");
    s.cashOutBtn->getComponent<Button>()->click();
    EXPECT_EQ(UserData::Money(), 100);
    EXPECT_EQ(UserData::TiXianProgress(), "");
    EXPECT_EQ(services.tips.back(), "Insufficient Money!");

    UserData::Money(600);
    s.paypalList[3].button->getComponent<Button>()->click();
    Type(s, "player@example.com");
    // OnSubmit is called directly, so the second call reaches the method whatever state the button
    // is in. The account is typed again because a successful submission empties the field, and an
    // empty account would be refused for the wrong reason.
    s.OnSubmit();
    Type(s, "player@example.com");
    s.OnSubmit();
    EXPECT_EQ(UserData::Money(), 100) << "one request, one deduction";
    EXPECT_EQ(Mgr::Instance().TiXianProgresses->size(), 1u);
}

TEST_F(CashOutTest, WithoutNetworkNothingOpensOrSubmits) {
    Mgr::Instance().SetTable(Area::USD, Tiers({10000, 20000, 30000, 50000, 80000}));
    UserData::Money(600);
    TiXianSystem& s = OpenScreen();
    // The network goes only after the screen is open, so each later step has to check it for
    // itself.
    services.network = false;
    s.paypalList[0].button->getComponent<Button>()->click();
    EXPECT_FALSE(Active(s.cashOutWin));
    s.OnOpenForm();
    EXPECT_FALSE(Active(s.cashOutWin));
    Type(s, "player@example.com");
    s.OnSubmit();
    // One tip per step, in order: the tier tap, OnOpenForm, OnSubmit. The middle one has its own
    // spelling, with a capital and a full stop.
    EXPECT_EQ(services.tips, (std::vector<std::string>{"Network error", "Network Error.", "Network error"}));
    EXPECT_EQ(UserData::Money(), 600);
}

TEST_F(CashOutTest, PesoRowsShowTheCountdownWithoutConditions) {
    I18NManager::area = Area::PHP;
    UserData::Money(300);
    TiXianSystem& s = OpenScreen();
    EXPECT_EQ(Shown(s.paypalList[0].reward), "Php5,000");
    // No table is set here, so the PHP tiers are the loaded ones. They are kept in the same units
    // as the balance and turned into pesos only for display.
    EXPECT_EQ(s.paypalList[0].button->name(), "102.63");
    s.paypalList[0].button->getComponent<Button>()->click();
    Type(s, "0917");
    s.OnSubmit();
    // The tier of 102.63 units takes 102: 300 - 102 = 198.
    EXPECT_EQ(UserData::Money(), 198);
    e().runFrames(1);
    EXPECT_FALSE(Active(s.paypalList[0].condition));
    EXPECT_FALSE(Active(s.paypalList[0].reward));
    // Not a bare clock: the words say what it counts.
    EXPECT_EQ(Shown(s.paypalList[0].tiXianZhong).rfind("In process 167:59:5", 0), 0u);
    EXPECT_FALSE(s.paypalList[0].Milliseconds) << "no separate milliseconds in this layout";
}

TEST_F(CashOutTest, ATableOfAnotherLengthLeavesTheButtonsAsDesigned) {
    // Three tiers against five rows: no row is filled, not even the first three, so every button
    // keeps its designed name.
    Mgr::Instance().SetTable(Area::USD, Tiers({10000, 20000, 30000}));
    TiXianSystem& s = OpenScreen();
    for (const auto& t : s.paypalList) {
        EXPECT_EQ(t.button->name(), "tier");
        EXPECT_EQ(Shown(t.txt_reward), "");
    }
    // A tap still works: the name is no amount (0), the parent's number picks the tier.
    s.paypalList[2].button->getComponent<Button>()->click();
    EXPECT_EQ(s.currentSelectCashOut, 0);
    EXPECT_EQ(s.cashOutBtnID, 2);
}

TEST_F(CashOutTest, RecordsShownAgainAfterARestart) {
    Mgr::Instance().SetTable(Area::USD, Tiers({10000, 20000, 30000, 50000, 80000}));
    UserData::Money(600);
    SetNow("2026-03-01T10:00:00");
    ASSERT_TRUE(Mgr::Instance().SubmitRequest(0, 100, At("2026-03-01T10:00:00")));
    Restart();
    // The table set before the restart is not kept with the records, so it has to be set again
    // before the screen opens.
    Mgr::Instance().SetTable(Area::USD, Tiers({10000, 20000, 30000, 50000, 80000}));
    SetNow("2026-03-08T09:00:00");  // 6 days 23 hours on
    TiXianSystem& s = OpenScreen();
    // Seven days less 6 days 23 hours leaves one hour, and the clock has just begun to run down
    // from it.
    EXPECT_EQ(Shown(s.paypalList[0].tiXianZhong).rfind("In process <color=yellow>00:59:59", 0), 0u);
    EXPECT_EQ(Shown(s.paypalList[0].condition), "Reach 20 lucky wheel spins (0/20)");
    EXPECT_EQ(Shown(s.txtBalance), "$500");
}

TEST_F(CashOutTest, CoinScreenShowsWhatCoinsAreWorth) {
    struct Case {
        Area area;
        const char* value;
        const char* card;
    };
    // 5000 coins are worth 25 units and the card 5,000 units. At 48.72 pesos a unit that gives
    // 1,218 and 243,600; at 14,528.15 rupiah it gives 363,203.75, shown without its fraction.
    const Case cases[] = {
        {Area::USD, "$25.00", "$5,000<size=30> USD</size>"},
        {Area::ID, "Rp363,203", "Rp72,640,750"},  // "Rp" names the currency: no "IDR" after it
        {Area::PHP, "Php1,218", "Php243,600"},
    };
    UserData::Coin(5000);
    TiXianCoinUI* ui = TiXianLayout::BuildTiXianCoinUI(e().scene().root());
    // One screen is built and shown again for each market, so Show() has to refresh every price
    // rather than rely on what was set when it was built.
    for (const Case& c : cases) {
        I18NManager::area = c.area;
        ui->Show();
        e().runFrames(1);
        GameObject& root = ui->gameObject();
        EXPECT_EQ(root.findDeep("txtCoinValue")->getComponent<Text>()->text, c.value);
        EXPECT_EQ(root.findDeep("card_0")->findDeep("txtMoney")->getComponent<Text>()->text, c.card);
    }
    EXPECT_TRUE(UserData::TixianCoinOpened());
    ui->gameObject().findDeep("card_1")->getComponent<Button>()->click();
    EXPECT_TRUE(ui->gameObject().findDeep("tip")->activeSelf());
    e().advance(3.1);
    EXPECT_FALSE(ui->gameObject().findDeep("tip")->activeSelf());
    ui->Close();
    // Closing takes a moment: the object is expected to be inactive only after this time has run.
    e().advance(0.4);
    EXPECT_FALSE(ui->gameObject().activeSelf());
    EXPECT_EQ(services.tracked.back().second["button_scene"], "tixianCoin");
}

}  // namespace
}  // namespace corvel::test

namespace corvel::test {
namespace {

// The simple list shows the market's tiers, one an entry, each with its own amount and the
// balance against it, and marks a requested one; never one amount repeated down the list.
TEST_F(CashOutTest, TheSimpleListShowsEachTierOnceInTheMarketsMoney) {
    I18NManager::area = Area::PHP;
    UserData::Money(300);
    TiXianSystem& s = OpenScreen();
    s.paypalList[0].button->getComponent<Button>()->click();
    Type(s, "0917");
    s.OnSubmit();
    ASSERT_EQ(UserData::Money(), 198);
    GameObject& list = *s.simpleList;
    list.setActive(true);
    e().runFrames(1);
    const char* amounts[] = {"Php5,000", "Php10,000", "Php15,000"};
    // The balance of 198 units is 198 x 48.72 = 9,646.56 pesos, cut to 9,646. Unlike the main
    // rows, the list does not hold the reached part at the target, so the first entry reads 9,646
    // / 5,000.
    const char* progress[] = {"9,646 / 5,000", "9,646 / 10,000", "9,646 / 15,000"};
    for (int i = 0; i < 3; ++i) {
        GameObject* entry = list.findDeep("entry_" + std::to_string(i));
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(Shown(entry->findDeep("txt_reward")), amounts[i]) << i;
        EXPECT_EQ(Shown(entry->findDeep("txt_progress")), progress[i]) << i;
        EXPECT_EQ(Active(entry->findDeep("tiXianZhong")), i == 0) << i;
    }
    // The list marks a request with the words alone; the countdown stays on the main rows.
    EXPECT_EQ(Shown(list.findDeep("entry_0")->findDeep("tiXianZhong")), "In process");
}

}  // namespace
}  // namespace corvel::test
