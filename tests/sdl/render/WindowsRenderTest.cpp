// Pictures of the windows that used to meet, each resolved, in each market: the wheel of the
// round's last move before the revive offer, the offer after it, the day's gift first, the
// spotlight after the wheel with its line and close, a tip over the cash-out screen, the quick
// cash-out hint with its close, the tutorial with its line and its skip button over the fox.
// With CORVEL_RENDER_OUT set the pictures are kept there as windows_<case>_<market>.png.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "app/game/CashOutScene.h"
#include "support/AssembledFixture.h"
#include "art/ArtRecipes.h"
#include "art/RenderListPoses.h"
#include "economy/core/CarrierPorts.h"
#include "economy/wheel/RewardEffectManager.h"
#include "economy/wheel/TurnplateSystem.h"
#include "engine/ArtTable.h"
#include "engine/Selectable.h"
#include "ports/Wheel.h"
#include "sdl/SdlApp.h"
#include "shell/TipLayer.h"
#include "shell/TipMgr.h"

namespace corvel::test {
namespace {

class WindowsRender : public AssembledGameTest {
  protected:
    void SetUp() override {
        AssembledGameTest::SetUp();
        ArtTable::instance().ensureLoaded();
        installFigurePoses();
        installArtRecipes();
    }
    // The centre pixel of the screen and of the object, as drawn now; kept as a picture when asked.
    std::uint32_t Shot(const std::string& name, const GameObject* at) {
        Scene& scene = Engine::instance().scene();
        scene.setScreenSize({540, 960});
        SDL_Surface* s = OffscreenRenderer::shared().render(scene);
        if (const char* dir = std::getenv("CORVEL_RENDER_OUT")) {
            std::string err;
            OffscreenRenderer::shared().savePng(scene, std::filesystem::path(dir) / (name + ".png"), err);
        }
        const Vec2 w = at ? at->worldCenter() : Vec2{};
        const auto b = RenderList::bounds(RenderList::screenTransform(scene), Rect{w.x - 1, w.y - 1, w.x + 1, w.y + 1});
        return PixelAt(s, static_cast<int>((b.x0 + b.x1) / 2), static_cast<int>((b.y0 + b.y1) / 2));
    }
    // Every wheel the move brought (in PHP a stage gift's may follow the gift box's), spun and
    // its prize taken.
    void ClaimWheel() {
        TurnplateSystem* wheel = TurnplateSystem::ins;
        for (int i = 0; i < 400 && wheel->isRunning; ++i) {
            GameObject* free = wheel->btnFree.get();
            GameObject* claim = wheel->rewardEffect->btnClaim.get();
            if (!wheel->spinning() && !wheel->rewardEffect->open() && free->activeInHierarchy())
                Click(free);
            else if (wheel->rewardEffect->open() && claim->activeInHierarchy() && claim->localScale().x > 0.99f)
                Click(claim);
            driver_.Advance(0.1);
        }
        ASSERT_FALSE(wheel->isRunning);
    }
};

const char* Market(Area a) {
    return a == Area::USD ? "usd" : a == Area::PHP ? "php" : "id";
}

// Each market on its own record: the market is the record's from its first start.
class WindowsRenderInMarket : public WindowsRender, public ::testing::WithParamInterface<Area> {};

TEST_P(WindowsRenderInMarket, EachResolvedCase) {
    {
        const Area area = GetParam();
        const std::string m = Market(area);
        auto fresh = [&](int helpStep) {
            Engine::reset();
            UserData::HelpStep(helpStep);
            UserData::UseTurnplateTimes(0);  // each market's pictures start with its first spin
            UserData::SetBestScoreByGameMode("classic", 0);  // and with a revive on offer
            UserData::GameState(0);  // a fresh round, not the last case's
            UserData::GameData("");
            StartAssembled(area);
        };

        fresh(8);
        const std::uint32_t bare = Shot("windows_play_" + m, nullptr);
        LastMoveClearsAGiftBox();
        ASSERT_TRUE(driver_.RunUntil([] { return TurnplateSystem::ins->isRunning; }, 2.0));
        driver_.Advance(3.0);
        ASSERT_EQ(Open(), Names{"Wheel"});
        EXPECT_NE(Shot("windows_wheel_before_revive_" + m, nullptr), bare);
        ClaimWheel();
        CloseQuickHintIfUp();
        ASSERT_TRUE(driver_.RunUntil([&] { return Revive().IsShown(); }, 5.0));
        driver_.Advance(1.5);
        EXPECT_NE(Shot("windows_revive_after_wheel_" + m, nullptr), bare);

        fresh(8);
        std::vector<std::string> rows(10, std::string(10, '#'));
        for (int r = 0; r < 10; ++r) rows[static_cast<std::size_t>(r)][static_cast<std::size_t>((3 * r) % 10)] = '.';
        rows[1][0] = rows[2][0] = '.';
        SetBoard(rows);
        UserData::RotateTimes(0);
        UserData::DailyGiftCanReceive = true;
        Deal(0, 1, 1);
        ASSERT_TRUE(driver_.Place(0, 2, 0));
        driver_.Advance(1.0);
        if (Open() == Names{"Wheel"}) ClaimWheel();  // a stage gift's, in PHP, asked first
        driver_.Advance(1.0);
        ASSERT_EQ(Open(), Names{"DailyGift"});
        EXPECT_NE(Shot("windows_daily_gift_first_" + m, nullptr), bare);

        fresh(8);
        ports::Wheel().Show(TurnplateFrom::gamePlay_clear_blockGiftBox);
        ports::Carriers().ShowSpotlight(*Engine::instance().scene().find("btn_rotate"), [] {});
        driver_.Advance(1.0);
        ClaimWheel();
        driver_.Advance(1.5);
        ASSERT_FALSE(Open().empty());
        ASSERT_EQ(Open().front(), "Spotlight");
        EXPECT_NE(Shot("windows_spotlight_after_wheel_" + m, nullptr), bare);

        fresh(8);
        UIManager::ins->ShowTiXianSystem();
        driver_.Advance(0.5);
        ASSERT_EQ(Open(), Names{"CashOut"});
        GameObject* screen = UIManager::ins->tiXianSystem.get();
        TipMgr::Ins->Show("Insufficient Money!");
        driver_.Advance(0.8);
        ASSERT_EQ(TipMgr::Ins->VisibleTips().size(), 1u);
        GameObject& tip = TipMgr::Ins->VisibleTips().front()->gameObject();
        const std::uint32_t withTip = Shot("windows_tip_over_cashout_" + m, &tip);
        driver_.Advance(2.5);
        ASSERT_TRUE(TipMgr::Ins->VisibleTips().empty());
        EXPECT_NE(Shot("windows_cashout_" + m, &tip), withTip) << "the tip is seen over the screen";
        ASSERT_TRUE(screen->activeInHierarchy());

        fresh(8);
        BuildCashOut(Engine::instance().scene().root());
        ports::QuickCashOutHint().ShowPeiPaiAo(false);
        driver_.Advance(0.8);
        ASSERT_EQ(Open(), Names{"QuickCashOutHint"});
        EXPECT_NE(Shot("windows_quick_hint_" + m, nullptr), bare);

        fresh(0);
        driver_.Advance(4.0);
        GameObject* line = Engine::instance().scene().find("TutorialInstruction", true);
        ASSERT_TRUE(line && line->activeInHierarchy());
        Shot("windows_tutorial_" + m, nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Markets, WindowsRenderInMarket, ::testing::Values(Area::USD, Area::PHP, Area::ID),
                         [](const ::testing::TestParamInfo<Area>& i) { return std::string(Market(i.param)); });

}  // namespace
}  // namespace corvel::test
