// The round's revive offer over the real controller and network: a watched video revives, a
// video closed early leaves the offer to run out, and the analytics see both.
#include "engine/Graphic.h"
#include "engine/Scene.h"
#include "engine/Selectable.h"
#include "online/ads/AdsFixture.h"
#include "puzzle/GameOver_Revive.h"

namespace corvel::test {
namespace {

class ReviveWiringTest : public AdsTest {
  protected:
    // The children exist before the component is added, so they are there whenever it looks for
    // them; the test itself never assigns btnRevive. The panel starts inactive, and Show brings it
    // up.
    GameOver_Revive* BuildOffer() {
        Scene& scene = Engine::instance().scene();
        GameObject* panel = scene.createObject("GameOver_Revive");
        scene.createObject("btn_revive", panel)->addComponent<Button>();
        scene.createObject("Fill", panel)->addComponent<Image>();
        auto* offer = panel->addComponent<GameOver_Revive>();
        panel->setActive(false);
        return offer;
    }
    // Reads the whole history rather than the latest event, so the expected lists below grow with
    // each step. Events without a result are skipped.
    static std::vector<std::string> ReviveResults() {
        std::vector<std::string> out;
        for (auto& e : Events("gamerevive"))
            if (e.properties.contains("result")) out.push_back(e.properties["result"]);
        return out;
    }
};

TEST_F(ReviveWiringTest, AWatchedVideoRevivesAndAnEarlyCloseLetsTheCountdownRunOut) {
    StartAds();
    GameOver_Revive* offer = BuildOffer();

    offer->Show(false, GameMode::classic, 120, 100);
    ASSERT_TRUE(offer->IsShown());
    Advance(1.5);
    offer->btnRevive->click();
    Advance(0.1);
    ASSERT_EQ(Network().showingFormat(), AdFormat::Rewarded);
    ASSERT_TRUE(Network().closeShownAd(true));
    Advance(0.2);
    EXPECT_FALSE(offer->IsShown());
    EXPECT_EQ(ReviveResults(), std::vector<std::string>{"adComplete"});

    // Next game over: the player closes the video early.
    offer->Show(false, GameMode::classic, 120, 100);
    ASSERT_TRUE(offer->IsShown());
    Advance(1.5);
    offer->btnRevive->click();
    Advance(1.0);
    ASSERT_TRUE(Network().closeShownAd(false));
    // Closed early is not an error: the countdown goes on at once, nothing is reported for it.
    Advance(0.1);
    EXPECT_TRUE(offer->IsShown());
    EXPECT_TRUE(offer->CountdownRunning());
    EXPECT_EQ(ReviveResults(), (std::vector<std::string>{"adComplete"}));
    Advance(7);
    EXPECT_FALSE(offer->IsShown());
    EXPECT_EQ(ReviveResults(), (std::vector<std::string>{"adComplete", "countdownOver"}));
    EXPECT_TRUE(tips_.empty());
    EXPECT_EQ(UserData::rewardvideo_amout(), 1);
}

}  // namespace
}  // namespace corvel::test
