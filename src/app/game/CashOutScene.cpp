/*
 * Builds the cash-out screens for the game scene and puts the cash-out buttons on the header. The
 * tier configuration is initialised first, then two screen templates, the coin screen and the hint
 * are built under the UI hub's root.
 */
#include "app/game/CashOutScene.h"

#include "economy/cashout/TiXianCoinUI.h"
#include "economy/cashout/TiXianConfigMgr.h"
#include "economy/cashout/TiXianHeaderButtons.h"
#include "economy/cashout/TiXianLayout.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "names/SceneNames.h"
#include "shell/UIManager.h"

namespace corvel {

void BuildCashOut(GameObject& canvas) {
    TiXianConfigMgr::Instance().Init();

    UIManager* hub = UIManager::ins;
    GameObject* layer = hub ? hub->uiRoot.get() : nullptr;
    // The canvas stands in when the hub has no root object.
    if (!layer) layer = &canvas;
    if (hub) {
        hub->tixianSystemPref = TiXianLayout::BuildTiXianSystemTemplate(*layer, false);
        hub->tixianSystemPref_dny = TiXianLayout::BuildTiXianSystemTemplate(*layer, true);
        hub->tiXianCoinUI = &TiXianLayout::BuildTiXianCoinUI(*layer)->gameObject();
        TiXianLayout::BuildKuaiSuTiXianTips(*layer);
    } else {
        Debug::LogWarning("cash-out: no UI hub; the screens are not built");
    }
    Scene& scene = Engine::instance().scene();
    GameObject* header = nullptr;
    if (GameObject* play = scene.find(SceneName::PlayScreen)) header = play->findDeep(SceneName::Header);
    if (!header) header = &canvas;
    // Runs without a hub too, on the canvas if no header is found.
    header->addComponent<TiXianHeaderButtons>();
}

}  // namespace corvel
