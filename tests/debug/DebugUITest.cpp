// The debug console: what saving stores per market, the gold and spin fields, the user-type
// lock, the skip-ad default it offers the ad controller, and the wipe.
#include <gtest/gtest.h>

#include "app/game/FeatureWiring.h"
#include "app/game/GameReset.h"
#include "player/GameConfig.h"
#include "debug/DebugUI.h"
#include "debug/DeletAllPrefs.h"
#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "engine/Selectable.h"
#include "player/I18NManager.h"
#include "player/UserData.h"
#include "services/KeyValueStore.h"
#include "support/TestFolders.h"
#include "support/TestServices.h"

namespace corvel::test {
namespace {

// Builds the console over a fresh store and fake services. The area, the withdrawal amount and the
// user-type lock are static and outlive a test, so TearDown puts them back before the next one.
class DebugUITest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetGameState();
        InstallServices();  // the console answers the debug service through the wiring
        Platform::instance().setDataDir(dir.path());
        KeyValueStore::open(dir.path() / KeyValueStore::kDefaultFileName);
        services.InstallAll();
        // Records the delay of each refresh request, so a test can check how many were made and
        // with what delay.
        services.refreshCounters = [this](float delay) { counterRefreshes.push_back(delay); };
        I18NManager::area = Area::USD;
        savedWithdrawal = GameConfig::WithdrawalMoney;
        console = DebugUI::Build(Engine::instance().scene().root());
        Engine::instance().frame(0);
    }
    void TearDown() override {
        GameConfig::WithdrawalMoney = savedWithdrawal;
        DebugUI::isLockUserType = false;
        I18NManager::area = Area::USD;
        ResetGameState();
        // The store is closed here, before the folder member holding its file is destroyed.
        KeyValueStore::closeShared();
    }
    corvel::testing::TempDir dir;
    corvel::testing::TestServices services;
    DebugUI* console = nullptr;
    std::vector<float> counterRefreshes;
    int savedWithdrawal = 0;
};

TEST_F(DebugUITest, SavingStoresCoinsAndCashInThePlayersCurrency) {
    struct Case {
        Area area;
        const char* coin;
        const char* money;
        int storedCoin, storedMoney;
    };
    // Coins are stored as typed, but cash is typed in the market's currency and stored divided by
    // its rate, with the fraction dropped: 1000000 / 14528.15 is about 68.8 and is kept as 68.
    const Case cases[] = {
        {Area::USD, "1200", "150", 1200, 150},
        {Area::PHP, "1200", "150", 1200, 3},  // 150 / 48.72, cut
        {Area::ID, "5", "1000000", 5, 68},    // 1000000 / 14528.15
        {Area::PHP, "abc", "1.5e3", 0, 0},    // no numbers: both 0
        {Area::USD, "", "", 0, 0},
        {Area::PHP, "7", "146.16", 7, 3},  // what the field shows for 3
    };
    for (const Case& c : cases) {
        I18NManager::area = c.area;
        // Both balances start at 99, so the cases expecting 0 show that unreadable input is
        // written as 0 and does not leave the old value standing.
        UserData::Coin(99);
        UserData::Money(99);
        console->if_Coin->setText(c.coin);
        console->if_Money->setText(c.money);
        console->OnClickSave();
        EXPECT_EQ(UserData::Coin(), c.storedCoin) << c.coin;
        EXPECT_EQ(UserData::Money(), c.storedMoney) << AreaName(c.area) << " " << c.money;
    }
    // Each save asks for exactly one counter refresh, 0.8 after it, so the six cases leave six
    // equal entries.
    EXPECT_EQ(counterRefreshes, std::vector<float>(std::size(cases), 0.8f));
}

// Because saving drops the fraction, a quotient a hair under 3 would be stored as 2. Showing a
// balance of 3 as 3 * 48.72 = 146.16 and saving it untouched must give 3 again in every market
// tried.
TEST_F(DebugUITest, SavingWhatTheFieldsShowKeepsTheBalance) {
    for (Area area : {Area::USD, Area::PHP, Area::ID}) {
        I18NManager::area = area;
        UserData::Money(3);
        UserData::Coin(4500);
        // UpdateUI fills the fields from the record using the current area, so area and balances
        // are set before it.
        console->UpdateUI();
        console->OnClickSave();
        EXPECT_EQ(UserData::Money(), 3) << AreaName(area) << " showed " << console->if_Money->text();
        EXPECT_EQ(UserData::Coin(), 4500);
    }
    I18NManager::area = Area::PHP;
    console->UpdateUI();
    EXPECT_EQ(console->if_Money->text(), "146.16");
}

