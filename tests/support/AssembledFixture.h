#pragma once
// The assembled game on the headless engine: the hub with its window stack, the play screen, its
// carriers, the reward and cash-out screens, the spotlight and the ticker, as the game builds them,
// past the loading screen; and the round-ending moves the window tests play.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/game/ExtrasWiring.h"
#include "app/game/GameAssembly.h"
#include "app/game/ShellScene.h"
#include "engine/RenderList.h"
#include "online/BarrageUI.h"
#include "ports/Windows.h"
#include "puzzle/GameOver.h"
#include "puzzle/GameOver_Revive.h"
#include "puzzle/GuideLayer.h"
#include "puzzle/PlayFixture.h"
#include "shell/LoadingUI.h"
#include "shell/UIManager.h"
#include "shell/WindowStack.h"

namespace corvel::test {

using Names = std::vector<std::string>;

class AssembledGameTest : public PlayTest {
  protected:
    void StartAssembled(Area area) {
        // The hub picks the market from the device's country as it is built.
        Platform::instance().setCountry(area == Area::PHP ? "PH" : area == Area::ID ? "ID" : "US");
        I18NManager::area = area;
        RewardGiftSDK::Instance().isRewardOpen = true;
        Scene& scene = Engine::instance().scene();
        BuildShell(scene.root());
        std::string error;
        ASSERT_EQ(I18NManager::area, area);
        ASSERT_TRUE(BuildGameScreens(&error)) << error;
        UIManager* hub = UIManager::ins;
        ASSERT_NE(hub, nullptr);
        hub->loadingUI->gamePlay = scene.find("GamePlay");
        if (GuideLayer* guide = GuideLayer::Build(*hub->uiRoot.get())) hub->guideLayer = &guide->gameObject();
        BuildTicker(*scene.find("GamePlay"));
        driver_.RunFrames(3);
        ASSERT_TRUE(driver_.RunUntil([] { return UIManager::LoadingClosed(); }, 10.0));
        ASSERT_NE(WindowStack::ins, nullptr);
    }
    static Names Open() { return ports::Windows().OpenNames(); }
    static Names Waiting() { return ports::Windows().WaitingNames(); }
    GameOver_Revive& Revive() { return *Player().revivePanel; }
    GameOver& Screen() { return *Player().gameOverScreen; }
    void Click(GameObject* o) {
        ASSERT_NE(o, nullptr);
        ASSERT_TRUE(driver_.Tap(o)) << o->path();
    }
    // The first spin's quick cash-out hint follows the wheel's closing: closed with its own button.
    void CloseQuickHintIfUp() {
        driver_.Advance(0.6);
        if (Open() == Names{"QuickCashOutHint"})
            Click(Engine::instance().scene().find("KuaiSuTiXianTips")->find("btn_close"));
    }
    // Draw order of an object's subtree: first and last item in the frame's render list.
    static void Index(GameObject& o, std::map<std::uint64_t, GameObject*>& out) {
        out[o.id()] = &o;
        for (const auto& c : o.children()) Index(*c, out);
    }
    static std::pair<int, int> DrawRange(const GameObject& o) {
        RenderList list;
        list.build(Engine::instance().scene());
        std::map<std::uint64_t, GameObject*> byId;
        Index(Engine::instance().scene().root(), byId);
        int first = -1, last = -1;
        for (int i = 0; i < static_cast<int>(list.items().size()); ++i) {
            auto it = byId.find(list.items()[static_cast<std::size_t>(i)].objectId);
            const GameObject* item = it == byId.end() ? nullptr : it->second;
            if (!item || (item != &o && !item->isChildOf(&o))) continue;
            if (first < 0) first = i;
            last = i;
        }
        return {first, last};
    }
    // The last move fills (9,9): row 9 and column 9 clear, the gift box at (9,0) with them, and
    // the two 3 x 3 squares left in the tray fit nowhere (holes on the diagonal).
    void LastMoveClearsAGiftBox() {
        std::vector<std::string> rows(10, std::string(10, '#'));
        for (int r = 0; r < 10; ++r) rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(r)] = '.';
        SetBoard(rows);
        UserData::FirstOpenFragmentGuide(false);  // its spotlight would come first
        Board().CreateGiftForQuadrel({Board().At(9, 0)});
        // A box already on the board makes every second request count.
        if (!Board().At(9, 0)->giftBox.get()) Board().CreateGiftForQuadrel({Board().At(9, 0)});
        ASSERT_NE(Board().At(9, 0)->giftBox.get(), nullptr);
        UserData::RotateTimes(0);
        Deal(0, 18, 18);
        std::string error;
        ASSERT_TRUE(driver_.Place(0, 9, 9, &error)) << error;
    }
};


}  // namespace corvel::test
