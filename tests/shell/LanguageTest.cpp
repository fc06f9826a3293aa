/*
 * Checks how the market is chosen and how texts, sprites, rigs and the cash-out screen follow it.
 * The device country is set before the shell is built, because the hub turns it into a language
 * and an area at that point; later changes go through I18NManager::SetLanguage, which also informs
 * the localisation package. Some tests set the area directly to test the components without a
 * language change. A second start is played by resetting the engine while the key-value store
 * stays open, so stored choices survive.
 */
#include <gtest/gtest.h>

#include <string>

#include "ShellFixture.h"
#include "app/game/ShellAutomation.h"
#include "engine/Automation.h"
#include "engine/Graphic.h"
#include "engine/Particles.h"
#include "shell/ChangeImage.h"
#include "shell/ChangeRig.h"
#include "util/ChangeSpriteFinished.h"
#include "shell/ChangeText.h"
#include "shell/LoadingUI.h"
#include "util/LocalizationImage.h"

using namespace corvel;
using corvel::test::ShellTest;

namespace {

// Asks through the automation registry and so checks the reply format as well.
// RegisterShellAutomation has to run first, or the operation is not known.
Json Language() {
    return AutomationRegistry::instance().handle(Json{{"op", "language"}});
}

}  // namespace

TEST_F(ShellTest, HubPicksTheMarketFromTheCountryAndKeepsAChosenOne) {
    RegisterShellAutomation();
    Platform::instance().setCountry("PH");
    BuildWithBoard();
    EXPECT_EQ(Language(), (Json{{"ok", true}, {"language", "Tagalog"}, {"area", "PHP"}}));
    EXPECT_EQ(LocalizationManager::Instance().CurrentLanguage(), "Tagalog");
    // A find result of 0 means that the statement begins with the Tagalog text, not just that it
    // contains it somewhere.
    EXPECT_EQ(LoadingUI::StatementText().find("Ang lahat ng reward"), 0u);

    // The next start, in another country: the Tagalog market stays.
    Engine::reset();
    // The language remembered in this static outlives the engine, so it is set back to -1 by hand
    // to make the next build choose again as a new start would.
    I18NManager::oldLanguage = -1;
    Platform::instance().setCountry("DE");
    BuildWithBoard();
    EXPECT_EQ(Language()["language"], "Tagalog");
    // A country without a market of its own is recorded as US, yet the language kept from the
    // first start wins over it.
    EXPECT_EQ(I18NManager::DeviceCountry, "US");
}

TEST_F(ShellTest, EnglishFollowsTheCountryAndIndonesiaGetsRupiah) {
    RegisterShellAutomation();
    Platform::instance().setCountry("GB");
    BuildWithBoard();
    EXPECT_EQ(Language(), (Json{{"ok", true}, {"language", "English"}, {"area", "USD"}}));
    // English is not kept the way Tagalog is above: when the country changes to one with its own
    // market, the next start follows the country.
    Engine::reset();
    I18NManager::oldLanguage = -1;
    Platform::instance().setCountry("ID");
    BuildWithBoard();
    EXPECT_EQ(Language(), (Json{{"ok", true}, {"language", "Indonesian"}, {"area", "ID"}}));
    EXPECT_EQ(Tr("Please follow the tutorial."), "Silakan ikuti tutorialnya.");
}

TEST_F(ShellTest, LanguageNoteIsStoredOnceFiveSecondsAfterAMarketChoice) {
    Platform::instance().setCountry("PH");
    BuildWithBoard();
    // The two steps enclose the 5 s mark, at 4.9 s and 5.1 s. A player who leaves earlier has no
    // note stored.
    e().advance(4.9);
    EXPECT_FALSE(KeyValueStore::shared().hasKey(UIManager::kLanguageSetKey));
    e().advance(0.2);
    EXPECT_EQ(KeyValueStore::shared().getInt(UIManager::kLanguageSetKey), 1);
}

TEST_F(ShellTest, LanguageChangeRebuildsAnOpenCashOutScreenOnlyAfterItCloses) {
    int reloads = 0;
    // Assigned after the fixture has installed the services, so the installed hook has to look
    // this member up when it is called.
    services_.reloadRewardTexts = [&] { ++reloads; };
    UIManager& hub = BuildWithBoard();
    // Stand-ins for the two cash-out screen templates.
    GameObject* usd = scene().createObject("TiXianSystem_usd");
    usd->setActive(false);
    GameObject* php = scene().createObject("TiXianSystem_php");
    php->setActive(false);
    hub.tixianSystemPref = usd;
    hub.tixianSystemPref_dny = php;
    e().runFrames(1);

    // The screen is loaded on the first showing. The market is USD here, so the first of the two
    // templates is used, and the opening is recorded in UserData.
    hub.ShowTiXianSystem();
    GameObject* open = hub.tiXianSystem.get();
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->name(), "TiXianSystem_usd");
    EXPECT_TRUE(open->activeSelf());
    EXPECT_TRUE(UserData::TixianMoneyOpened());
    hub.LoadTixianSystem();  // loaded once
    EXPECT_EQ(hub.tiXianSystem.get(), open);

    // Language 1 brings the PHP market with it. The reward texts reload at once, but the open
    // screen may not be replaced under the player's hands, so the hub only notes that a rebuild is
    // due.
    I18NManager::SetLanguage(1);
    EXPECT_EQ(I18NManager::area, Area::PHP);
    EXPECT_EQ(reloads, 1);
    e().advance(1.0);
    EXPECT_EQ(hub.tiXianSystem.get(), open);  // still the open one
    EXPECT_TRUE(hub.rebuildPending());
    open->setActive(false);  // the player closes it
    e().runFrames(2);
    GameObject* rebuilt = hub.tiXianSystem.get();
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_NE(rebuilt, open);
    EXPECT_EQ(rebuilt->name(), "TiXianSystem_php");
    // The new screen has to wait hidden, because the player has just closed the old one.
    EXPECT_FALSE(rebuilt->activeSelf());
    EXPECT_TRUE(rebuilt->isChildOf(&hub.gameObject()));
    EXPECT_FALSE(hub.rebuildPending());
}