TEST_F(DebugUITest, WithdrawalGoldAndSpinsOnlyTakeNumbers) {
    console->if_withdrawalMoney->setText("2500");
    console->OnClickSave();
    EXPECT_EQ(GameConfig::WithdrawalMoney, 2500);
    UserData::Gold(12);
    // Unlike the coin and cash fields, which store 0 for text that is no number, the gold field
    // leaves the record as it was.
    console->goldCount->setText("x");
    console->OnClickGoldChange();
    EXPECT_EQ(UserData::Gold(), 12);
    console->goldCount->setText("40");
    console->OnClickGoldChange();
    EXPECT_EQ(UserData::Gold(), 40);
    console->turnplateCount->setText("6");
    console->OnClickTurnplateChange();
    EXPECT_EQ(UserData::UseTurnplateTimes(), 6);
}

TEST_F(DebugUITest, LockingTheUserTypeDisablesItsChoice) {
    // Each click flips the lock. The button's label names what the next click will do, so it
    // offers unlocking while the type is locked.
    console->OnClickLockUserType();
    EXPECT_TRUE(DebugUI::isLockUserType);
    EXPECT_FALSE(console->dd_userType->interactable);
    EXPECT_EQ(console->btn_lockUserType->gameObject().find("Text")->getComponent<Text>()->text,
              "解锁用户类型");
    console->OnClickLockUserType();
    EXPECT_TRUE(console->dd_userType->interactable);
    EXPECT_EQ(console->btn_lockUserType->gameObject().find("Text")->getComponent<Text>()->text,
              "锁定用户类型");
    // It always shows the record's type, which reads Active.
    EXPECT_EQ(console->dd_userType->value(), 1);
}

TEST_F(DebugUITest, PresentWithSkipAdOnAndTheOpenButtonToggles) {
    // The debug port reports the console as present while its object exists, even though the panel
    // is still closed at this point.
    EXPECT_TRUE(DebugPort::Get().Present());
    EXPECT_TRUE(DebugPort::Get().SkipAd());
    // Skip-ad starts on, local time as the record says (on for a new player), the rest off.
    EXPECT_FALSE(console->tog_lockTools->isOn());
    EXPECT_TRUE(console->tog_useLocalTime->isOn());
    EXPECT_FALSE(console->tog_forceLingQuEnable->isOn());
    // The switches write to different places: local time goes to the user record, the forced one
    // to a static on DebugUI, and skip-ad is read back through the port.
    console->tog_useLocalTime->setIsOn(false);
    EXPECT_FALSE(UserData::debug_useLocalTime());
    console->tog_forceLingQuEnable->setIsOn(true);
    EXPECT_TRUE(DebugUI::isForceLingQuEnable);
    // Reset by hand because TearDown does not touch this static, and a true left here would carry
    // over into later tests.
    DebugUI::isForceLingQuEnable = false;
    console->tog_skipAd->setIsOn(false);
    EXPECT_FALSE(DebugPort::Get().SkipAd());
    EXPECT_FALSE(console->panel->activeSelf());
    console->OnClickOpen();
    EXPECT_TRUE(console->panel->activeSelf());
    console->OnClickOpen();
    EXPECT_FALSE(console->panel->activeSelf());
    // The frame after destroy lets the removal take effect, after which the port no longer reports
    // a console. The console pointer must not be used from here on.
    Engine::instance().scene().destroy(&console->gameObject());
    Engine::instance().frame(0);
    EXPECT_FALSE(DebugPort::Get().Present());
}

TEST_F(DebugUITest, ClearingAllDataEmptiesTheStoreAndQuits) {
    UserData::Coin(10);
    console->OnClickClearAllUserData();
    EXPECT_FALSE(KeyValueStore::shared().hasKey("Coin"));
    EXPECT_TRUE(Engine::instance().quitRequested());

    // The store still takes values after the wipe. The new key gives the component something to
    // delete, which it does within the next frame without being called.
    KeyValueStore::shared().setInt("x", 1);
    Engine::instance().scene().createObject("Wipe")->addComponent<DeletAllPrefs>();
    Engine::instance().frame(0);
    EXPECT_FALSE(KeyValueStore::shared().hasKey("x"));
}

}  // namespace
}  // namespace corvel::test
