// The tutorial with the real shell around it: it waits for the loading screen, and its tips
// come up through the tip manager in the player's language, one at a time.
#include "puzzle/tutorial/TutorialFixture.h"

namespace corvel::test {
namespace {

using TutorialShellTest = TutorialTest;

bool Showing(const std::string& text) {
    if (!TipMgr::Ins) return false;
    for (const auto& t : TipMgr::Ins->VisibleTexts())
        if (t == text) return true;
    return false;
}

TEST_F(TutorialShellTest, WaitsForTheLoadingScreenAndTipsInThePlayersLanguage) {
    UseMarket({"PH", Area::PHP});
    StartGameWithShell();
    ASSERT_NE(UIManager::ins, nullptr);
    ASSERT_EQ(I18NManager::area, Area::PHP);
    ASSERT_EQ(Player().GetGameState(), GameState::Help);
    // Nothing of the tutorial while the loading screen is up.
    ASSERT_FALSE(UIManager::LoadingClosed());
    EXPECT_FALSE(Guide().btnTutorialsBg->activeInHierarchy());
    EXPECT_FALSE(Guide().HandShown());
    ASSERT_TRUE(driver_.RunUntil([] { return UIManager::LoadingClosed(); }, 15));
    EXPECT_EQ(Guide().StepShown(), -1);
    ASSERT_TRUE(WaitForStep(0, 5));
    EXPECT_TRUE(Guide().HandShown());

    const std::string stepTip = LocalizationManager::Instance().GetTermTranslation("tutorialStep1");
    const std::string follow =
        LocalizationManager::Instance().GetTermTranslation("Please follow the tutorial.");
    EXPECT_EQ(follow, "Pakisundan ang tutorial.");
    EXPECT_TRUE(Showing(stepTip)) << "the step's tip is up";
    // A wrong tap while the step's tip is up adds none; once it has gone, it shows one.
    ASSERT_TRUE(driver_.Tap(Player().header));
    EXPECT_FALSE(Showing(follow));
    ASSERT_TRUE(driver_.RunUntil([] { return TipMgr::Ins->VisibleTips().empty(); }, 10));
    ASSERT_TRUE(driver_.Tap(Player().header));
    driver_.RunFrames(2);
    EXPECT_TRUE(Showing(follow));
    EXPECT_EQ(TipMgr::Ins->VisibleTips().size(), 1u);
}

}  // namespace
}  // namespace corvel::test