TEST_F(ShellTest, SameLanguageTwiceIsRefusedAndAChangeWithoutCashOutScreenRebuildsNothing) {
    UIManager& hub = BuildWithBoard();
    I18NManager::SetLanguage(0);  // already English
    EXPECT_FALSE(hub.rebuildPending());
    // The language really changes this time, but no cash-out screen was ever loaded. There is
    // nothing to replace, so no rebuild may be left pending.
    I18NManager::SetLanguage(2);
    EXPECT_EQ(LocalizationManager::Instance().CurrentLanguage(), "Indonesian");
    EXPECT_FALSE(hub.rebuildPending());
    EXPECT_EQ(hub.tiXianSystem.get(), nullptr);
}

TEST_F(ShellTest, MarketRecordsApplyOnceTheBoardExists) {
    I18NManager::area = Area::PHP;
    // This test builds no hub, so it sets the board hook itself. The records wait for the board,
    // which keeps them from being applied too early.
    boardExists = false;
    services_.boardExists = [this] { return boardExists; };

    GameObject* pic = scene().createObject("Badge");
    auto* img = pic->addComponent<Image>();
    img->sprite = "before";
    GameObject* label = scene().createObject("Label");
    auto* text = label->addComponent<Text>();
    text->text = "before";
    GameObject* rig = scene().createObject("Rig");
    auto* view = rig->addComponent<SkeletonAnimation>();
    GameObject* holder = scene().createObject("Switches");
    // Kept inactive while the records are filled in. The components apply their record after being
    // enabled, so an active holder could start with empty ones.
    holder->setActive(false);
    auto* ci = holder->addComponent<ChangeImage>();
    // The order is target, then the values for USD, PHP and ID; the text record below uses the
    // same order.
    ci->imageConfig = {pic, "usd_badge", "php_badge", "idr_badge"};
    auto* ct = holder->addComponent<ChangeText>();
    ct->textConfig = {label, "Dollars", "Piso", "Rupiah"};
    auto* cr = holder->addComponent<ChangeRig>();
    cr->rigConfig.graphic = rig;
    cr->rigConfig.PhpAsset = {"chest_php", {{"idle_php", 1.f}}};
    cr->rigConfig.PhpMaterial = "chest_php_mat";
    cr->animName_php = "idle_php";
    auto* empty = holder->addComponent<ChangeImage>();  // no target: nothing happens
    empty->imageConfig.PhpSprite = "nowhere";
    holder->setActive(true);
    // Three frames without a board must change nothing, and the wait has to go on instead of
    // giving up.
    e().runFrames(3);
    EXPECT_EQ(img->sprite, "before");
    EXPECT_EQ(text->text, "before");
    boardExists = true;
    e().runFrames(1);
    EXPECT_EQ(img->sprite, "php_badge");
    EXPECT_EQ(text->text, "Piso");
    EXPECT_EQ(view->skeleton(), "chest_php");
    EXPECT_EQ(view->material, "chest_php_mat");
    // Stops here if track 0 is empty, because the loop flag is read through this pointer below.
    ASSERT_NE(view->current(0), nullptr);
    EXPECT_EQ(view->currentName(0), "idle_php");
    EXPECT_TRUE(view->current(0)->loop);

    // Applied again each time it is enabled, not on a later change of market alone.
    I18NManager::area = Area::ID;
    e().runFrames(1);
    EXPECT_EQ(img->sprite, "php_badge");
    // Switching the holder off and on starts the records afresh, and they now read the ID market.
    holder->setActive(false);
    holder->setActive(true);
    e().runFrames(1);
    EXPECT_EQ(img->sprite, "idr_badge");
    EXPECT_EQ(text->text, "Rupiah");
}

TEST_F(ShellTest, StepSpritesAndLocalisedPicturesFollowTheMarket) {
    GameObject* pic = scene().createObject("Step");
    auto* img = pic->addComponent<Image>();
    auto* done = pic->addComponent<ChangeSpriteFinished>();
    done->imageConfig = {pic, "step_done", "step_done_php", "step_done_idr"};
    auto* todo = pic->addComponent<ChangeSpriteUnfinish>();
    todo->imageConfig = {pic, "step_todo", "step_todo_php", "step_todo_idr"};
    // Both components write to the same image, and SetSprite works at once without a frame, so the
    // last call decides what is seen.
    done->SetSprite();
    EXPECT_EQ(img->sprite, "step_done");
    todo->SetSprite();
    EXPECT_EQ(img->sprite, "step_todo");

    GameObject* logo = scene().createObject("Logo");
    auto* logoImg = logo->addComponent<Image>();
    auto* loc = logo->addComponent<LocalizationImage>();
    loc->spEn = "logo_en";
    loc->spPh = "logo_ph";
    loc->spID = "logo_id";
    // The picture takes its first sprite when the component starts, which needs one frame. The
    // later change arrives through the language notice and is visible without another frame.
    e().runFrames(1);
    EXPECT_EQ(logoImg->sprite, "logo_en");
    I18NManager::SetLanguage(2);  // told by the localisation package
    EXPECT_EQ(logoImg->sprite, "logo_id");
}
